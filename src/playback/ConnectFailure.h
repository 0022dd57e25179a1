#pragma once
// Why a station could not be played, in one line of the program's words, for each error
// number the audio library gives: the box that reports a failed connection says what to do
// about a network that is down, and the cause tells the user when the network is not to blame.
// Pure.

#include <QString>

namespace kalvena {

class ConnectFailure {
public:
    // statusLine: the last status line the server sent ("HTTP/1.1 404 Not Found"), if any; an
    // error status names its number from it.
    static QString reason(int errorCode, const QString& statusLine = {});
    // The designed text of the box, then the cause on a line of its own.
    static QString boxText(int errorCode, const QString& statusLine = {});
};

} // namespace kalvena
