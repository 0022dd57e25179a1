#pragma once
// Shared by the audio library's tests: an engine on a null sink that keeps what it played,
// the library's tag lists as Qt lists, a thread-safe record of callbacks, and tools run to
// their end.

#include "audio/AudioEngine.h"
#include "audio/output/NullSink.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace kalvena::test {

// Splits a run of zero-terminated texts ended by an empty one.
QStringList tagList(const std::optional<std::string>& list);

struct NullEngine {
    // Starts an engine on a null sink with the test configuration: 3 s time-out, 2 s network
    // buffer, playlists followed.
    explicit NullEngine(audio::NullSinkOptions options = {1.0, 1024, false, 0, 44100});
    ~NullEngine();

    std::unique_ptr<audio::AudioEngine> engine;
    audio::NullSink* sink = nullptr; // owned by the engine
    bool started = false;
};

struct ToolRun {
    int exitCode = -1; // -1: did not start or did not exit normally
    QByteArray out;
    QByteArray err;
};
// Runs a tool (looked up on the PATH, in this process's environment) to its end. posix_spawn
// rather than QProcess: Qt starts children in a way ThreadSanitizer takes for a fork, after
// which no thread may be started.
ToolRun runTool(const QStringList& arguments);

// This process's playback stream at the PulseAudio server of the environment, as
// `pactl list sink-inputs` shows it (the first one, when there are several).
struct SinkInputState {
    bool found = false;
    bool corked = false;
    qint64 bufferMicroseconds = -1; // what the server holds queued for it
};
SinkInputState ownSinkInput();

// What a recording holds, as ffprobe and ffmpeg see it.
struct Mp3Report {
    QString error;               // empty when both tools ran
    QString format;              // ffprobe's format name ("mp3")
    double duration = 0;         // ffprobe's duration, seconds
    long infoFrames = -1;        // frame count in lame's Info tag, which lame writes last; -1: none
    QMap<QString, QString> tags; // the file's tags as ffprobe names them ("title", "date")
    QString decodeErrors;        // what ffmpeg complained of while decoding all of it
    std::vector<float> samples;  // decoded, interleaved stereo at 44100 Hz
    double decodedSeconds() const { return double(samples.size()) / 2 / 44100; }
};
Mp3Report inspectMp3(const QString& path);

// What callbacks saw, and on which threads.
class CallbackLog {
public:
    void add(std::string text);
    std::vector<std::string> texts() const;
    std::size_t size() const;
    // True when no entry was made on the given thread.
    bool noneOn(std::thread::id thread) const;

private:
    mutable std::mutex mutex_;
    std::vector<std::string> texts_;
    std::vector<std::thread::id> threads_;
};

} // namespace kalvena::test
