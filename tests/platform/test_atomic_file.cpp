#include "platform/AtomicFile.h"
#include "platform/FileLock.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <sys/stat.h>

using namespace kalvena;

namespace {

bool writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readBytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(unreadable)");
}

mode_t modeOf(const QString& path) {
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

} // namespace

class TestAtomicFile : public QObject {
    Q_OBJECT
private slots:
    void temporaryNamesAreToldExactly_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("target");
        QTest::addColumn<bool>("temporary");
        QTest::newRow("ours") << "stacje.isr.kalvena-tmp.Ab12Cd"
                              << "stacje.isr" << true;
        QTest::newRow("ours, a name with glob characters") << "lista [1]*.isr.kalvena-tmp.zz00ZZ"
                                                           << "lista [1]*.isr" << true;
        QTest::newRow("five letters") << "stacje.isr.kalvena-tmp.Ab12C"
                                      << "stacje.isr" << false;
        QTest::newRow("seven letters") << "stacje.isr.kalvena-tmp.Ab12Cde"
                                       << "stacje.isr" << false;
        QTest::newRow("a dash in the letters") << "stacje.isr.kalvena-tmp.Ab-2Cd"
                                               << "stacje.isr" << false;
        QTest::newRow("a Polish letter") << "stacje.isr.kalvena-tmp.Ąb12Cd"
                                         << "stacje.isr" << false;
        QTest::newRow("another file's") << "inne.isr.kalvena-tmp.Ab12Cd"
                                        << "stacje.isr" << false;
        QTest::newRow("a longer name ending alike") << "xstacje.isr.kalvena-tmp.Ab12Cd"
                                                    << "stacje.isr" << false;
        QTest::newRow("other letter case") << "Stacje.isr.kalvena-tmp.Ab12Cd"
                                           << "stacje.isr" << false;
        // Qt's own temporary names cannot be told from a user's copy named like this one.
        QTest::newRow("the user's backup") << "stacje.isr.backup"
                                           << "stacje.isr" << false;
        QTest::newRow("a damaged copy kept aside") << "stacje.isr.damaged"
                                                   << "stacje.isr" << false;
        QTest::newRow("the file itself") << "stacje.isr"
                                         << "stacje.isr" << false;
    }
    void temporaryNamesAreToldExactly() {
        QFETCH(QString, name);
        QFETCH(QString, target);
        QFETCH(bool, temporary);
        QCOMPARE(AtomicFile::isTemporaryFileName(name, target), temporary);
    }

    // A writer killed between creating its temporary file and the rename leaves the file;
    // the next write removes it, but not the file of a writer still at work, nor anything
    // that only looks like ours.
    void theNextWriteRemovesOnlyStaleTemporaryFiles() {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("stacje.isr"));
        QVERIFY(writeBytes(target, "old"));
        const QString stale = target + QStringLiteral(".kalvena-tmp.Stale1");
        QVERIFY(writeBytes(stale, QByteArray(4 * 1024 * 1024, 'x')));
        const QString live = target + QStringLiteral(".kalvena-tmp.Live01");
        FileLock liveWriter(live);
        QVERIFY(liveWriter.lock());
        const QStringList lookAlikes = {
            QStringLiteral("stacje.isr.backup"),
            QStringLiteral("stacje.isr.AbCdEf"),
            QStringLiteral("stacje.isr.kalvena-tmp.Short"),
            QStringLiteral("inne.isr.kalvena-tmp.Ab12Cd"),
            QStringLiteral("precious"),
        };
        for (const QString& name : lookAlikes)
            QVERIFY(writeBytes(dir.filePath(name), name.toUtf8()));
        const QString link = target + QStringLiteral(".kalvena-tmp.Link01");
        QVERIFY(QFile::link(dir.filePath(QStringLiteral("precious")), link));

        QString why;
        QVERIFY2(AtomicFile::write(target, "new", &why), qPrintable(why));

        QCOMPARE(readBytes(target), QByteArray("new"));
        QVERIFY(!QFile::exists(stale));
        QVERIFY(QFile::exists(live));
        QVERIFY(QFileInfo(link).isSymLink());
        for (const QString& name : lookAlikes)
            QCOMPARE(readBytes(dir.filePath(name)), name.toUtf8());
        QStringList expected = lookAlikes;
        expected << QStringLiteral("stacje.isr") << QFileInfo(live).fileName()
                 << QFileInfo(link).fileName();
        expected.sort();
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::System | QDir::Hidden, QDir::Name),
                 expected);

        liveWriter.unlock(); // the writer died
        QVERIFY(AtomicFile::write(target, "newer"));
        QVERIFY(!QFile::exists(live));
    }

    void aLinkedFileIsReplacedBehindItsLink() {
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("real")));
        const QString real = dir.filePath(QStringLiteral("real/stacje.isr"));
        const QString link = dir.filePath(QStringLiteral("stacje.isr"));
        QVERIFY(writeBytes(real, "old"));
        QVERIFY(QFile::link(real, link));
        QVERIFY(AtomicFile::write(link, "new"));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readBytes(real), QByteArray("new"));
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
                 QStringList{QStringLiteral("stacje.isr")});
    }

    void theNewFileKeepsTheOldPermissions() {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("registry.reg"));
        QVERIFY(writeBytes(target, "old"));
        QVERIFY(::chmod(QFile::encodeName(target).constData(), 0640) == 0);
        QVERIFY(AtomicFile::write(target, "new"));
        QCOMPARE(modeOf(target), mode_t(0640));

        const mode_t mask = ::umask(022);
        const QString fresh = dir.filePath(QStringLiteral("fresh"));
        const bool written = AtomicFile::write(fresh, "new");
        ::umask(mask);
        QVERIFY(written);
        QCOMPARE(modeOf(fresh), mode_t(0644));
    }

    void failuresNameTheirStepAndLeaveNothing_data() {
        QTest::addColumn<QString>("relativePath");
        QTest::addColumn<int>("failure");
        QTest::newRow("no such folder") << "missing/stacje.isr" << int(AtomicFile::Failure::Create);
        QTest::newRow("a folder in the file's place")
            << "folder" << int(AtomicFile::Failure::Replace);
    }
    void failuresNameTheirStepAndLeaveNothing() {
        QFETCH(QString, relativePath);
        QFETCH(int, failure);
        QTemporaryDir dir;
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder")));
        QString why;
        AtomicFile::Failure step = AtomicFile::Failure::None;
        QVERIFY(!AtomicFile::write(dir.filePath(relativePath), "new", &why, &step));
        QCOMPARE(int(step), failure);
        QVERIFY(!why.isEmpty());
        QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("folder")});
    }
};

QTEST_GUILESS_MAIN(TestAtomicFile)
#include "test_atomic_file.moc"
