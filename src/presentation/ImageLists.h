#pragma once
// The program's pictures, by the indexes the windows use.

#include <QIcon>

namespace kalvena::ImageLists {

// Toolbar and menu images: 0 play, 1 about, 2 stop, 3 sound on, 4 muted, 5 record, 6 recording, 7
// options, 8 visualizer, 9 station list, 10 internet, 11 close, 12 web page, 13 help, 14 programme.
QIcon ImageList1(int index);

// The station list's group images: 0 an open group, 1 a closed one.
QIcon listViewImages(int index);

// Frames of the tray icon's animation.
int trayFrameCount();
QIcon ImageTryList(int frame);

QIcon applicationIcon();
QIcon named(const char* name); // any picture of the set by its file name, without ".svg"

} // namespace kalvena::ImageLists
