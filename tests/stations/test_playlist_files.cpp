// Stations from playlists and into them: import through the audio library's parser (one
// station per entry, its title as the name, only web addresses), export of a group as M3U,
// and the rule that a group never takes the same address twice.
#include "StationTestSupport.h"
#include "stations/GroupAddition.h"
#include "stations/PlaylistExport.h"
#include "stations/PlaylistImport.h"
#include "stations/StationListError.h"
#include "stations/TStacje.h"

#include <QTemporaryDir>
#include <QTest>

using namespace kalvena;
using test::readBytes;
using test::writeBytes;

namespace {

const QString kRecent = QStringLiteral("Ostatnio wybierane");
const QString kDefault = QStringLiteral("Domyślna stacja");

QStringList shown(const QList<ImportedStation>& stations) {
    QStringList out;
    for (const ImportedStation& s : stations)
        out << s.name + QStringLiteral(" <") + s.address + u'>';
    return out;
}

QStringList shown(const QList<StationPtr>& stations) {
    QStringList out;
    for (const StationPtr& s : stations)
        out << s->Name() + QStringLiteral(" <") + s->DefUrl() + u'>';
    return out;
}

StationPtr make(const QString& name, const QString& address) {
    return std::make_shared<TStacja>(0, name, QStringLiteral("G"), address, QString());
}

} // namespace

class TestPlaylistFiles : public QObject {
    Q_OBJECT
private slots:
    void importReadsEachKindOfList_data() {
        QTest::addColumn<QString>("fileName");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QStringList>("stations");
        QTest::newRow("m3u with titles")
            << "radia.m3u"
            << QByteArray("#EXTM3U\n#EXTINF:-1,Radio Jeden\nhttp://a.example/1\n"
                          "#EXTINF:-1,Radio Dwa\nhttps://a.example/2\n")
            << QStringList{"Radio Jeden <http://a.example/1>", "Radio Dwa <https://a.example/2>"};
        QTest::newRow("m3u8 in UTF-8 with a byte order mark")
            << "radia.m3u8"
            << QByteArray("\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:-1,Łódź Zażółć\r\nhttp://a.example/1\r\n")
            << QStringList{"Łódź Zażółć <http://a.example/1>"};
        QTest::newRow("an old m3u in Windows-1250")
            << "stare.m3u" << QByteArray("#EXTINF:-1,Radio \xA3\xF3\x64\x9F\nhttp://a.example/1\n")
            << QStringList{"Radio Łódź <http://a.example/1>"};
        QTest::newRow("pls") << "radia.PLS"
                             << QByteArray("[playlist]\nFile1=http://a.example/1\nTitle1=Pierwsza\n"
                                           "File2=http://a.example/2\nNumberOfEntries=2\n")
                             << QStringList{"Pierwsza <http://a.example/1>",
                                            "a.example/2 <http://a.example/2>"};
        QTest::newRow("xspf")
            << "radia.xspf"
            << QByteArray("<?xml version=\"1.0\"?><playlist xmlns=\"http://xspf.org/ns/0/\">"
                          "<trackList><track><location>http://a.example/1</location><title>"
                          "Jazz &amp; Blues</title></track></trackList></playlist>")
            << QStringList{"Jazz & Blues <http://a.example/1>"};
        QTest::newRow("no extension: told by the first bytes")
            << "lista" << QByteArray("[playlist]\nFile1=http://a.example/1\nTitle1=Bez\n")
            << QStringList{"Bez <http://a.example/1>"};
        QTest::newRow("local files, other schemes and relative entries are left out")
            << "mieszana.m3u"
            << QByteArray("#EXTINF:-1,Plik\n/home/ja/muzyka.mp3\n#EXTINF:-1,Plik2\n"
                          "file:///etc/passwd\n#EXTINF:-1,FTP\nftp://a.example/x\n#EXTINF:-1,"
                          "Względny\nstrumien.mp3\n#EXTINF:-1,Radio\nhttp://a.example/ok\n")
            << QStringList{"Radio <http://a.example/ok>"};
        QTest::newRow("markup and line breaks in a title stay plain text")
            << "dziwna.pls"
            << QByteArray("[playlist]\nFile1=http://a.example/1\nTitle1=<b>Gruba</b>\x1b[31m\n")
            << QStringList{"<b>Gruba</b> [31m <http://a.example/1>"};
    }
    void importReadsEachKindOfList() {
        QFETCH(QString, fileName);
        QFETCH(QByteArray, bytes);
        QFETCH(QStringList, stations);
        QCOMPARE(shown(PlaylistImport::parse(bytes, fileName)), stations);
        QTemporaryDir dir;
        const QString path = dir.filePath(fileName);
        QVERIFY(writeBytes(path, bytes));
        QCOMPARE(shown(PlaylistImport::readFile(path)), stations);
    }

