#include "audio/playlist/HlsVariants.h"

#include "audio/playlist/PlaylistText.h"
#include "audio/playlist/UrlResolver.h"

#include <algorithm>
#include <cstdlib>
#include <map>

namespace kalvena::audio {

using namespace playlist_text;

namespace {

// An attribute list (RFC 8216, 4.2): NAME=value pairs separated by commas, where a quoted
// value may hold commas.
std::map<std::string, std::string> attributes(std::string_view list) {
    std::map<std::string, std::string> out;
    std::size_t i = 0;
    while (i < list.size()) {
        const auto eq = list.find('=', i);
        if (eq == std::string_view::npos)
            break;
        std::string name(trim(list.substr(i, eq - i)));
        std::size_t end = std::string_view::npos;
        std::string value;
        if (eq + 1 < list.size() && list[eq + 1] == '"') {
            const auto close = list.find('"', eq + 2);
            if (close == std::string_view::npos) {
                value = std::string(list.substr(eq + 2));
            } else {
                value = std::string(list.substr(eq + 2, close - eq - 2));
                end = list.find(',', close + 1);
            }
        } else {
            end = list.find(',', eq + 1);
            const auto length = end == std::string_view::npos ? end : end - eq - 1;
            value = std::string(trim(list.substr(eq + 1, length)));
        }
        for (auto& c : name)
            c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        out[name] = value;
        if (end == std::string_view::npos)
            break;
        i = end + 1;
    }
    return out;
}

struct Variant {
    long bandwidth = 0;
    std::string audioGroup;
    std::string uri;
};

struct Rendition {
    std::string uri;
    bool isDefault = false;
};

} // namespace

std::vector<std::string> HlsVariants::audioPlaylists(std::string_view text,
                                                     std::string_view baseUrl) {
    const std::string whole = withoutBom(text);
    std::vector<Variant> variants;
    std::map<std::string, std::vector<Rendition>> audioGroups;
    bool pending = false;
    for (const auto line : lines(whole)) {
        if (startsWithNoCase(line, "#EXT-X-STREAM-INF:")) {
            auto attrs = attributes(line.substr(18));
            Variant v;
            v.bandwidth = std::strtol(attrs["BANDWIDTH"].c_str(), nullptr, 10);
            v.audioGroup = attrs["AUDIO"];
            variants.push_back(std::move(v));
            pending = true;
        } else if (startsWithNoCase(line, "#EXT-X-MEDIA:")) {
            auto attrs = attributes(line.substr(13));
            if (lower(attrs["TYPE"]) == "audio" && !attrs["URI"].empty())
                audioGroups[attrs["GROUP-ID"]].push_back(
                    {attrs["URI"], lower(attrs["DEFAULT"]) == "yes"});
        } else if (pending && !line.empty() && line[0] != '#') {
            variants.back().uri = std::string(line);
            pending = false;
        }
    }
    std::erase_if(variants, [](const Variant& v) { return v.uri.empty(); });
    std::stable_sort(variants.begin(), variants.end(),
                     [](const Variant& a, const Variant& b) { return a.bandwidth > b.bandwidth; });
    std::vector<std::string> out;
    for (const auto& v : variants) {
        std::string uri = v.uri;
        if (const auto group = audioGroups.find(v.audioGroup);
            !v.audioGroup.empty() && group != audioGroups.end()) {
            const auto& renditions = group->second;
            const auto chosen = std::find_if(renditions.begin(), renditions.end(),
                                             [](const Rendition& r) { return r.isDefault; });
            uri = chosen != renditions.end() ? chosen->uri : renditions.front().uri;
        }
        std::string resolved = UrlResolver::encodeForRequest(UrlResolver::resolve(baseUrl, uri));
        if (std::find(out.begin(), out.end(), resolved) == out.end())
            out.push_back(std::move(resolved));
    }
    return out;
}

} // namespace kalvena::audio
