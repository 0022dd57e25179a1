#include "audio/ffmpeg/FfmpegLibrary.h"

#include <atomic>
#include <dlfcn.h>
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
std::string error; // written by the loading thread before the future is ready

struct Libraries {
    void* avutil = nullptr;
    void* avcodec = nullptr;
    void* avformat = nullptr;
    void* swresample = nullptr;
};

bool open(const char* soname, void*& handle) {
    // Never closed: decoders may run until the process ends.
    handle = dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
    if (!handle)
        error = dlerror();
    return handle != nullptr;
}

template <typename Function>
bool resolve(void* library, const char* soname, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    if (!function)
        error = std::string("no ") + name + " in " + soname;
    return function != nullptr;
}

bool load() {
    Libraries libs;
    if (!open(k_avutil, libs.avutil) || !open(k_avcodec, libs.avcodec) ||
        !open(k_avformat, libs.avformat) || !open(k_swresample, libs.swresample))
        return false;
    FfmpegApi loaded;
#define KALVENA_FFMPEG_RESOLVE(library, function)                                                  \
    if (!resolve(libs.library, k_##library, #function, loaded.function))                           \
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

std::string loadError() {
    return ready() ? std::string() : error;
}

} // namespace FfmpegLibrary

const FfmpegApi& ff() {
    return api;
}

} // namespace kalvena::audio
