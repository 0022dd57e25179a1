#include "audio/encode/Mp3Tags.h"

#include <cstdio>

namespace kalvena::audio {

bool Mp3Tags::empty() const {
    return title.empty() && artist.empty() && station.empty() && year <= 0;
}

std::vector<std::string> Mp3Tags::lameArguments() const {
    if (empty())
        return {};
    std::vector<std::string> args{"--id3v2-only", "--id3v2-utf16", "--ignore-tag-errors"};
    const auto add = [&args](const char* option, const std::string& value) {
        if (!value.empty()) {
            args.emplace_back(option);
            args.push_back(value);
        }
    };
    add("--tt", title);
    add("--ta", artist);
    add("--tl", station);
    if (!station.empty())
        add("--tv", "TRSN=" + station);
    if (year > 0 && year <= 9999) {
        add("--ty", std::to_string(year));
        // ID3v2.3 keeps the day and month apart from the year, as DDMM.
        if (month >= 1 && month <= 12 && day >= 1 && day <= 31) {
            char ddmm[8];
            std::snprintf(ddmm, sizeof ddmm, "%02d%02d", day, month);
            add("--tv", std::string("TDAT=") + ddmm);
        }
    }
    return args;
}

} // namespace kalvena::audio
