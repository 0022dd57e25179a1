// Playlists as stations serve them: told apart by content type or first bytes, read leniently,
// entries resolved against the address the list finally came from.
#include "audio/playlist/HlsVariants.h"
#include "audio/playlist/PlaylistDetector.h"
#include "audio/playlist/PlaylistParser.h"
#include "audio/playlist/UrlResolver.h"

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
const QByteArray kBom = "\xEF\xBB\xBF";
} // namespace

class TestPlaylists : public QObject {
    Q_OBJECT
private slots:
    void detect_data() {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("firstBytes");
        QTest::addColumn<PlaylistKind>("kind");
        const QByteArray mp3("\xFF\xFB\x90\x64\x00\x00\x00\x00", 8);
        const QByteArray asf("\x30\x26\xB2\x75\x8E\x66\xCF\x11\xA6\xD9\x00\xAA", 12);
        QTest::newRow("pls by bytes")
            << QByteArray("text/plain") << QByteArray("[playlist]\r\n") << PlaylistKind::Pls;
        QTest::newRow("pls, BOM and case")
            << QByteArray() << kBom + "[Playlist]\nFile1=x" << PlaylistKind::Pls;
        QTest::newRow("m3u by bytes") << QByteArray("application/octet-stream")
                                      << QByteArray("#EXTM3U\n") << PlaylistKind::M3u;
        QTest::newRow("bare address list")
            << QByteArray("text/plain") << QByteArray("http://host/stream\n") << PlaylistKind::M3u;
        QTest::newRow("asx by bytes") << QByteArray("video/x-ms-asf")
                                      << QByteArray("  <ASX version=\"3.0\">") << PlaylistKind::Asx;
        QTest::newRow("old asx") << QByteArray() << QByteArray("[Reference]\r\nRef1=http://h/\r\n")
                                 << PlaylistKind::Asx;
        QTest::newRow("xspf after declaration")
            << QByteArray() << QByteArray("<?xml version=\"1.0\"?>\n<!-- c -->\n<playlist>")
            << PlaylistKind::Xspf;
        QTest::newRow("asx after declaration")
            << QByteArray() << QByteArray("<?xml version=\"1.0\"?><asx>") << PlaylistKind::Asx;
        QTest::newRow("m3u by type only") << QByteArray("audio/x-mpegurl; charset=utf-8")
                                          << QByteArray("stream.mp3\n") << PlaylistKind::M3u;
        QTest::newRow("pls by type only")
            << QByteArray("Audio/X-SCPLS") << QByteArray("File1=http://h/\n") << PlaylistKind::Pls;
        QTest::newRow("mp3 with mp3 type") << QByteArray("audio/mpeg") << mp3 << PlaylistKind::None;
        QTest::newRow("mp3 under a playlist type")
            << QByteArray("audio/x-mpegurl") << mp3 << PlaylistKind::None;
        QTest::newRow("asf file under the asf type")
            << QByteArray("video/x-ms-asf") << asf << PlaylistKind::None;
        QTest::newRow("html page")
            << QByteArray("text/html") << QByteArray("<html><body>") << PlaylistKind::None;
    }

