#pragma once
// Small text helpers shared by the playlist parsers. Pure.

#include <string>
#include <string_view>
#include <vector>

namespace kalvena::audio::playlist_text {

// Drops a UTF-8 or UTF-16 byte order mark. UTF-16 text is narrowed to its ASCII bytes, which is
// all that addresses and the keys we look for need.
std::string withoutBom(std::string_view text);
std::string lower(std::string_view text);
std::string_view trim(std::string_view text);
// Splits at LF, CRLF or CR; lines are trimmed views into text, which must outlive them.
std::vector<std::string_view> lines(std::string_view text);
bool startsWithNoCase(std::string_view text, std::string_view prefix);
// Replaces the five predefined XML entities and numeric character references below 128.
std::string xmlUnescape(std::string_view text);

} // namespace kalvena::audio::playlist_text
