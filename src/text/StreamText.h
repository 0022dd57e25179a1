#pragma once
// Texts that arrive from streams: titles in the ICY metadata, header tags. Pure functions.
// Every text they return is clean(): safe to show on one line and to publish.

#include <QString>
#include <optional>
#include <string>

namespace kalvena::StreamText {

// Stations send UTF-8 or, in Poland, Windows-1250: bytes that are valid UTF-8 are read as
// UTF-8, anything else as Windows-1250, so that every title shows as written.
QString decode(const std::string& bytes);

// The title of an ICY metadata text: what stands between "StreamTitle='" and the "';" that
// closes that entry, wherever the entry stands and whatever quotes or semicolons the title
// holds; HTML character references (&amp; &#322; ...) become their characters. nullopt when
// there is no StreamTitle entry.
std::optional<QString> streamTitle(const QString& meta);

QString decodeHtmlEntities(const QString& text);

// A text a station sent, made fit to show on one line. Control characters (C0, DEL, C1)
// and the line and paragraph separators break the title strip onto more lines: a run of
// them, with the blanks around it, becomes one space, and goes at the text's start or end.
// The bidirectional controls (U+061C, U+200E, U+200F, U+202A-U+202E, U+2066-U+2069) let a
// title show its characters in another order than they stand ("GNP<RLO>exe."): they are
// removed. Everything else stays, the joiners U+200C and U+200D (emoji, Persian, Indic
// scripts) and right-to-left letters among them.
QString clean(const QString& text);

} // namespace kalvena::StreamText
