#include "platform/RegistryError.h"
#include "platform/RegistryStore.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>

using namespace kalvena;

namespace {
const QString kKey = QStringLiteral("HKEY_CURRENT_USER\\Software\\Velmoor\\Kalvena");

QByteArray junk(qsizetype size, quint32 seed) {
    QByteArray out(size, Qt::Uninitialized);
    QRandomGenerator rng(seed);
    for (char& c : out)
        c = char(rng.bounded(256));
    return out;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}
} // namespace

class TestRegistryStore : public QObject {
    Q_OBJECT
private slots:
    void missingFileReadsEmptyAndFirstWriteCreatesIt() {
        QTemporaryDir dir;
        RegistryStore store(dir.path() + QStringLiteral("/a/b/registry.reg"));
        QVERIFY(!store.value(kKey, QStringLiteral("X")).has_value());
        store.setValue(kKey, QStringLiteral("X"), RegValue::fromDword(5));
        QCOMPARE(RegistryStore(store.filePath()).value(kKey, QStringLiteral("X")),
                 std::optional(RegValue::fromDword(5)));
    }

    void damagedFilesReadAsEmptyAndAreKeptAside_data() {
        QTest::addColumn<QByteArray>("contents");
        const QByteArray valid = "Windows Registry Editor Version 5.00\n\n[" + kKey.toUtf8() +
                                 "]\n\"Volume\"=dword:00000021\n";
        QTest::newRow("truncated in the header") << valid.left(12);
        QTest::newRow("binary junk") << junk(4096, 1);
        QTest::newRow("10 MB of junk") << junk(10 * 1024 * 1024, 2);
        QTest::newRow("10 MB behind a valid header") << valid + junk(10 * 1024 * 1024, 3);
    }
    void damagedFilesReadAsEmptyAndAreKeptAside() {
        QFETCH(QByteArray, contents);
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/registry.reg");
        writeFile(path, contents);
        RegistryStore store(path);
        QVERIFY(!store.value(kKey, QStringLiteral("Volume")).has_value());

        store.setValue(kKey, QStringLiteral("Volume"), RegValue::fromDword(7));
        QCOMPARE(store.value(kKey, QStringLiteral("Volume")),
                 std::optional(RegValue::fromDword(7)));
        QFile aside(path + QStringLiteral(".damaged"));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), contents);
    }

    void aTruncatedValueLineLosesOnlyThatValue() {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/registry.reg");
        writeFile(path, "Windows Registry Editor Version 5.00\n\n[" + kKey.toUtf8() +
                            "]\n\"X\"=dword:00000064\n\"DefStatLst\"=\"/home/ala/sta");
        RegistryStore store(path);
        QCOMPARE(store.value(kKey, QStringLiteral("X")), std::optional(RegValue::fromDword(100)));
        QVERIFY(!store.value(kKey, QStringLiteral("DefStatLst")).has_value());
    }

    void unchangedWriteLeavesTheFileAlone() {
        QTemporaryDir dir;
        RegistryStore store(dir.path() + QStringLiteral("/registry.reg"));
        store.setValue(kKey, QStringLiteral("X"), RegValue::fromDword(1));
        const QDateTime before = QFileInfo(store.filePath()).lastModified();
        QTest::qWait(20);
        store.setValue(kKey, QStringLiteral("X"), RegValue::fromDword(1));
        store.ensureKey(kKey);
        QCOMPARE(QFileInfo(store.filePath()).lastModified(), before);
    }

    void unwritableLocationThrowsOurError() {
        QTemporaryDir dir;
        writeFile(dir.path() + QStringLiteral("/blocker"), "a file where a folder should be");
        RegistryStore store(dir.path() + QStringLiteral("/blocker/registry.reg"));
        QVERIFY_THROWS_EXCEPTION(RegistryError,
                                 store.setValue(kKey, QStringLiteral("X"), RegValue::fromDword(1)));
    }

    // The file is parsed once for any number of reads while it stays the same, and a change
    // by anyone (another copy's rename, an edit in place) is seen at the next read.
    void anUnchangedFileIsParsedOnceAndChangesAreSeen() {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/registry.reg");
        RegistryStore(path).setValue(kKey, QStringLiteral("X"), RegValue::fromDword(1));
        RegistryStore store(path);
        for (int i = 0; i < 100; ++i)
            QCOMPARE(store.value(kKey, QStringLiteral("X")), std::optional(RegValue::fromDword(1)));
        QVERIFY(store.keyExists(kKey));
        QCOMPARE(store.parseCount(), quint64(1));

        QProcess writer;
        writer.start(qEnvironmentVariable("REGISTRY_WRITER"),
                     {path, QStringLiteral("A"), QStringLiteral("3")});
        QVERIFY(writer.waitForFinished(60000) && writer.exitCode() == 0);
        QCOMPARE(store.value(kKey, QStringLiteral("A2")), std::optional(RegValue::fromDword(2)));
        QCOMPARE(store.value(kKey, QStringLiteral("X")), std::optional(RegValue::fromDword(1)));
        QCOMPARE(store.parseCount(), quint64(2));

        // In place, as an editor that overwrites the file does: the same inode.
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("Windows Registry Editor Version 5.00\n\n[" + kKey.toUtf8() +
                   "]\n\"X\"=dword:00000007\n");
        file.close();
        QCOMPARE(store.value(kKey, QStringLiteral("X")), std::optional(RegValue::fromDword(7)));
        QVERIFY(!store.value(kKey, QStringLiteral("A2")).has_value());

        QVERIFY(QFile::remove(path));
        QVERIFY(!store.keyExists(kKey));
        store.setValue(kKey, QStringLiteral("Y"), RegValue::fromDword(8));
        QCOMPARE(RegistryStore(path).load(), store.load());
    }

    // A store that lives on, as the program's does, writes on top of what other copies wrote
    // in the meantime, not on top of what it read before.
    void aLongLivedStoreKeepsOtherCopiesValues() {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/registry.reg");
        const QString writer = qEnvironmentVariable("REGISTRY_WRITER");
        constexpr int kCount = 100;
        RegistryStore store(path);
        QProcess a, b;
        a.start(writer, {path, QStringLiteral("A"), QString::number(kCount)});
        b.start(writer, {path, QStringLiteral("B"), QString::number(kCount)});
        for (int i = 0; i < kCount; ++i)
            store.setValue(kKey, QStringLiteral("T%1").arg(i), RegValue::fromDword(i));
        QVERIFY(a.waitForFinished(120000) && b.waitForFinished(120000));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);
        for (const RegistryData& data : {store.load(), RegistryStore(path).load()}) {
            for (int i = 0; i < kCount; ++i) {
                for (const QString& prefix :
                     {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("T")})
                    QCOMPARE(data.value(kKey, prefix + QString::number(i)),
                             std::optional(RegValue::fromDword(i)));
            }
        }
    }

    // A line too long to be a setting reads as missing and the rest of the file as usual;
    // the next write keeps the file as it was aside, so nothing in it is lost.
    void overLongLinesReadAsMissingAndTheFileIsKeptAside_data() {
        QTest::addColumn<QByteArray>("longLine");
        QTest::newRow("a 3 MB text")
            << "\"DefStatLst\"=\"" + QByteArray(3 * 1024 * 1024, 'x') + "\"\n";
        QTest::newRow("a 3 MB key") << "[" + kKey.toUtf8() + "\\" +
                                           QByteArray(3 * 1024 * 1024, 'k') +
                                           "]\n\"DefStatLst\"=\"/tmp/a.isr\"\n";
    }
    void overLongLinesReadAsMissingAndTheFileIsKeptAside() {
        QFETCH(QByteArray, longLine);
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/registry.reg");
        const QByteArray contents = "Windows Registry Editor Version 5.00\n\n[" + kKey.toUtf8() +
                                    "]\n\"X\"=dword:00000064\n" + longLine + "[" + kKey.toUtf8() +
                                    "]\n\"Y\"=dword:00000032\n";
        writeFile(path, contents);
        RegistryStore store(path);
        QCOMPARE(store.value(kKey, QStringLiteral("X")), std::optional(RegValue::fromDword(100)));
        QCOMPARE(store.value(kKey, QStringLiteral("Y")), std::optional(RegValue::fromDword(50)));
        QVERIFY(!store.value(kKey, QStringLiteral("DefStatLst")).has_value());

        store.setValue(kKey, QStringLiteral("Volume"), RegValue::fromDword(7));
        QFile aside(path + QStringLiteral(".damaged"));
        QVERIFY(aside.open(QIODevice::ReadOnly));
        QCOMPARE(aside.readAll(), contents);
        aside.close();
        const RegistryData now = RegistryStore(path).load();
        QCOMPARE(now.value(kKey, QStringLiteral("X")), std::optional(RegValue::fromDword(100)));
        QCOMPARE(now.value(kKey, QStringLiteral("Y")), std::optional(RegValue::fromDword(50)));
        QCOMPARE(now.value(kKey, QStringLiteral("Volume")), std::optional(RegValue::fromDword(7)));
        QVERIFY(QFileInfo(path).size() < 4096);

        // What is left is whole: the next write keeps nothing aside.
        QVERIFY(aside.remove());
        store.setValue(kKey, QStringLiteral("Volume"), RegValue::fromDword(8));
        QVERIFY(!aside.exists());
    }

    void concurrentWritersKeepEachOthersValues() {
        QTemporaryDir dir;
        const QString path = dir.path() + QStringLiteral("/registry.reg");
        const QString writer = qEnvironmentVariable("REGISTRY_WRITER");
        QVERIFY(QFile::exists(writer));
        constexpr int kCount = 150;
        QProcess a, b;
        a.start(writer, {path, QStringLiteral("A"), QString::number(kCount)});
        b.start(writer, {path, QStringLiteral("B"), QString::number(kCount)});
        QVERIFY(a.waitForFinished(120000) && b.waitForFinished(120000));
        QCOMPARE(a.exitCode(), 0);
        QCOMPARE(b.exitCode(), 0);
        const RegistryData data = RegistryStore(path).load();
        for (int i = 0; i < kCount; ++i) {
            QCOMPARE(data.value(kKey, QStringLiteral("A%1").arg(i)),
                     std::optional(RegValue::fromDword(i)));
            QCOMPARE(data.value(kKey, QStringLiteral("B%1").arg(i)),
                     std::optional(RegValue::fromDword(i)));
        }
    }
};

QTEST_GUILESS_MAIN(TestRegistryStore)
#include "test_registry_store.moc"
