#include "shell/WindowCaption.h"

namespace kalvena {

QString WindowCaption(int count, bool listFileExists, const QString& listName) {
    const QString prefix = QStringLiteral("Velmoor Kalvena [");
    if (count == 0 && !listFileExists)
        return prefix + QStringLiteral("brak stacji]");
    if (count == 0)
        return prefix + listName + QStringLiteral(" - brak stacji]");
    if (count == 1)
        return prefix + listName + QStringLiteral(" - 1 stacja]");
    const int lastDigit = count % 10;
    const int lastTwo = count % 100;
    const bool fewForm = lastDigit >= 2 && lastDigit <= 4 && !(lastTwo >= 12 && lastTwo <= 14);
    return prefix + listName + QStringLiteral(" - %1 ").arg(count) +
           (fewForm ? QStringLiteral("stacje]") : QStringLiteral("stacji]"));
}

} // namespace kalvena
