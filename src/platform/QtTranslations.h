#pragma once
// Qt's own texts (the standard buttons of boxes, the file dialogs, key names in menus) in the
// language of the system's locale, from the translations the distribution installs (Debian:
// qt6-translations-l10n). The program's own texts are Polish whatever the locale.

class QCoreApplication;
class QLocale;

namespace kalvena::QtTranslations {

// Installs Qt's translation for `locale` into `app`, which keeps it for its whole life.
// False (and Qt's English texts stay) when the locale's language has none installed.
bool install(QCoreApplication& app, const QLocale& locale);

} // namespace kalvena::QtTranslations
