// When a song change becomes a desktop notification, step by step as the player reports:
// each row is one report (the title it shows, the setting, whether the window is in view)
// and whether it notifies.
#include "playback/SongNotice.h"

#include <QTest>

using namespace kalvena;

class TestSongNotice : public QObject {
    Q_OBJECT
private slots:
    void sequence_data() {
        // "title|enabled|inView|notify" steps.
        QTest::addColumn<QStringList>("steps");
        QTest::newRow("a new song in the tray")
            << QStringList{"|1|0|0", "A - 1|1|0|1", "B - 2|1|0|1"};
        QTest::newRow("the station's name told after the song")
            << QStringList{"A - 1|1|0|1", "A - 1|1|0|0", " A - 1 |1|0|0"};
        QTest::newRow("window in view") << QStringList{"A - 1|1|1|0", "B - 2|1|1|0"};
        QTest::newRow("setting off") << QStringList{"A - 1|0|0|0", "B - 2|0|0|0"};
        QTest::newRow("a song seen in view is not told on hiding")
            << QStringList{"A - 1|1|1|0", "A - 1|1|0|0", "B - 2|1|0|1"};
        QTest::newRow("the same song after a reconnection")
            << QStringList{"A - 1|1|0|1", "|1|0|0", "A - 1|1|0|1"};
        QTest::newRow("only spaces is no song") << QStringList{"   |1|0|0"};
    }
    void sequence() {
        QFETCH(QStringList, steps);
        SongNotice notice;
        for (const QString& step : steps) {
            const QStringList f = step.split(u'|');
            QVERIFY2(notice.take(f[0], f[1] == u"1", f[2] == u"1") == (f[3] == u"1"),
                     qPrintable(step));
        }
    }
};

QTEST_MAIN(TestSongNotice)
#include "test_song_notice.moc"
