#pragma once
// The settings file is a Windows registry export ("Windows Registry Editor Version 5.00"),
// so that it stays readable and hand-editable. Pure: bytes in, data out.

#include "platform/RegistryData.h"

#include <QByteArray>
#include <optional>

namespace kalvena::RegistryFileFormat {

// nullopt when the bytes are not a registry export at all (damaged, truncated before the
// header, binary junk). Lines that cannot be understood inside a valid file are skipped.
std::optional<RegistryData> parse(const QByteArray& bytes);

QByteArray serialize(const RegistryData& data);

} // namespace kalvena::RegistryFileFormat
