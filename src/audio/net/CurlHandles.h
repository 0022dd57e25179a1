#pragma once
// The one place that owns libcurl handles and turns its result codes into ours.

#include "audio/AudioError.h"

#include <curl/curl.h>
#include <memory>

namespace kalvena::audio {

struct CurlEasyDeleter {
    void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct CurlMultiDeleter {
    void operator()(CURLM* handle) const { curl_multi_cleanup(handle); }
};
struct CurlListDeleter {
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

using CurlEasy = std::unique_ptr<CURL, CurlEasyDeleter>;
using CurlMulti = std::unique_ptr<CURLM, CurlMultiDeleter>;
using CurlList = std::unique_ptr<curl_slist, CurlListDeleter>;

// curl_global_init is not thread-safe; every user calls this first (idempotent, thread-safe).
void ensureCurlGlobal();

// Appends text to list, keeping ownership in the wrapper.
void appendToList(CurlList& list, const char* text);

AudioError toAudioError(CURLcode code);

} // namespace kalvena::audio
