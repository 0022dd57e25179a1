#pragma once
// How the window's pixels reach an X server. Call before the application object exists: the
// window system reads the setting when it connects.

namespace kalvena::ScreenTransfer {

// Qt hands its X11 drawings over in shared memory, and each handover then waits for the
// server's "done" event: two thread wake-ups per frame of the moving strip, a quarter of
// what playing costs the machine. The strip's frames are a few kilobytes, cheaper to write
// down the socket. A value the user set (QT_XCB_NO_MITSHM) is left as it is.
void preferSocketWrites();

} // namespace kalvena::ScreenTransfer
