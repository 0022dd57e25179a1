#include "shell/MprisService.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <unistd.h>

namespace kalvena {

namespace {
const QString kPath = QStringLiteral("/org/mpris/MediaPlayer2");
const QString kRoot = QStringLiteral("org.mpris.MediaPlayer2");
const QString kPlayer = QStringLiteral("org.mpris.MediaPlayer2.Player");
} // namespace

MprisService::MprisService(Actions actions, QObject* parent)
    : QObject(parent), actions_(std::move(actions)) {
    new MprisRootAdaptor(this);
    new MprisPlayerAdaptor(this);
}

MprisService::~MprisService() {
    if (!serviceName_.isEmpty()) {
        QDBusConnection bus = QDBusConnection::sessionBus();
        bus.unregisterObject(kPath);
        bus.unregisterService(serviceName_);
    }
}

bool MprisService::registerOnSessionBus() {
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return false;
    if (!bus.registerObject(kPath, this))
        return false;
    // A second copy of the program takes a name of its own.
    QString name = QStringLiteral("org.mpris.MediaPlayer2.kalvena");
    if (!bus.registerService(name)) {
        name += QStringLiteral(".instance%1").arg(::getpid());
        if (!bus.registerService(name))
            return false;
    }
    serviceName_ = name;
    return true;
}

QVariantMap MprisService::metadata() const {
    QVariantMap m;
    m.insert(
        QStringLiteral("mpris:trackid"),
        QVariant::fromValue(QDBusObjectPath(QStringLiteral("/org/kalvena/track/%1").arg(track_))));
    if (!title_.isEmpty())
        m.insert(QStringLiteral("xesam:title"), title_);
    else if (!station_.isEmpty())
        m.insert(QStringLiteral("xesam:title"), station_);
    if (!station_.isEmpty()) {
        m.insert(QStringLiteral("xesam:artist"), QStringList{station_});
        m.insert(QStringLiteral("xesam:album"), station_);
    }
    return m;
}

void MprisService::setStatus(Status status) {
    if (status == status_)
        return;
    status_ = status;
    changed(kPlayer, {{QStringLiteral("PlaybackStatus"), statusText()}});
}

QString MprisService::statusText() const {
    switch (status_) {
    case Status::Playing:
        return QStringLiteral("Playing");
    case Status::Paused:
        return QStringLiteral("Paused");
    case Status::Stopped:
        break;
    }
    return QStringLiteral("Stopped");
}

void MprisService::setTrack(const QString& station, const QString& title) {
    if (station == station_ && title == title_)
        return;
    station_ = station;
    title_ = title;
    ++track_;
    changed(kPlayer, {{QStringLiteral("Metadata"), metadata()}});
}

void MprisService::setVolume(double volume) {
    if (qFuzzyCompare(volume + 1, volume_ + 1))
        return;
    volume_ = volume;
    changed(kPlayer, {{QStringLiteral("Volume"), volume}});
}

void MprisService::changed(const QString& interface, const QVariantMap& properties) {
    if (serviceName_.isEmpty())
        return;
    QDBusMessage signal =
        QDBusMessage::createSignal(kPath, QStringLiteral("org.freedesktop.DBus.Properties"),
                                   QStringLiteral("PropertiesChanged"));
    signal << interface << properties << QStringList();
    QDBusConnection::sessionBus().send(signal);
}

MprisRootAdaptor::MprisRootAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), service_(service) {
}

void MprisRootAdaptor::Raise() {
    if (service_->actions().raise)
        service_->actions().raise();
}

void MprisRootAdaptor::Quit() {
    if (service_->actions().quit)
        service_->actions().quit();
}

MprisPlayerAdaptor::MprisPlayerAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), service_(service) {
}

QString MprisPlayerAdaptor::playbackStatus() const {
    return service_->statusText();
}

void MprisPlayerAdaptor::setVolume(double volume) {
    if (service_->actions().setVolume)
        service_->actions().setVolume(qBound(0.0, volume, 1.0));
}

void MprisPlayerAdaptor::Play() {
    if (service_->status() == MprisService::Status::Stopped && service_->actions().play)
        service_->actions().play();
}

void MprisPlayerAdaptor::Pause() {
    // A live stream cannot pause: pausing stops it.
    Stop();
}

void MprisPlayerAdaptor::PlayPause() {
    // Waiting for the sound is playing as far as the key goes: it stops the wait.
    if (service_->status() != MprisService::Status::Stopped)
        Stop();
    else
        Play();
}

void MprisPlayerAdaptor::Next() {
    if (service_->actions().next)
        service_->actions().next();
}

void MprisPlayerAdaptor::Previous() {
    if (service_->actions().previous)
        service_->actions().previous();
}

void MprisPlayerAdaptor::Stop() {
    if (service_->actions().stop)
        service_->actions().stop();
}

} // namespace kalvena
