// Which entries of the list are marked as playing, without a window: the list's own entry and
// its copy among the recently chosen stations, never a namesake at another address.
#include "playback/PlayingStation.h"

#include <QTest>

using namespace kalvena;

namespace {
StationPtr entry(std::int32_t id, const QString& name, const QString& url,
                 const QString& group = QStringLiteral("Rock")) {
    return std::make_shared<TStacja>(id, name, group, url, QString());
}
} // namespace

class TestPlayingStation : public QObject {
    Q_OBJECT
private slots:
    void entriesOfTheStationThatPlays_data() {
        QTest::addColumn<bool>("playing");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QStringList>("ids");
        // The list: 1 Alfa, 2 Beta, 3 Alfa in another group at another address, 4 Alfa's
        // copy among the recently chosen, 5 Beta in upper case.
        QTest::newRow("the entry and its recent copy") << true << "Alfa"
                                                       << "http://r/a" << QStringList{"1", "4"};
        QTest::newRow("an address with a stray space, as typed")
            << true << "Alfa"
            << " http://r/a " << QStringList{"1", "4"};
        QTest::newRow("a namesake elsewhere is another station")
            << true << "Alfa"
            << "http://inna/a" << QStringList{"3"};
        QTest::newRow("names differ only in case") << true << "beta"
                                                   << "http://r/b" << QStringList{};
        QTest::newRow("another station's address under this name") << true << "Alfa"
                                                                   << "http://r/b" << QStringList{};
        QTest::newRow("a station not on the list (a directory's)") << true << "Gamma"
                                                                   << "http://g" << QStringList{};
        QTest::newRow("nothing plays") << false << "Alfa"
                                       << "http://r/a" << QStringList{};
    }
    void entriesOfTheStationThatPlays() {
        QFETCH(bool, playing);
        QFETCH(QString, name);
        QFETCH(QString, url);
        QFETCH(QStringList, ids);
        const QList<StationPtr> list{
            entry(1, QStringLiteral("Alfa"), QStringLiteral("http://r/a")),
            entry(2, QStringLiteral("Beta"), QStringLiteral("http://r/b")),
            entry(3, QStringLiteral("Alfa"), QStringLiteral("http://inna/a"),
                  QStringLiteral("Jazz")),
            entry(4, QStringLiteral("Alfa"), QStringLiteral("http://r/a"),
                  QStringLiteral("Ostatnio wybierane")),
            entry(5, QStringLiteral("BETA"), QStringLiteral("http://r/b"))};
        std::optional<TStacja> station;
        if (playing)
            station = TStacja(0, name, QStringLiteral("Rock"), url, QString());
        const QSet<QString> marked = PlayingStation::idsOf(station, list);
        QCOMPARE(marked, QSet<QString>(ids.begin(), ids.end()));
    }
};

QTEST_APPLESS_MAIN(TestPlayingStation)
#include "test_playing_station.moc"
