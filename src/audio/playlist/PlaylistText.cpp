#include "audio/playlist/PlaylistText.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>

namespace kalvena::audio::playlist_text {

std::string withoutBom(std::string_view text) {
    if (text.substr(0, 3) == "\xEF\xBB\xBF")
        return std::string(text.substr(3));
    const bool le = text.substr(0, 2) == "\xFF\xFE";
    const bool be = text.substr(0, 2) == "\xFE\xFF";
    if (!le && !be)
        return std::string(text);
    std::string narrow;
    for (std::size_t i = 2; i + 1 < text.size(); i += 2) {
        const unsigned char low = static_cast<unsigned char>(le ? text[i] : text[i + 1]);
        const unsigned char high = static_cast<unsigned char>(le ? text[i + 1] : text[i]);
        narrow += high == 0 && low < 128 ? static_cast<char>(low) : '?';
    }
    return narrow;
}

std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return out;
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

std::vector<std::string_view> lines(std::string_view text) {
    std::vector<std::string_view> out;
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i == text.size() || text[i] == '\n' || text[i] == '\r') {
            out.push_back(trim(text.substr(start, i - start)));
            if (i + 1 < text.size() && text[i] == '\r' && text[i + 1] == '\n')
                ++i;
            start = i + 1;
        }
    }
    return out;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && lower(text.substr(0, prefix.size())) == lower(prefix);
}

std::string xmlUnescape(std::string_view text) {
    static const std::pair<std::string_view, char> kNamed[] = {
        {"&amp;", '&'}, {"&lt;", '<'}, {"&gt;", '>'}, {"&quot;", '"'}, {"&apos;", '\''}};
    std::string out;
    for (std::size_t i = 0; i < text.size();) {
        bool replaced = false;
        if (text[i] == '&') {
            for (const auto& [entity, c] : kNamed) {
                if (startsWithNoCase(text.substr(i), entity)) {
                    out += c;
                    i += entity.size();
                    replaced = true;
                    break;
                }
            }
            const auto semi = text.find(';', i);
            if (!replaced && text.substr(i, 2) == "&#" && semi != std::string_view::npos &&
                semi - i < 10) {
                const std::string number(text.substr(i + 2, semi - i - 2));
                const bool hex = !number.empty() && (number[0] == 'x' || number[0] == 'X');
                const long code =
                    std::strtol(number.c_str() + (hex ? 1 : 0), nullptr, hex ? 16 : 10);
                if (code > 0 && code < 128) {
                    out += static_cast<char>(code);
                    i = semi + 1;
                    replaced = true;
                }
            }
        }
        if (!replaced)
            out += text[i++];
    }
    return out;
}

} // namespace kalvena::audio::playlist_text
