#pragma once
// A session bus of the test's own (dbus-daemon), made this process's session bus: started
// before the program's first use of the session bus, it stands in for the desktop's.

#include <QProcess>
#include <QString>

namespace kalvena::test {

class PrivateSessionBus {
public:
    ~PrivateSessionBus() { stop(); }

    // The bus's address; empty when the daemon did not start or named none within 10 s.
    QString start() {
        daemon_.start(QStringLiteral("dbus-daemon"),
                      {QStringLiteral("--session"), QStringLiteral("--nofork"),
                       QStringLiteral("--print-address=1")});
        if (!daemon_.waitForStarted() || !daemon_.waitForReadyRead(10000))
            return {};
        address_ = QString::fromLatin1(daemon_.readLine().trimmed());
        if (!address_.isEmpty())
            qputenv("DBUS_SESSION_BUS_ADDRESS", address_.toLatin1());
        return address_;
    }
    void stop() {
        if (daemon_.state() == QProcess::NotRunning)
            return;
        daemon_.kill();
        daemon_.waitForFinished();
    }
    QString address() const { return address_; }

private:
    QProcess daemon_;
    QString address_;
};

} // namespace kalvena::test
