#pragma once
// Notifications through the desktop's notification service (org.freedesktop.Notifications on
// the session bus). Each one replaces the one shown before, so a run of songs leaves one
// bubble, not a stack. Without a service nothing is shown and nothing fails.
//
// The texts are plain. A service that reads markup in the body (it names "body-markup" among
// its capabilities) gets the body escaped, as the notification specification asks: a title
// with "<a href=...>" or "<img ...>" in it shows as written instead of as a link or a picture.
// The service is asked once, before the first bubble, which waits for the answer.
//
// Main thread only; calls are asynchronous, the service's number for the bubble arrives
// with its answer.

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <optional>
#include <utility>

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
    enum class BodyMarkup { Unknown, Asked, No, Yes };

    void askCapabilities();
    void send(const QString& summary, const QString& body);

    QDBusConnection bus_;
    uint lastId_ = 0;
    BodyMarkup markup_ = BodyMarkup::Unknown;
    std::optional<std::pair<QString, QString>> waiting_; // the newest bubble before the answer
};

} // namespace kalvena
