#include "audio/net/CurlHandles.h"

#include <mutex>

namespace kalvena::audio {

void ensureCurlGlobal() {
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

void appendToList(CurlList& list, const char* text) {
    curl_slist* grown = curl_slist_append(list.get(), text);
    if (grown) {
        (void)list.release();
        list.reset(grown);
    }
}

AudioError toAudioError(CURLcode code) {
    switch (code) {
    case CURLE_OK:
        return AudioError::Ok;
    case CURLE_URL_MALFORMAT:
        return AudioError::Address;
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
        return AudioError::Connect;
    case CURLE_OPERATION_TIMEDOUT:
        return AudioError::Timeout;
    case CURLE_TOO_MANY_REDIRECTS:
        return AudioError::Redirect;
    case CURLE_HTTP_RETURNED_ERROR:
        return AudioError::HttpStatus;
    case CURLE_SSL_CONNECT_ERROR:
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CERTPROBLEM:
    case CURLE_SSL_CIPHER:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return AudioError::Tls;
    case CURLE_UNSUPPORTED_PROTOCOL: // also what an answer that is not HTTP gets
    case CURLE_WEIRD_SERVER_REPLY:
    case CURLE_GOT_NOTHING:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
    case CURLE_PARTIAL_FILE:
    case CURLE_HTTP2:
        return AudioError::Protocol;
    case CURLE_OUT_OF_MEMORY:
        return AudioError::Memory;
    case CURLE_ABORTED_BY_CALLBACK:
    case CURLE_WRITE_ERROR:
        return AudioError::Aborted;
    default:
        return AudioError::Unknown;
    }
}

} // namespace kalvena::audio
