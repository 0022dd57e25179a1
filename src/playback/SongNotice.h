#pragma once
// When a new song deserves a desktop notification: the song changed (not the station's name,
// not the same title told again), the user wants notifications, and the window is out of
// sight (hidden in the tray or minimised). Plain state, main thread.

#include <QString>

namespace kalvena {

class SongNotice {
public:
    // What the player now shows. True: notify of `title` now.
    bool take(const QString& title, bool enabled, bool windowInView);

private:
    QString lastTitle_; // the song last seen; empty between connections
};

} // namespace kalvena
