#pragma once
// Where a stream is in the timeline of its HLS source: the timestamp of the newest sound it has
// played, kept across its connections, so that a connection opened after an outage skips what
// an earlier one played. FFmpeg restarts a live playlist three segments before its newest, and
// after an outage the newest is what was heard last.
//
// Why timestamps and not segment numbers: FFmpeg does not tell which segment a packet came
// from, while every packet carries its timestamp, and a station's timestamps run on from
// segment to segment and from one reading of its playlist to the next (MPEG-TS PTS, the ID3
// timestamps of packed audio). Time is kept in the 90 kHz ticks of MPEG, modulo 2^33 as MPEG
// timestamps wrap. The decoder uses the mark for tracks with MPEG timestamps only.
//
// Threads: the decoder thread of each connection; one connection decodes at a time, but an
// attempt may start while the old one winds down, hence the atomic.

#include <atomic>
#include <cstdint>

namespace kalvena::audio {

class PlayedMark {
public:
    static constexpr std::int64_t kTicksPerSecond = 90000;
    // How far back of the mark sound counts as played. FFmpeg starts at most three segments
    // back (a minute covers segments of up to 20 s); timestamps further back are a station
    // that started its timeline anew, and are played.
    static constexpr std::int64_t kWindowTicks = 60 * kTicksPerSecond;

    void played(std::int64_t ticks) { mark_ = ticks & kMask; }
    bool hasMark() const { return mark_ != kNone; }
    // Whether sound at ticks is at or up to kWindowTicks before the mark.
    bool alreadyPlayed(std::int64_t ticks) const {
        const std::int64_t mark = mark_;
        if (mark == kNone)
            return false;
        std::int64_t behind = ((ticks & kMask) - mark) & kMask;
        if (behind >= kHalf)
            behind -= kModulus;
        return behind <= 0 && behind > -kWindowTicks;
    }

private:
    static constexpr std::int64_t kModulus = std::int64_t{1} << 33;
    static constexpr std::int64_t kHalf = kModulus / 2;
    static constexpr std::int64_t kMask = kModulus - 1;
    static constexpr std::int64_t kNone = -1;
    std::atomic<std::int64_t> mark_{kNone};
};

} // namespace kalvena::audio
