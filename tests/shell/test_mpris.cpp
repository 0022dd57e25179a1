#include "shell/MprisService.h"

#include <QDBusConnection>
#include <QDBusInterface>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace kalvena;

// The service on a private session bus, asked from a second connection as a desktop's
// media controls would ask it.
class TestMpris : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        bus_.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"),
                    QStringLiteral("--print-address=1")});
        QVERIFY(bus_.waitForStarted());
        QVERIFY(bus_.waitForReadyRead(10000));
        const QByteArray address = bus_.readLine().trimmed();
        QVERIFY(!address.isEmpty());
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
        client_ = std::make_unique<QDBusConnection>(
            QDBusConnection::connectToBus(QString::fromLatin1(address), QStringLiteral("client")));
        QVERIFY(client_->isConnected());
    }
    void cleanupTestCase() {
        client_.reset();
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        bus_.kill();
        bus_.waitForFinished();
    }

    void mediaControlsDriveTheActionsAndSeeWhatPlays() {
        QStringList done;
        double volume = -1;
        MprisService service(
            {[&] { done << QStringLiteral("play"); }, [&] { done << QStringLiteral("stop"); },
             [&] { done << QStringLiteral("raise"); }, [&] { done << QStringLiteral("quit"); },
             [&](double v) {
                 volume = v;
             }});
        QVERIFY(service.registerOnSessionBus());
        QCOMPARE(service.serviceName(), QStringLiteral("org.mpris.MediaPlayer2.kalvena"));

        call(QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("PlayPause"));
        QTRY_COMPARE(done, QStringList{"play"});
        service.setPlaying(true);
        service.setTrack(QStringLiteral("Radio Łódź"), QStringLiteral("Artysta - Piosenka"));
        call(QStringLiteral("org.mpris.MediaPlayer2.Player"), QStringLiteral("PlayPause"));
        QTRY_COMPARE(done, (QStringList{"play", "stop"}));
        call(QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Raise"));
        QTRY_COMPARE(done.last(), QStringLiteral("raise"));

        QCOMPARE(property(QStringLiteral("PlaybackStatus")).toString(), QStringLiteral("Playing"));
        const QVariantMap metadata = qdbus_cast<QVariantMap>(property(QStringLiteral("Metadata")));
        QCOMPARE(metadata.value(QStringLiteral("xesam:title")).toString(),
                 QStringLiteral("Artysta - Piosenka"));
        QCOMPARE(metadata.value(QStringLiteral("xesam:artist")).toStringList(),
                 QStringList{"Radio Łódź"});
        QVERIFY(metadata.contains(QStringLiteral("mpris:trackid")));

        QDBusMessage set = QDBusMessage::createMethodCall(
            service.serviceName(), QStringLiteral("/org/mpris/MediaPlayer2"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Set"));
        set << QStringLiteral("org.mpris.MediaPlayer2.Player") << QStringLiteral("Volume")
            << QVariant::fromValue(QDBusVariant(0.5));
        client_->asyncCall(set);
        QTRY_COMPARE(volume, 0.5);

        call(QStringLiteral("org.mpris.MediaPlayer2"), QStringLiteral("Quit"));
        QTRY_COMPARE(done.last(), QStringLiteral("quit"));
    }

    void changesAreAnnounced() {
        MprisService service({});
        QVERIFY(service.registerOnSessionBus());
        QSignalSpy spy(this, &TestMpris::propertiesChanged);
        QVERIFY(client_->connect(service.serviceName(), QStringLiteral("/org/mpris/MediaPlayer2"),
                                 QStringLiteral("org.freedesktop.DBus.Properties"),
                                 QStringLiteral("PropertiesChanged"), this,
                                 SLOT(onPropertiesChanged(QString, QVariantMap, QStringList))));
        service.setPlaying(true);
        QTRY_VERIFY(!spy.isEmpty());
        QCOMPARE(spy.first().at(0).toMap().value(QStringLiteral("PlaybackStatus")).toString(),
                 QStringLiteral("Playing"));
        service.setTrack(QStringLiteral("Stacja"), QStringLiteral("Tytuł"));
        QTRY_COMPARE(spy.size(), 2);
        QVERIFY(spy.last().at(0).toMap().contains(QStringLiteral("Metadata")));
    }

signals:
    void propertiesChanged(const QVariantMap& changed);

public slots:
    void onPropertiesChanged(const QString&, const QVariantMap& changed, const QStringList&) {
        emit propertiesChanged(changed);
    }

private:
    void call(const QString& interface, const QString& method) {
        client_->asyncCall(QDBusMessage::createMethodCall(
            QStringLiteral("org.mpris.MediaPlayer2.kalvena"),
            QStringLiteral("/org/mpris/MediaPlayer2"), interface, method));
    }
    QVariant property(const QString& name) {
        QDBusMessage get = QDBusMessage::createMethodCall(
            QStringLiteral("org.mpris.MediaPlayer2.kalvena"),
            QStringLiteral("/org/mpris/MediaPlayer2"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("org.mpris.MediaPlayer2.Player") << name;
        QDBusPendingCall pending = client_->asyncCall(get);
        QDBusPendingCallWatcher watcher(pending);
        QSignalSpy finished(&watcher, &QDBusPendingCallWatcher::finished);
        if (!pending.isFinished())
            finished.wait(5000);
        return QDBusPendingReply<QDBusVariant>(pending).value().variant();
    }

    QProcess bus_;
    std::unique_ptr<QDBusConnection> client_;
};

QTEST_MAIN(TestMpris)
#include "test_mpris.moc"
