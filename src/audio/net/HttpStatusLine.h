#pragma once
// The first line of a server's answer: "HTTP/1.1 302 Found", "HTTP/1.0 200 OK" or the old
// SHOUTcast "ICY 200 OK". Pure.

#include <optional>
#include <string>
#include <string_view>

namespace kalvena::audio {

struct HttpStatusLine {
    std::string protocol; // "HTTP/1.1", "ICY"
    int code = 0;
    std::string reason;

    bool isIcy() const { return protocol == "ICY"; }
    bool isRedirect() const { return code >= 300 && code < 400; }
    bool isSuccess() const { return code >= 200 && code < 300; }

    // Trailing CR/LF are ignored. Nothing when the line is not a status line.
    static std::optional<HttpStatusLine> parse(std::string_view line);
};

} // namespace kalvena::audio
