#include "playback/StreamMetadata.h"

#include "audio/AudioEngine.h"
#include "playback/PlayerReportChannel.h"
#include "text/StreamText.h"

namespace kalvena {

using namespace kalvena::audio;

namespace {
// The value after `key` when the entry starts with it exactly; leading spaces stay.
std::optional<QString> valueOf(const QString& entry, const QString& key) {
    if (!entry.startsWith(key))
        return std::nullopt;
    return entry.mid(key.size());
}

// An Ogg stream names its song in its comments rather than in ICY metadata.
QString oggTitle(const QStringList& comments) {
    QString artist, title;
    for (const QString& c : comments) {
        if (c.startsWith(QLatin1String("ARTIST="), Qt::CaseInsensitive))
            artist = c.mid(7);
        else if (c.startsWith(QLatin1String("TITLE="), Qt::CaseInsensitive))
            title = c.mid(6);
    }
    if (artist.isEmpty())
        return title;
    return title.isEmpty() ? artist : artist + QStringLiteral(" - ") + title;
}
} // namespace

StreamMetadata::StreamMetadata(AudioEngine& engine, StreamHandle stream, std::uint64_t connection,
                               std::shared_ptr<PlayerReportSender> sender,
                               std::function<bool()> stopRequested)
    : engine_(engine), stream_(stream), connection_(connection), sender_(std::move(sender)),
      stopRequested_(std::move(stopRequested)) {
}

QStringList StreamMetadata::splitList(const std::string& list) {
    QStringList out;
    std::size_t at = 0;
    while (at < list.size()) {
        const std::size_t end = list.find('\0', at);
        const std::string entry =
            list.substr(at, end == std::string::npos ? std::string::npos : end - at);
        if (entry.empty())
            break;
        out << StreamText::decode(entry);
        if (end == std::string::npos)
            break;
        at = end + 1;
    }
    return out;
}

QString StreamMetadata::songTitle(TagType type, const std::string& tags) {
    switch (type) {
    case TagType::Meta:
        return StreamText::streamTitle(StreamText::decode(tags)).value_or(QString());
    case TagType::Ogg:
        return oggTitle(splitList(tags));
    case TagType::Wma:
        for (const QString& entry : splitList(tags)) {
            if (auto title = valueOf(entry, QStringLiteral("title=")))
                return StreamText::decodeHtmlEntities(*title);
        }
        return {};
    default:
        return {};
    }
}

void StreamMetadata::report(int code, const QString& text) {
    if (code == INFO_BITRATE)
        bitRateReported_ = true;
    sender_->send(PlayerReport{connection_, code, 0, text});
}

bool StreamMetadata::isWma() const {
    return engine_.tags(stream_, TagType::Wma).has_value();
}

void StreamMetadata::reportWmaHeader(const QStringList& entries, bool stopChecks) {
    for (const QString& entry : entries) {
        if (auto title = valueOf(entry, QStringLiteral("title=")))
            report(INFO_STATION_NAME, *title);
        else if (auto author = valueOf(entry, QStringLiteral("author=")))
            report(INFO_BITRATE, *author);
        if (stopChecks && stopRequested_())
            return;
    }
}

bool StreamMetadata::ReadHeaderTags() {
    // The syncs keep this object alive as long as the stream keeps them.
    std::shared_ptr<StreamMetadata> self = shared_from_this();
    const auto sync = [self](void (StreamMetadata::*what)()) {
        return [self, what](SyncHandle, StreamHandle, std::uint32_t) {
            ((*self).*what)();
        };
    };
    if (isWma()) {
        const QStringList entries = splitList(engine_.tags(stream_, TagType::Wma).value_or(""));
        for (const QString& entry : entries) {
            reportWmaHeader({entry}, false);
            if (stopRequested_())
                return true;
        }
        engine_.setSync(stream_, SyncType::WmaMeta, 0, sync(&StreamMetadata::ReadStreamTitle));
        engine_.setSync(stream_, SyncType::WmaChange, 0, sync(&StreamMetadata::WmaChangeSyncProc));
        return false;
    }
    std::optional<std::string> list = engine_.tags(stream_, TagType::Icy);
    if (!list)
        list = engine_.tags(stream_, TagType::Http);
    if (!list)
        list = engine_.tags(stream_, TagType::Ogg);
    // The name before the bit rate, whatever order the server sent them in.
    const QStringList entries = splitList(list.value_or(""));
    for (const auto& [key, code] : {std::pair{QStringLiteral("icy-name:"), INFO_STATION_NAME},
                                    std::pair{QStringLiteral("icy-br:"), INFO_BITRATE}}) {
        for (const QString& entry : entries) {
            if (auto value = valueOf(entry, key))
                report(code, *value);
            if (stopRequested_())
                return true;
        }
    }
    engine_.setSync(stream_, SyncType::Meta, 0, sync(&StreamMetadata::ReadStreamTitle));
    engine_.setSync(stream_, SyncType::OggChange, 0, sync(&StreamMetadata::ReadStreamTitle));
    return stopRequested_();
}

void StreamMetadata::registerMetaSync() {
    std::shared_ptr<StreamMetadata> self = shared_from_this();
    engine_.setSync(stream_, SyncType::Meta, 0,
                    [self](SyncHandle, StreamHandle, std::uint32_t) { self->ReadStreamTitle(); });
}

void StreamMetadata::ReadStreamTitle() {
    if (isWma()) {
        const QString tag =
            StreamText::decode(engine_.tags(stream_, TagType::WmaMeta).value_or(""));
        if (auto title = valueOf(tag, QStringLiteral("title=")))
            report(INFO_SONG_TITLE, StreamText::decodeHtmlEntities(*title));
        return;
    }
    if (auto meta = engine_.tags(stream_, TagType::Meta)) {
        if (auto title = StreamText::streamTitle(StreamText::decode(*meta)))
            report(INFO_SONG_TITLE, *title);
        return;
    }
    if (auto ogg = engine_.tags(stream_, TagType::Ogg)) {
        const QString title = oggTitle(splitList(*ogg));
        if (!title.isEmpty())
            report(INFO_SONG_TITLE, title);
    }
}

void StreamMetadata::WmaChangeSyncProc() {
    reportWmaHeader(splitList(engine_.tags(stream_, TagType::Wma).value_or("")), false);
}

} // namespace kalvena
