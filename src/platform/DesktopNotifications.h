#pragma once
// Notifications through the desktop's notification service (org.freedesktop.Notifications on
// the session bus). Each one replaces the one shown before, so a run of songs leaves one
// bubble, not a stack. Without a service nothing is shown and nothing fails.
//
// Main thread only; calls are asynchronous, the service's number for the bubble arrives
// with its answer.

#include <QDBusConnection>
#include <QObject>
#include <QString>

namespace kalvena {

class DesktopNotifications : public QObject {
    Q_OBJECT
public:
    explicit DesktopNotifications(QDBusConnection bus = QDBusConnection::sessionBus(),
                                  QObject* parent = nullptr);

    void show(const QString& summary, const QString& body);
    // The service's number of the last bubble, 0 before its first answer.
    uint lastId() const { return lastId_; }

signals:
    // The service answered a show() (tests and the window wait on it).
    void answered(uint id);

private:
    QDBusConnection bus_;
    uint lastId_ = 0;
};

} // namespace kalvena
