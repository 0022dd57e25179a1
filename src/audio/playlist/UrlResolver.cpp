#include "audio/playlist/UrlResolver.h"

#include <cctype>
#include <vector>

namespace kalvena::audio {

namespace {

struct Parts {
    std::string scheme, authority, path, query;
    bool hasAuthority = false, hasQuery = false;
};

bool hasScheme(std::string_view text) {
    const auto colon = text.find(':');
    if (colon == std::string_view::npos || colon == 0 ||
        !std::isalpha(static_cast<unsigned char>(text[0])))
        return false;
    for (std::size_t i = 1; i < colon; ++i) {
        const char c = text[i];
        if (!std::isalnum(static_cast<unsigned char>(c)) && c != '+' && c != '-' && c != '.')
            return false;
    }
    return true;
}

Parts split(std::string_view url) {
    Parts p;
    if (const auto hash = url.find('#'); hash != std::string_view::npos)
        url = url.substr(0, hash);
    if (hasScheme(url)) {
        const auto colon = url.find(':');
        p.scheme = std::string(url.substr(0, colon));
        url.remove_prefix(colon + 1);
    }
    if (url.substr(0, 2) == "//") {
        url.remove_prefix(2);
        const auto end = url.find_first_of("/?");
        p.hasAuthority = true;
        p.authority = std::string(url.substr(0, end));
        url = end == std::string_view::npos ? std::string_view{} : url.substr(end);
    }
    if (const auto q = url.find('?'); q != std::string_view::npos) {
        p.hasQuery = true;
        p.query = std::string(url.substr(q + 1));
        url = url.substr(0, q);
    }
    p.path = std::string(url);
    return p;
}

std::string removeDotSegments(const std::string& path) {
    std::vector<std::string> out;
    std::size_t start = path.empty() || path[0] != '/' ? 0 : 1;
    const bool absolute = start == 1;
    bool trailingSlash = false;
    while (start <= path.size()) {
        const auto slash = path.find('/', start);
        const std::string segment =
            path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
        trailingSlash = segment == "." || segment == "..";
        if (segment == "..") {
            if (!out.empty())
                out.pop_back();
        } else if (segment != ".") {
            out.push_back(segment);
        }
        if (slash == std::string::npos)
            break;
        start = slash + 1;
    }
    std::string result = absolute ? "/" : "";
    for (std::size_t i = 0; i < out.size(); ++i)
        result += (i ? "/" : "") + out[i];
    if (trailingSlash && !result.empty() && result.back() != '/')
        result += '/';
    return result;
}

std::string join(const Parts& p) {
    std::string out = p.scheme + ":";
    if (p.hasAuthority)
        out += "//" + p.authority;
    out += p.path;
    if (p.hasQuery)
        out += "?" + p.query;
    return out;
}

} // namespace

std::string UrlResolver::resolve(std::string_view base, std::string_view reference) {
    if (hasScheme(reference) || base.empty())
        return std::string(reference);
    const Parts b = split(base);
    Parts r = split(reference);
    Parts t;
    t.scheme = b.scheme;
    if (r.hasAuthority) {
        t = r;
        t.scheme = b.scheme;
        t.path = removeDotSegments(r.path);
    } else {
        t.hasAuthority = b.hasAuthority;
        t.authority = b.authority;
        if (r.path.empty()) {
            t.path = b.path;
            t.hasQuery = r.hasQuery || b.hasQuery;
            t.query = r.hasQuery ? r.query : b.query;
        } else {
            if (r.path[0] == '/') {
                t.path = removeDotSegments(r.path);
            } else {
                std::string merged;
                if (b.hasAuthority && b.path.empty())
                    merged = "/" + r.path;
                else
                    merged = b.path.substr(0, b.path.rfind('/') + 1) + r.path;
                t.path = removeDotSegments(merged);
            }
            t.hasQuery = r.hasQuery;
            t.query = r.query;
        }
    }
    if (t.hasAuthority && t.path.empty())
        t.path.assign(1, '/');
    return join(t);
}

std::string UrlResolver::encodeForRequest(std::string_view url) {
    // The scheme and the host stay as written; a host is not percent-encoded.
    std::size_t start = 0;
    if (const auto authority = url.find("://");
        authority != std::string_view::npos && hasScheme(url.substr(0, authority + 1))) {
        start = url.find_first_of("/?#", authority + 3);
        if (start == std::string_view::npos)
            return std::string(url);
    }
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string out(url.substr(0, start));
    for (const char c : url.substr(start)) {
        const auto byte = static_cast<unsigned char>(c);
        const bool unsafe = byte <= 0x20 || byte >= 0x7F || c == '"' || c == '<' || c == '>' ||
                            c == '`' || c == '{' || c == '}';
        if (unsafe) {
            out += '%';
            out += kHex[byte >> 4];
            out += kHex[byte & 0x0F];
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace kalvena::audio
