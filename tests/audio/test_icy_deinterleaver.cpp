// ICY metadata taken out of a body however the reads split it.
#include "audio/icy/IcyDeinterleaver.h"

#include <QTest>

using kalvena::audio::IcyDeinterleaver;
using kalvena::audio::IcyText;

namespace {
std::string audioBlock(std::size_t size, char seed) {
    std::string block;
    for (std::size_t i = 0; i < size; ++i)
        block += static_cast<char>(seed + static_cast<char>(i % 23));
    return block;
}

std::string metaBlock(const std::string& text, std::size_t padTo16 = 0) {
    const std::size_t length = padTo16 ? padTo16 : (text.size() + 15) / 16;
    std::string block(1, static_cast<char>(length));
    block += text;
    block.resize(1 + length * 16, '\0');
    return block;
}
} // namespace

class TestIcyDeinterleaver : public QObject {
    Q_OBJECT
private slots:
    void splitsAnywhere_data() {
        QTest::addColumn<int>("chunk");
        for (int chunk : {1, 2, 3, 15, 16, 17, 100, 4081, 1 << 20})
            QTest::addRow("reads of %d bytes", chunk) << chunk;
    }

    // Each text with the audio sent before it. Blocks: a title, zero length, the maximum length, a
    // title padded with zeros after its text, one whose text fills the block without any zero byte.
    void splitsAnywhere() {
        QFETCH(int, chunk);
        const std::size_t interval = 1000;
        const std::string longest = "StreamTitle='" + std::string(255 * 16 - 15, 'L') + "';";
        QCOMPARE(longest.size(), IcyDeinterleaver::kMaxBlock);
        const std::vector<std::string> metas = {"StreamTitle='Artist - Song';StreamUrl='';", "",
                                                longest, "StreamTitle='';",
                                                "StreamTitle='Sixteen';"};
        std::string body, expectedAudio;
        std::vector<IcyText> expectedMeta;
        for (std::size_t i = 0; i < metas.size(); ++i) {
            const std::string audio = audioBlock(interval, static_cast<char>('a' + i));
            body += audio;
            expectedAudio += audio;
            body += metaBlock(metas[i]);
            if (!metas[i].empty())
                expectedMeta.push_back({metas[i], (i + 1) * interval});
        }
        body += audioBlock(interval / 2, 'z'); // the stream stops mid-interval
        expectedAudio += audioBlock(interval / 2, 'z');

        IcyDeinterleaver icy(interval);
        std::string audio;
        std::vector<IcyText> meta;
        for (std::size_t at = 0; at < body.size(); at += static_cast<std::size_t>(chunk))
            icy.feed(std::string_view(body).substr(at, static_cast<std::size_t>(chunk)), audio,
                     meta);
        QCOMPARE(audio.size(), expectedAudio.size());
        QVERIFY(audio == expectedAudio);
        QVERIFY(meta == expectedMeta);
    }

    void textEndsAtFirstZeroByte() {
        IcyDeinterleaver icy(4);
        std::string audio;
        std::vector<IcyText> meta;
        const std::string body = "abcd" + metaBlock(std::string("Title\0junk", 10), 1) + "efgh";
        icy.feed(body, audio, meta);
        QCOMPARE(audio, std::string("abcdefgh"));
        QCOMPARE(meta.size(), std::size_t{1});
        QCOMPARE(meta[0].text, std::string("Title"));
        QCOMPARE(meta[0].audioBytesBefore, std::uint64_t{4});
    }

    void noIntervalPassesThrough() {
        IcyDeinterleaver icy(0);
        std::string audio;
        std::vector<IcyText> meta;
        const std::string body("\x01StreamTitle='x';\0\0", 20);
        icy.feed(body, audio, meta);
        QCOMPARE(audio, body);
        QVERIFY(meta.empty());
    }
};

QTEST_APPLESS_MAIN(TestIcyDeinterleaver)
#include "test_icy_deinterleaver.moc"
