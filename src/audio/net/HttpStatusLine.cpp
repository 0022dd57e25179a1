#include "audio/net/HttpStatusLine.h"

#include <cctype>

namespace kalvena::audio {

namespace {
bool startsWith(std::string_view text, std::string_view prefix) {
    return text.substr(0, prefix.size()) == prefix;
}
} // namespace

std::optional<HttpStatusLine> HttpStatusLine::parse(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    const auto space = line.find(' ');
    if (space == std::string_view::npos)
        return std::nullopt;
    HttpStatusLine status;
    status.protocol = std::string(line.substr(0, space));
    if (status.protocol != "ICY" && !startsWith(status.protocol, "HTTP/"))
        return std::nullopt;
    std::string_view rest = line.substr(space + 1);
    std::size_t digits = 0;
    while (digits < rest.size() && std::isdigit(static_cast<unsigned char>(rest[digits])))
        ++digits;
    if (digits != 3 || (digits < rest.size() && rest[digits] != ' '))
        return std::nullopt;
    status.code = std::stoi(std::string(rest.substr(0, 3)));
    if (digits < rest.size())
        status.reason = std::string(rest.substr(digits + 1));
    return status;
}

} // namespace kalvena::audio
