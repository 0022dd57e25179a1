#include "presentation/TrayHint.h"

#include "presentation/TrayIcon.h"
#include "text/StreamText.h"

namespace kalvena::TrayHint {

namespace {
QString oneLine(const QString& text) {
    QString line = StreamText::clean(text);
    for (QChar& c : line) {
        if (c.category() == QChar::Other_Control || c == QChar::LineSeparator ||
            c == QChar::ParagraphSeparator)
            c = u' ';
    }
    line = line.simplified();
    if (line.size() > kMaxPart)
        line = line.left(kMaxPart - 1).trimmed() + QChar(0x2026);
    return line;
}
} // namespace

QString text(const QString& station, const QString& title) {
    const QString name = oneLine(station);
    if (name.isEmpty())
        return TrayIcon::kDefaultHint;
    const QString song = oneLine(title);
    QString hint = QStringLiteral("Odtwarzam: ") + name;
    if (!song.isEmpty())
        hint += u'\n' + song;
    return hint;
}

} // namespace kalvena::TrayHint
