#include "audio/playlist/PlaylistParser.h"

#include "audio/playlist/PlaylistText.h"
#include "audio/playlist/UrlResolver.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <map>

namespace kalvena::audio {

using namespace playlist_text;

namespace {

// The value of attribute name inside one tag's text (lower-cased copy and original).
std::string attribute(std::string_view tagLower, std::string_view tag, std::string_view name) {
    std::size_t at = 0;
    while ((at = tagLower.find(name, at)) != std::string_view::npos) {
        const bool boundary = at > 0 && std::isspace(static_cast<unsigned char>(tagLower[at - 1]));
        std::size_t i = at + name.size();
        at = i;
        if (!boundary)
            continue;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i])))
            ++i;
        if (i >= tag.size() || tag[i] != '=')
            continue;
        ++i;
        while (i < tag.size() && std::isspace(static_cast<unsigned char>(tag[i])))
            ++i;
        if (i < tag.size() && (tag[i] == '"' || tag[i] == '\'')) {
            const auto close = tag.find(tag[i], i + 1);
            if (close == std::string_view::npos)
                return {};
            return std::string(tag.substr(i + 1, close - i - 1));
        }
        const auto end = tag.find_first_of(" \t\r\n/>", i);
        return std::string(tag.substr(i, end == std::string_view::npos ? end : end - i));
    }
    return {};
}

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

std::vector<std::string> PlaylistParser::asx(std::string_view text) {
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
    const std::string low = lower(whole);
    std::size_t at = 0;
    while ((at = low.find('<', at)) != std::string::npos) {
        const auto close = low.find('>', at);
        if (close == std::string::npos)
            break;
        const std::string_view tagLower = std::string_view(low).substr(at, close - at);
        const std::string_view tag = std::string_view(whole).substr(at, close - at);
        at = close;
        if (tagLower.substr(0, 4) != "<ref" && tagLower.substr(0, 9) != "<entryref")
            continue;
        const std::size_t nameEnd = tagLower.find_first_of(" \t\r\n/");
        const auto name =
            tagLower.substr(1, nameEnd == std::string_view::npos ? nameEnd : nameEnd - 1);
        if (name != "ref" && name != "entryref")
            continue;
        const std::string href = xmlUnescape(trim(attribute(tagLower, tag, "href")));
        if (!href.empty())
            out.push_back(fromMms(href));
    }
    return out;
}

std::vector<std::string> PlaylistParser::xspf(std::string_view text) {
    const std::string whole = withoutBom(text);
    const std::string low = lower(whole);
    std::vector<std::string> out;
    std::size_t at = 0;
    while ((at = low.find("<location", at)) != std::string::npos) {
        const auto open = low.find('>', at);
        if (open == std::string::npos)
            break;
        const auto close = low.find("</location", open);
        if (close == std::string::npos)
            break;
        const auto value = trim(std::string_view(whole).substr(open + 1, close - open - 1));
        if (!value.empty())
            out.push_back(xmlUnescape(value));
        at = close;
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
        raw = asx(text);
        break;
    case PlaylistKind::Xspf:
        raw = xspf(text);
        break;
    case PlaylistKind::None:
        break;
    }
    std::vector<std::string> out;
    for (const auto& entry : raw)
        out.push_back(UrlResolver::resolve(baseUrl, entry));
    return out;
}

} // namespace kalvena::audio
