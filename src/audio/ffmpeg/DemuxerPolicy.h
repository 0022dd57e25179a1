#pragma once
// Which of FFmpeg's demuxers and protocols a radio stream may use. Whatever a station sends is
// outside input: left to itself, FFmpeg would follow a manifest or script in the bytes to local
// files, open UDP ports or inflate game-music archives. Every open of ours names these lists,
// and FFmpeg hands them on to every open it makes inside (HLS segments, nested demuxers).

extern "C" {
#include <libavformat/avformat.h>
}

namespace kalvena::audio {

class DemuxerPolicy {
public:
    // A stream read from our own network buffer: the containers radio stations send.
    static const char* streamFormats();
    // HLS, which FFmpeg fetches itself: the playlist and what its segments hold.
    static const char* hlsFormats();
    // What HLS may fetch with: HTTP(S) and what that runs on, AES-128 segments; nothing local.
    static const char* hlsProtocols();
    // For a stream read from our own buffer: nothing may be opened at all.
    static const char* noProtocols();

    static bool isStreamFormat(const AVInputFormat* format);
    // Adds the lists to the options of avformat_open_input.
    static void restrict(AVDictionary** options, const char* formats, const char* protocols);
};

} // namespace kalvena::audio