    void detect() {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, firstBytes);
        QTEST(PlaylistDetector::detect(contentType.toStdString(), firstBytes.toStdString()),
              "kind");
    }

    void hlsToldApart_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<PlaylistKind>("kind");
        QTest::newRow("plain m3u")
            << QByteArray("#EXTM3U\n#EXTINF:-1,Radio\nhttp://h/s.mp3\n") << PlaylistKind::M3u;
        QTest::newRow("plain m3u listing an m3u8")
            << QByteArray("#EXTM3U\nhttp://h/live.m3u8\n") << PlaylistKind::M3u;
        QTest::newRow("media playlist")
            << QByteArray("#EXTM3U\r\n#EXT-X-VERSION:3\r\n#EXT-X-TARGETDURATION:10\r\n"
                          "#EXTINF:10,\r\nseg1.ts\r\n")
            << PlaylistKind::Hls;
        QTest::newRow("master playlist, lower case")
            << QByteArray("#extm3u\n#ext-x-stream-inf:BANDWIDTH=128000\nlow/index.m3u8\n")
            << PlaylistKind::Hls;
    }

    void hlsToldApart() {
        QFETCH(QByteArray, text);
        QTEST(PlaylistDetector::refine(PlaylistKind::M3u, text.toStdString()), "kind");
    }

    void webPagesToldFromStreams_data() {
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("firstBytes");
        QTest::addColumn<bool>("webPage");
        QTest::newRow("html page") << QByteArray("text/html; charset=utf-8")
                                   << QByteArray("\n  <!DOCTYPE html><html>") << true;
        QTest::newRow("html labelled as audio")
            << QByteArray("audio/mpeg") << QByteArray("\xef\xbb\xbf<HTML><HEAD>") << true;
        QTest::newRow("xhtml") << QByteArray("application/xhtml+xml")
                               << QByteArray("<?xml version=\"1.0\"?><html") << true;
        QTest::newRow("markup labelled as html")
            << QByteArray("text/html") << QByteArray("<p>Listen</p>") << true;
        // A misconfigured server that labels its stream as a page must still play.
        QTest::newRow("mp3 labelled as html")
            << QByteArray("text/html") << QByteArray("\xff\xfb\x90\x64\x00\x00") << false;
        QTest::newRow("id3 labelled as html")
            << QByteArray("text/html") << QByteArray("ID3\x04\x00\x00") << false;
        QTest::newRow("mp3") << QByteArray("audio/mpeg") << QByteArray("\xff\xfb\x90") << false;
        QTest::newRow("empty") << QByteArray("text/html") << QByteArray() << false;
    }

    void webPagesToldFromStreams() {
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, firstBytes);
        QTEST(PlaylistDetector::isWebPage(contentType.toStdString(), firstBytes.toStdString()),
              "webPage");
    }

    void entries_data() {
        QTest::addColumn<PlaylistKind>("kind");
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("base");
        QTest::addColumn<QStringList>("expected");
        const QString base = "http://radio.example/lists/station.pls";
        QTest::newRow("pls, CRLF, wrong count")
            << PlaylistKind::Pls
            << QByteArray("[playlist]\r\nNumberOfEntries=5\r\nFile1=http://a/1\r\nTitle1=One\r\n"
                          "File2=http://a/2\r\nLength2=-1\r\nVersion=2\r\n")
            << base << QStringList{"http://a/1", "http://a/2"};
        QTest::newRow("pls, BOM, case, no count, out of order")
            << PlaylistKind::Pls << kBom + "[PLAYLIST]\nfile2 = http://a/2\nFILE1=http://a/1\n"
            << base << QStringList{"http://a/1", "http://a/2"};
        QTest::newRow("pls, relative entries")
            << PlaylistKind::Pls << QByteArray("[playlist]\nFile1=live.mp3\nFile2=/root.mp3\n")
            << base
            << QStringList{"http://radio.example/lists/live.mp3", "http://radio.example/root.mp3"};
        QTest::newRow("m3u, extended, CRLF")
            << PlaylistKind::M3u
            << QByteArray("#EXTM3U\r\n#EXTINF:-1,Radio\r\nhttp://a/1\r\n\r\n#EXTINF:-1,Two\r\n"
                          "http://a/2\r\n")
            << base << QStringList{"http://a/1", "http://a/2"};
        QTest::newRow("m3u, bare, relative with dots")
            << PlaylistKind::M3u << QByteArray("../up.mp3\n  ./here.aac  \n") << base
            << QStringList{"http://radio.example/up.mp3", "http://radio.example/lists/here.aac"};
        QTest::newRow("asx, any case, entities, mms")
            << PlaylistKind::Asx
            << QByteArray("<ASX VERSION=\"3.0\"><TITLE>x</TITLE><Entry><Ref HREF = "
                          "\"http://a/1?x=1&amp;y=2\" /></Entry><entry><ref href='mms://a/2'/>"
                          "</entry><ENTRYREF HREF=\"nested.asx\"/></ASX>")
            << base
            << QStringList{"http://a/1?x=1&y=2", "http://a/2",
                           "http://radio.example/lists/nested.asx"};
        QTest::newRow("asx, old reference form")
            << PlaylistKind::Asx
            << QByteArray("[Reference]\r\nRef1=http://a/1?MSWMExt=.asf\r\n"
                          "Ref2=mms://a/2\r\n")
            << base << QStringList{"http://a/1?MSWMExt=.asf", "http://a/2"};
        QTest::newRow("xspf, declaration, relative")
            << PlaylistKind::Xspf
            << kBom + "<?xml version=\"1.0\" encoding=\"UTF-8\"?><playlist version=\"1\">"
                      "<trackList><track><title>A</title><location>http://a/1</location></track>"
                      "<track><Location> rel/2.ogg </Location></track></trackList></playlist>"
            << base << QStringList{"http://a/1", "http://radio.example/lists/rel/2.ogg"};
        QTest::newRow("nothing usable")
            << PlaylistKind::Pls << QByteArray("[playlist]\nTitle1=x\n") << base << QStringList{};
        // Addresses as browsers send them: what may not stand in one is percent-encoded.
        QTest::newRow("xspf, location with spaces")
            << PlaylistKind::Xspf
            << QByteArray("<playlist><trackList><track><location>http://a/my station/live "
                          "stream.mp3?name=Radio Jeden</location></track></trackList></playlist>")
            << base << QStringList{"http://a/my%20station/live%20stream.mp3?name=Radio%20Jeden"};
        QTest::newRow("pls, non-ASCII and quotes, encoded ones kept")
            << PlaylistKind::Pls
            << QByteArray("[playlist]\nFile1=http://a/Zaż\xc3\xb3\xc5\x82\xc4\x87/\"x\"<1>.mp3\n"
                          "File2=http://a/already%20encoded.mp3\n")
            << base
            << QStringList{"http://a/Za%C5%BC%C3%B3%C5%82%C4%87/%22x%22%3C1%3E.mp3",
                           "http://a/already%20encoded.mp3"};
        QTest::newRow("asx, href with a space")
            << PlaylistKind::Asx
            << QByteArray("<asx version=\"3.0\"><entry><ref href=\"http://a/live stream\"/>"
                          "</entry><entry><ref href=\"rel ative.mp3\"/></entry></asx>")
            << base
            << QStringList{"http://a/live%20stream", "http://radio.example/lists/rel%20ative.mp3"};
        QTest::newRow("xspf, xml:base of the playlist and of a track, relative to each other")
            << PlaylistKind::Xspf
            << QByteArray("<?xml version=\"1.0\"?><playlist version=\"1\" "
                          "xmlns=\"http://xspf.org/ns/0/\" xml:base=\"http://b/radio/\">"
                          "<trackList><track><location>one.mp3</location></track>"
                          "<track xml:base=\"../other/\"><location>two.mp3</location></track>"
                          "<track><location>/three.mp3</location></track>"
                          "<track><location>http://c/four.mp3</location></track>"
                          "</trackList></playlist>")
            << base
            << QStringList{"http://b/radio/one.mp3", "http://b/other/two.mp3", "http://b/three.mp3",
                           "http://c/four.mp3"};
        QTest::newRow("xspf, relative xml:base against the list's address, CDATA")
            << PlaylistKind::Xspf
            << QByteArray("<playlist xml:base=\"streams/\"><trackList><track>"
                          "<location><![CDATA[hi gh.aac]]></location></track><!-- "
                          "<track><location>commented.mp3</location></track> -->"
                          "</trackList></playlist>")
            << base << QStringList{"http://radio.example/lists/streams/hi%20gh.aac"};
        QTest::newRow("xspf, xml:base ends with its element")
            << PlaylistKind::Xspf
            << QByteArray("<playlist><trackList><track xml:base=\"http://b/x/\"><location>1.mp3"
                          "</location></track><track><location>2.mp3</location></track>"
                          "</trackList></playlist>")
            << base << QStringList{"http://b/x/1.mp3", "http://radio.example/lists/2.mp3"};
        QTest::newRow("asx, BASE element and xml:base")
            << PlaylistKind::Asx
            << QByteArray("<ASX VERSION=\"3.0\"><BASE HREF=\"http://b/asx/\"/><ENTRY><REF "
                          "HREF=\"one.asf\"/></ENTRY><ENTRY xml:base=\"http://c/\"><REF "
                          "HREF=\"two.asf\"/></ENTRY></ASX>")
            << base << QStringList{"http://b/asx/one.asf", "http://c/two.asf"};
    }

    void entries() {
        QFETCH(PlaylistKind, kind);
        QFETCH(QByteArray, text);
        QFETCH(QString, base);
        QTEST(toQt(PlaylistParser::entries(kind, text.toStdString(), base.toStdString())),
              "expected");
    }

    // The media playlists a master offers for its audio, best first: the highest bandwidth,
    // through its audio rendition when it has one.
    void hlsVariantsBestFirst_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("two variants, the lower listed first")
            << QByteArray("#EXTM3U\n#EXT-X-STREAM-INF:BANDWIDTH=64000,CODECS=\"mp4a.40.2\"\n"
                          "low/index.m3u8\n#EXT-X-STREAM-INF:BANDWIDTH=160000,"
                          "CODECS=\"mp4a.40.2\"\nhigh/index.m3u8\n")
            << QStringList{"http://radio.example/live/high/index.m3u8",
                           "http://radio.example/live/low/index.m3u8"};
        QTest::newRow("quoted commas, CRLF, average bandwidth ignored, absolute address")
            << QByteArray("#EXTM3U\r\n#EXT-X-VERSION:4\r\n#EXT-X-STREAM-INF:"
                          "CODECS=\"avc1.42e00a,mp4a.40.2\",BANDWIDTH=300000,"
                          "AVERAGE-BANDWIDTH=900000\r\nhttp://cdn.example/a.m3u8\r\n"
                          "#EXT-X-STREAM-INF:AVERAGE-BANDWIDTH=100000,BANDWIDTH=500000\r\n"
                          "b.m3u8\r\n")
            << QStringList{"http://radio.example/live/b.m3u8", "http://cdn.example/a.m3u8"};
        QTest::newRow("audio renditions: the default one, each once")
            << QByteArray("#EXTM3U\n#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\",NAME=\"en\","
                          "URI=\"audio/en.m3u8\"\n#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"aud\","
                          "NAME=\"pl\",DEFAULT=YES,URI=\"audio/pl.m3u8\"\n"
                          "#EXT-X-STREAM-INF:BANDWIDTH=2000000,AUDIO=\"aud\"\nvideo/hi.m3u8\n"
                          "#EXT-X-STREAM-INF:BANDWIDTH=800000,AUDIO=\"aud\"\nvideo/lo.m3u8\n")
            << QStringList{"http://radio.example/live/audio/pl.m3u8"};
        QTest::newRow("a rendition without its own playlist: the variant's")
            << QByteArray("#EXTM3U\n#EXT-X-MEDIA:TYPE=AUDIO,GROUP-ID=\"a\",NAME=\"main\","
                          "DEFAULT=YES\n#EXT-X-STREAM-INF:BANDWIDTH=96000,AUDIO=\"a\"\n"
                          "main.m3u8\n")
            << QStringList{"http://radio.example/live/main.m3u8"};
        QTest::newRow("media playlist") << QByteArray("#EXTM3U\n#EXT-X-TARGETDURATION:10\n"
                                                      "#EXTINF:10,\nseg1.ts\n")
                                        << QStringList{};
    }

    void hlsVariantsBestFirst() {
        QFETCH(QByteArray, text);
        QTEST(toQt(HlsVariants::audioPlaylists(text.toStdString(),
                                               "http://radio.example/live/master.m3u8")),
              "expected");
    }

    void resolve_data() {
        QTest::addColumn<QString>("base");
        QTest::addColumn<QString>("reference");
        QTest::addColumn<QString>("expected");
        const QString b = "http://a/b/c/d;p?q";
        // The normal examples of RFC 3986, section 5.4.1, and a few of ours.
        const QList<QPair<QString, QString>> cases = {
            {"g", "http://a/b/c/g"},      {"./g", "http://a/b/c/g"},
            {"g/", "http://a/b/c/g/"},    {"/g", "http://a/g"},
            {"//g", "http://g/"},         {"?y", "http://a/b/c/d;p?y"},
            {"g?y", "http://a/b/c/g?y"},  {"", "http://a/b/c/d;p?q"},
            {".", "http://a/b/c/"},       {"..", "http://a/b/"},
            {"../g", "http://a/b/g"},     {"../..", "http://a/"},
            {"../../../g", "http://a/g"}, {"https://x/y", "https://x/y"},
        };
        for (const auto& [reference, expected] : cases)
            QTest::addRow("%s", qPrintable(reference.isEmpty() ? "(empty)" : reference))
                << b << reference << expected;
        QTest::newRow("host without path") << "http://host:8000"
                                           << "live"
                                           << "http://host:8000/live";
    }

    void resolve() {
        QFETCH(QString, base);
        QFETCH(QString, reference);
        QTEST(QString::fromStdString(
                  UrlResolver::resolve(base.toStdString(), reference.toStdString())),
              "expected");
    }
};

QTEST_APPLESS_MAIN(TestPlaylists)
#include "test_playlists.moc"
