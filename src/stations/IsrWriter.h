#pragma once
// Writes an IsrDocument as the bytes of a station list file. Pure: no files.
//
// The shape is fixed so that other readers of the format keep working: root `list`, the
// ordinary groups, then the recently selected group (stations without `url` children),
// then `default`; station attributes in the order def_url, name, program; UTF-8, no XML
// declaration, no indentation. Characters that XML cannot carry are left out (control
// characters other than tab and line breaks) or replaced by U+FFFD (unpaired surrogates),
// and white space a reader would normalise is written as character references, so what is
// written always reads back as it was.

#include "stations/IsrDocument.h"

#include <QByteArray>

namespace kalvena::IsrWriter {

QByteArray write(const IsrDocument& doc);

} // namespace kalvena::IsrWriter
