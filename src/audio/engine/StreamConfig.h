#pragma once
// The engine's configuration as one stream sees it: copied when the stream is created, so a
// later change applies to later streams only.

#include <string>

namespace kalvena::audio {

struct StreamConfig {
    int outputRate = 44100;
    int bufferMs = 500;
    int netTimeoutMs = 5000;
    int netBufferMs = 5000;
    int netPrebufPercent = 75;
    bool followPlaylists = false;
    std::string proxy;
    int stallMs = 10000;
    int retryUnitMs = 1000;
    int retryTimeMs = 180000;
    std::string encoderPath;
};

} // namespace kalvena::audio
