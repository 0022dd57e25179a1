#include "playback/PlayingStation.h"

namespace kalvena::PlayingStation {

bool same(const TStacja& playing, const TStacja& listed) {
    return playing.Name() == listed.Name() &&
           playing.DefUrl().trimmed() == listed.DefUrl().trimmed();
}

QSet<QString> idsOf(const std::optional<TStacja>& playing, const QList<StationPtr>& stations) {
    QSet<QString> ids;
    if (!playing)
        return ids;
    for (const StationPtr& s : stations) {
        if (s && same(*playing, *s))
            ids.insert(QString::number(s->ID()));
    }
    return ids;
}

} // namespace kalvena::PlayingStation
