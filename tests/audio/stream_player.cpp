// A manual driver: plays an address on the default output and prints what the library
// reports. Not a test.
//   stream_player URL [seconds]
#include "audio/AudioEngine.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

using namespace kalvena::audio;

namespace {
void printList(const char* name, const std::optional<std::string>& list) {
    if (!list)
        return;
    for (const char* p = list->c_str(); *p; p += std::char_traits<char>::length(p) + 1)
        std::printf("%s: %s\n", name, p);
}
} // namespace

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: %s URL [seconds]\n", argv[0]);
        return 2;
    }
    const int seconds = argc > 2 ? std::atoi(argv[2]) : 30;
    AudioEngine engine;
    if (!engine.init(-1, 44100)) {
        std::fprintf(stderr, "no output: error %d (%s)\n", static_cast<int>(engine.errorCode()),
                     errorName(engine.errorCode()));
        return 1;
    }
    engine.setConfig(ConfigOption::NetPlaylist, 1);
    engine.setConfig(ConfigOption::NetBuffer, 2000);
    engine.setConfig(ConfigOption::NetTimeout, 20000);
    const StreamHandle stream =
        engine.createUrl(argv[1], StreamStatus | StreamAutoFree, [](const void* data, auto n) {
            if (n == 0)
                std::printf("status: %s\n", static_cast<const char*>(data));
        });
    if (!stream) {
        std::fprintf(stderr, "open failed: error %d (%s)\n", static_cast<int>(engine.errorCode()),
                     errorName(engine.errorCode()));
        return 1;
    }
    printList("icy", engine.tags(stream, TagType::Icy));
    printList("http", engine.tags(stream, TagType::Http));
    printList("ogg", engine.tags(stream, TagType::Ogg));
    printList("wma", engine.tags(stream, TagType::Wma));
    AudioEngine* e = &engine;
    engine.setSync(stream, SyncType::Meta, 0, [e](SyncHandle, StreamHandle s, std::uint32_t) {
        std::printf("meta: %s\n", e->tags(s, TagType::Meta).value_or("").c_str());
        std::fflush(stdout);
    });
    engine.play(stream);
    for (int i = 0; i < seconds * 2 && engine.isActive(stream) != ActiveState::Stopped; ++i) {
        const auto fill = engine.filePosition(stream, FilePosition::Buffer);
        const auto end = engine.filePosition(stream, FilePosition::End);
        std::printf("state %d, buffer %llu%%\n", static_cast<int>(engine.isActive(stream)),
                    end && end != kPositionError && fill != kPositionError
                        ? static_cast<unsigned long long>(fill * 100 / end)
                        : 0ull);
        std::fflush(stdout);
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
    }
    return 0;
}
