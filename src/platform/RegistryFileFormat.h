#pragma once
// The settings file is a Windows registry export ("Windows Registry Editor Version 5.00"),
// so that it stays readable and hand-editable. Pure: bytes in, data out.

#include "platform/RegistryData.h"

#include <QByteArray>
#include <optional>

namespace kalvena::RegistryFileFormat {

// The longest line read, continuation lines joined. The longest the program writes is a
// path of PATH_MAX (4096) bytes as a hex(1) string with control characters in it, about
// 24 600 characters; anything longer was not written by it.
inline constexpr qsizetype kMaxLineLength = 64 * 1024;

// nullopt when the bytes are not a registry export at all (damaged, truncated before the
// header, binary junk). Lines that cannot be understood inside a valid file are skipped;
// lines longer than kMaxLineLength are skipped too, and `skippedLongLines` says whether
// there were any (a key line among them takes its values with it).
std::optional<RegistryData> parse(const QByteArray& bytes, bool* skippedLongLines = nullptr);

QByteArray serialize(const RegistryData& data);

} // namespace kalvena::RegistryFileFormat
