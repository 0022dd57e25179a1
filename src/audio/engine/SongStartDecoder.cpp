#include "audio/engine/SongStartDecoder.h"

#include <algorithm>
#include <cstring>

namespace kalvena::audio {

void SongStartDecoder::decode(const std::string& bytes, std::uint64_t first,
                              std::uint64_t songStart, int outputRate,
                              const Recorder::WriteFrames& write, const std::atomic<bool>& stop) {
    if (bytes.empty())
        return;
    SongStartDecoder listener(first, songStart);
    StreamDecoder decoder(
        outputRate,
        [&](const float* frames, std::size_t count) {
            return !listener.keeping_ || write(frames, count);
        },
        stop, listener);
    std::size_t read = 0;
    const auto reader = [&](char* out, std::size_t max) {
        const std::size_t n = std::min(max, bytes.size() - read);
        std::memcpy(out, bytes.data() + read, n);
        read += n;
        return n;
    };
    if (decoder.open(reader) == AudioError::Ok)
        decoder.run();
}

void SongStartDecoder::onPacket(std::int64_t byte) {
    // Without the packet's place there is no telling the warm-up from the song: keep it.
    keeping_ = byte < 0 || first_ + static_cast<std::uint64_t>(byte) >= songStart_;
}

} // namespace kalvena::audio
