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

QIcon ImageList1(int index) {
    static const char* const names[] = {
        "play",       "about", "stop",     "sound", "mute", "record", "recording", "options",
        "visualizer", "list",  "internet", "close", "web",  "help",   "programme"};
    if (index < 0 || index >= int(std::size(names)) || !names[index])
        return {};
    return named(names[index]);
}

QIcon listViewImages(int index) {
    return named(index == 0 ? "group-open" : "group-closed");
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
