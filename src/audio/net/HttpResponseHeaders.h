#pragma once
// Collects the header lines of the answers that one request receives; a redirect starts a new
// answer, so what is kept belongs to the last one. Pure: fed the raw lines as they arrive.

#include "audio/net/HttpStatusLine.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kalvena::audio {

class HttpResponseHeaders {
public:
    // One raw header line, CR/LF included or not. True when it began a new answer.
    bool addLine(std::string_view line);

    // The blank line after the headers of the current answer has arrived.
    bool complete() const { return complete_; }
    const std::optional<HttpStatusLine>& status() const { return status_; }
    // The status line first, then each header line as sent, without CR/LF.
    const std::vector<std::string>& lines() const { return lines_; }
    // Value of the first header of that name (any letter case), spaces around it removed.
    std::optional<std::string> value(std::string_view name) const;
    // The lines as one run of zero-terminated texts ended by an empty one.
    std::string tagList() const;

private:
    std::optional<HttpStatusLine> status_;
    std::vector<std::string> lines_;
    bool complete_ = false;
};

} // namespace kalvena::audio
