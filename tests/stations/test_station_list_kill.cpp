// A process that keeps saving a station list is killed at random moments; after each kill
// the file must load and hold either the list of the last save that finished or the one of
// the save under way, never something in between. A killed save may leave its temporary
// file, but the next save removes it: there is never more than the one of the last kill.
#include "StationTestSupport.h"
#include "platform/AtomicFile.h"
#include "stations/IsrWriter.h"
#include "stations/StationListError.h"
#include "stations/TStacje.h"

#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <csignal>

using namespace kalvena;
using namespace kalvena::test;

namespace {

constexpr int kBase = 2000;

// 2000 stations in 40 groups with three addresses each: about 400 KB, so that a kill has
// a fair chance of landing in the middle of writing the file.
QByteArray baseList() {
    IsrDocument doc;
    for (int g = 0; g < 40; ++g) {
        IsrGroup group{QStringLiteral("Grupa %1").arg(g), {}};
        for (int i = 0; i < kBase / 40; ++i) {
            const QString url = QStringLiteral("http://radio-%1-%2.example/stream").arg(g).arg(i);
            group.stations.append({QStringLiteral("base-%1").arg(g * (kBase / 40) + i),
                                   url,
                                   QString(),
                                   {url + "/2", url + "/3", url}});
        }
        doc.groups.append(group);
    }
    return IsrWriter::write(doc);
}

// Checks the shape the saver keeps: the base stations, then "k-<n>" at position n.
QString wrongStation(const TStacje& list) {
    const QList<StationPtr>& stations = list.Stations();
    for (int n = 0; n < stations.size(); ++n) {
        const QString expected =
            n < kBase ? QStringLiteral("base-%1").arg(n) : QStringLiteral("k-%1").arg(n + 1);
        if (stations[n]->Name() != expected)
            return QStringLiteral("station %1 is %2").arg(n).arg(stations[n]->Name());
        if (n < kBase && stations[n]->Links().size() != 3)
            return QStringLiteral("station %1 lost addresses").arg(n);
    }
    return QString();
}

// The files beside the list other than the list itself.
QStringList strayFiles(const QString& listPath) {
    const QFileInfo list(listPath);
    QStringList names = list.dir().entryList(QDir::Files | QDir::Hidden);
    names.removeAll(list.fileName());
    return names;
}

} // namespace

class TestStationListKill : public QObject {
    Q_OBJECT
private slots:
    void killedSaverLeavesOldOrNewList() {
        const QString saver = qEnvironmentVariable("ISR_SAVER");
        QVERIFY2(QFile::exists(saver), "ISR_SAVER names no program");
        QTemporaryDir dir;
        const QString path = dir.path() + "/stacje.isr";
        QVERIFY(writeBytes(path, baseList()));

        QRandomGenerator rng(QRandomGenerator::global()->generate());
        int count = kBase;
        int roundsWithSaves = 0;
        int roundsWithLeftovers = 0;
        for (int round = 0; round < 40; ++round) {
            QProcess child;
            child.start(saver, {"loop", path});
            QVERIFY(child.waitForStarted(10000));
            QByteArray out;
            while (!out.contains("ready\n") && child.waitForReadyRead(30000))
                out += child.readAllStandardOutput();
            QVERIFY2(out.contains("ready\n"), out.constData());

            QThread::msleep(rng.bounded(1, 120));
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished(10000));
            out += child.readAllStandardOutput();

            int lastSaved = count;
            for (const QByteArray& line : out.split('\n')) {
                if (line.startsWith("saved "))
                    lastSaved = line.mid(6).toInt();
            }
            roundsWithSaves += lastSaved > count ? 1 : 0;

            TStacje list(QStringLiteral("Ostatnio wybierane"), QStringLiteral("Domyślna stacja"));
            try {
                list.Load(path);
            } catch (const StationListError& e) {
                QFAIL(qPrintable(QStringLiteral("round %1: %2").arg(round).arg(e.message())));
            }
            QVERIFY2(list.Count() == lastSaved || list.Count() == lastSaved + 1,
                     qPrintable(QStringLiteral("round %1: %2 stations after the save of %3")
                                    .arg(round)
                                    .arg(list.Count())
                                    .arg(lastSaved)));
            const QString wrong = wrongStation(list);
            QVERIFY2(wrong.isEmpty(), qPrintable(wrong));
            count = list.Count();

            const QStringList stray = strayFiles(path);
            for (const QString& name : stray)
                QVERIFY2(AtomicFile::isTemporaryFileName(name, QStringLiteral("stacje.isr")),
                         qPrintable(
                             QStringLiteral("round %1: %2 beside the list").arg(round).arg(name)));
            QVERIFY2(
                stray.size() <= 1,
                qPrintable(QStringLiteral("round %1: earlier saves' temporary files stayed: %2")
                               .arg(round)
                               .arg(stray.join(u' '))));
            roundsWithLeftovers += stray.isEmpty() ? 0 : 1;
        }
        qInfo("%d of 40 kills came after at least one finished save; %d stations added; %d kills "
              "left a temporary file",
              roundsWithSaves, count - kBase, roundsWithLeftovers);
        QVERIFY(roundsWithSaves > 0);

        TStacje list(QStringLiteral("Ostatnio wybierane"), QStringLiteral("Domyślna stacja"));
        list.Load(path);
        list.Save(path);
        QCOMPARE(strayFiles(path), QStringList());
    }
};

QTEST_GUILESS_MAIN(TestStationListKill)
#include "test_station_list_kill.moc"
