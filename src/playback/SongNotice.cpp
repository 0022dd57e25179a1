#include "playback/SongNotice.h"

namespace kalvena {

bool SongNotice::take(const QString& title, bool enabled, bool windowInView) {
    const QString song = title.trimmed();
    if (song == lastTitle_)
        return false; // the station's name arrived, or the stream repeated its title
    // Seen even while not told: showing the window and hiding it again is no new song.
    lastTitle_ = song;
    return !song.isEmpty() && enabled && !windowInView;
}

} // namespace kalvena
