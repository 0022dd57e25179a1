#pragma once
// What the library takes from a station at most, part of its contract: the errors ListCut,
// ListTooLarge and TooManyRequests name these bounds, and the program quotes them.

#include <cstddef>

namespace kalvena::audio {

// Entries of one playlist tried before it is given up (ListCut). A station's list names a
// handful of mirrors; a list of thousands is a directory or an attack, and each entry tried
// costs a connection.
inline constexpr int kMaxListEntriesTried = 100;
// Bytes of any playlist read, ours or one FFmpeg fetches for HLS (ListTooLarge).
inline constexpr std::size_t kMaxPlaylistBytes = 1024 * 1024;
// Segments one HLS playlist may list (ListTooLarge): a day of 5 s segments is 17,280.
inline constexpr int kMaxHlsSegments = 20000;
// Bytes a demuxer may read without giving a packet of sound (DataTooLarge): opening counts as
// such. A radio stream's header and packets are kilobytes; a cover picture may be a megabyte
// or two. What a demuxer holds while it reads grows with this.
inline constexpr std::size_t kMaxBytesWithoutPacket = 8 * 1024 * 1024;

} // namespace kalvena::audio
