#include "audio/engine/TagStore.h"

namespace kalvena::audio {

void TagStore::set(TagType type, std::string value) {
    std::lock_guard lock(mutex_);
    tags_[type] = std::move(value);
}

bool TagStore::replace(TagType type, const std::string& value) {
    std::lock_guard lock(mutex_);
    auto [it, inserted] = tags_.try_emplace(type, value);
    if (inserted)
        return true;
    if (it->second == value)
        return false;
    it->second = value;
    return true;
}

std::optional<std::string> TagStore::get(TagType type) const {
    std::lock_guard lock(mutex_);
    const auto it = tags_.find(type);
    if (it == tags_.end())
        return std::nullopt;
    return it->second;
}

} // namespace kalvena::audio
