// Where a stream is in an HLS source's timeline: what counts as played before, across the
// wrap of MPEG timestamps at 2^33 ticks and a station that starts its timeline anew.
#include "audio/ffmpeg/PlayedMark.h"

#include <QTest>

using kalvena::audio::PlayedMark;

namespace {
constexpr qint64 kSecond = PlayedMark::kTicksPerSecond;
constexpr qint64 kWrap = qint64{1} << 33;
} // namespace

class TestPlayedMark : public QObject {
    Q_OBJECT
private slots:
    void alreadyPlayed_data() {
        QTest::addColumn<qint64>("mark");
        QTest::addColumn<qint64>("ticks");
        QTest::addColumn<bool>("played");
        const qint64 m = 1000 * kSecond;
        QTest::newRow("the mark itself") << m << m << true;
        QTest::newRow("a segment before") << m << m - 2 * kSecond << true;
        QTest::newRow("almost a minute before") << m << m - 59 * kSecond << true;
        QTest::newRow("more than a minute before: a new timeline")
            << m << m - 61 * kSecond << false;
        QTest::newRow("a new timeline from zero") << m << qint64{0} << false;
        QTest::newRow("a tick after") << m << m + 1 << false;
        QTest::newRow("after the wrap, mark before it") << kWrap - kSecond << kSecond / 2 << false;
        QTest::newRow("before the wrap, mark after it") << kSecond / 2 << kWrap - kSecond << true;
        QTest::newRow("timestamps moved by a whole wrap") << m << m - kWrap - 3 * kSecond << true;
        QTest::newRow("a negative timestamp just before the mark")
            << qint64{kSecond} << -kSecond << true;
    }

    void alreadyPlayed() {
        QFETCH(qint64, mark);
        QFETCH(qint64, ticks);
        PlayedMark played;
        QVERIFY(!played.hasMark());
        QVERIFY(!played.alreadyPlayed(ticks));
        played.played(mark);
        QVERIFY(played.hasMark());
        QTEST(played.alreadyPlayed(ticks), "played");
    }
};

QTEST_APPLESS_MAIN(TestPlayedMark)
#include "test_played_mark.moc"
