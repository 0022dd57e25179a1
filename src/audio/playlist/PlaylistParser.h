#pragma once
// Reads the addresses out of a playlist, leniently: byte order marks, CRLF, any letter case,
// missing or wrong entry counts, the old [Reference] form of ASX. Entries come back in play
// order, resolved against the address the list came from (and xml:base, or ASX's BASE, where
// the list sets one), encoded as a browser sends them. Pure.

#include "audio/playlist/PlaylistKind.h"

#include <string>
#include <string_view>
#include <vector>

namespace kalvena::audio {

class PlaylistParser {
public:
    static std::vector<std::string> entries(PlaylistKind kind, std::string_view text,
                                            std::string_view baseUrl);

    static std::vector<std::string> pls(std::string_view text);
    static std::vector<std::string> m3u(std::string_view text);
    // These resolve what they read against the bases the list sets, starting from listUrl.
    static std::vector<std::string> asx(std::string_view text, std::string_view listUrl);
    static std::vector<std::string> xspf(std::string_view text, std::string_view listUrl);
};

} // namespace kalvena::audio
