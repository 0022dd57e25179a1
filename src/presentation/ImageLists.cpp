#include "presentation/ImageLists.h"

#include <QHash>

namespace kalvena::ImageLists {

QIcon named(const char* name) {
    static QHash<QByteArray, QIcon> cache;
    auto it = cache.find(name);
    if (it == cache.end())
        it = cache.insert(name, QIcon(QStringLiteral(":/icons/%1.svg").arg(QLatin1String(name))));
    return *it;
}

QIcon icon(Icon which) {
    switch (which) {
    case Icon::Play:
        return named("play");
    case Icon::About:
        return named("about");
    case Icon::Stop:
        return named("stop");
    case Icon::SoundOn:
        return named("sound");
    case Icon::Muted:
        return named("mute");
    case Icon::Record:
        return named("record");
    case Icon::Recording:
        return named("recording");
    case Icon::Options:
        return named("options");
    case Icon::Visualizer:
        return named("visualizer");
    case Icon::StationList:
        return named("list");
    case Icon::Internet:
        return named("internet");
    case Icon::Close:
        return named("close");
    case Icon::WebPage:
        return named("web");
    case Icon::Help:
        return named("help");
    case Icon::Programme:
        return named("programme");
    }
    return {};
}

QIcon groupIcon(bool open) {
    return named(open ? "group-open" : "group-closed");
}

int trayFrameCount() {
    return 4;
}

QIcon ImageTryList(int frame) {
    static const char* const frames[] = {"tray-0", "tray-1", "tray-2", "tray-3"};
    return named(frames[((frame % 4) + 4) % 4]);
}

QIcon applicationIcon() {
    return named("kalvena");
}

} // namespace kalvena::ImageLists
