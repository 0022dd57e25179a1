#pragma once
// What a recording says of itself: an ID3v2 tag written by the encoder. Texts are UTF-8;
// empty ones (and a date of 0) are left out.

#include "audio/AudioTypes.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kalvena::audio {

struct Mp3Tags {
    std::string title;
    std::string artist;
    std::string station; // the internet radio station, also as the album players show
    int year = 0;
    int month = 0;
    int day = 0;

    bool empty() const;
    // lame's options that write them: an ID3v2 tag only (no 30-character ID3v1 copy) in
    // UTF-16, and a tag lame cannot take never costs the recording.
    std::vector<std::string> lameArguments() const;
};

// One song's file of a recording split by song.
struct SongFile {
    std::string path;
    Mp3Tags tags;
};
// The file for the song whose tags, of that type, are `tags`; none: the song goes on in the
// file it is in.
using SongFiles = std::function<std::optional<SongFile>(TagType type, const std::string& tags)>;

} // namespace kalvena::audio
