#include "audio/ffmpeg/FfmpegLibrary.h"

#include "audio/SharedLibrary.h"

#include <atomic>
#include <future>
#include <mutex>

namespace kalvena::audio {

namespace {

// The sonames the headers were built for: another major version is another interface.
const char* const k_avutil = "libavutil.so." AV_STRINGIFY(LIBAVUTIL_VERSION_MAJOR);
const char* const k_avcodec = "libavcodec.so." AV_STRINGIFY(LIBAVCODEC_VERSION_MAJOR);
const char* const k_avformat = "libavformat.so." AV_STRINGIFY(LIBAVFORMAT_VERSION_MAJOR);
const char* const k_swresample = "libswresample.so." AV_STRINGIFY(LIBSWRESAMPLE_VERSION_MAJOR);

FfmpegApi api;
std::atomic<bool> apiLoaded{false};

struct Libraries {
    void* avutil = SharedLibrary::open(k_avutil);
    void* avcodec = SharedLibrary::open(k_avcodec);
    void* avformat = SharedLibrary::open(k_avformat);
    void* swresample = SharedLibrary::open(k_swresample);
};

bool load() {
    const Libraries libs;
    if (!libs.avutil || !libs.avcodec || !libs.avformat || !libs.swresample)
        return false;
    FfmpegApi loaded;
#define KALVENA_FFMPEG_RESOLVE(library, function)                                                  \
    if (!SharedLibrary::resolve(libs.library, #function, loaded.function))                         \
        return false;
    KALVENA_FFMPEG_FUNCTIONS(KALVENA_FFMPEG_RESOLVE)
#undef KALVENA_FFMPEG_RESOLVE
    api = loaded;
    apiLoaded.store(true, std::memory_order_release);
    return true;
}

std::once_flag started;
std::shared_future<bool> loading;

} // namespace

namespace FfmpegLibrary {

void startLoading() {
    std::call_once(started, [] { loading = std::async(std::launch::async, load).share(); });
}

bool ready() {
    startLoading();
    return loading.get();
}

bool loaded() {
    return apiLoaded.load(std::memory_order_acquire);
}

} // namespace FfmpegLibrary

const FfmpegApi& ff() {
    return api;
}

} // namespace kalvena::audio
