#include "audio/ffmpeg/FfmpegHandles.h"

namespace kalvena::audio {

AudioError toAudioError(int averror) {
    if (averror >= 0)
        return AudioError::Ok;
    switch (averror) {
    case AVERROR_EXIT:
        return AudioError::Aborted;
    case AVERROR(ENOMEM):
        return AudioError::Memory;
    case AVERROR(ETIMEDOUT):
        return AudioError::Timeout;
    case AVERROR(ECONNREFUSED):
    case AVERROR(EHOSTUNREACH):
    case AVERROR(ENETUNREACH):
        return AudioError::Connect;
    case AVERROR_HTTP_NOT_FOUND:
    case AVERROR_HTTP_SERVER_ERROR:
    case AVERROR_HTTP_FORBIDDEN:
    case AVERROR_HTTP_BAD_REQUEST:
    case AVERROR_HTTP_UNAUTHORIZED:
    case AVERROR_HTTP_OTHER_4XX:
        return AudioError::HttpStatus;
    case AVERROR_INVALIDDATA:
    case AVERROR_EOF:
        return AudioError::NotAudio;
    case AVERROR_DECODER_NOT_FOUND:
    case AVERROR_PATCHWELCOME:
        return AudioError::Codec;
    default:
        return AudioError::Unknown;
    }
}

} // namespace kalvena::audio
