#include "audio/playlist/PlaylistDetector.h"

#include "audio/playlist/PlaylistText.h"

namespace kalvena::audio {

using namespace playlist_text;

const char* playlistKindName(PlaylistKind kind) {
    switch (kind) {
    case PlaylistKind::None:
        return "none";
    case PlaylistKind::Pls:
        return "pls";
    case PlaylistKind::M3u:
        return "m3u";
    case PlaylistKind::Hls:
        return "hls";
    case PlaylistKind::Asx:
        return "asx";
    case PlaylistKind::Xspf:
        return "xspf";
    }
    return "?";
}

PlaylistKind PlaylistDetector::fromContentType(std::string_view contentType) {
    const std::string type = lower(trim(contentType.substr(0, contentType.find(';'))));
    for (const char* t : {"audio/x-scpls", "audio/scpls", "application/pls+xml"})
        if (type == t)
            return PlaylistKind::Pls;
    for (const char* t : {"audio/x-mpegurl", "audio/mpegurl", "application/x-mpegurl",
                          "application/vnd.apple.mpegurl", "audio/m3u", "audio/x-m3u"})
        if (type == t)
            return PlaylistKind::M3u;
    for (const char* t :
         {"video/x-ms-asx", "audio/x-ms-asx", "video/x-ms-wvx", "video/x-ms-wax", "audio/x-ms-wax"})
        if (type == t)
            return PlaylistKind::Asx;
    if (type == "application/xspf+xml")
        return PlaylistKind::Xspf;
    return PlaylistKind::None;
}

PlaylistKind PlaylistDetector::fromContent(std::string_view firstBytes) {
    const std::string text = lower(trim(withoutBom(firstBytes.substr(0, kSniffBytes))));
    std::string_view head = text;
    if (head.substr(0, 5) == "<?xml") {
        // The root element decides; skip the declaration, comments and a doctype.
        while (!head.empty()) {
            const auto open = head.find('<', 1);
            if (open == std::string_view::npos)
                return PlaylistKind::None;
            head = head.substr(open);
            if (head.substr(0, 2) != "<?" && head.substr(0, 2) != "<!")
                break;
        }
    }
    if (head.substr(0, 10) == "[playlist]")
        return PlaylistKind::Pls;
    if (head.substr(0, 7) == "#extm3u" || head.substr(0, 7) == "#extinf" ||
        head.substr(0, 7) == "http://" || head.substr(0, 8) == "https://")
        return PlaylistKind::M3u;
    if (head.substr(0, 4) == "<asx" || head.substr(0, 11) == "[reference]")
        return PlaylistKind::Asx;
    if (head.substr(0, 9) == "<playlist")
        return PlaylistKind::Xspf;
    return PlaylistKind::None;
}

PlaylistKind PlaylistDetector::detect(std::string_view contentType, std::string_view firstBytes) {
    if (const auto kind = fromContent(firstBytes); kind != PlaylistKind::None)
        return kind;
    const std::string text = withoutBom(firstBytes.substr(0, kSniffBytes));
    for (unsigned char c : text)
        if (c < 0x09 || (c > 0x0D && c < 0x20))
            return PlaylistKind::None;
    return fromContentType(contentType);
}

PlaylistKind PlaylistDetector::refine(PlaylistKind kind, std::string_view wholeText) {
    if (kind != PlaylistKind::M3u)
        return kind;
    const std::string text = withoutBom(wholeText);
    for (const auto line : lines(text))
        if (startsWithNoCase(line, "#EXT-X-"))
            return PlaylistKind::Hls;
    return kind;
}

bool PlaylistDetector::isWebPage(std::string_view contentType, std::string_view firstBytes) {
    const std::string text = lower(trim(withoutBom(firstBytes.substr(0, kSniffBytes))));
    if (text.empty() || text.front() != '<')
        return false;
    for (const char* opening : {"<!doctype html", "<html", "<head", "<body"})
        if (text.rfind(opening, 0) == 0)
            return true;
    const std::string type = lower(trim(contentType.substr(0, contentType.find(';'))));
    return type == "text/html" || type == "application/xhtml+xml";
}

} // namespace kalvena::audio
