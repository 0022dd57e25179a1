#include "audio/playlist/PlaylistTitles.h"

#include "audio/playlist/PlaylistText.h"

#include <cstdlib>
#include <map>

namespace kalvena::audio {

using namespace playlist_text;

namespace {

// The number after `key` in "<key><number>=": false when the line is not of that form.
bool numberedKey(std::string_view line, std::string_view key, long& number,
                 std::string_view& value) {
    if (!startsWithNoCase(line, key))
        return false;
    const auto eq = line.find('=');
    if (eq == std::string_view::npos)
        return false;
    const std::string digits(trim(line.substr(key.size(), eq - key.size())));
    char* end = nullptr;
    number = std::strtol(digits.c_str(), &end, 10);
    value = trim(line.substr(eq + 1));
    return !digits.empty() && *end == '\0';
}

// A start tag of `name` at `at` in lower-cased text: "<name" followed by '>', '/' or a blank.
bool isStartTag(std::string_view low, std::size_t at, std::string_view name) {
    const std::size_t after = at + 1 + name.size();
    if (low.substr(at + 1, name.size()) != name || after >= low.size())
        return false;
    const char c = low[after];
    return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

std::size_t findStartTag(std::string_view low, std::string_view name, std::size_t from,
                         std::size_t to) {
    std::size_t at = from;
    while ((at = low.find('<', at)) != std::string_view::npos && at < to) {
        if (isStartTag(low, at, name))
            return at;
        ++at;
    }
    return std::string_view::npos;
}

} // namespace

std::vector<std::string> PlaylistTitles::pls(std::string_view text) {
    // The same entries, in the same order, as PlaylistParser::pls.
    std::multimap<long, bool> files;
    std::map<long, std::string> titles;
    const std::string whole = withoutBom(text);
    for (const auto line : lines(whole)) {
        long n = 0;
        std::string_view value;
        if (numberedKey(line, "file", n, value)) {
            if (!value.empty())
                files.emplace(n, true);
        } else if (numberedKey(line, "title", n, value)) {
            titles[n] = std::string(value);
        }
    }
    std::vector<std::string> out;
    for (const auto& [n, unused] : files) {
        const auto title = titles.find(n);
        out.push_back(title == titles.end() ? std::string() : title->second);
    }
    return out;
}

std::vector<std::string> PlaylistTitles::m3u(std::string_view text) {
    std::vector<std::string> out;
    std::string pending;
    const std::string whole = withoutBom(text);
    for (const auto line : lines(whole)) {
        if (line.empty())
            continue;
        if (line[0] != '#') {
            out.push_back(std::move(pending));
            pending.clear();
            continue;
        }
        if (startsWithNoCase(line, "#extinf:")) {
            const auto comma = line.find(',');
            pending = comma == std::string_view::npos ? std::string()
                                                      : std::string(trim(line.substr(comma + 1)));
        }
    }
    return out;
}

std::vector<std::string> PlaylistTitles::xspf(std::string_view text) {
    const std::string whole = withoutBom(text);
    const std::string low = lower(whole);
    std::vector<std::string> out;
    std::size_t at = 0;
    // The same entries as PlaylistParser::xspf: every <location> with some text.
    while ((at = low.find("<location", at)) != std::string::npos) {
        const auto open = low.find('>', at);
        if (open == std::string::npos)
            break;
        const auto close = low.find("</location", open);
        if (close == std::string::npos)
            break;
        const auto value = trim(std::string_view(whole).substr(open + 1, close - open - 1));
        if (!value.empty()) {
            // The <title> of the <track> around this location, if any.
            std::string title;
            std::size_t track = std::string::npos;
            for (std::size_t t = low.rfind("<track", at); t != std::string::npos;
                 t = t == 0 ? std::string::npos : low.rfind("<track", t - 1)) {
                if (isStartTag(low, t, "track")) {
                    track = t;
                    break;
                }
            }
            const std::size_t trackEnd = low.find("</track", close);
            if (track != std::string::npos && trackEnd != std::string::npos &&
                low.find("</track", track) == trackEnd) {
                const std::size_t t = findStartTag(low, "title", track, trackEnd);
                if (t != std::string::npos) {
                    const auto titleOpen = low.find('>', t);
                    const auto titleClose = low.find("</title", titleOpen);
                    if (titleOpen != std::string::npos && titleClose != std::string::npos &&
                        titleClose < trackEnd && low[titleOpen - 1] != '/')
                        title = xmlUnescape(trim(std::string_view(whole).substr(
                            titleOpen + 1, titleClose - titleOpen - 1)));
                }
            }
            out.push_back(std::move(title));
        }
        at = close;
    }
    return out;
}

std::vector<std::string> PlaylistTitles::titles(PlaylistKind kind, std::string_view text) {
    switch (kind) {
    case PlaylistKind::Pls:
        return pls(text);
    case PlaylistKind::M3u:
        return m3u(text);
    case PlaylistKind::Xspf:
        return xspf(text);
    case PlaylistKind::Hls:
    case PlaylistKind::Asx:
    case PlaylistKind::None:
        break;
    }
    return {};
}

} // namespace kalvena::audio
