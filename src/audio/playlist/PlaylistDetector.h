#pragma once
// Tells whether an answer is a playlist, from its content type or from its first bytes, before
// the body is handed to the decoder. Pure.

#include "audio/playlist/PlaylistKind.h"

#include <string_view>

namespace kalvena::audio {

class PlaylistDetector {
public:
    // How many first bytes detect() wants to see (fewer when the body is shorter).
    static constexpr std::size_t kSniffBytes = 512;

    static PlaylistKind fromContentType(std::string_view contentType);
    static PlaylistKind fromContent(std::string_view firstBytes);
    // The content wins; a playlist content type counts only for a body that looks like text, so
    // an ASF file sent as video/x-ms-asf is not taken for an ASX list.
    static PlaylistKind detect(std::string_view contentType, std::string_view firstBytes);
    // An M3U list is HLS when it carries any #EXT-X- tag.
    static PlaylistKind refine(PlaylistKind kind, std::string_view wholeText);
    // A web page where a stream was expected (a station's home page, a login or error page):
    // markup labelled as HTML, or a body that opens as an HTML document whatever its label.
    // Fed to the decoder, a repetitive page can pass for seconds of noise.
    static bool isWebPage(std::string_view contentType, std::string_view firstBytes);
};

} // namespace kalvena::audio
