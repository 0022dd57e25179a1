#pragma once
// What a recording's tag says: the station, the song heard when it started (stations send
// "Artist - Title"; a text without that separator is all title) and the day.

#include "audio/encode/Mp3Tags.h"

#include <QDate>
#include <QString>

namespace kalvena {

audio::Mp3Tags recordingTags(const QString& station, const QString& song, const QDate& day);

} // namespace kalvena
