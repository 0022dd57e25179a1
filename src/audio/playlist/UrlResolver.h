#pragma once
// Resolves a playlist entry against the address the playlist finally came from (after
// redirects), as a browser resolves a link (RFC 3986, section 5). Pure.

#include <string>
#include <string_view>

namespace kalvena::audio {

class UrlResolver {
public:
    // An entry with a scheme is returned as it stands.
    static std::string resolve(std::string_view base, std::string_view reference);
    // What a browser sends for an address as written: after the host, bytes that may not
    // stand in an address (spaces, control characters, quotes, angle brackets, backticks,
    // braces, anything beyond ASCII) are percent-encoded; escapes already there are kept.
    static std::string encodeForRequest(std::string_view url);
};

} // namespace kalvena::audio
