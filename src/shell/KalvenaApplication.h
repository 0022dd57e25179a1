#pragma once
// The application object. An exception that escapes an event handler ends up here and is
// shown as the program's error box instead of ending the program.

#include <QApplication>

namespace kalvena {

inline const QString kApplicationTitle =
    QStringLiteral("Kalvena - Internetowe radio na Twoim komputerze");

class KalvenaApplication : public QApplication {
    Q_OBJECT
public:
    KalvenaApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // The application's general error handler.
    static void ShowException(const QString& message);
};

} // namespace kalvena
