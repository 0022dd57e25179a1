#include "platform/QtTranslations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace kalvena::QtTranslations {

namespace {

// Qt's Polish catalogue leaves "Return" in English; Polish keyboards and manuals say Enter.
class PolishKeyNames : public QTranslator {
public:
    using QTranslator::QTranslator;
    bool isEmpty() const override { return false; }
    QString translate(const char* context, const char* sourceText, const char* disambiguation,
                      int n) const override {
        Q_UNUSED(disambiguation);
        Q_UNUSED(n);
        if (qstrcmp(context, "QShortcut") == 0 && qstrcmp(sourceText, "Return") == 0)
            return QStringLiteral("Enter");
        return {};
    }
};

} // namespace

bool install(QCoreApplication& app, const QLocale& locale) {
    // qtbase holds every text of the widgets, dialogs and key names the program shows.
    auto* translator = new QTranslator(&app);
    if (!translator->load(locale, QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(translator)) {
        delete translator;
        return false;
    }
    // Installed last, so asked first.
    if (locale.language() == QLocale::Polish)
        QCoreApplication::installTranslator(new PolishKeyNames(&app));
    return true;
}

} // namespace kalvena::QtTranslations
