#pragma once
// Chooses what to play of an HLS master playlist, before FFmpeg sees it: FFmpeg opens every
// variant's playlist and first segment while reading the master, so the choice has to be made
// here for nothing of the other variants to be fetched. Pure.

#include <string>
#include <string_view>
#include <vector>

namespace kalvena::audio {

class HlsVariants {
public:
    // The media playlists that carry the master's audio, best first: variants by falling
    // BANDWIDTH (as listed when equal), each through its audio rendition when it names one with
    // a playlist of its own (the default one of the group, else the first), each address once,
    // resolved against baseUrl. Empty when text is a media playlist.
    static std::vector<std::string> audioPlaylists(std::string_view text, std::string_view baseUrl);
};

} // namespace kalvena::audio
