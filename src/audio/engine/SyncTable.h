#pragma once
// The syncs set on one stream. Any thread adds and removes; the stream's threads look up the
// ones to fire and get copies, so a sync removed meanwhile may fire once more at most. One
// mutex, a leaf.

#include "audio/AudioTypes.h"

#include <mutex>
#include <vector>

namespace kalvena::audio {

class SyncTable {
public:
    struct Entry {
        SyncHandle handle = 0;
        SyncType type{};
        SyncProc proc;
    };

    SyncHandle add(SyncType type, SyncProc proc);
    bool remove(SyncHandle handle);
    std::vector<Entry> matching(SyncType type) const;
    void clear();

private:
    mutable std::mutex mutex_;
    std::vector<Entry> entries_;
    SyncHandle next_ = 1;
};

} // namespace kalvena::audio
