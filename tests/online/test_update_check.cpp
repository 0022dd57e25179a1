// The update file: versions, the INI look-up, what each key does to the state, and the
// download into a private folder that leaves nothing behind.
#include "LocalHttpServer.h"
#include "TestEnvironment.h"
#include "online/IniFile.h"
#include "online/OnlineServices.h"
#include "online/UpdateInfo.h"
#include "online/VersionNumber.h"
#include "online/WebAddresses.h"
#include "settings/U_WspolneFunkcje.h"

#include <QDirIterator>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace kalvena;

namespace {

// The home page handed to UpdateInfo. Every row of readVersionInfoFillsOrKeepsEachValue except
// "everything" expects it back.
const QString kHome = QStringLiteral("https://home.example/");

// Always writes to dane.ini in dir, so a second call replaces the first file. The path is returned
// whether or not the write happened.
QString writeTemp(const QTemporaryDir& dir, const QByteArray& bytes) {
    const QString path = dir.filePath(QStringLiteral("dane.ini"));
    QFile f(path);
    if (f.open(QIODevice::WriteOnly))
        f.write(bytes);
    return path;
}

// Every file left under `root`, folders not counted.
QStringList filesUnder(const QString& root) {
    QStringList found;
    // Hidden files are included and subfolders are searched. Folders themselves are not listed, so
    // empty folders still give an empty list.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        found << it.next();
    return found;
}

} // namespace

class TestUpdateCheck : public QObject {
    Q_OBJECT
private slots:
    void versionsCompareMajorFirst_data() {
        QTest::addColumn<QString>("offered");
        QTest::addColumn<QString>("own");
        QTest::addColumn<bool>("newer");
        QTest::newRow("equal") << "1.0.0.1"
                               << "1.0.0.1" << false;
        QTest::newRow("newer major") << "2.0.0.0"
                                     << "1.5.3.7" << true;
        QTest::newRow("newer build") << "1.0.0.2"
                                     << "1.0.0.1" << true;
        QTest::newRow("older") << "1.0.0.0"
                               << "1.0.0.1" << false;
        QTest::newRow("older major, larger minor") << "1.9.0.0"
                                                   << "2.0.0.5" << false;
        QTest::newRow("older release, larger build") << "1.2.0.9"
                                                     << "1.2.1.0" << false;
        // Compared as numbers: 10 > 9 in the third part, although "10" sorts before "9" as text.
        QTest::newRow("numbers, not text") << "1.1.10.0"
                                           << "1.1.9.0" << true;
        // Offered versions without exactly four parts count as not newer, even though 1 > 0 in the
        // first part.
        QTest::newRow("two parts") << "1.0"
                                   << "0.0.0.1" << false;
        QTest::newRow("five parts") << "1.0.0.0.1"
                                    << "0.0.0.1" << false;
        // An offered version that cannot be read as four plain numbers counts as not newer: a
        // letter, an empty part, a sign, a part too large, or an empty string.
        QTest::newRow("a letter") << "1.0.0.x"
                                  << "0.0.0.1" << false;
        QTest::newRow("empty part") << "2..0.0"
                                    << "1.0.0.0" << false;
        QTest::newRow("sign") << "+2.0.0.0"
                              << "1.0.0.0" << false;
        QTest::newRow("too large") << "99999999999.0.0.0"
                                   << "1.0.0.0" << false;
        QTest::newRow("empty") << ""
                               << "1.0.0.0" << false;
        QTest::newRow("own unreadable") << "2.0.0.0"
                                        << "dev" << false;
    }
    void versionsCompareMajorFirst() {
        QFETCH(QString, offered);
        QFETCH(QString, own);
        QFETCH(bool, newer);
        QCOMPARE(IsNewerVersion(offered, own), newer);
    }

