#pragma once
// The program's place on the XDG desktop, per user: the ".isr" file type with the desktop
// entry that opens it, and the autostart entry.

#include <QString>

namespace kalvena::DesktopIntegration {

inline const QString kIsrMimeType = QStringLiteral("application/x-kalvena-isr");

// Quotes a program path for a desktop entry's Exec key, so that paths with spaces, quotes
// or dollar signs arrive as one argument.
QString quoteForExec(const QString& programPath);

// Writes the shared-mime-info package for "*.isr" and a desktop entry that opens such files
// with `programPath`, plus their icons, under $XDG_DATA_HOME, then asks the desktop's
// databases to refresh where those tools exist. False when a file cannot be written.
bool registerIsrFileType(const QString& programPath);

// $XDG_CONFIG_HOME/autostart/kalvena.desktop
QString autostartEntryPath();

// Makes the session start `programPath` at log-in. False when the entry cannot be written.
bool enableAutostart(const QString& programPath);
// Switches the entry off with Hidden=true, keeping the file (desktops read that as "the
// user disabled it"); nothing to do without an entry. False when it cannot be written.
bool disableAutostart();
// The program the session starts at log-in, from the entry's Exec key; empty when there is
// no entry or it is switched off.
QString autostartProgram();
// The first word of an Exec value, with the desktop entry's escapes and quotes undone.
QString firstExecArgument(const QString& execValue);

} // namespace kalvena::DesktopIntegration
