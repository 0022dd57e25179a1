#pragma once
// What a connection's worker tells the playback controller: a code, a number or a text, and
// the number of the connection the report belongs to, so that the controller can drop the
// reports of a connection that is no longer current.

#include <QMetaType>
#include <QString>
#include <cstdint>

namespace kalvena {

enum InfoCode : int {
    INFO_CONNECTING = 0,
    INFO_CONNECT_FAILED = 1, // number: the audio library's error number; text: the server's
                             // last status line, if any
    INFO_BUFFERING = 2,      // number: percent filled
    INFO_STATION_NAME = 3,   // text
    INFO_BITRATE = 4,        // text
    INFO_SONG_TITLE = 7,     // text
    INFO_SERVER_STATUS = 8,  // text
    INFO_PLAYING = 10,
    INFO_BUFFERED = 11, // text: the station's name
    INFO_NO_INTERNET = 13,
    INFO_OUTPUT_FAILED = 15,   // the sound output is gone for now; number: the library's error
    INFO_OUTPUT_RESTORED = 16, // it plays again; text: the station's name
    INFO_STREAM_ENDED = 17,    // the station sent all it had (a file), and it has been played
};

struct PlayerReport {
    std::uint64_t connection = 0;
    int code = 0;
    qint64 number = 0;
    QString text;
};

} // namespace kalvena

Q_DECLARE_METATYPE(kalvena::PlayerReport)
