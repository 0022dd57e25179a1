#include "TestEnvironment.h"
#include "platform/RegistryStore.h"
#include "playback/RecordingFile.h"
#include "settings/TOpcje.h"
#include "settings/U_WspolneFunkcje.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>

using namespace kalvena;

namespace {
const QString kFullKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Velmoor\\Kalvena");

RegistryStore userStore() {
    return RegistryStore(RegistryStore::userFilePath());
}

void store(const QString& name, const RegValue& value) {
    userStore().setValue(kFullKey, name, value);
}

std::optional<RegValue> stored(const QString& name) {
    return userStore().value(kFullKey, name);
}
} // namespace

class TestSettings : public QObject {
    Q_OBJECT
private slots:
    void firstRunGivesEveryDefault() {
        test::TestEnvironment env;
        TOpcje o;
        o.Load();
        QCOMPARE(o.AutoPlay(), false);
        QCOMPARE(o.Volume(), 33);
        QCOMPARE(o.ShowTrayIcon(), true);
        QCOMPARE(o.MinimizeToTry(), true);
        QCOMPARE(o.CloseToTry(), false);
        QCOMPARE(o.AutoMinimize(), false);
        QCOMPARE(o.SaveFileTo(), env.documents());
        QCOMPARE(o.ShowList(), true);
        QCOMPARE(o.ShowWizualization(), true);
        QCOMPARE(o.X(), 100);
        QCOMPARE(o.Y(), 100);
        QCOMPARE(o.Height(), 655);
        QCOMPARE(o.DefStatLst(), QString());
        QCOMPARE(o.SortGroups(), false);
        QCOMPARE(o.ShowLastSelected(), true);
        QCOMPARE(o.LastSelectedCount(), 10);
        QCOMPARE(o.SortItem(), true);
        QCOMPARE(o.ExpandGroup(), false);
        QCOMPARE(o.ExpandLastSelectedGroup(), true);
        QCOMPARE(o.RunOnlyOnece(), true);
        QCOMPARE(o.BackColor(), 0xFFFFFF);
        // reading created the key, and nothing else
        QVERIFY(userStore().keyExists(kFullKey));
        QVERIFY(!stored(QStringLiteral("Volume")).has_value());
    }

    void objectBeforeLoadHoldsItsResetState() {
        test::TestEnvironment env;
        TOpcje o;
        QCOMPARE(o.Volume(), 0);
        QCOMPARE(o.X(), 0);
        QCOMPARE(o.ShowList(), true);
        QCOMPARE(o.ShowTrayIcon(), true);
        QCOMPARE(o.ShowLastSelected(), false);
        QCOMPARE(o.LastSelectedCount(), 1); // stored zero reads as one
        QCOMPARE(o.BackColor(), 0);
        QCOMPARE(o.SortItem(), true);
        QCOMPARE(o.LastStationUrl(), QString());
    }

    // What is needed before the window exists comes through the same table: its names and
    // defaults, and the first-run marks are left to their own calls.
    void valuesReadOnTheirOwnUseTheTable() {
        test::TestEnvironment env;
        QCOMPARE(TOpcje::StoredBool(TOpcje::Key::ShowTrayIcon), true);
        QCOMPARE(TOpcje::StoredBool(TOpcje::Key::AutoMinimize), false);
        QCOMPARE(TOpcje::StoredInt(TOpcje::Key::RunOnlyOnece), 1);
        QCOMPARE(TOpcje::StoredText(TOpcje::Key::Path), QString());
        RegWriteInt(HKEY_CURRENT_USER, kSettingsKey, QStringLiteral("RunOnlyOnece"), 100);
        RegWriteBool(HKEY_CURRENT_USER, kSettingsKey, QStringLiteral("AutoMinimize"), true);
        QCOMPARE(TOpcje::StoredInt(TOpcje::Key::RunOnlyOnece), 100);
        QCOMPARE(TOpcje::StoredBool(TOpcje::Key::RunOnlyOnece), false);
        QCOMPARE(TOpcje::StoredBool(TOpcje::Key::AutoMinimize), true);
        TOpcje::StoreText(TOpcje::Key::Path, QStringLiteral("/opt/kalvena"));
        TOpcje o;
        o.Load();
        o.Save();
        QCOMPARE(stored(QStringLiteral("Path")),
                 std::optional(RegValue::fromString(QStringLiteral("/opt/kalvena"))));
        QVERIFY(!stored(QStringLiteral("Version")).has_value()); // Save leaves the marks alone
    }

