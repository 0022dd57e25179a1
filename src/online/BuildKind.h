#pragma once
// Which kind of build this copy of the program is. A standalone copy (built from the tree or
// downloaded from the maker) looks for a newer version of itself and offers it; a copy built
// for a distribution's package (the CMake option KALVENA_DISTRIBUTION_BUILD, on in the
// Debian package) is updated by the system's package manager and never checks on its own.
// The About window says which kind it is.

#include <QString>

#ifndef KALVENA_DISTRIBUTION_BUILD
#define KALVENA_DISTRIBUTION_BUILD 0
#endif

namespace kalvena {

enum class BuildKind { Standalone, Distribution };

// The kind this program was built as.
inline constexpr BuildKind kThisBuildKind =
    KALVENA_DISTRIBUTION_BUILD ? BuildKind::Distribution : BuildKind::Standalone;

// Whether a copy of this kind looks for a newer version of itself (the timed check and the
// About window's download button).
constexpr bool ChecksForUpdates(BuildKind kind) {
    return kind == BuildKind::Standalone;
}

// The About window's line naming the kind, and its hint saying how the copy is updated.
QString BuildKindText(BuildKind kind);
QString BuildKindHint(BuildKind kind);

} // namespace kalvena
