#pragma once
// The titles a playlist gives its entries, index for index with what PlaylistParser reads
// from the same text (an empty title where an entry has none): PLS "TitleN", the M3U
// "#EXTINF:<length>,<title>" before an entry, the XSPF track's <title>. ASX and HLS lists
// give no titles (an empty vector). Pure.

#include "audio/playlist/PlaylistKind.h"

#include <string>
#include <string_view>
#include <vector>

namespace kalvena::audio {

class PlaylistTitles {
public:
    static std::vector<std::string> titles(PlaylistKind kind, std::string_view text);

    static std::vector<std::string> pls(std::string_view text);
    static std::vector<std::string> m3u(std::string_view text);
    static std::vector<std::string> xspf(std::string_view text);
};

} // namespace kalvena::audio
