/*
 * Keeps the syncs in a vector under one mutex, in the order added. Handles come from a counter
 * that starts at 1.
 */
#include "audio/engine/SyncTable.h"

#include <algorithm>

namespace kalvena::audio {

SyncHandle SyncTable::add(SyncType type, SyncProc proc) {
    std::lock_guard lock(mutex_);
    const SyncHandle handle = next_++;
    entries_.push_back({handle, type, std::move(proc)});
    return handle;
}

bool SyncTable::remove(SyncHandle handle) {
    std::lock_guard lock(mutex_);
    const auto it = std::find_if(entries_.begin(), entries_.end(),
                                 [&](const Entry& e) { return e.handle == handle; });
    if (it == entries_.end())
        return false;
    entries_.erase(it);
    return true;
}

std::vector<SyncTable::Entry> SyncTable::matching(SyncType type) const {
    std::lock_guard lock(mutex_);
    std::vector<Entry> out;
    // Entries are copied, procs included, so callers run them after the lock is released.
    for (const auto& e : entries_)
        if (e.type == type)
            out.push_back(e);
    return out;
}

void SyncTable::clear() {
    std::lock_guard lock(mutex_);
    entries_.clear();
}

} // namespace kalvena::audio
