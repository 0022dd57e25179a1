#pragma once
// Desktop notifications of new songs as a view of the main window's playback: the station's
// name and the song, while the window is in the tray or minimised and the options allow it.
// Main thread only.

namespace kalvena {

class DesktopNotifications;
class Tf_MainForm;

namespace SongNotifications {

// From now on, for as long as both live.
void follow(Tf_MainForm& form, DesktopNotifications& notifications);

} // namespace SongNotifications
} // namespace kalvena
