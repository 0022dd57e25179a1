#pragma once

namespace kalvena::audio {

enum class PlaylistKind { None, Pls, M3u, Hls, Asx, Xspf };

const char* playlistKindName(PlaylistKind kind);

} // namespace kalvena::audio
