#pragma once
// The program's pictures, by the indexes the windows use.

#include <QIcon>

namespace kalvena::ImageLists {

// The toolbar's and menus' pictures.
enum class Icon {
    Play,
    About,
    Stop,
    SoundOn,
    Muted,
    Record,
    Recording,
    Options,
    Visualizer,
    StationList,
    Internet,
    Close,
    WebPage,
    Help,
    Programme,
};
QIcon icon(Icon which);

// The station list's group rows.
QIcon groupIcon(bool open);

// Frames of the tray icon's animation.
int trayFrameCount();
QIcon ImageTryList(int frame);

QIcon applicationIcon();
QIcon named(const char* name); // any picture of the set by its file name, without ".svg"

} // namespace kalvena::ImageLists
