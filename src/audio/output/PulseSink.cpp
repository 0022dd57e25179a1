#include "audio/output/PulseSink.h"

#include <algorithm>
#include <pulse/pulseaudio.h>

namespace kalvena::audio {

namespace {
// While the mix waits for its first sound, it is asked again this often, a small block each
// time (asking costs nothing: a waiting stream gives no sound and loses none).
constexpr pa_usec_t kRetryMicroseconds = 10 * PA_USEC_PER_MSEC;
constexpr std::size_t kProbeFrames = 1024;

class LoopLock {
public:
    explicit LoopLock(pa_threaded_mainloop* loop) : loop_(loop) {
        pa_threaded_mainloop_lock(loop_);
    }
    ~LoopLock() { pa_threaded_mainloop_unlock(loop_); }
    LoopLock(const LoopLock&) = delete;
    LoopLock& operator=(const LoopLock&) = delete;

private:
    pa_threaded_mainloop* loop_;
};

void forget(pa_operation* operation) {
    if (operation)
        pa_operation_unref(operation);
}
} // namespace

PulseSink::PulseSink(PulseSinkOptions options) : options_(options) {
}

PulseSink::~PulseSink() {
    close();
}

AudioError PulseSink::open(const SinkFormat& format, PullFunction pull, LostFunction lost) {
    if (loop_)
        return AudioError::Device;
    pull_ = std::move(pull);
    lost_ = std::move(lost);
    frameBytes_ = sizeof(float) * static_cast<std::size_t>(format.channels);
    timedOut_ = ready_ = gone_ = corked_ = primed_ = false;
    silentRun_ = 0;

    loop_ = pa_threaded_mainloop_new();
    if (!loop_)
        return AudioError::Device;
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Kalvena");
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "kalvena");
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, "music");
    context_ =
        pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), "Kalvena", properties);
    pa_proplist_free(properties);
    if (!context_ || pa_threaded_mainloop_start(loop_) < 0) {
        close();
        return AudioError::Device;
    }
    const pa_sample_spec sampleFormat{PA_SAMPLE_FLOAT32NE, static_cast<std::uint32_t>(format.rate),
                                      static_cast<std::uint8_t>(format.channels)};
    bool ok = false;
    {
        LoopLock lock(loop_);
        pa_context_set_state_callback(context_, &PulseSink::onContextState, this);
        // No autospawn: a desktop without a server gets SDL's output instead.
        if (pa_context_connect(context_, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) >= 0 &&
            waitUntilReady()) {
            pa_channel_map map;
            pa_channel_map_init_extend(&map, sampleFormat.channels, PA_CHANNEL_MAP_DEFAULT);
            stream_ = pa_stream_new(context_, "Radio", &sampleFormat, &map);
        }
        if (stream_) {
            pa_stream_set_state_callback(stream_, &PulseSink::onStreamState, this);
            pa_stream_set_write_callback(stream_, &PulseSink::onWritable, this);
            const auto bytes = [&](std::chrono::milliseconds ms) {
                return static_cast<std::uint32_t>(pa_usec_to_bytes(
                    static_cast<pa_usec_t>(ms.count()) * PA_USEC_PER_MSEC, &sampleFormat));
            };
            pa_buffer_attr attributes{};
            attributes.maxlength = static_cast<std::uint32_t>(-1);
            attributes.tlength = bytes(options_.buffer);
            attributes.prebuf = static_cast<std::uint32_t>(-1);
            attributes.minreq = bytes(options_.request);
            attributes.fragsize = static_cast<std::uint32_t>(-1);
            const auto flags = static_cast<pa_stream_flags_t>(PA_STREAM_INTERPOLATE_TIMING |
                                                              PA_STREAM_AUTO_TIMING_UPDATE);
            ok = pa_stream_connect_playback(stream_, nullptr, &attributes, flags, nullptr,
                                            nullptr) >= 0 &&
                 waitUntilReady();
        }
        if (ok) {
            const pa_buffer_attr* granted = pa_stream_get_buffer_attr(stream_);
            bufferFrames_ = granted ? granted->tlength / frameBytes_ : 0;
            longestPull_ = std::chrono::milliseconds(
                bufferFrames_ * 1000 / static_cast<std::size_t>(std::max(format.rate, 1)));
            probeFrames_ =
                std::min<std::size_t>(kProbeFrames, std::max<std::size_t>(bufferFrames_, 1));
            ready_ = true;
            // The server's first request may have come before we were ready to answer it.
            scheduleRetry(0);
        }
    }
    if (!ok) {
        close();
        return AudioError::Device;
    }
    return AudioError::Ok;
}

