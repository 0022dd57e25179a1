#pragma once
// Takes ICY metadata blocks out of a stream body. An "icy-metaint: N" answer sends N audio bytes,
// then one length byte L, then L * 16 bytes of metadata text padded with zero bytes, and so on.
// Pure: fed body chunks of any size, it gives back audio bytes and metadata texts, each with
// the place in the audio where it was sent (a station sends a new title at its song's start).

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kalvena::audio {

struct IcyText {
    std::string text;
    std::uint64_t audioBytesBefore = 0; // audio bytes of the body sent before the text
    bool operator==(const IcyText&) const = default;
};

class IcyDeinterleaver {
public:
    // metaInterval 0: the body has no metadata and passes through unchanged.
    explicit IcyDeinterleaver(std::size_t metaInterval);

    // Appends the audio bytes of chunk to audio and each complete metadata text to metadata.
    // A zero-length block yields nothing; a text ends at its first zero byte.
    void feed(std::string_view chunk, std::string& audio, std::vector<IcyText>& metadata);

    static constexpr std::size_t kMaxBlock = 255 * 16;

private:
    enum class State { Audio, Length, Text };

    std::size_t interval_;
    State state_ = State::Audio;
    std::size_t remaining_;
    std::string text_;
    std::uint64_t audioBytes_ = 0;
};

} // namespace kalvena::audio
