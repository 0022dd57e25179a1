// The program as users get it: installed to a prefix, started on an X server with an empty
// home, a session bus, the PulseAudio null sink and the loopback icecast.
//
// By default the test installs the build (KALVENA_BUILD_DIR) to a temporary prefix with
// cmake --install. With KALVENA_INSTALLED_PREFIX set (/usr, by tests/package/check_package.py
// once the Debian package is installed) it checks the copy already installed there instead.
#include "FixtureInfo.h"
#include "MonitorCapture.h"
#include "TestEnvironment.h"
#include "ToneMeter.h"
#include "platform/RegistryStore.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QTest>

using namespace kalvena;

namespace {

const QString kKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Velmoor\\Kalvena");

// What an install puts in its standard places (the PNG icons come in more sizes).
const char* const kInstalledFiles[] = {
    "bin/kalvena",
    "share/applications/kalvena.desktop",
    "share/mime/packages/kalvena-isr.xml",
    "share/metainfo/pl.velmoor.kalvena.metainfo.xml",
    "share/kalvena/help/kalvena.html",
    "share/icons/hicolor/scalable/apps/kalvena.svg",
    "share/icons/hicolor/48x48/apps/kalvena.png",
    "share/icons/hicolor/256x256/apps/kalvena.png",
    "share/icons/hicolor/32x32/mimetypes/application-x-kalvena-isr.png",
};

QString run(const QString& program, const QStringList& args, const QProcessEnvironment& env,
            int* exitCode = nullptr, int timeoutMs = 60000) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, args);
    p.waitForFinished(timeoutMs);
    if (exitCode)
        *exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    return QString::fromUtf8(p.readAll());
}

} // namespace