bool PulseSink::waitUntilReady() {
    timedOut_ = false;
    timeout_ = pa_context_rttime_new(
        context_, pa_rtclock_now() + static_cast<pa_usec_t>(options_.timeout.count()) * 1000,
        &PulseSink::onTimeout, this);
    bool ready = false;
    for (;;) {
        const pa_context_state_t context = pa_context_get_state(context_);
        if (!PA_CONTEXT_IS_GOOD(context) || timedOut_)
            break;
        if (context == PA_CONTEXT_READY) {
            if (!stream_) {
                ready = true;
                break;
            }
            const pa_stream_state_t stream = pa_stream_get_state(stream_);
            if (!PA_STREAM_IS_GOOD(stream))
                break;
            if (stream == PA_STREAM_READY) {
                ready = true;
                break;
            }
        }
        pa_threaded_mainloop_wait(loop_);
    }
    if (timeout_) {
        pa_threaded_mainloop_get_api(loop_)->time_free(timeout_);
        timeout_ = nullptr;
    }
    return ready;
}

void PulseSink::close() {
    if (!loop_)
        return;
    {
        LoopLock lock(loop_);
        ready_ = false;
        dropTimers();
        if (stream_) {
            pa_stream_set_state_callback(stream_, nullptr, nullptr);
            pa_stream_set_write_callback(stream_, nullptr, nullptr);
            pa_stream_disconnect(stream_);
            pa_stream_unref(stream_);
            stream_ = nullptr;
        }
        if (context_) {
            pa_context_set_state_callback(context_, nullptr, nullptr);
            pa_context_disconnect(context_);
            pa_context_unref(context_);
            context_ = nullptr;
        }
    }
    pa_threaded_mainloop_stop(loop_);
    pa_threaded_mainloop_free(loop_);
    loop_ = nullptr;
}

void PulseSink::onContextState(pa_context* context, void* self) {
    auto* sink = static_cast<PulseSink*>(self);
    if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)))
        sink->reportLost();
    pa_threaded_mainloop_signal(sink->loop_, 0);
}

void PulseSink::onStreamState(pa_stream* stream, void* self) {
    auto* sink = static_cast<PulseSink*>(self);
    if (!PA_STREAM_IS_GOOD(pa_stream_get_state(stream)))
        sink->reportLost();
    pa_threaded_mainloop_signal(sink->loop_, 0);
}

void PulseSink::onTimeout(pa_mainloop_api*, pa_time_event*, const timeval*, void* self) {
    auto* sink = static_cast<PulseSink*>(self);
    sink->timedOut_ = true;
    pa_threaded_mainloop_signal(sink->loop_, 0);
}

void PulseSink::reportLost() {
    if (!ready_ || gone_)
        return;
    gone_ = true;
    dropTimers();
    if (lost_)
        lost_();
}

void PulseSink::dropTimers() {
    pa_mainloop_api* api = pa_threaded_mainloop_get_api(loop_);
    if (retry_) {
        api->time_free(retry_);
        retry_ = nullptr;
    }
    if (timeout_) {
        api->time_free(timeout_);
        timeout_ = nullptr;
    }
}

void PulseSink::onWritable(pa_stream*, std::size_t bytes, void* self) {
    static_cast<PulseSink*>(self)->fill(bytes);
}

