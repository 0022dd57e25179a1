#pragma once
// What the tray icon's hint says: the program while nothing plays, else the station and, on
// a line of its own, the song. A stream's title is outside text: it is kept to one line and
// to a length a hint can show.

#include <QString>

namespace kalvena::TrayHint {

// Longest station or song part, in characters, before it is cut with "…".
constexpr int kMaxPart = 100;

// `station` as the user knows it and `title` as the controller publishes them: both empty
// while nothing plays.
QString text(const QString& station, const QString& title);

} // namespace kalvena::TrayHint
