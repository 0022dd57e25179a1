// kalvena-stream: plays an address with our audio library and prints what it reports: the
// server's status lines (and reconnection), the header tags, and every title change. For
// diagnosis and for the benchmark; not a test.
//
//   kalvena-stream URL [--record FILE] [--seconds N] [--null]
//
// Runs until the stream ends, N seconds pass, or SIGINT/SIGTERM; a recording is completed
// before it exits. Exit status: 0, 1 when the address does not open, 2 for bad arguments.
// The engine is configured as the program configures it.
#include "audio/AudioEngine.h"

#include <atomic>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

using namespace kalvena::audio;

namespace {
struct Options {
    std::string url;
    std::string record;
    double seconds = 0; // 0: no limit
    bool null = false;
};

int usage(const char* program) {
    std::fprintf(stderr, "usage: %s URL [--record FILE] [--seconds N] [--null]\n", program);
    return 2;
}

bool parse(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--record" && i + 1 < argc)
            o.record = argv[++i];
        else if (arg == "--seconds" && i + 1 < argc)
            o.seconds = std::atof(argv[++i]);
        else if (arg == "--null")
            o.null = true;
        else if (!arg.empty() && arg[0] != '-' && o.url.empty())
            o.url = arg;
        else
            return false;
    }
    return !o.url.empty();
}

void printList(const char* name, const std::optional<std::string>& list) {
    if (!list)
        return;
    for (const char* p = list->c_str(); *p; p += std::strlen(p) + 1)
        std::printf("%s: %s\n", name, p);
}

int failed(const char* what) {
    const AudioError error = AudioEngine::errorCode();
    std::fprintf(stderr, "%s: error %d (%s)\n", what, static_cast<int>(error), errorName(error));
    return 1;
}
} // namespace

int main(int argc, char** argv) {
    Options options;
    if (!parse(argc, argv, options))
        return usage(argv[0]);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);

    // Blocked before the library starts its threads, so that only sigtimedwait below sees them.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    for (int s : {SIGINT, SIGTERM, SIGHUP})
        sigaddset(&stopSignals, s);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    AudioEngine engine;
    if (!engine.init(options.null ? 0 : -1, 44100))
        return failed("no output");
    engine.setConfig(ConfigOption::NetPlaylist, 1);
    engine.setConfig(ConfigOption::Buffer, 500);
    engine.setConfig(ConfigOption::NetBuffer, 2000);
    engine.setConfig(ConfigOption::NetPrebuf, 100);
    engine.setConfig(ConfigOption::NetTimeout, 20000);

    const StreamHandle stream =
        engine.createUrl(options.url, StreamStatus, [](const void* buffer, std::uint32_t length) {
            if (length == 0)
                std::printf("status: %s\n", static_cast<const char*>(buffer));
        });
    if (!stream)
        return failed("open failed");
    printList("http", engine.tags(stream, TagType::Http));
    printList("icy", engine.tags(stream, TagType::Icy));
    printList("ogg", engine.tags(stream, TagType::Ogg));
    printList("wma", engine.tags(stream, TagType::Wma));
    if (const auto meta = engine.tags(stream, TagType::Meta))
        std::printf("title: %s\n", meta->c_str());

    AudioEngine* e = &engine;
    std::atomic<bool> ended{false};
    engine.setSync(stream, SyncType::Meta, 0, [e](SyncHandle, StreamHandle s, std::uint32_t) {
        std::printf("title: %s\n", e->tags(s, TagType::Meta).value_or("").c_str());
    });
    engine.setSync(stream, SyncType::OggChange, 0, [e](SyncHandle, StreamHandle s, std::uint32_t) {
        printList("ogg", e->tags(s, TagType::Ogg));
    });
    engine.setSync(stream, SyncType::WmaMeta, 0, [e](SyncHandle, StreamHandle s, std::uint32_t) {
        std::printf("wma title: %s\n", e->tags(s, TagType::WmaMeta).value_or("").c_str());
    });
    engine.setSync(stream, SyncType::End, 0,
                   [&ended](SyncHandle, StreamHandle, std::uint32_t) { ended = true; });

    EncoderHandle encoder = 0;
    if (!options.record.empty()) {
        encoder = engine.encodeStart(stream, options.record);
        if (!encoder)
            return failed("recording failed");
        std::printf("recording: %s\n", options.record.c_str());
    }
    if (!engine.play(stream))
        return failed("play failed");

    using Clock = std::chrono::steady_clock;
    const auto start = Clock::now();
    for (;;) {
        const timespec tick{0, 250 * 1000 * 1000};
        const int signal = sigtimedwait(&stopSignals, nullptr, &tick);
        if (signal > 0) {
            std::printf("stopped by signal %d\n", signal);
            break;
        }
        if (ended) {
            std::printf("ended\n");
            break;
        }
        if (options.seconds > 0 &&
            std::chrono::duration<double>(Clock::now() - start).count() >= options.seconds)
            break;
    }
    int status = 0;
    if (encoder) {
        if (!engine.encodeStop(stream) && AudioEngine::errorCode() != AudioError::NotAvailable)
            status = failed("recording");
        if (const auto s = engine.encodeStatus(encoder))
            std::printf("recorded: %llu frames, %llu dropped, %s\n",
                        static_cast<unsigned long long>(s->framesWritten),
                        static_cast<unsigned long long>(s->framesDropped), errorName(s->result));
    }
    engine.free();
    return status;
}