    void iniLookupIgnoresCaseAndTrims_data() {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value"); // "<none>": the key is not found
        // Contains a comment line, CRLF line ends, spaces around key and value, a quoted value, a
        // repeated url key, and a line without '='.
        const QByteArray basic = "; comment\r\n[DANE]\r\nosHomePage = http://a.example/ \r\n"
                                 "[Kalvena]\r\nVERSION=2.0.0.0\r\nurl=\"http://b.example/x\"\r\n"
                                 "url=http://second.example/\r\nno equals sign\r\n";
        QTest::newRow("section and key in other case") << basic << "dane"
                                                       << "OSHomePage"
                                                       << "http://a.example/";
        QTest::newRow("key in capitals") << basic << "kalvena"
                                         << "version"
                                         << "2.0.0.0";
        QTest::newRow("quotes dropped, first key wins") << basic << "Kalvena"
                                                        << "url"
                                                        << "http://b.example/x";
        // A key is found only in its own section, not in another one.
        QTest::newRow("key in another section") << basic << "dane"
                                                << "version"
                                                << "<none>";
        QTest::newRow("line without equals sign") << basic << "Kalvena"
                                                  << "no equals sign"
                                                  << "<none>";
        QTest::newRow("missing section") << basic << "inne"
                                         << "url"
                                         << "<none>";
        // The three encoding rows all expect the same decoded text, so the byte encoding is
        // detected from the content.
        QTest::newRow("UTF-8 with mark")
            << QByteArray("\xEF\xBB\xBF[Kalvena]\nnew=Nowość: żółw\n") << "kalvena"
            << "new"
            << "Nowość: żółw";
        QTest::newRow("Windows-1250")
            << QByteArray("[Kalvena]\nnew=Nowo\x9c\xe6: \xbf\xf3\xb3w\n") << "Kalvena"
            << "NEW"
            << "Nowość: żółw";
        QTest::newRow("UTF-16 with mark")
            << QByteArray("\xFF\xFE[\0k\0]\0\n\0a\0=\0\x7c\x01\0", 17) << "K"
            << "A"
            << "ż";
        QTest::newRow("binary junk") << QByteArray("\x00\x01\x02[\xff", 5) << "x"
                                     << "y"
                                     << "<none>";
    }
    void iniLookupIgnoresCaseAndTrims() {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const IniFile ini = IniFile::parse(file);
        // hasKey must agree with value(): true exactly when the lookup does not fall back to the
        // default.
        QCOMPARE(ini.hasKey(section, key), value != u"<none>");
        QCOMPARE(ini.value(section, key, QStringLiteral("<none>")), value);
    }

    // Each read starts from the state an earlier file left, so that "unchanged" shows.
    void readVersionInfoFillsOrKeepsEachValue_data() {
        // An empty earlier file means no earlier read was made.
        QTest::addColumn<QByteArray>("earlier");
        QTest::addColumn<QByteArray>("file"); // null: no file was downloaded
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("whatsNew");
        QTest::addColumn<QString>("homePage");
        QTest::addColumn<QString>("cvFile");
        const QByteArray earlier = "[dane]\nOSHomePage=http://old.example/\nCV_File=http://old/cv\n"
                                   "[Kalvena]\nversion=3.0.0.0\nurl=http://old/setup\nnew=stare\n";
        QTest::newRow("everything") << QByteArray()
                                    << QByteArray("[dane]\nOSHomePage=http://h.example/\n"
                                                  "CV_File=http://h.example/cv.pdf\n[Kalvena]\n"
                                                  "version=2.1.0.0\nurl=http://h/setup\nnew=Nowe\n")
                                    << "2.1.0.0"
                                    << "http://h/setup"
                                    << "Nowe"
                                    << "http://h.example/"
                                    << "http://h.example/cv.pdf";
        QTest::newRow("start version stays without a version key")
            << QByteArray() << QByteArray("[Kalvena]\nurl=http://h/setup\n") << "1.0.0.0"
            << "http://h/setup"
            << "" << kHome << "";
        // Version, address and note keep the earlier values. The home page falls back to kHome and
        // the CV file to empty, so those two are not kept.
        QTest::newRow("missing keys keep the earlier values")
            << earlier << QByteArray("[dane]\n[Kalvena]\n") << "3.0.0.0"
            << "http://old/setup"
            << "stare" << kHome << "";
        // Without a [Kalvena] section, the address and note are emptied but the version stays.
        // CV_File still comes from [dane].
        QTest::newRow("no Kalvena section empties address and note, keeps the version")
            << earlier << QByteArray("[dane]\nCV_File=http://n/cv\n") << "3.0.0.0"
            << ""
            << "" << kHome << "http://n/cv";
        QTest::newRow("no file gives the defaults") << earlier << QByteArray() << "3.0.0.0"
                                                    << ""
                                                    << "" << kHome << "";
        // Content that is not INI is treated like a missing file.
        QTest::newRow("not an INI file")
            << earlier << QByteArray("<html><body>404</body></html>") << "3.0.0.0"
            << ""
            << "" << kHome << "";
    }
    void readVersionInfoFillsOrKeepsEachValue() {
        QFETCH(QByteArray, earlier);
        QFETCH(QByteArray, file);
        QTemporaryDir dir;
        // A fresh UpdateInfo reports nothing fetched until the first read.
        UpdateInfo info(kHome);
        QVERIFY(!info.VersionFetched());
        if (!earlier.isEmpty())
            info.ReadVersionInfo(writeTemp(dir, earlier));
        // A null file means the path of dane.ini, which no write in this row left behind. Either
        // it was never written, or the earlier read already deleted it, as the check after the
        // read shows. So the read sees a missing file.
        const QString path =
            file.isNull() ? dir.filePath(QStringLiteral("dane.ini")) : writeTemp(dir, file);
        info.ReadVersionInfo(path);
        // A read counts as fetched even when the file was missing.
        QVERIFY(info.VersionFetched());
        // Each read deletes the file it was given.
        QVERIFY(!QFile::exists(path));
        QTEST(info.OfferedVersion(), "version");
        QTEST(info.UpdateDownloadUrl(), "url");
        QTEST(info.UpdateWhatsNew(), "whatsNew");
        QTEST(info.HomePage(), "homePage");
        QTEST(info.CvFile(), "cvFile");
    }

