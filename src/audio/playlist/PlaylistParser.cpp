#include "audio/playlist/PlaylistParser.h"

#include "audio/playlist/MarkupWalker.h"
#include "audio/playlist/PlaylistText.h"
#include "audio/playlist/UrlResolver.h"

#include <cstdlib>
#include <map>

namespace kalvena::audio {

using namespace playlist_text;

namespace {

std::string fromMms(std::string url) {
    if (startsWithNoCase(url, "mms://") || startsWithNoCase(url, "mmsh://"))
        url = "http" + url.substr(url.find(':'));
    return url;
}

} // namespace

std::vector<std::string> PlaylistParser::pls(std::string_view text) {
    std::multimap<long, std::string> numbered;
    const std::string whole = withoutBom(text);
    for (const auto line : lines(whole)) {
        if (!startsWithNoCase(line, "file"))
            continue;
        const auto eq = line.find('=');
        if (eq == std::string_view::npos)
            continue;
        const std::string number(trim(line.substr(4, eq - 4)));
        char* end = nullptr;
        const long n = std::strtol(number.c_str(), &end, 10);
        const auto value = trim(line.substr(eq + 1));
        if (!number.empty() && *end == '\0' && !value.empty())
            numbered.emplace(n, std::string(value));
    }
    std::vector<std::string> out;
    for (auto& [n, url] : numbered)
        out.push_back(url);
    return out;
}

std::vector<std::string> PlaylistParser::m3u(std::string_view text) {
    std::vector<std::string> out;
    const std::string whole = withoutBom(text);
    for (const auto line : lines(whole))
        if (!line.empty() && line[0] != '#')
            out.emplace_back(line);
    return out;
}

std::vector<std::string> PlaylistParser::asx(std::string_view text, std::string_view listUrl) {
    const std::string whole = withoutBom(text);
    std::vector<std::string> out;
    if (startsWithNoCase(trim(whole), "[reference]")) {
        for (const auto line : lines(whole)) {
            const auto eq = line.find('=');
            if (startsWithNoCase(line, "ref") && eq != std::string_view::npos)
                out.push_back(fromMms(std::string(trim(line.substr(eq + 1)))));
        }
        return out;
    }
    MarkupWalker walker(whole, listUrl);
    while (walker.next()) {
        const std::string href(trim(walker.attribute("href")));
        if (href.empty())
            continue;
        if (walker.name() == "ref" || walker.name() == "entryref")
            out.push_back(UrlResolver::resolve(walker.base(), fromMms(href)));
        else if (walker.name() == "base")
            walker.setEnclosingBase(UrlResolver::resolve(walker.base(), href));
    }
    return out;
}

std::vector<std::string> PlaylistParser::xspf(std::string_view text, std::string_view listUrl) {
    std::vector<std::string> out;
    MarkupWalker walker(text, listUrl);
    while (walker.next()) {
        if (walker.name() != "location")
            continue;
        if (const std::string location = walker.text(); !location.empty())
            out.push_back(UrlResolver::resolve(walker.base(), location));
    }
    return out;
}

std::vector<std::string> PlaylistParser::entries(PlaylistKind kind, std::string_view text,
                                                 std::string_view baseUrl) {
    std::vector<std::string> raw;
    switch (kind) {
    case PlaylistKind::Pls:
        raw = pls(text);
        break;
    case PlaylistKind::M3u:
    case PlaylistKind::Hls:
        raw = m3u(text);
        break;
    case PlaylistKind::Asx:
        raw = asx(text, baseUrl);
        break;
    case PlaylistKind::Xspf:
        raw = xspf(text, baseUrl);
        break;
    case PlaylistKind::None:
        break;
    }
    std::vector<std::string> out;
    for (const auto& entry : raw)
        out.push_back(UrlResolver::encodeForRequest(UrlResolver::resolve(baseUrl, entry)));
    return out;
}

} // namespace kalvena::audio
