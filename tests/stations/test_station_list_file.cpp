#include "StationTestSupport.h"
#include "stations/IsrReader.h"
#include "stations/StationListError.h"
#include "stations/TStacje.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace kalvena;
using namespace kalvena::test;

namespace {

const QString kRecent = QStringLiteral("Ostatnio wybierane");
const QString kDefault = QStringLiteral("Domyślna stacja");

QString loadError(TStacje& list, const QString& path) {
    try {
        list.Load(path);
    } catch (const StationListError& e) {
        return e.message();
    }
    return QString();
}

// The whole container as text: ordinary groups with their stations, recent, default.
QString contents(const TStacje& list) {
    QStringList parts;
    for (const QString& group : list.GroupNames()) {
        QStringList stations;
        for (const StationPtr& s : list.StationsOfGroup(group))
            stations.append(describe(s) + u'(' + s->Program() + u')');
        parts.append(group + u'{' + stations.join(QStringLiteral("; ")) + u'}');
    }
    QStringList recent;
    for (const StationPtr& s : list.Recent())
        recent.append(describe(s));
    parts.append(QStringLiteral("recent{") + recent.join(QStringLiteral("; ")) + u'}');
    parts.append(QStringLiteral("default:") + describe(list.DefaultStation()));
    return parts.join(QStringLiteral(" | "));
}

struct Folder {
    QTemporaryDir dir;
    QString path = dir.path() + QStringLiteral("/stacje.isr");

    QString copyOf(const QString& fixtureName) const {
        QFile::remove(path);
        return QFile::copy(fixture(fixtureName), path) ? path : QString();
    }
};

} // namespace

class TestStationListFile : public QObject {
    Q_OBJECT
private slots:
    // Capitals, indentation, dropped stations, a doubled group and both reserved names:
    // loaded, then saved in the fixed shape, the "Domyślna stacja" group included.
    void awkwardFileLoadsAndSavesInTheFixedShape() {
        Folder f;
        TStacje list(kRecent, kDefault);
        list.setRecentMax(10);
        list.Load(f.copyOf("awkward.isr"));
        QCOMPARE(list.GroupNames(), QStringList({"Rock", kDefault}));
        QCOMPARE(list.EditableGroupNames(), QStringList({"Rock"}));
        QCOMPARE(names(list.StationsOfGroup("ROCK")), QStringList({"Rock One", "Rock Two"}));
        QCOMPARE(describe(list.StationsOfGroup("rock").first()),
                 QStringLiteral("Rock/Rock One<http://rock.example/one>"
                                "[http://rock.example/one-backup, http://rock.example/one]"));
        QCOMPARE(names(list.Recent()), QStringList({"Trójka", "Jazz FM"}));
        QCOMPARE(list.Recent().first()->Group(), QStringLiteral("OSTATNIO WYBIERANE"));
        QCOMPARE(describe(list.DefaultStation()),
                 kDefault + "/Trójka<http://radio.example/trojka>[http://radio.example/trojka]");

        list.Save(f.path);
        QCOMPARE(readBytes(f.path), readBytes(fixture("awkward.saved.isr")));

        // Reloaded, the doubled group is one group under its first spelling, and the recent
        // group carries the program's spelling of its name.
        QString expected = contents(list);
        expected.replace("rock/Rock Two", "Rock/Rock Two").replace("OSTATNIO WYBIERANE", kRecent);
        TStacje reloaded(kRecent, kDefault);
        reloaded.setRecentMax(10);
        reloaded.Load(f.path);
        QCOMPARE(contents(reloaded), expected);
    }

    void saveAndLoadGiveTheSameList() {
        Folder f;
        TStacje list(kRecent, kDefault);
        list.setRecentMax(10);
        list.CreateEmptyFile(f.path);
        const QList<TStacja> stations = {
            {0, "Radio Łódź", "Łódzkie", "http://łódź/1", "http://łódź/ramówka", {"http://2"}},
            {0, "Jazz", "Muzyka", "http://j", "", {}},
            {0, "", "", "http://noname", "", {}},
            {0, "R&B <24h>", "Muzyka", "", "", {"http://first", "http://second"}},
            {0, "Łódź bis", "ŁÓDZKIE", "http://b", "", {"HTTP://B", "http://c"}},
        };
        for (const TStacja& s : stations)
            list.Add(&s);
        list.AddToRecent(list.Stations()[1].get());
        list.AddToRecent(list.Stations()[0].get());

        TStacje reloaded(kRecent, kDefault);
        reloaded.setRecentMax(10);
        reloaded.Load(f.path);
        QCOMPARE(contents(reloaded),
                 QStringLiteral(
                     "Łódzkie{Łódzkie/Radio Łódź<http://łódź/1>[http://2, http://łódź/1]"
                     "(http://łódź/ramówka); Łódzkie/Łódź bis<http://b>[HTTP://B, http://c]()} | "
                     "Muzyka{Muzyka/Jazz<http://j>[http://j](); Muzyka/R&B <24h><http://first>"
                     "[http://first, http://second]()} | "
                     "Pozostałe{Pozostałe/(bez nazwy)<http://noname>[http://noname]()} | "
                     "recent{Ostatnio wybierane/Radio Łódź<http://łódź/1>[http://łódź/1]; "
                     "Ostatnio wybierane/Jazz<http://j>[http://j]} | "
                     "default:Domyślna stacja/Radio Łódź<http://łódź/1>[http://łódź/1]"));
    }