class TestInstalledProgram : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        test::FixtureInfo(QStringLiteral("pulse")).exportToEnvironment();
        env_ = std::make_unique<test::TestEnvironment>();
        prefix_ = qEnvironmentVariable("KALVENA_INSTALLED_PREFIX");
        if (!prefix_.isEmpty()) {
            qInfo("Checking the copy installed in %s", qPrintable(prefix_));
        } else {
            prefix_ = env_->root() + QStringLiteral("/prefix");
            int code = 0;
            const QString log =
                run(QStringLiteral("cmake"),
                    {QStringLiteral("--install"), qEnvironmentVariable("KALVENA_BUILD_DIR"),
                     QStringLiteral("--prefix"), prefix_},
                    QProcessEnvironment::systemEnvironment(), &code);
            QVERIFY2(code == 0, qPrintable(log));
        }

        xvfb_.setProcessChannelMode(QProcess::SeparateChannels);
        // -noreset: the server would otherwise start over when its last client leaves, and a
        // program started in that moment could not connect.
        xvfb_.start(QStringLiteral("Xvfb"),
                    {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-nolisten"),
                     QStringLiteral("tcp"), QStringLiteral("-noreset"), QStringLiteral("-screen"),
                     QStringLiteral("0"), QStringLiteral("1280x1024x24")});
        QVERIFY(xvfb_.waitForReadyRead(20000));
        display_ = QStringLiteral(":") + QString::fromLatin1(xvfb_.readLine().trimmed());

        bus_.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"),
                    QStringLiteral("--print-address=1")});
        QVERIFY(bus_.waitForReadyRead(10000));
        busAddress_ = QString::fromLatin1(bus_.readLine().trimmed());
    }

    void cleanupTestCase() {
        if (program_.state() != QProcess::NotRunning) {
            program_.kill();
            program_.waitForFinished();
        }
        QDBusConnection::disconnectFromBus(QStringLiteral("e2e"));
        for (QProcess* p : {&bus_, &xvfb_}) {
            p->terminate();
            if (!p->waitForFinished(5000))
                p->kill();
        }
    }

    void installsEverythingInItsStandardPlace() {
        // The AppStream check reads a tree of this program's files alone, copied out of the
        // prefix: in /usr every other package's metadata would count too.
        const QString tree = env_->root() + QStringLiteral("/appstream-tree");
        for (const char* name : kInstalledFiles) {
            const QString file = QString::fromLatin1(name);
            QVERIFY2(QFile::exists(prefix_ + u'/' + file), name);
            QVERIFY(QDir().mkpath(QFileInfo(tree + u'/' + file).path()));
            QVERIFY(QFile::copy(prefix_ + u'/' + file, tree + u'/' + file));
        }
        int code = 0;
        QString log = run(QStringLiteral("appstreamcli"),
                          {QStringLiteral("validate-tree"), QStringLiteral("--no-net"), tree},
                          QProcessEnvironment::systemEnvironment(), &code);
        QVERIFY2(code == 0, qPrintable(log));
        log = run(QStringLiteral("desktop-file-validate"),
                  {prefix_ + QStringLiteral("/share/applications/kalvena.desktop")},
                  QProcessEnvironment::systemEnvironment(), &code);
        QVERIFY2(code == 0, qPrintable(log));
    }

    void playsAtStartRaisesOnASecondStartAndClosesCleanly() {
        const test::FixtureInfo icecast(QStringLiteral("icecast"));
        const QString stream = icecast.value(QStringLiteral("ICECAST_URL")) +
                               icecast.value(QStringLiteral("ICECAST_MP3"));
        const QString program = prefix_ + QStringLiteral("/bin/kalvena");
        const QString list = env_->home() + QStringLiteral("/Moje stacje.isr");
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("<list><group description=\"Test\"><station def_url=\"%1\" "
                                  "name=\"Ton\" program=\"\"><url>%1</url></station></group>"
                                  "<default name=\"Ton\"><url>%1</url></default></list>")
                       .arg(stream)
                       .toUtf8());
        file.close();
        RegistryStore store(RegistryStore::userFilePath());
        store.setValue(kKey, QStringLiteral("Path"), RegValue::fromString(program));
        store.setValue(kKey, QStringLiteral("AutoPlay"), RegValue::fromDword(1));
        store.setValue(kKey, QStringLiteral("DefStatLst"), RegValue::fromString(list));

        QProcessEnvironment env = env_->processEnvironment();
        env.insert(QStringLiteral("DISPLAY"), display_);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), busAddress_);

        program_.setProcessEnvironment(env);
        program_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program_.start(program, {});
        QVERIFY(program_.waitForStarted());

        // The window's caption, as the X server has it.
        const QString expected = QStringLiteral("Velmoor Kalvena [Moje stacje - 1 stacja]");
        QTRY_VERIFY_WITH_TIMEOUT(
            run(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")}, env)
                .contains(QStringLiteral("\"") + expected + QStringLiteral("\"")),
            20000);

        // The media controls see the station playing and its song.
        QDBusConnection bus = QDBusConnection::connectToBus(busAddress_, QStringLiteral("e2e"));
        QVERIFY(bus.isConnected());
        QTRY_COMPARE_WITH_TIMEOUT(property(bus, QStringLiteral("PlaybackStatus")).toString(),
                                  QStringLiteral("Playing"), 20000);
        QTRY_VERIFY_WITH_TIMEOUT(qdbus_cast<QVariantMap>(property(bus, QStringLiteral("Metadata")))
                                     .value(QStringLiteral("xesam:title"))
                                     .toString()
                                     .contains(QStringLiteral("zażółć gęślą jaźń")),
                                 20000);

        // What the sink plays now, once the program says it plays.
        test::MonitorCapture capture(qEnvironmentVariable("KALVENA_TEST_SINK"));
        QVERIFY2(capture.start(), qPrintable(capture.error()));
        QTest::qWait(2000);
        const test::ToneMeter meter(capture.stop(), 2, 44100);
        QVERIFY2(meter.medianShare(1000, 4096) > 0.5, "the station's tone reached the sink");

        // A second start gives way to the first and ends.
        int code = -1;
        run(program, {}, env, &code, 20000);
        QCOMPARE(code, 0);
        QCOMPARE(program_.state(), QProcess::Running);

        // The desktop session ends: the program closes in order and keeps its settings.
        program_.terminate();
        QVERIFY(program_.waitForFinished(10000));
        QCOMPARE(program_.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program_.exitCode(), 0);
        const RegistryData saved = store.load();
        for (const char* name : {"X", "Y", "Height", "Volume", "DefStatLst"})
            QVERIFY2(saved.value(kKey, QString::fromLatin1(name)).has_value(), name);
    }

private:
    QVariant property(QDBusConnection& bus, const QString& name) {
        QDBusMessage get = QDBusMessage::createMethodCall(
            QStringLiteral("org.mpris.MediaPlayer2.kalvena"),
            QStringLiteral("/org/mpris/MediaPlayer2"),
            QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
        get << QStringLiteral("org.mpris.MediaPlayer2.Player") << name;
        const QDBusMessage reply = bus.call(get, QDBus::Block, 5000);
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return {};
        return reply.arguments().first().value<QDBusVariant>().variant();
    }

    std::unique_ptr<test::TestEnvironment> env_;
    QString prefix_;
    QProcess xvfb_;
    QProcess bus_;
    QProcess program_;
    QString display_;
    QString busAddress_;
};

QTEST_GUILESS_MAIN(TestInstalledProgram)
#include "test_installed_program.moc"
