#pragma once
// The tags of one stream. Written by its download and decoder threads, read by any caller;
// readers get copies, so a tag that changes while a caller reads it never tears. One mutex,
// a leaf.

#include "audio/AudioTypes.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace kalvena::audio {

class TagStore {
public:
    // Lists: zero-terminated texts ended by an empty one. Texts: one zero-terminated text.
    void set(TagType type, std::string value);
    // True when the text differs from the one stored (and stores it).
    bool replace(TagType type, const std::string& value);
    std::optional<std::string> get(TagType type) const;

private:
    mutable std::mutex mutex_;
    std::map<TagType, std::string> tags_;
};

} // namespace kalvena::audio
