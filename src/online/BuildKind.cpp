#include "online/BuildKind.h"

namespace kalvena {

QString BuildKindText(BuildKind kind) {
    switch (kind) {
    case BuildKind::Distribution:
        return QStringLiteral("Wersja z pakietu dystrybucji");
    case BuildKind::Standalone:
        break;
    }
    return QStringLiteral("Wersja samodzielna");
}

QString BuildKindHint(BuildKind kind) {
    switch (kind) {
    case BuildKind::Distribution:
        return QStringLiteral("Nowe wersje instaluje menedżer pakietów systemu");
    case BuildKind::Standalone:
        break;
    }
    return QStringLiteral("Program sam sprawdza, czy jest dostępna nowa wersja");
}

} // namespace kalvena
