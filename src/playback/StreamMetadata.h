#pragma once
// What a stream tells about itself: the station's name and bit rate in the headers when the
// connection opens, and the title now playing whenever it changes. Reports go through the
// report channel, tagged with the connection they belong to.
//
// Threads: readHeaderTags and the first readStreamTitle run on the stream worker; later
// titles come from the audio library's sync thread through the syncs registered here. The
// syncs share the object, so it lives until the stream is freed. stopRequested is asked
// only on the worker, while it reads the headers.

#include "audio/AudioTypes.h"
#include "playback/PlayerReport.h"

#include <QStringList>
#include <atomic>
#include <functional>
#include <memory>
#include <string>

namespace kalvena {

namespace audio {
class AudioEngine;
}
class PlayerReportSender;

class StreamMetadata : public std::enable_shared_from_this<StreamMetadata> {
public:
    StreamMetadata(audio::AudioEngine& engine, audio::StreamHandle stream, std::uint64_t connection,
                   std::shared_ptr<PlayerReportSender> sender, std::function<bool()> stopRequested);

    // A zero-terminated list of texts ended by an empty one, as our tag lists come.
    static QStringList splitList(const std::string& list);
    // The song a change of tags of that type names ("Artist - Title"); empty when none.
    static QString songTitle(audio::TagType type, const std::string& tags);

    bool isWma() const;
    // Reports the name and bit rate and registers the title syncs. True: a stop was
    // requested on the way, and the worker ends.
    bool ReadHeaderTags();
    void ReadStreamTitle();
    // Whether the headers named a bit rate (or, in a WMA stream, what is shown in its place).
    bool bitRateReported() const { return bitRateReported_; }
    // For a WMA stream: ordinary metadata changes report titles as well.
    void registerMetaSync();

private:
    void report(int code, const QString& text);
    void reportWmaHeader(const QStringList& entries, bool stopChecks);
    void WmaChangeSyncProc();

    bool bitRateReported_ = false;
    audio::AudioEngine& engine_;
    const audio::StreamHandle stream_;
    const std::uint64_t connection_;
    std::shared_ptr<PlayerReportSender> sender_;
    std::function<bool()> stopRequested_;
};

} // namespace kalvena
