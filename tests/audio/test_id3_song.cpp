#include "audio/tags/Id3Song.h"

#include <QTest>
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

using namespace kalvena::audio;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes syncsafe(std::size_t n) {
    return {std::uint8_t(n >> 21 & 0x7f), std::uint8_t(n >> 14 & 0x7f), std::uint8_t(n >> 7 & 0x7f),
            std::uint8_t(n & 0x7f)};
}

Bytes plain(std::size_t n, int bytes) {
    Bytes out;
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(std::uint8_t(n >> (8 * i)));
    return out;
}

// One frame of the given version: its id, then its size in that version's form.
Bytes frame(int version, const std::string& id, const Bytes& body) {
    Bytes out(id.begin(), id.end());
    const Bytes size =
        version == 4 ? syncsafe(body.size()) : plain(body.size(), version == 2 ? 3 : 4);
    out.insert(out.end(), size.begin(), size.end());
    if (version > 2)
        out.insert(out.end(), {0, 0});
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

Bytes tag(int version, const std::vector<Bytes>& frames) {
    Bytes body;
    for (const Bytes& f : frames)
        body.insert(body.end(), f.begin(), f.end());
    Bytes out{'I', 'D', '3', std::uint8_t(version), 0, 0};
    const Bytes size = syncsafe(body.size());
    out.insert(out.end(), size.begin(), size.end());
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// A 2.3 tag as an unsynchronising writer sends it: a 00 after every FF, the flag set.
Bytes unsynchronised(const Bytes& t) {
    Bytes out(t.begin(), t.begin() + 10);
    out[5] |= 0x80;
    for (std::size_t i = 10; i < t.size(); ++i) {
        out.push_back(t[i]);
        if (t[i] == 0xff)
            out.push_back(0);
    }
    const Bytes size = syncsafe(out.size() - 10);
    std::copy(size.begin(), size.end(), out.begin() + 6);
    return out;
}

Bytes text(std::uint8_t encoding, const Bytes& bytes) {
    Bytes out{encoding};
    out.insert(out.end(), bytes.begin(), bytes.end());
    return out;
}

Bytes utf8(const char* s) {
    return Bytes(s, s + std::strlen(s));
}

} // namespace

class TestId3Song : public QObject {
    Q_OBJECT
private slots:
    // What stations send, in each of ID3's versions and text encodings, and what a broken or
    // foreign tag gives: never more than it holds.
    void songsAreRead_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("artist");
        const auto row = [](const char* name, const Bytes& b, bool found, const QString& title,
                            const QString& artist) {
            QTest::newRow(name) << QByteArray(reinterpret_cast<const char*>(b.data()),
                                              qsizetype(b.size()))
                                << found << title << artist;
        };
        row("2.4, UTF-8",
            tag(4, {frame(4, "TIT2", text(3, utf8("Zażółć"))),
                    frame(4, "TPE1", text(3, utf8("Łódź")))}),
            true, "Zażółć", "Łódź");
        // "Łą" little-endian with its byte order mark, a second value after the NUL.
        row("2.3, UTF-16 with BOM",
            tag(3, {frame(3, "TIT2", text(1, {0xff, 0xfe, 0x41, 0x01, 0x05, 0x01, 0, 0, 'x', 0}))}),
            true, "Łą", "");
        row("2.4, UTF-16BE, a surrogate pair",
            tag(4, {frame(4, "TIT2", text(2, {0xd8, 0x3c, 0xdf, 0xb5, 0x00, 'A'}))}), true,
            QString::fromUtf8("\xf0\x9f\x8e\xb5"
                              "A"),
            "");
        row("ISO-8859-1", tag(3, {frame(3, "TPE1", text(0, {'C', 'a', 'f', 0xe9}))}), true, "",
            "Café");
        row("2.2",
            tag(2,
                {frame(2, "TT2", text(0, utf8("Stary"))), frame(2, "TP1", text(0, utf8("Tag")))}),
            true, "Stary", "Tag");
        row("other frames only", tag(4, {frame(4, "TALB", text(3, utf8("Album")))}), false, "", "");
        Bytes cut = tag(4, {frame(4, "TIT2", text(3, utf8("Cały"))),
                            frame(4, "TPE1", text(3, utf8("Ucięty wykonawca")))});
        cut.resize(cut.size() - 5);
        row("cut short: the whole frames", cut, true, "Cały", "");
        Bytes lying = tag(4, {frame(4, "TIT2", text(3, utf8("Kłamie")))});
        lying[14] = 0x7f; // the frame claims far more than the tag holds
        row("a frame larger than the tag", lying, false, "", "");
        row("not ID3", utf8("StreamTitle='x';"), false, "", "");
        row("empty", {}, false, "", "");
        // Unsynchronised (2.3): FF 00 in the tag stands for FF.
        row("unsynchronised 2.3",
            unsynchronised(tag(3, {frame(3, "TIT2", text(0, {'A', 0xff, 'B'}))})), true,
            QString::fromUtf8("A\xc3\xbf"
                              "B"),
            "");
    }
    void songsAreRead() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, found);
        const auto song = Id3Song::parse(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                         std::size_t(bytes.size()));
        QCOMPARE(song.has_value(), found);
        if (!song)
            return;
        QTEST(QString::fromStdString(song->title), "title");
        QTEST(QString::fromStdString(song->artist), "artist");
    }

    // FFmpeg's transport stream demuxer hands timed ID3 without its first five bytes; a whole
    // tag is read as it is, and bytes that only look like a cut tag are none.
    void timedMetadataAsFfmpegHandsIt() {
        const Bytes whole = tag(4, {frame(4, "TIT2", text(3, utf8("Na żywo")))});
        const auto read = [](const Bytes& b) {
            return Id3Song::parseTimedMetadata(b.data(), b.size());
        };
        QVERIFY(read(whole));
        QCOMPARE(read(whole)->title, std::string("Na żywo"));
        const Bytes cut(whole.begin() + 5, whole.end());
        QVERIFY(read(cut));
        QCOMPARE(read(cut)->title, std::string("Na żywo"));
        Bytes wrongSize = cut;
        wrongSize.push_back(0);
        QVERIFY(!read(wrongSize));
        QVERIFY(!read(Bytes{0, 0, 0}));
    }

    void theSongReadsAsACommentList() {
        const Id3Song song{"Tytuł", "Wykonawca"};
        using namespace std::string_literals;
        QCOMPARE(song.commentList(), "TITLE=Tytuł\0ARTIST=Wykonawca\0\0"s);
        QCOMPARE((Id3Song{"", "Sam"}).commentList(), "ARTIST=Sam\0\0"s);
    }
};

QTEST_GUILESS_MAIN(TestId3Song)
#include "test_id3_song.moc"
