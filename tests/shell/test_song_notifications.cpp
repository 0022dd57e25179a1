// Song notifications of the real window, sent to a notification service on a private
// session bus: a service written here with QtDBus, speaking the freedesktop interface, as
// the desktop's would. Songs arrive as a stream reports them.
#include "LocalHttpServer.h"
#include "MainWindowFixture.h"
#include "PrivateSessionBus.h"
#include "platform/view/DesktopNotifications.h"
#include "playback/PlayerReport.h"
#include "playback/PlayerReportChannel.h"
#include "playback/StreamPlayer.h"
#include "settings/TOpcje.h"
#include "shell/SongNotifications.h"
#include "shell/Tf_MainForm.h"
#include "stations/TStacje.h"

#include <QDBusConnection>
#include <QSignalSpy>
#include <QTest>

using namespace kalvena;

namespace {

struct Bubble {
    QString app;
    uint replaces = 0;
    QString summary;
    QString body;
};

// org.freedesktop.Notifications, as much of it as a sender uses: Notify numbers each new
// bubble and keeps the number of one it replaces.
class NotificationService : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    QList<Bubble> bubbles;
    QStringList capabilities{QStringLiteral("body")};

public slots:
    uint Notify(const QString& app, uint replaces, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints,
                int timeout) {
        Q_UNUSED(icon);
        Q_UNUSED(actions);
        Q_UNUSED(hints);
        Q_UNUSED(timeout);
        bubbles.append({app, replaces, summary, body});
        return replaces != 0 ? replaces : ++lastId_;
    }
    QStringList GetCapabilities() { return capabilities; }

private:
    uint lastId_ = 40;
};

} // namespace

