/*
 * Scoped contexts form a per-thread stack: each constructor pushes itself and its destructor
 * restores the previous one, so contexts must end in reverse order.
 */
#include "audio/engine/SyncTagContext.h"

namespace kalvena::audio {

namespace {
thread_local const SyncTagContext* t_current = nullptr;
}

SyncTagContext::SyncTagContext(StreamHandle stream, TagType type, const std::string* value)
    : previous_(t_current), stream_(stream), type_(type), value_(value) {
    t_current = this;
}

SyncTagContext::~SyncTagContext() {
    t_current = previous_;
}

std::optional<std::string> SyncTagContext::lookup(StreamHandle stream, TagType type) {
    // The innermost match wins, and a context with a null value is skipped.
    for (const SyncTagContext* c = t_current; c; c = c->previous_)
        if (c->value_ && c->stream_ == stream && c->type_ == type)
            return *c->value_;
    return std::nullopt;
}

} // namespace kalvena::audio
