#pragma once
// Version texts of the form "major.minor.release.build". Pure.

#include <QString>
#include <array>
#include <optional>

namespace kalvena {

using VersionParts = std::array<quint32, 4>;

// Exactly four parts of decimal digits joined by dots; anything else (fewer or more parts,
// an empty part, a sign, a letter, a part too large) gives nullopt.
std::optional<VersionParts> ParseVersion(const QString& text);

// True when `offered` names a later version than `own`, the parts compared in order, major
// first. A text that does not parse is never newer.
bool IsNewerVersion(const QString& offered, const QString& own);

} // namespace kalvena
