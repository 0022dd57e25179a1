#include "audio/net/HttpResponseHeaders.h"

#include <algorithm>
#include <cctype>

namespace kalvena::audio {

namespace {
bool equalNoCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

std::string_view trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}
} // namespace

bool HttpResponseHeaders::addLine(std::string_view line) {
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n'))
        line.remove_suffix(1);
    if (auto status = HttpStatusLine::parse(line)) {
        status_ = std::move(status);
        lines_.assign(1, std::string(line));
        complete_ = false;
        return true;
    }
    if (line.empty()) {
        complete_ = status_.has_value();
        return false;
    }
    if (status_ && !complete_)
        lines_.emplace_back(line);
    return false;
}

std::optional<std::string> HttpResponseHeaders::value(std::string_view name) const {
    for (std::size_t i = 1; i < lines_.size(); ++i) {
        const std::string_view line = lines_[i];
        const auto colon = line.find(':');
        if (colon != std::string_view::npos && equalNoCase(trim(line.substr(0, colon)), name))
            return std::string(trim(line.substr(colon + 1)));
    }
    return std::nullopt;
}

std::string HttpResponseHeaders::tagList() const {
    std::string list;
    for (const auto& line : lines_) {
        list += line;
        list += '\0';
    }
    list += '\0';
    return list;
}

} // namespace kalvena::audio
