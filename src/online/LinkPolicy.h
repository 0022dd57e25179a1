#pragma once
// Which addresses the program hands to the desktop to open. Addresses that arrive from
// outside (the update file, the news feed, a station's programme link, a setting) open
// only when they are web pages, or e-mail where an e-mail link is meant; anything else
// (file:, a command, a custom scheme) is refused and the caller silently does nothing.

#include <QString>
#include <QUrl>

namespace kalvena::LinkPolicy {

// An http or https address with a host. Text without a scheme that names a host
// ("www.radio.pl/ramowka") is taken as http, as a browser's address bar would. Empty when
// refused.
QUrl WebLink(const QString& text);

// A mailto: address. Empty when refused.
QUrl MailLink(const QString& text);

// An address of the given scheme (the About window's voice-call and messenger links, whose
// schemes are the program's own choice). Empty when refused.
QUrl LinkOfScheme(const QString& text, const QString& scheme);

} // namespace kalvena::LinkPolicy
