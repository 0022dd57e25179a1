#include "audio/engine/LastError.h"

namespace kalvena::audio {

namespace {
thread_local AudioError t_lastError = AudioError::Ok;
}

AudioError lastError() {
    return t_lastError;
}

void setLastError(AudioError error) {
    t_lastError = error;
}

const char* errorName(AudioError error) {
    switch (error) {
    case AudioError::Ok:
        return "ok";
    case AudioError::NotStarted:
        return "not-started";
    case AudioError::Already:
        return "already-started";
    case AudioError::Device:
        return "device";
    case AudioError::Handle:
        return "handle";
    case AudioError::Param:
        return "parameter";
    case AudioError::NotAvailable:
        return "not-available";
    case AudioError::Address:
        return "address";
    case AudioError::Connect:
        return "connect";
    case AudioError::Timeout:
        return "timeout";
    case AudioError::HttpStatus:
        return "http-status";
    case AudioError::Protocol:
        return "protocol";
    case AudioError::Redirect:
        return "redirect";
    case AudioError::NotAudio:
        return "not-audio";
    case AudioError::Codec:
        return "codec";
    case AudioError::Playlist:
        return "playlist";
    case AudioError::Tls:
        return "tls";
    case AudioError::Aborted:
        return "aborted";
    case AudioError::Memory:
        return "memory";
    case AudioError::Unknown:
        return "unknown";
    case AudioError::Encoder:
        return "encoder";
    case AudioError::File:
        return "file";
    case AudioError::ListCut:
        return "list-cut";
    case AudioError::ListTooLarge:
        return "list-too-large";
    case AudioError::TooManyRequests:
        return "too-many-requests";
    case AudioError::DataTooLarge:
        return "data-too-large";
    }
    return "?";
}

} // namespace kalvena::audio
