#pragma once
// While a sync callback runs, the tag that fired it: a callback that reads that tag of its
// stream gets the text that caused it, not one that arrived while it was queued, so every
// change is seen once. Thread-local to the sync thread; no lock.

#include "audio/AudioTypes.h"

#include <optional>
#include <string>

namespace kalvena::audio {

class SyncTagContext {
public:
    SyncTagContext(StreamHandle stream, TagType type, const std::string* value);
    ~SyncTagContext();
    SyncTagContext(const SyncTagContext&) = delete;
    SyncTagContext& operator=(const SyncTagContext&) = delete;

    // The value for this stream and type when called inside such a callback.
    static std::optional<std::string> lookup(StreamHandle stream, TagType type);

private:
    const SyncTagContext* previous_;
    StreamHandle stream_;
    TagType type_;
    const std::string* value_;
};

} // namespace kalvena::audio
