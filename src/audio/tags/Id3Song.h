#pragma once
// The song an ID3v2 tag names (its TIT2 and TPE1 frames; TT2 and TP1 in version 2.2), as HLS
// stations send it in timed metadata. The tag comes from the network: every size is checked
// against what is there, texts of any of ID3's four encodings come out as UTF-8.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace kalvena::audio {

struct Id3Song {
    std::string title;
    std::string artist;

    // Nullopt: not an ID3v2 tag, or one that names neither.
    static std::optional<Id3Song> parse(const std::uint8_t* data, std::size_t size);
    // A packet of a timed ID3 stream as FFmpeg hands it. Its MPEG-TS demuxer (5.1) takes the
    // first five bytes of the payload for a metadata cell header that these packets do not
    // have: what comes is the tag without "ID3", its version and revision. They are put back.
    static std::optional<Id3Song> parseTimedMetadata(const std::uint8_t* data, std::size_t size);
    // As an Ogg comment list ("TITLE=…", "ARTIST=…", each zero-terminated, an empty one last).
    std::string commentList() const;
};

} // namespace kalvena::audio
