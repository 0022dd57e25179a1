// The program's state without a window: the parts the core makes are wired to each other
// (playback remembers through the list, asks the core's reachability), and the core ends in
// order while a connection waits on a server that never answers.
#include "TestEnvironment.h"
#include "audio/output/NullSink.h"
#include "core/KalvenaCore.h"
#include "playback/AudioEngineSetup.h"
#include "playback/PlaybackController.h"
#include "settings/TOpcje.h"
#include "stations/TStacje.h"

#include <QFile>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace kalvena;

namespace {

bool startSilentOutput(KalvenaCore& core) {
    AudioEngineSetup::Options options;
    options.makeSink = [] {
        return std::make_unique<audio::NullSink>();
    };
    return AudioEngineSetup::start(core.engine(), options) == AudioEngineSetup::Outcome::Ready;
}

TStacja stationAt(const QString& url) {
    return TStacja(0, QStringLiteral("Trójka"), QStringLiteral("Polskie"), url, QString());
}

} // namespace

class TestKalvenaCore : public QObject {
    Q_OBJECT
private slots:
    void aStationPlayedIsRememberedInTheList() {
        test::TestEnvironment env;
        const QString list = env.home() + QStringLiteral("/lista.isr");
        QFile file(list);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("<list><group description=\"Polskie\"><station def_url=\"http://127.0.0.1:9/\" "
                   "name=\"Jedynka\"/></group></list>");
        file.close();
        QTcpServer silent;
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        {
            KalvenaCore core([](const QUrl&) { return true; });
            core.settings().Load();
            core.stations().setRecentMax(10);
            core.stations().Load(list);
            QVERIFY(startSilentOutput(core));
            QSignalSpy remembered(&core.playback(), &PlaybackController::recentChanged);
            QVERIFY(core.playback().play(
                stationAt(QStringLiteral("http://127.0.0.1:%1/").arg(silent.serverPort()))));
            QCOMPARE(core.playback().state(), PlaybackController::State::Connecting);
            QCOMPARE(remembered.size(), 1);
            QCOMPARE(core.stations().Recent().size(), 1);
            QCOMPARE(core.stations().Recent().first()->Name(), QStringLiteral("Trójka"));
            // The worker is connected and waits for an answer that never comes when the core
            // ends: freeing it cuts the wait short (a hang here is the test's time-out).
            QVERIFY(silent.waitForNewConnection(10000));
        }
        // The list file kept what was remembered.
        TStacje again;
        again.setRecentMax(10);
        again.Load(list);
        QCOMPARE(again.Recent().size(), 1);
    }

    void playbackAsksTheCoresReachability() {
        test::TestEnvironment env;
        KalvenaCore core([](const QUrl& url) { return url.host() == QStringLiteral("radio.a"); });
        QVERIFY(core.isReachable(QUrl(QStringLiteral("http://radio.a/"))));
        QVERIFY(!core.isReachable(QUrl(QStringLiteral("http://radio.b/"))));
        core.settings().Load();
        QVERIFY(startSilentOutput(core));
        QSignalSpy offline(&core.playback(), &PlaybackController::noInternet);
        QVERIFY(core.playback().play(stationAt(QStringLiteral("http://radio.b/stream"))));
        QTRY_COMPARE_WITH_TIMEOUT(offline.size(), 1, 10000);
    }
};

QTEST_GUILESS_MAIN(TestKalvenaCore)
#include "test_kalvena_core.moc"