    void downloadLeavesNothingBehind_data() {
        QTest::addColumn<int>("status");
        // The fault is stored as an int and cast back to LocalHttpServer::Fault when serving.
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("version");
        const int none = int(test::LocalHttpServer::Fault::None);
        // Only the served row changes the version; every failing row keeps the starting 1.0.0.0.
        QTest::newRow("served") << 200 << none << "7.0.0.0";
        QTest::newRow("not found") << 404 << none << "1.0.0.0";
        QTest::newRow("cut halfway")
            << 200 << int(test::LocalHttpServer::Fault::CutHalfway) << "1.0.0.0";
        QTest::newRow("never answers")
            << 200 << int(test::LocalHttpServer::Fault::NeverAnswer) << "1.0.0.0";
    }
    void downloadLeavesNothingBehind() {
        QFETCH(int, status);
        QFETCH(int, fault);
        test::TestEnvironment env;
        QTemporaryDir tmp;
        // Points TMPDIR at tmp so the temporary files can be inspected there.
        qputenv("TMPDIR", tmp.path().toLocal8Bit());
        test::LocalHttpServer server;
        server.serve("/version.ini",
                     {status, "text/plain",
                      "[Kalvena]\r\nversion=7.0.0.0\r\nurl=http://127.0.0.1/setup.exe\r\n",
                      test::LocalHttpServer::Fault(fault)});
        // Writes the address the services download the update file from.
        RegWriteString(HKEY_CURRENT_USER, kAddressesKey, QStringLiteral("UpdateInfo"),
                       server.url("/version.ini"));
        {
            OnlineServices services;
            // Short timeouts, so that the cut and never-answering rows also end within the
            // 10-second wait.
            services.setTimeoutMs(1000, 1000);
            QSignalSpy downloaded(&services, &OnlineServices::updateFileDownloaded);
            QSignalSpy read(&services, &OnlineServices::versionInfoRead);
            services.DownloadVersionInfo();
            // updateFileDownloaded must arrive in every row, failing downloads included.
            QVERIFY(downloaded.wait(10000));
            QCOMPARE(read.count(), 0); // the report reads, not the download
            services.ReadVersionInfo();
            // ReadVersionInfo emits versionInfoRead before it returns.
            QCOMPARE(read.count(), 1);
            QTEST(services.Update().OfferedVersion(), "version");
            QVERIFY(services.Update().VersionFetched());
            // No file is left in tmp after reading, whether the download succeeded or not.
            QCOMPARE(filesUnder(tmp.path()), QStringList());
        }
        QCOMPARE(QDir(tmp.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList()); // the private folder went with the services
        // Clears TMPDIR so later tests use the usual folder.
        qunsetenv("TMPDIR");
    }

    // The About window asking while the timed check's download runs must not start a
    // second download (which would cut the first) and must not read the file away from
    // the timed check's report.
    void aboutAndTimedCheckShareOneDownload() {
        test::TestEnvironment env;
        test::LocalHttpServer server;
        server.serve("/version.ini", {200, "text/plain", "[Kalvena]\nversion=7.0.0.0\n"});
        RegWriteString(HKEY_CURRENT_USER, kAddressesKey, QStringLiteral("UpdateInfo"),
                       server.url("/version.ini"));
        OnlineServices services;
        QSignalSpy downloaded(&services, &OnlineServices::updateFileDownloaded);
        QSignalSpy read(&services, &OnlineServices::versionInfoRead);
        services.DownloadVersionInfo();
        // Asked while the download runs, FetchVersionInfo joins it: one request, and no read of
        // its own.
        services.FetchVersionInfo();
        QVERIFY(downloaded.wait(10000));
        QCOMPARE(read.count(), 0);
        services.ReadVersionInfo();
        QCOMPARE(services.Update().OfferedVersion(), QStringLiteral("7.0.0.0"));
        QCOMPARE(server.requestCount("/version.ini"), 1);

        services.FetchVersionInfo(); // the About window's own check reads by itself
        // This time FetchVersionInfo emits versionInfoRead itself. updateFileDownloaded stays at
        // 1, so this download does not emit it, and the server sees a second request.
        QVERIFY(read.wait(10000));
        QCOMPARE(downloaded.count(), 1);
        QCOMPARE(server.requestCount("/version.ini"), 2);
    }
};

// Creates the application object and runs the private slots in order.
QTEST_MAIN(TestUpdateCheck)
#include "test_update_check.moc"