void PulseSink::fill(std::size_t bytes) {
    if (!ready_ || gone_ || corked_ || retry_)
        return;
    while (bytes >= frameBytes_) {
        void* data = nullptr;
        std::size_t size = bytes;
        if (pa_stream_begin_write(stream_, &data, &size) < 0 || !data)
            return;
        std::size_t frames = std::min(size, bytes) / frameBytes_;
        if (!primed_)
            frames = std::min(frames, probeFrames_);
        if (frames == 0) {
            pa_stream_cancel_write(stream_);
            return;
        }
        const Pull pulled = pull_(static_cast<float*>(data), frames);
        if (pulled != Pull::Sound && !primed_) {
            // Nothing audible is queued: keep it so rather than queue silence before a sound.
            pa_stream_cancel_write(stream_);
            if (pulled == Pull::Idle)
                cork();
            else
                scheduleRetry(kRetryMicroseconds);
            return;
        }
        if (pa_stream_write(stream_, data, frames * frameBytes_, nullptr, 0, PA_SEEK_RELATIVE) < 0)
            return;
        bytes -= frames * frameBytes_;
        if (pulled == Pull::Sound) {
            primed_ = true;
            silentRun_ = 0;
            continue;
        }
        silentRun_ += frames;
        if (silentRun_ >= bufferFrames_) {
            // All that is queued is silence now.
            forget(pa_stream_flush(stream_, nullptr, nullptr));
            primed_ = false;
            silentRun_ = 0;
            if (pulled == Pull::Idle)
                cork();
            else
                scheduleRetry(kRetryMicroseconds);
            return;
        }
    }
}

void PulseSink::cork() {
    corked_ = true;
    forget(pa_stream_cork(stream_, 1, nullptr, nullptr));
}

void PulseSink::scheduleRetry(pa_usec_t after) {
    if (retry_)
        return;
    retry_ = pa_context_rttime_new(context_, pa_rtclock_now() + after, &PulseSink::onRetry, this);
}

void PulseSink::onRetry(pa_mainloop_api* api, pa_time_event* event, const timeval*, void* self) {
    auto* sink = static_cast<PulseSink*>(self);
    api->time_free(event);
    sink->retry_ = nullptr;
    if (sink->stream_)
        sink->fill(pa_stream_writable_size(sink->stream_));
}

void PulseSink::resume() {
    if (!loop_)
        return;
    LoopLock lock(loop_);
    if (!ready_ || gone_)
        return;
    if (!corked_) {
        // Ask the mix now rather than at the next request or retry.
        if (!primed_)
            scheduleRetry(0);
        return;
    }
    corked_ = false;
    forget(pa_stream_cork(stream_, 0, &PulseSink::onUncorked, this));
}

void PulseSink::onUncorked(pa_stream* stream, int, void* self) {
    // What the server asked for while we were corked is still owed.
    static_cast<PulseSink*>(self)->fill(pa_stream_writable_size(stream));
}

void PulseSink::onDone(pa_stream*, int, void* self) {
    pa_threaded_mainloop_signal(static_cast<PulseSink*>(self)->loop_, 0);
}

void PulseSink::discard() {
    if (!loop_)
        return;
    LoopLock lock(loop_);
    if (!ready_ || gone_)
        return;
    primed_ = false;
    silentRun_ = 0;
    // Waited for, so that once Stop returns the server holds nothing more of the stream.
    pa_operation* flush = pa_stream_flush(stream_, &PulseSink::onDone, this);
    while (flush && pa_operation_get_state(flush) == PA_OPERATION_RUNNING && !gone_)
        pa_threaded_mainloop_wait(loop_);
    forget(flush);
}

std::chrono::microseconds PulseSink::latency() const {
    if (!loop_)
        return {};
    LoopLock lock(loop_);
    pa_usec_t usec = 0;
    int negative = 0;
    if (!ready_ || gone_)
        return {};
    // Just after the start the server has no timing yet (or says nothing is queued while it
    // holds what it asked for): the buffer it asked for is the honest figure then.
    if (pa_stream_get_latency(stream_, &usec, &negative) < 0 || negative || usec == 0)
        return longestPull_;
    return std::chrono::microseconds(static_cast<std::int64_t>(usec));
}

} // namespace kalvena::audio
