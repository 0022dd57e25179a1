#include "audio/ffmpeg/DemuxerPolicy.h"

#include "audio/ffmpeg/FfmpegLibrary.h"

namespace kalvena::audio {

const char* DemuxerPolicy::streamFormats() {
    // mp3 (MPEG audio, layer 2 too), aac (ADTS), loas (LATM AAC of DVB radio), ac3/eac3, ogg
    // (Vorbis, Opus, FLAC), flac, asf (WMA), mpegts and mov (MP4 and fragmented MP4, as HLS
    // segments or plain), matroska (WebM from icecast), wav (PCM streams).
    return "mp3,aac,loas,ac3,eac3,ogg,flac,asf,mpegts,mov,matroska,wav";
}

const char* DemuxerPolicy::hlsFormats() {
    // webvtt: a subtitle rendition beside the audio must not make the whole playlist fail.
    return "hls,mp3,aac,loas,ac3,eac3,ogg,flac,mpegts,mov,webvtt";
}

const char* DemuxerPolicy::hlsProtocols() {
    return "http,https,tcp,tls,crypto,httpproxy";
}

const char* DemuxerPolicy::noProtocols() {
    // No protocol has this name; an empty list would read as "no list" in places.
    return "none";
}

bool DemuxerPolicy::isStreamFormat(const AVInputFormat* format) {
    return format && ff().av_match_list(format->name, streamFormats(), ',') > 0;
}

void DemuxerPolicy::restrict(AVDictionary** options, const char* formats, const char* protocols) {
    ff().av_dict_set(options, "format_whitelist", formats, 0);
    ff().av_dict_set(options, "protocol_whitelist", protocols, 0);
}

} // namespace kalvena::audio