    void recentGroupThroughTheFile() {
        Folder f;
        TStacje list(kRecent, kDefault);
        list.setRecentMax(3);
        list.CreateEmptyFile(f.path);
        for (const char* name : {"A", "B", "C", "D", "E"}) {
            TStacja s(0, name, "G", QStringLiteral("http://") + QString(name).toLower(), "",
                      {"http://alt"});
            list.AddToRecent(&s);
        }
        QCOMPARE(list.Recent().size(), 5);

        TStacje reloaded(kRecent, kDefault);
        reloaded.setRecentMax(10);
        reloaded.Load(f.path);
        QCOMPARE(contents(reloaded),
                 QStringLiteral("recent{Ostatnio wybierane/E<http://e>[http://e]; "
                                "Ostatnio wybierane/D<http://d>[http://d]; "
                                "Ostatnio wybierane/C<http://c>[http://c]} | "
                                "default:Domyślna stacja/E<http://e>[http://e]"));

        // After ClearRecent the default station is still written ...
        reloaded.ClearRecent();
        QVERIFY(readBytes(f.path).contains("<default name=\"E\">"));
        QVERIFY(!readBytes(f.path).contains("Ostatnio wybierane"));

        // ... and a file without one gets the first recent station as its default, until
        // both are gone.
        QVERIFY(writeBytes(f.path, "<list><group description=\"Ostatnio wybierane\"><station "
                                   "def_url=\"http://x\" name=\"X\"/></group></list>"));
        reloaded.Load(f.path);
        QVERIFY(!reloaded.DefaultStation());
        TStacja s(0, "S", "G", "http://s", "");
        reloaded.Add(&s);
        QVERIFY(readBytes(f.path).contains("<default name=\"X\"><url>http://x</url></default>"));
        reloaded.ClearRecent();
        QVERIFY(!readBytes(f.path).contains("<default"));
    }

    void loadsFilesInOtherEncodings_data() {
        QTest::addColumn<QString>("file");
        QTest::newRow("windows-1250") << "polish-windows-1250.isr";
        QTest::newRow("iso-8859-2") << "polish-iso-8859-2.isr";
        QTest::newRow("UTF-8 with BOM") << "polish-utf8-bom.isr";
    }
    void loadsFilesInOtherEncodings() {
        QFETCH(QString, file);
        Folder f;
        TStacje list(kRecent, kDefault);
        list.Load(f.copyOf(file));
        QCOMPARE(list.GroupNames(), QStringList({"Łódzkie"}));
        QCOMPARE(list.Stations().first()->Name(), QStringLiteral("Radio Łódź - Zażółć gęślą jaźń"));
        // Written back in UTF-8 without a declaration, and still the same.
        list.Save(f.path);
        QVERIFY(!readBytes(f.path).startsWith("<?xml"));
        QVERIFY(readBytes(f.path).contains("Radio Łódź - Zażółć gęślą jaźń"));
    }

    // The old file is neither read nor needed: a missing or damaged file does not stop the
    // save, and the change survives the end of the program.
    void saveDoesNotDependOnTheOldFile_data() {
        QTest::addColumn<QByteArray>("replacement"); // empty: the file is deleted
        QTest::newRow("file deleted") << QByteArray();
        QTest::newRow("file damaged") << QByteArray("<list><group descr");
    }
    void saveDoesNotDependOnTheOldFile() {
        QFETCH(QByteArray, replacement);
        Folder f;
        TStacje list(kRecent, kDefault);
        list.Load(f.copyOf("awkward.isr"));
        QVERIFY(QFile::remove(f.path));
        if (!replacement.isEmpty())
            QVERIFY(writeBytes(f.path, replacement));
        TStacja s(0, "New", "Rock", "http://new", "");
        list.Add(&s);

        TStacje reloaded(kRecent, kDefault);
        reloaded.Load(f.path);
        QCOMPARE(names(reloaded.StationsOfGroup("Rock")),
                 QStringList({"Rock One", "Rock Two", "New"}));
    }

    void aRefusedFileIsKeptAsideBeforeItIsReplaced() {
        Folder f;
        const QByteArray damaged = readBytes(fixture("awkward.isr")).left(700);
        QVERIFY(writeBytes(f.path, damaged));
        TStacje list(kRecent, kDefault);
        QVERIFY(!loadError(list, f.path).isEmpty());
        TStacja s(0, "New", "G", "http://new", "");
        list.Add(&s);
        QCOMPARE(readBytes(f.path + ".damaged"), damaged);
        list.Add(&s);
        QCOMPARE(readBytes(f.path + ".damaged"), damaged); // only the refused version

        TStacje reloaded(kRecent, kDefault);
        reloaded.Load(f.path);
        QCOMPARE(names(reloaded.Stations()), QStringList({"New", "New"}));
    }