    void storedValuesAreReadAsTheirTypeAllows_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<RegValue>("value");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("expected");
        QTest::newRow("Volume 250 clamps")
            << "Volume" << RegValue::fromDword(250) << "Volume" << 100;
        QTest::newRow("Volume 300 keeps its low byte")
            << "Volume" << RegValue::fromDword(300) << "Volume" << 44;
        QTest::newRow("LastSelectedCount 0")
            << "LastSelectedCount" << RegValue::fromDword(0) << "LastSelectedCount" << 1;
        QTest::newRow("LastSelectedCount 101")
            << "LastSelectedCount" << RegValue::fromDword(101) << "LastSelectedCount" << 100;
        QTest::newRow("RunOnlyOnece 1")
            << "RunOnlyOnece" << RegValue::fromDword(1) << "RunOnlyOnece" << 1;
        QTest::newRow("RunOnlyOnece 100")
            << "RunOnlyOnece" << RegValue::fromDword(100) << "RunOnlyOnece" << 0;
        QTest::newRow("RunOnlyOnece 0")
            << "RunOnlyOnece" << RegValue::fromDword(0) << "RunOnlyOnece" << 0;
        QTest::newRow("RunOnlyOnece 2")
            << "RunOnlyOnece" << RegValue::fromDword(2) << "RunOnlyOnece" << 0;
        QTest::newRow("X stored as a string")
            << "X" << RegValue::fromString(QStringLiteral("250")) << "X" << 100;
        QTest::newRow("boolean stored as 7")
            << "AutoPlay" << RegValue::fromDword(7) << "AutoPlay" << 1;
        QTest::newRow("boolean of another type")
            << "ShowList" << RegValue{RegType::Other, 0, QStringLiteral("hex:00")} << "ShowList"
            << 1;
        QTest::newRow("negative Y") << "Y" << RegValue::fromDword(0xFFFFFFF6u) << "Y" << -10;
    }
    void storedValuesAreReadAsTheirTypeAllows() {
        QFETCH(QString, name);
        QFETCH(RegValue, value);
        QFETCH(QString, field);
        QFETCH(int, expected);
        test::TestEnvironment env;
        store(name, value);
        TOpcje o;
        o.Load();
        const QHash<QString, int> read = {
            {QStringLiteral("Volume"), o.Volume()},
            {QStringLiteral("LastSelectedCount"), o.LastSelectedCount()},
            {QStringLiteral("RunOnlyOnece"), int(o.RunOnlyOnece())},
            {QStringLiteral("X"), o.X()},
            {QStringLiteral("Y"), o.Y()},
            {QStringLiteral("AutoPlay"), int(o.AutoPlay())},
            {QStringLiteral("ShowList"), int(o.ShowList())},
        };
        QVERIFY(read.contains(field));
        QCOMPARE(read.value(field), expected);
    }

    void saveWritesEveryValueWithItsType() {
        test::TestEnvironment env;
        store(QStringLiteral("RunOnlyOnece"), RegValue::fromDword(2));
        store(QStringLiteral("Volume"), RegValue::fromDword(300));
        TOpcje o;
        o.Load();
        o.setDefStatLst(QStringLiteral("/tmp/moja lista.isr"));
        o.Save();
        QCOMPARE(stored(QStringLiteral("RunOnlyOnece")), std::optional(RegValue::fromDword(100)));
        QCOMPARE(stored(QStringLiteral("Volume")), std::optional(RegValue::fromDword(44)));
        QCOMPARE(stored(QStringLiteral("LastSelectedCount")),
                 std::optional(RegValue::fromDword(10)));
        QCOMPARE(stored(QStringLiteral("BackColor")), std::optional(RegValue::fromDword(0xFFFFFF)));
        QCOMPARE(stored(QStringLiteral("ShowTrayIcon")), std::optional(RegValue::fromDword(1)));
        QCOMPARE(stored(QStringLiteral("CloseToTry")), std::optional(RegValue::fromDword(0)));
        QCOMPARE(stored(QStringLiteral("DefStatLst")),
                 std::optional(RegValue::fromString(QStringLiteral("/tmp/moja lista.isr"))));
        QCOMPARE(stored(QStringLiteral("SaveFileTo")),
                 std::optional(RegValue::fromString(env.documents() + u'/')));

        o.setRunOnlyOnece(true);
        o.Save();
        QCOMPARE(stored(QStringLiteral("RunOnlyOnece")), std::optional(RegValue::fromDword(1)));

        TOpcje again;
        again.Load();
        QCOMPARE(again.DefStatLst(), QStringLiteral("/tmp/moja lista.isr"));
        QCOMPARE(again.Volume(), 44);
    }

    void setterClamps() {
        TOpcje o;
        o.setVolume(250);
        QCOMPARE(o.Volume(), 100);
        o.setVolume(-5);
        QCOMPARE(o.Volume(), 0);
        o.setLastSelectedCount(0);
        QCOMPARE(o.LastSelectedCount(), 1);
        o.setLastSelectedCount(500);
        QCOMPARE(o.LastSelectedCount(), 100);
    }

    // Each change is told once, with its key; a value set to what it is is no change.
    void everyChangeIsTold() {
        test::TestEnvironment env;
        store(QStringLiteral("SortItem"), RegValue::fromDword(0));   // its reset value is 1
        store(QStringLiteral("AutoPlay"), RegValue::fromDword(0));   // as reset
        store(QStringLiteral("Volume"), RegValue::fromDword(0x1FF)); // low byte 0xFF
        TOpcje o;
        QSignalSpy changed(&o, &TOpcje::changed);
        const auto keys = [&changed] {
            QList<TOpcje::Key> out;
            for (const QList<QVariant>& args : changed)
                out << args.first().value<TOpcje::Key>();
            changed.clear();
            return out;
        };
        o.Load();
        const QList<TOpcje::Key> loaded = keys();
        QVERIFY(loaded.contains(TOpcje::Key::SortItem));
        QVERIFY(loaded.contains(TOpcje::Key::Volume));
        QVERIFY(!loaded.contains(TOpcje::Key::AutoPlay));
        o.Load();
        QCOMPARE(keys(), QList<TOpcje::Key>());

        o.setLastSelectedCount(1);
        keys();
        o.setShowList(!o.ShowList());
        o.setShowList(o.ShowList());
        o.setLastStationName(QStringLiteral("Łódź"));
        o.setVolume(250);          // clamped to 100: a change
        o.setVolume(100);          // the same
        o.setLastSelectedCount(0); // clamped to 1, the value it had
        QCOMPARE(keys(), (QList<TOpcje::Key>{TOpcje::Key::ShowList, TOpcje::Key::LastStationName,
                                             TOpcje::Key::Volume}));
    }

    void saveFolderFallsBackWhenTheFolderIsGone() {
        test::TestEnvironment env;
        const QString music = env.home() + QStringLiteral("/Muzyka");
        QVERIFY(QDir().mkpath(music));
        TOpcje o;
        o.Load();
        o.setSaveFileTo(music);
        QCOMPARE(o.SaveFolder(), music + u'/');
        QVERIFY(QDir(music).removeRecursively());
        QCOMPARE(o.SaveFolder(), env.documents() + u'/');
        o.Save();
        QCOMPARE(stored(QStringLiteral("SaveFileTo")),
                 std::optional(RegValue::fromString(env.documents() + u'/')));
    }

    void recordingFileNameUsesTwoDigitFields() {
        const QString folder = QDir::tempPath() + u'/';
        const auto early =
            RecordingFile::startingAt(folder, QDateTime(QDate(2013, 3, 1), QTime(9, 5, 3)));
        QCOMPARE(early.name(), QStringLiteral("Nagranie z Kalvena (01.03.2013 09.05.03).mp3"));
        QCOMPARE(early.path(), folder + early.name());
        const auto late =
            RecordingFile::startingAt(folder, QDateTime(QDate(2012, 2, 11), QTime(18, 22, 5)));
        QCOMPARE(late.name(), QStringLiteral("Nagranie z Kalvena (11.02.2012 18.22.05).mp3"));
    }

    void stationListPathFallsBackBesideTheProgram() {
        test::TestEnvironment env;
        TOpcje o;
        o.setDefStatLst(env.home() + QStringLiteral("/nie ma.isr"));
        QVERIFY(o.StationListPath().endsWith(QStringLiteral("/stacje.isr")));
        QCOMPARE(o.StationListName(), QStringLiteral("stacje"));

        const QString mine = env.home() + QStringLiteral("/moje.stacje.isr");
        QFile f(mine);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        o.setDefStatLst(mine);
        QCOMPARE(o.StationListPath(), mine);
        QCOMPARE(o.StationListName(), QStringLiteral("moje.stacje"));
    }

    void registryFunctionsKeepTypes() {
        test::TestEnvironment env;
        const QString key = QStringLiteral("Software\\Velmoor\\Kalvena");
        store(QStringLiteral("S"), RegValue::fromString(QStringLiteral("5")));
        QCOMPARE(RegReadInt(HKEY_CURRENT_USER, key, QStringLiteral("S"), 17), 17);
        store(QStringLiteral("D"), RegValue::fromDword(7));
        QCOMPARE(RegReadBool(HKEY_CURRENT_USER, key, QStringLiteral("D"), false), true);
        QCOMPARE(RegReadString(HKEY_CURRENT_USER, key, QStringLiteral("D"), QStringLiteral("x")),
                 QStringLiteral("x"));

        RegWriteBool(HKEY_CURRENT_USER, key, QStringLiteral("B"), false);
        QCOMPARE(stored(QStringLiteral("B")), std::optional(RegValue::fromDword(0)));
        QCOMPARE(RegReadBool(HKEY_CURRENT_USER, key, QStringLiteral("B"), true), false);
        RegWriteInt(HKEY_CURRENT_USER, key, QStringLiteral("I"), -2);
        QCOMPARE(RegReadInt(HKEY_CURRENT_USER, key, QStringLiteral("I"), 0), -2);
        RegWriteString(HKEY_CURRENT_USER, key, QStringLiteral("T"), QStringLiteral("Łódź \"x\""));
        QCOMPARE(RegReadString(HKEY_CURRENT_USER, key, QStringLiteral("T"), QString()),
                 QStringLiteral("Łódź \"x\""));
    }

    void readingFromAMissingKeyCreatesIt() {
        test::TestEnvironment env;
        const QString key = QStringLiteral("Software\\Velmoor\\Inny");
        QCOMPARE(RegReadString(HKEY_CURRENT_USER, key, QStringLiteral("V"), QStringLiteral("d")),
                 QStringLiteral("d"));
        const RegistryData data = userStore().load();
        const RegKey* created = data.findKey(QStringLiteral("HKEY_CURRENT_USER\\") + key);
        QVERIFY(created);
        QVERIFY(created->entries.isEmpty());
    }

    // Each copy saves a place and height of its own, all three the same number; a reader of
    // the file must never see the place of one save with the height of another, during the
    // saves or after them.
    void twoCopiesSavingAtOnceNeverMixTheirWindowPlaces() {
        test::TestEnvironment env;
        const QString saver = qEnvironmentVariable("SETTINGS_SAVER");
        QVERIFY2(QFile::exists(saver), "SETTINGS_SAVER names no program");
        QProcess a, b;
        for (QProcess* p : {&a, &b})
            p->setProcessEnvironment(env.processEnvironment());
        a.start(saver, {QStringLiteral("1000"), QStringLiteral("150")});
        b.start(saver, {QStringLiteral("5000"), QStringLiteral("150")});
        QVERIFY(a.waitForStarted() && b.waitForStarted());

        int seen = 0;
        QStringList mixed;
        const auto look = [&] {
            const RegistryData data = userStore().load();
            const auto x = data.value(kFullKey, QStringLiteral("X"));
            const auto y = data.value(kFullKey, QStringLiteral("Y"));
            const auto height = data.value(kFullKey, QStringLiteral("Height"));
            if (!x || !y || !height)
                return;
            ++seen;
            if (x->dword != y->dword || y->dword != height->dword)
                mixed << QStringLiteral("X=%1 Y=%2 Height=%3")
                             .arg(x->dword)
                             .arg(y->dword)
                             .arg(height->dword);
        };
        while (a.state() != QProcess::NotRunning || b.state() != QProcess::NotRunning) {
            look();
            a.waitForFinished(1);
            b.waitForFinished(1);
        }
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);
        look();
        QVERIFY2(mixed.isEmpty(), qPrintable(mixed.mid(0, 5).join(QStringLiteral("; "))));
        qInfo("%d looks at the file while two copies saved", seen);
        QVERIFY(seen > 1);
        TOpcje last;
        last.Load();
        QVERIFY(last.X() == 1149 || last.X() == 5149);
    }

    void readsSurviveADamagedStore() {
        test::TestEnvironment env;
        QDir().mkpath(QFileInfo(env.registryFile()).absolutePath());
        QFile f(env.registryFile());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(1000, '\xFF'));
        f.close();
        TOpcje o;
        o.Load();
        QCOMPARE(o.Volume(), 33);
        QCOMPARE(o.X(), 100);
    }

    void versionTextHasFourNumbers() {
        QCOMPARE(FormatFileVersion(2, 1, 0, 15), QStringLiteral("2.1.0.15"));
        QCOMPARE(FileVersionText(), QStringLiteral(KALVENA_VERSION_TEXT));
        QCOMPARE(FileVersionText().split(u'.').size(), 4);
    }

    void foldersFollowTheEnvironment() {
        test::TestEnvironment env;
        QCOMPARE(GetSpecialFolder(CSIDL_PERSONAL), env.documents());
        QCOMPARE(GetSpecialFolder(99), QString());
        QVERIFY(GetTempFolder().endsWith(u'/'));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "test_settings.moc"
