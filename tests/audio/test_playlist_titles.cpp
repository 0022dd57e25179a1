// The titles of playlist entries, index for index with the parser's addresses: the names an
// imported playlist gives its stations.
#include "audio/playlist/PlaylistParser.h"
#include "audio/playlist/PlaylistTitles.h"

#include <QTest>

using namespace kalvena::audio;

Q_DECLARE_METATYPE(PlaylistKind)

namespace {
QStringList toQt(const std::vector<std::string>& list) {
    QStringList out;
    for (const auto& s : list)
        out << QString::fromStdString(s);
    return out;
}
} // namespace

class TestPlaylistTitles : public QObject {
    Q_OBJECT
private slots:
    void titlesFollowTheEntries_data() {
        QTest::addColumn<PlaylistKind>("kind");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("titles");
        QTest::newRow("m3u: EXTINF before each entry")
            << PlaylistKind::M3u
            << QByteArray("#EXTM3U\n#EXTINF:-1,Radio Jeden\nhttp://a/1\n#EXTINF:-1,Dwa, z "
                          "przecinkiem\nhttp://a/2\n")
            << QStringList{"Radio Jeden", "Dwa, z przecinkiem"};
        QTest::newRow("m3u: an entry without EXTINF gets none, the title is not carried on")
            << PlaylistKind::M3u
            << QByteArray("#EXTINF:120,Pierwsza\nhttp://a/1\nhttp://a/2\n#EXTINF:-1\nhttp://a/3\n")
            << QStringList{"Pierwsza", "", ""};
        QTest::newRow("m3u: CRLF, BOM, other comments and blank lines between")
            << PlaylistKind::M3u
            << QByteArray("\xEF\xBB\xBF#EXTM3U\r\n#EXTINF:-1 tvg-id=\"x\",Łódź FM\r\n#EXTGRP:Pop"
                          "\r\n\r\nhttp://a/1\r\n")
            << QStringList{"Łódź FM"};
        QTest::newRow("pls: titles by number, in the order of the numbers")
            << PlaylistKind::Pls
            << QByteArray("[playlist]\nTitle2=Druga\nFile2=http://a/2\nFile1=http://a/1\n"
                          "Title1=Pierwsza\nNumberOfEntries=2\n")
            << QStringList{"Pierwsza", "Druga"};
        QTest::newRow("pls: an empty file entry is no entry, a missing title is empty")
            << PlaylistKind::Pls
            << QByteArray("[playlist]\nFile1=\nTitle1=Pusta\nFile2=http://a/2\nFile3=http://a/3\n"
                          "Title3=Trzecia\n")
            << QStringList{"", "Trzecia"};
        QTest::newRow("xspf: each track's own title, not the playlist's")
            << PlaylistKind::Xspf
            << QByteArray("<?xml version=\"1.0\"?><playlist><title>Moja lista</title><trackList>"
                          "<track><title>Jazz &amp; Blues</title><location>http://a/1</location>"
                          "</track><track><location>http://a/2</location></track>"
                          "<track><location> http://a/3 </location><title>Trzy</title></track>"
                          "</trackList></playlist>")
            << QStringList{"Jazz & Blues", "", "Trzy"};
        QTest::newRow("xspf: an empty location is no entry")
            << PlaylistKind::Xspf
            << QByteArray("<playlist><trackList><track><title>Nic</title><location></location>"
                          "</track><track><title>Coś</title><location>http://a/1</location>"
                          "</track></trackList></playlist>")
            << QStringList{"Coś"};
    }
    void titlesFollowTheEntries() {
        QFETCH(PlaylistKind, kind);
        QFETCH(QByteArray, text);
        QFETCH(QStringList, titles);
        const std::string_view view(text.constData(), std::size_t(text.size()));
        QCOMPARE(toQt(PlaylistTitles::titles(kind, view)), titles);
        // Index for index with the addresses, or the names would go to the wrong stations.
        QCOMPARE(PlaylistParser::entries(kind, view, "").size(), std::size_t(titles.size()));
    }

    void listsWithoutTitlesGiveNone() {
        QVERIFY(PlaylistTitles::titles(PlaylistKind::Asx, "<asx><entry><ref href=\"http://a/\"/>"
                                                          "</entry></asx>")
                    .empty());
        QVERIFY(PlaylistTitles::titles(PlaylistKind::None, "http://a/1\n").empty());
    }
};

QTEST_GUILESS_MAIN(TestPlaylistTitles)
#include "test_playlist_titles.moc"
