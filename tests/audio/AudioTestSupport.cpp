#include "AudioTestSupport.h"

#include <QFile>
#include <QProcess>
#include <algorithm>
#include <cstring>

namespace kalvena::test {

using namespace kalvena::audio;

QStringList tagList(const std::optional<std::string>& list) {
    QStringList out;
    if (!list)
        return out;
    const char* p = list->c_str();
    const char* end = list->data() + list->size();
    while (p < end && *p) {
        const std::string entry(p);
        out << QString::fromStdString(entry);
        p += entry.size() + 1;
    }
    return out;
}

NullEngine::NullEngine(NullSinkOptions options) : engine(std::make_unique<AudioEngine>()) {
    auto owned = std::make_unique<NullSink>(options);
    sink = owned.get();
    started = engine->init(std::move(owned), 44100);
    engine->setConfig(ConfigOption::NetTimeout, 3000);
    engine->setConfig(ConfigOption::NetBuffer, 2000);
    engine->setConfig(ConfigOption::NetPlaylist, 1);
}

NullEngine::~NullEngine() {
    if (engine->isStarted())
        engine->free();
}

Mp3Report inspectMp3(const QString& path) {
    Mp3Report r;
    QProcess probe;
    probe.start(QStringLiteral("ffprobe"),
                {"-v", "error", "-show_entries", "format=format_name,duration", "-of",
                 "default=noprint_wrappers=1", path});
    if (!probe.waitForFinished(30000) || probe.exitCode() != 0) {
        r.error = QStringLiteral("ffprobe: ") + QString::fromUtf8(probe.readAllStandardError());
        return r;
    }
    for (const QString& line : QString::fromUtf8(probe.readAllStandardOutput()).split('\n')) {
        if (line.startsWith("format_name="))
            r.format = line.mid(12);
        else if (line.startsWith("duration="))
            r.duration = line.mid(9).toDouble();
    }
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        const QByteArray head = file.read(512);
        const qsizetype tag = std::max(head.indexOf("Info"), head.indexOf("Xing"));
        if (tag >= 0 && tag + 12 <= head.size() && (head[tag + 7] & 1)) {
            const auto* p = reinterpret_cast<const unsigned char*>(head.constData() + tag + 8);
            r.infoFrames = long(p[0]) << 24 | long(p[1]) << 16 | long(p[2]) << 8 | long(p[3]);
        }
    }
    QProcess decode;
    decode.start(QStringLiteral("ffmpeg"), {"-nostdin", "-v", "error", "-i", path, "-f", "s16le",
                                            "-ac", "2", "-ar", "44100", "-"});
    if (!decode.waitForFinished(60000) || decode.exitCode() != 0) {
        r.error = QStringLiteral("ffmpeg: ") + QString::fromUtf8(decode.readAllStandardError());
        return r;
    }
    r.decodeErrors = QString::fromUtf8(decode.readAllStandardError());
    const QByteArray pcm = decode.readAllStandardOutput();
    r.samples.resize(std::size_t(pcm.size()) / 2);
    for (std::size_t i = 0; i < r.samples.size(); ++i) {
        std::int16_t v = 0;
        std::memcpy(&v, pcm.constData() + 2 * i, 2);
        r.samples[i] = float(v) / 32768.0f;
    }
    return r;
}

void CallbackLog::add(std::string text) {
    std::lock_guard lock(mutex_);
    texts_.push_back(std::move(text));
    threads_.push_back(std::this_thread::get_id());
}

std::vector<std::string> CallbackLog::texts() const {
    std::lock_guard lock(mutex_);
    return texts_;
}

std::size_t CallbackLog::size() const {
    std::lock_guard lock(mutex_);
    return texts_.size();
}

bool CallbackLog::noneOn(std::thread::id thread) const {
    std::lock_guard lock(mutex_);
    return std::find(threads_.begin(), threads_.end(), thread) == threads_.end();
}

} // namespace kalvena::test
