#include "platform/view/DesktopNotifications.h"

#include <QDBusError>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

namespace kalvena {

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
constexpr int kServerDecidesTimeout = -1;
} // namespace

DesktopNotifications::DesktopNotifications(QDBusConnection bus, QObject* parent)
    : QObject(parent), bus_(std::move(bus)) {
}

void DesktopNotifications::show(const QString& summary, const QString& body) {
    if (!bus_.isConnected())
        return;
    if (markup_ == BodyMarkup::No || markup_ == BodyMarkup::Yes) {
        send(summary, body);
        return;
    }
    waiting_.emplace(summary, body);
    if (markup_ == BodyMarkup::Unknown)
        askCapabilities();
}

void DesktopNotifications::askCapabilities() {
    markup_ = BodyMarkup::Asked;
    const QDBusMessage call = QDBusMessage::createMethodCall(kService, kPath, kService,
                                                             QStringLiteral("GetCapabilities"));
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<QStringList> reply = *w;
        // A service that does not answer is asked again at the next bubble.
        if (reply.isError() && reply.error().type() != QDBusError::UnknownMethod) {
            markup_ = BodyMarkup::Unknown;
            waiting_.reset();
            return;
        }
        markup_ = !reply.isError() && reply.value().contains(QStringLiteral("body-markup"))
                      ? BodyMarkup::Yes
                      : BodyMarkup::No;
        if (const auto bubble = std::exchange(waiting_, std::nullopt))
            send(bubble->first, bubble->second);
    });
}

void DesktopNotifications::send(const QString& summary, const QString& body) {
    QDBusMessage call =
        QDBusMessage::createMethodCall(kService, kPath, kService, QStringLiteral("Notify"));
    call << QStringLiteral("Kalvena") << lastId_ << QStringLiteral("kalvena") << summary
         << (markup_ == BodyMarkup::Yes ? body.toHtmlEscaped() : body) << QStringList()
         << QVariantMap() << kServerDecidesTimeout;
    auto* watcher = new QDBusPendingCallWatcher(bus_.asyncCall(call), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this, [this](QDBusPendingCallWatcher* w) {
        w->deleteLater();
        const QDBusPendingReply<uint> reply = *w;
        if (reply.isError())
            return;
        lastId_ = reply.value();
        emit answered(lastId_);
    });
}

} // namespace kalvena
