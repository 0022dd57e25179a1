#pragma once
// Texts that arrive from streams: titles in the ICY metadata, header tags. Pure functions.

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

} // namespace kalvena::StreamText