    void loadFailuresNameTheFile_data() {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QByteArray() << "plik nie istnieje";
        QTest::newRow("damaged") << QByteArray("<list><group>") << "urwany";
        QTest::newRow("entity bomb") << readBytes(fixture("entity-bomb.isr")) << "encji";
        QTest::newRow("binary junk")
            << QByteArray("\x89PNG\r\n\x1a\n\0\0", 10) << "nie jest poprawnym dokumentem XML";
        QTest::newRow("a group name of 10 MB")
            << "<list><group description=\"" + QByteArray(10 * 1024 * 1024, 'x') + "\"/></list>"
            << "nazwa grupy ma więcej niż 500 znaków (wiersz 1, kolumna";
    }
    void loadFailuresNameTheFile() {
        QFETCH(QByteArray, contents);
        QFETCH(QString, reason);
        Folder f;
        if (!contents.isEmpty())
            QVERIFY(writeBytes(f.path, contents));
        TStacje list(kRecent, kDefault);
        const QString message = loadError(list, f.path);
        QVERIFY2(message.startsWith("Nie można wczytać listy stacji z pliku \"" + f.path + "\": "),
                 qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
        // Bound to the file all the same, and empty.
        QCOMPARE(list.FileName(), f.path);
        QCOMPARE(list.Count(), 0);
    }

    void aFailedReloadKeepsTheList() {
        Folder f;
        TStacje list(kRecent, kDefault);
        list.Load(f.copyOf("awkward.isr"));
        QVERIFY(writeBytes(f.path, "junk"));
        QVERIFY(!loadError(list, f.path).isEmpty());
        QCOMPARE(list.Count(), 3);
    }

    void saveIntoAVanishedFolderReportsAndKeepsTheChange() {
        QTemporaryDir dir;
        const QString path = dir.path() + "/sub/stacje.isr";
        TStacje list(kRecent, kDefault);
        QVERIFY(QDir().mkpath(dir.path() + "/sub"));
        list.CreateEmptyFile(path);
        QVERIFY(QDir(dir.path() + "/sub").removeRecursively());
        TStacja s(0, "A", "G", "http://a", "");
        try {
            list.Add(&s);
            QFAIL("the save did not fail");
        } catch (const StationListError& e) {
            QVERIFY2(e.message().startsWith("Nie można zapisać listy stacji do pliku \"" + path),
                     qPrintable(e.message()));
        }
        QCOMPARE(list.Count(), 1);

        TStacje unbound(kRecent, kDefault);
        QVERIFY_THROWS_EXCEPTION(StationListError, unbound.Add(&s));
        QCOMPARE(unbound.Count(), 1);
    }

    // A save that runs out of room (a file-size limit on a real process stands in for a
    // full disk) reports it and leaves the old file byte for byte, with no stray files.
    void aFullDiskLeavesTheOldFileWhole_data() {
        QTest::addColumn<QString>("room");
        QTest::addColumn<QString>("nameLength");
        QTest::newRow("a large list") << "65536"
                                      << "1048576";
        // Small enough to sit in Qt's write buffer until the commit.
        QTest::newRow("a small list") << "1000"
                                      << "4000";
    }
    void aFullDiskLeavesTheOldFileWhole() {
        QFETCH(QString, room);
        QFETCH(QString, nameLength);
        Folder f;
        f.copyOf("awkward.isr");
        const QByteArray before = readBytes(f.path);
        const QString program = qEnvironmentVariable("ISR_SAVER");
        QVERIFY2(QFile::exists(program), "ISR_SAVER names no program");
        QProcess saver;
        saver.start(program, {"fill", f.path, room, nameLength});
        QVERIFY(saver.waitForFinished(60000));
        const QString output = QString::fromUtf8(saver.readAllStandardOutput());
        QCOMPARE(saver.exitCode(), 3);
        QVERIFY2(output.startsWith("Nie można zapisać listy stacji do pliku"), qPrintable(output));
        QVERIFY2(output.contains("brakuje miejsca na dysku"), qPrintable(output));
        QCOMPARE(readBytes(f.path), before);
        QCOMPARE(QDir(f.dir.path()).entryList(QDir::Files), QStringList({"stacje.isr"}));
    }

    void createEmptyFile() {
        Folder f;
        TStacje list(kRecent, kDefault);
        list.Load(f.copyOf("awkward.isr"));
        list.CreateEmptyFile(f.path + ".new");
        QCOMPARE(readBytes(f.path + ".new"), QByteArray("<list/>"));
        QCOMPARE(list.FileName(), f.path + ".new");
        QCOMPARE(list.Count(), 0);
        QVERIFY(!list.StartStation());

        list.CreateEmptyFile(f.path); // replaces a full list
        QCOMPARE(readBytes(f.path), QByteArray("<list/>"));
        QVERIFY_THROWS_EXCEPTION(StationListError, list.CreateEmptyFile(QString()));
    }
};

QTEST_GUILESS_MAIN(TestStationListFile)
#include "test_station_list_file.moc"
