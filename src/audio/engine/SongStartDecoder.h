#pragma once
// Decodes again the part of a song that was already played: the compressed bytes a connection
// kept, from a little before the song's first packet (so that a decoder that builds on earlier
// frames, as MP3's does, has them) up to where a recording joined the stream. Only the sound
// of the packets from the song's first on is written: with what the recording gets from the
// stream after it joined, the song is whole, nothing missing and nothing twice.
//
// Runs on the calling thread (a recorder's writer), as fast as it can.

#include "audio/encode/Recorder.h"
#include "audio/ffmpeg/StreamDecoder.h"

#include <atomic>
#include <cstdint>
#include <string>

namespace kalvena::audio {

class SongStartDecoder final : private DecoderListener {
public:
    // How much of what came before a song is decoded with it and thrown away.
    static constexpr std::uint64_t kWarmUpBytes = 8 * 1024;

    // `bytes` begin at place `first` of the connection's audio bytes.
    static void decode(const std::string& bytes, std::uint64_t first, std::uint64_t songStart,
                       int outputRate, const Recorder::WriteFrames& write,
                       const std::atomic<bool>& stop);

private:
    SongStartDecoder(std::uint64_t first, std::uint64_t songStart)
        : first_(first), songStart_(songStart) {}
    void onOggTags(std::string, bool) override {}
    void onAsfTags(std::string, bool) override {}
    void onPacket(std::int64_t byte) override;

    const std::uint64_t first_;
    const std::uint64_t songStart_;
    bool keeping_ = false;
};

} // namespace kalvena::audio