    void importRefusesWhatIsNoPlaylistOfStations_data() {
        QTest::addColumn<QByteArray>("bytes"); // "<missing>": no file at all
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing") << QByteArray("<missing>") << "nie udało się go odczytać.";
        QTest::newRow("larger than any playlist")
            << QByteArray(PlaylistImport::kMaxFileBytes + 1, '#')
            << "jest zbyt duży jak na listę odtwarzania.";
        QTest::newRow("only local files") << QByteArray("/home/ja/a.mp3\n/home/ja/b.mp3\n")
                                          << "nie zawiera żadnego adresu stacji internetowej "
                                             "(http lub https).";
        QTest::newRow("binary noise") << QByteArray("\x00\xff\x13\x37\x00", 5)
                                      << "nie zawiera żadnego adresu stacji internetowej (http "
                                         "lub https).";
    }
    void importRefusesWhatIsNoPlaylistOfStations() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("moja lista.m3u"));
        if (bytes != "<missing>")
            QVERIFY(writeBytes(path, bytes));
        try {
            PlaylistImport::readFile(path);
            QFAIL("the file was taken");
        } catch (const StationListError& e) {
            QCOMPARE(e.message(),
                     QStringLiteral("Nie można zaimportować pliku „moja lista.m3u”: ") + reason);
        }
    }

    void exportWritesM3uThatImportReadsBack() {
        const QList<StationPtr> group{
            make(QStringLiteral("Radio Łódź"), QStringLiteral("http://a.example/1")),
            make(QStringLiteral("Dwa, z przecinkiem"), QStringLiteral("https://a.example/2?x=1")),
            make(QStringLiteral("Zła\nnazwa"), QStringLiteral("http://a.example/3")),
            make(QStringLiteral("Zły adres"), QStringLiteral("http://a.example/4\r\n#EXTINF")),
        };
        const QByteArray m3u = PlaylistExport::m3u(group);
        QCOMPARE(m3u, QByteArray("#EXTM3U\n#EXTINF:-1,Radio Łódź\nhttp://a.example/1\n"
                                 "#EXTINF:-1,Dwa, z przecinkiem\nhttps://a.example/2?x=1\n"
                                 "#EXTINF:-1,Zła nazwa\nhttp://a.example/3\n"));
        QTemporaryDir dir;
        const QString path = PlaylistExport::withExtension(dir.filePath(QStringLiteral("grupa")));
        QCOMPARE(path, dir.filePath(QStringLiteral("grupa.m3u")));
        PlaylistExport::writeFile(path, group);
        QCOMPARE(readBytes(path), m3u);
        QCOMPARE(shown(PlaylistImport::readFile(path)),
                 (QStringList{"Radio Łódź <http://a.example/1>",
                              "Dwa, z przecinkiem <https://a.example/2?x=1>",
                              "Zła nazwa <http://a.example/3>"}));
    }

    void exportKeepsAnM3uNameAndFailsWithAMessage() {
        QCOMPARE(PlaylistExport::withExtension(QStringLiteral("/a/B.M3U8")),
                 QStringLiteral("/a/B.M3U8"));
        QCOMPARE(PlaylistExport::withExtension(QStringLiteral("/a/b.txt")),
                 QStringLiteral("/a/b.txt.m3u"));
        QTemporaryDir dir;
        try {
            PlaylistExport::writeFile(dir.filePath(QStringLiteral("brak/folderu/g.m3u")),
                                      {make(QStringLiteral("R"), QStringLiteral("http://a/"))});
            QFAIL("written where there is no folder");
        } catch (const StationListError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Nie można zapisać pliku „g.m3u”")),
                     qPrintable(e.message()));
        }
    }

    void aGroupNeverTakesTheSameAddressTwice() {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("lista.isr"));
        TStacje list(kRecent, kDefault);
        list.CreateEmptyFile(file);
        list.Add(std::make_unique<TStacja>(0, QStringLiteral("Jazz"), QStringLiteral("Muzyka"),
                                           QStringLiteral("http://a.example/jazz"), QString(),
                                           QStringList{QStringLiteral("http://b.example/zapas")})
                     .get());
        const QList<TStacja> incoming{
            // its default address, in other letters: skipped
            TStacja(0, QStringLiteral("Jazz 2"), QStringLiteral("muzyka"),
                    QStringLiteral("HTTP://A.EXAMPLE/JAZZ"), QString()),
            // its alternate address: skipped
            TStacja(0, QStringLiteral("Zapas"), QStringLiteral("Muzyka"),
                    QStringLiteral("http://b.example/zapas"), QString()),
            TStacja(0, QStringLiteral("Nowa"), QStringLiteral("MUZYKA"),
                    QStringLiteral("http://a.example/nowa"), QString()),
            // twice in one batch: the second skipped
            TStacja(0, QStringLiteral("Nowa znowu"), QStringLiteral("Muzyka"),
                    QStringLiteral("http://a.example/nowa"), QString()),
            // another group may have it
            TStacja(0, QStringLiteral("Jazz w innej"), QStringLiteral("Inna"),
                    QStringLiteral("http://a.example/jazz"), QString()),
        };
        const GroupAddition::Result result = GroupAddition::add(list, incoming);
        QCOMPARE(result.added, 2);
        QCOMPARE(result.skipped, 3);
        QCOMPARE(list.GroupNames(), (QStringList{"Muzyka", "Inna"}));
        QCOMPARE(shown(list.StationsOfGroup(QStringLiteral("Muzyka"))),
                 (QStringList{"Jazz <http://a.example/jazz>", "Nowa <http://a.example/nowa>"}));
        QVERIFY(GroupAddition::hasAddress(list, QStringLiteral("muzyka"),
                                          QStringLiteral("http://B.example/zapas")));
        QVERIFY(!GroupAddition::hasAddress(list, QStringLiteral("Inna"),
                                           QStringLiteral("http://a.example/nowa")));
        // One save holds them all.
        TStacje reread(kRecent, kDefault);
        reread.Load(file);
        QCOMPARE(reread.Count(), 3);
        QCOMPARE(shown(reread.StationsOfGroup(QStringLiteral("Inna"))),
                 (QStringList{"Jazz w innej <http://a.example/jazz>"}));
    }

    void onlyOrdinaryGroupsTakeStationsByHand_data() {
        QTest::addColumn<QString>("group");
        QTest::addColumn<bool>("ordinary");
        QTest::newRow("a group") << "Rock" << true;
        QTest::newRow("the recent group, other letters") << "OSTATNIO wybierane" << false;
        QTest::newRow("the default station's group") << "Domyślna stacja" << false;
        QTest::newRow("blank") << "   " << false;
    }
    void onlyOrdinaryGroupsTakeStationsByHand() {
        QFETCH(QString, group);
        QFETCH(bool, ordinary);
        const TStacje list(kRecent, kDefault);
        QCOMPARE(GroupAddition::isOrdinaryGroup(list, group), ordinary);
    }
};

QTEST_GUILESS_MAIN(TestPlaylistFiles)
#include "test_playlist_files.moc"