class TestSongNotifications : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        // Before the program's first use of the session bus.
        const QString address = bus_.start();
        QVERIFY(!address.isEmpty());
        QDBusConnection desktop = QDBusConnection::connectToBus(address, QStringLiteral("desktop"));
        QVERIFY(desktop.isConnected());
        QVERIFY(desktop.registerObject(QStringLiteral("/org/freedesktop/Notifications"), &service_,
                                       QDBusConnection::ExportAllSlots));
        QVERIFY(desktop.registerService(QStringLiteral("org.freedesktop.Notifications")));
    }
    void cleanupTestCase() {
        QDBusConnection::disconnectFromBus(QStringLiteral("desktop"));
        bus_.stop();
    }

    void init() {
        service_.bubbles.clear();
        service_.capabilities = QStringList{QStringLiteral("body")};
        // A name as a hostile list may hold it: a line feed, a carriage return and a
        // right-to-left override, written as character references.
        const QString name = QString::fromLatin1(QTest::currentTestFunction()) ==
                                     QStringLiteral("outsideTextsShownAsWritten")
                                 ? QStringLiteral("Tr&#xF3;jka&#10;&#13;nocą &#x202E;gnp.exe")
                                 : QStringLiteral("Trójka");
        test::LocalHttpServer::Answer silent;
        silent.fault = test::LocalHttpServer::Fault::NeverAnswer;
        server_ = std::make_unique<test::LocalHttpServer>();
        server_->serve("/stream", silent);
        f_ = std::make_unique<test::MainWindowFixture>();
        f_->rememberList(QStringLiteral("radio.isr"),
                         QStringLiteral("<list><group description=\"Rock\"><station def_url=\"%1\" "
                                        "name=\"%2\" program=\"\"><url>%1</url></station>"
                                        "</group></list>")
                             .arg(server_->url("/stream"), name)
                             .toUtf8());
        f_->create();
        QVERIFY(f_->showAndSettle());
        notifications_ = std::make_unique<DesktopNotifications>();
        SongNotifications::follow(*f_->form, *notifications_);
    }
    void cleanup() {
        f_.reset();
        notifications_.reset();
        server_.reset();
    }

    // Hidden in the tray or minimised: one bubble per song, each replacing the last.
    void songsOutOfSightReplaceOneBubble_data() {
        QTest::addColumn<bool>("minimised");
        QTest::newRow("in the tray") << false;
        QTest::newRow("minimised") << true;
    }
    void songsOutOfSightReplaceOneBubble() {
        QFETCH(bool, minimised);
        Tf_MainForm& form = *f_->form;
        play();
        if (minimised)
            form.showMinimized();
        else
            form.hide();
        QSignalSpy answered(notifications_.get(), &DesktopNotifications::answered);
        song(QStringLiteral("Kult - Arahja"));
        QTRY_COMPARE(service_.bubbles.size(), 1);
        QCOMPARE(service_.bubbles[0].app, QStringLiteral("Kalvena"));
        // The station as the list names it, as the desktop's media controls show it, not as
        // its stream does ("Radio Trójka").
        QCOMPARE(service_.bubbles[0].summary, QStringLiteral("Trójka"));
        QCOMPARE(service_.bubbles[0].body, QStringLiteral("Kult - Arahja"));
        QCOMPARE(service_.bubbles[0].replaces, 0u);
        QTRY_COMPARE(answered.size(), 1);
        const uint first = answered.first().first().toUInt();

        song(QStringLiteral("Kult - Arahja")); // told again: no new bubble
        song(QStringLiteral("Maanam - Kocham cię, kochanie moje"));
        QTRY_COMPARE(service_.bubbles.size(), 2);
        QCOMPARE(service_.bubbles[1].body, QStringLiteral("Maanam - Kocham cię, kochanie moje"));
        QCOMPARE(service_.bubbles[1].replaces, first);
    }

    // In view, or turned off in the options: no bubble.
    void noBubbleInViewOrWhenTurnedOff_data() {
        QTest::addColumn<bool>("inView");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("window in view") << true << true;
        QTest::newRow("turned off") << false << false;
    }
    void noBubbleInViewOrWhenTurnedOff() {
        QFETCH(bool, inView);
        QFETCH(bool, enabled);
        Tf_MainForm& form = *f_->form;
        form.Core().settings().setSongNotifications(enabled);
        play();
        if (!inView)
            form.hide();
        song(QStringLiteral("Kult - Arahja"));
        song(QStringLiteral("Maanam - Krakowski spleen"));
        // Then out of sight and allowed: the service gets the next song, and only it (calls
        // from one connection arrive in order, so none was sent before it).
        form.Core().settings().setSongNotifications(true);
        form.hide();
        song(QStringLiteral("Perfect - Autobiografia"));
        QTRY_COMPARE(service_.bubbles.size(), 1);
        QCOMPARE(service_.bubbles[0].body, QStringLiteral("Perfect - Autobiografia"));
    }

    // The station's name from the list goes on one line and in its order; a title is plain
    // text: a service that reads markup in the body gets it escaped, one that does not gets
    // it as it is.
    void outsideTextsShownAsWritten_data() {
        QTest::addColumn<QStringList>("capabilities");
        QTest::addColumn<QString>("body");
        QTest::newRow("service without markup")
            << QStringList{QStringLiteral("body")} << kMarkedUpTitle;
        QTest::newRow("service reading markup")
            << QStringList{QStringLiteral("body"), QStringLiteral("body-markup")}
            << QStringLiteral("&lt;a href='file:///etc/passwd'&gt;Kult&lt;/a&gt; &amp; "
                              "&lt;img src='file:///dev/zero'&gt;");
    }
    void outsideTextsShownAsWritten() {
        QFETCH(QStringList, capabilities);
        QFETCH(QString, body);
        service_.capabilities = capabilities;
        play();
        f_->form->hide();
        song(kMarkedUpTitle);
        QTRY_COMPARE(service_.bubbles.size(), 1);
        QCOMPARE(service_.bubbles[0].summary, QStringLiteral("Trójka nocą gnp.exe"));
        QCOMPARE(service_.bubbles[0].body, body);
    }

private:
    inline static const QString kMarkedUpTitle =
        QStringLiteral("<a href='file:///etc/passwd'>Kult</a> & <img src='file:///dev/zero'>");

    void play() {
        Tf_MainForm& form = *f_->form;
        QSignalSpy reports(&form.Reports(), &PlayerReportChannel::received);
        QVERIFY(form.PlayStation(
            *form.Core().stations().StationsOfGroup(QStringLiteral("Rock")).first()));
        QVERIFY(QTest::qWaitFor(
            [&reports] {
                for (const QList<QVariant>& r : reports)
                    if (r.first().value<PlayerReport>().code == INFO_CONNECTING)
                        return true;
                return false;
            },
            10000));
        send(INFO_STATION_NAME, QStringLiteral("Radio Trójka"));
    }
    void song(const QString& title) { send(INFO_SONG_TITLE, title); }
    void send(int code, const QString& text) {
        Tf_MainForm& form = *f_->form;
        QSignalSpy received(&form.Reports(), &PlayerReportChannel::received);
        form.Reports().sender()->send(
            PlayerReport{form.Player().currentConnection(), code, 0, text});
        QVERIFY(received.wait(5000));
    }

    test::PrivateSessionBus bus_;
    NotificationService service_;
    std::unique_ptr<test::LocalHttpServer> server_;
    std::unique_ptr<test::MainWindowFixture> f_;
    std::unique_ptr<DesktopNotifications> notifications_;
};

QTEST_MAIN(TestSongNotifications)
#include "test_song_notifications.moc"
