// The audio library against our fault server, playing into a null sink: formats, faults,
// playlists, tags, syncs, positions, freeing, volume and error numbers.
#include "AudioTestSupport.h"
#include "FixtureInfo.h"
#include "ToneMeter.h"

#include <QTest>
#include <atomic>
#include <future>

using namespace kalvena::audio;
using kalvena::test::CallbackLog;
using kalvena::test::FixtureInfo;
using kalvena::test::NullEngine;
using kalvena::test::tagList;
using kalvena::test::ToneMeter;

namespace {
constexpr auto kOpenBound = std::chrono::milliseconds(3000 + 3000); // time-out plus margin

struct Opened {
    StreamHandle handle = 0;
    AudioError error = AudioError::Ok;
};

// Opens on another thread and waits a bounded time, so that a hang fails instead of blocking.
std::optional<Opened> openBounded(AudioEngine& engine, const std::string& url,
                                  std::uint32_t flags = 0, DownloadProc proc = {},
                                  std::chrono::milliseconds bound = kOpenBound) {
    auto future = std::async(std::launch::async, [&engine, url, flags, proc] {
        Opened o;
        o.handle = engine.createUrl(url, flags, proc);
        o.error = AudioEngine::errorCode();
        return o;
    });
    if (future.wait_for(bound) != std::future_status::ready) {
        engine.free(); // aborts the open so that the future can be destroyed
        future.wait();
        return std::nullopt;
    }
    return future.get();
}
} // namespace

Q_DECLARE_METATYPE(AudioError)

class TestAudioEngine : public QObject {
    Q_OBJECT

    FixtureInfo faults_{QStringLiteral("faults")};
    std::unique_ptr<NullEngine> null_;
    AudioEngine& engine() { return *null_->engine; }
    std::string url(const QString& path) const {
        return (faults_.value(QStringLiteral("FAULT_URL")) + path).toStdString();
    }

    // Plays until a second of sound was captured; returns it.
    std::vector<float> playAndCapture(StreamHandle stream) {
        if (!engine().play(stream))
            return {};
        if (!QTest::qWaitFor([&] { return engine().isActive(stream) == ActiveState::Playing; },
                             10000))
            return {};
        const auto until = null_->sink->frames() + 44100 + 22050;
        if (!QTest::qWaitFor([&] { return null_->sink->frames() >= until; }, 10000))
            return {};
        return null_->sink->captured();
    }

private slots:
    void initTestCase() { QVERIFY2(faults_.isValid(), qPrintable(faults_.error())); }
    void init() {
        null_ = std::make_unique<NullEngine>();
        QVERIFY(null_->started);
    }
    void cleanup() { null_.reset(); }

    void formatsPlay_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<double>("tone");
        QTest::newRow("mp3") << "/media/tone1k.mp3" << 1000.0;
        QTest::newRow("mp3 under an ogg name") << "/misnamed/stream.ogg" << 1000.0;
        // Found only plausible by FFmpeg until 200 frames: opening must not wait for them.
        QTest::newRow("mp3 joined mid-frame, no burst") << "/midframe.mp3" << 1000.0;
        QTest::newRow("aac adts") << "/media/tone880.aac" << 880.0;
        QTest::newRow("ogg vorbis, chained") << "/media/chained.ogg" << 660.0;
        QTest::newRow("ogg opus") << "/media/tone700.opus" << 700.0;
        QTest::newRow("flac") << "/media/tone1500.flac" << 1500.0;
        QTest::newRow("wma in asf") << "/media/tone1200.wma" << 1200.0;
        QTest::newRow("hls") << "/media/hls/index.m3u8" << 500.0;
        // curl refuses the whole answer over one line; the lenient second try skips it.
        QTest::newRow("header line without a colon") << "/header-no-colon.mp3" << 1000.0;
    }

    void formatsPlay() {
        QFETCH(QString, path);
        QFETCH(double, tone);
        const auto opened = openBounded(engine(), url(path));
        QVERIFY(opened);
        QCOMPARE(opened->error, AudioError::Ok);
        const auto sound = playAndCapture(opened->handle);
        QVERIFY(!sound.empty());
        const ToneMeter meter(sound, 2, 44100);
        QVERIFY2(std::abs(meter.strongest(200, 2000, 5) - tone) <= 10,
                 qPrintable(QString::number(meter.strongest(200, 2000, 5))));
        QVERIFY2(meter.medianShare(tone, 4410) > 0.8,
                 qPrintable(QString::number(meter.medianShare(tone, 4410))));
    }

    void faults_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<AudioError>("error");
        QTest::newRow("404") << "/status/404" << AudioError::HttpStatus;
        QTest::newRow("500") << "/status/500" << AudioError::HttpStatus;
        QTest::newRow("404 without a body") << "/status/404?body=0" << AudioError::HttpStatus;
        QTest::newRow("redirect loop") << "/redirect-loop" << AudioError::Redirect;
        QTest::newRow("garbage answer") << "/garbage" << AudioError::Protocol;
        QTest::newRow("garbage body") << "/garbage-body" << AudioError::NotAudio;
        QTest::newRow("never answers") << "/silent" << AudioError::Timeout;
        QTest::newRow("1 byte per second") << "/trickle" << AudioError::Timeout;
        QTest::newRow("html page") << "/status/200" << AudioError::NotAudio;
        // Long and repetitive enough to pass for MP3 frames if it reached the decoder.
        QTest::newRow("station's home page") << "/page.html" << AudioError::NotAudio;
        QTest::newRow("home page sent as audio/mpeg")
            << "/page.html?type=audio/mpeg" << AudioError::NotAudio;
        QTest::newRow("header block of 200 KB") << "/header-huge.mp3" << AudioError::Protocol;
        QTest::newRow("header line of 1 MB") << "/header-line-huge.mp3" << AudioError::Protocol;
        QTest::newRow("refused") << "DEAD" << AudioError::Connect;
        QTest::newRow("not http") << "ftp://127.0.0.1/x.mp3" << AudioError::Address;
        QTest::newRow("not an address") << "::::" << AudioError::Address;
        QTest::newRow("playlist of dead entries") << "/lists/all-dead.m3u" << AudioError::Playlist;
        QTest::newRow("playlists four deep") << "/lists/deep0.m3u" << AudioError::Playlist;
        QTest::newRow("playlist naming itself") << "/lists/loop.m3u" << AudioError::Playlist;
    }

    // Each fault fails the open with its number, within the time-out.
    void faults() {
        QFETCH(QString, path);
        QFETCH(AudioError, error);
        std::string address = url(path);
        if (path == "DEAD")
            address = faults_.value(QStringLiteral("DEAD_URL")).toStdString();
        else if (!path.startsWith('/'))
            address = path.toStdString();
        const auto opened = openBounded(engine(), address);
        QVERIFY2(opened, "the open did not return within the time-out");
        QCOMPARE(opened->handle, StreamHandle{0});
        QCOMPARE(opened->error, error);
    }

    // With reconnection off, a server that closes after N bytes gives a stream that plays
    // them, then ends and frees itself; the next connection is served anew.
    void closeAfterBytesEnds() {
        QVERIFY(engine().setConfig(ConfigOption::NetRetryTime, 0));
        for (int attempt = 0; attempt < 2; ++attempt) {
            const auto opened = openBounded(engine(), url("/close?after=40000"), StreamAutoFree);
            QVERIFY(opened);
            QCOMPARE(opened->error, AudioError::Ok);
            QVERIFY(engine().play(opened->handle));
            QVERIFY(QTest::qWaitFor(
                [&] { return engine().filePosition(opened->handle, FilePosition::Connected) == 0; },
                5000));
            QVERIFY(QTest::qWaitFor(
                [&] {
                    return engine().isActive(opened->handle) == ActiveState::Stopped &&
                           AudioEngine::errorCode() == AudioError::Handle;
                },
                10000));
        }
    }

    void playlists_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("pls, first entry dead") << "/lists/dead-first.pls";
        QTest::newRow("m3u, first entry dead") << "/lists/dead-first.m3u";
        QTest::newRow("asx sent as asf, first entry dead") << "/lists/dead-first.asx";
        QTest::newRow("xspf, first entry dead") << "/lists/dead-first.xspf";
        QTest::newRow("pls sent as text/plain") << "/lists/sniffed.pls";
        QTest::newRow("relative entry after a redirect")
            << "/redirect?to=/lists/nested/relative.pls";
        QTest::newRow("three levels") << "/lists/nest1.m3u";
        QTest::newRow("19 entries, only the last plays") << "/lists/long19.pls";
        QTest::newRow("list naming itself before a live entry") << "/lists/loop-then-live.m3u";
        QTest::newRow("xspf, xml:base and a space in the location") << "/lists/spaced.xspf";
        QTest::newRow("asx, a space in the address") << "/lists/spaced.asx";
    }

    void playlists() {
        QFETCH(QString, path);
        const auto opened = openBounded(engine(), url(path));
        QVERIFY(opened);
        QCOMPARE(opened->error, AudioError::Ok);
        QVERIFY(tagList(engine().tags(opened->handle, TagType::Http))
                    .contains(QStringLiteral("Content-Type: audio/mpeg")));
    }

    void unplayableListSaysWhy_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<AudioError>("error");
        QTest::newRow("pls without entries") << "/lists/empty.pls" << AudioError::Playlist;
        QTest::newRow("asx without entries") << "/lists/empty.asx" << AudioError::Playlist;
        QTest::newRow("only rtsp://") << "/lists/rtsp-only.m3u" << AudioError::Address;
        QTest::newRow("only unknown schemes")
            << "/lists/unknown-schemes.pls" << AudioError::Address;
        QTest::newRow("404, 403 and 503") << "/lists/all-status.pls" << AudioError::HttpStatus;
        QTest::newRow("a list of a list of error statuses")
            << "/lists/nested-status.m3u" << AudioError::HttpStatus;
        QTest::newRow("all refused") << "/lists/all-refused.m3u" << AudioError::Connect;
        QTest::newRow("all silent") << "/lists/all-silent.m3u" << AudioError::Timeout;
        // Different reasons: none of them is the cause.
        QTest::newRow("refused and 404") << "/lists/all-dead.m3u" << AudioError::Playlist;
    }

    // A list that cannot play fails with the one reason all its entries failed for; a list
    // without entries, or with entries failing for different reasons, with Playlist.
    void unplayableListSaysWhy() {
        QFETCH(QString, path);
        QFETCH(AudioError, error);
        // Two silent entries take a time-out each.
        const auto opened = openBounded(engine(), url(path), 0, {}, 2 * kOpenBound);
        QVERIFY2(opened, "the open did not return within two time-outs");
        QCOMPARE(opened->handle, StreamHandle{0});
        QCOMPARE(opened->error, error);
    }

    // Thirty entries that each take a whole time-out (3 s here) would keep the caller waiting
    // for a minute and a half; the open stops at its bound, with Timeout.
    void longListOfSilentServersStopsAtTheBound() {
        // The contract: at most the larger of a minute and three time-outs.
        const auto bound = std::chrono::milliseconds(60000);
        const auto opened =
            openBounded(engine(), url("/lists/silent30.m3u"), 0, {}, bound + kOpenBound);
        QVERIFY2(opened, "the open did not stop at its bound");
        QCOMPARE(opened->handle, StreamHandle{0});
        QCOMPARE(opened->error, AudioError::Timeout);
    }

    void playlistsNotFollowedWhenOff() {
        QVERIFY(engine().setConfig(ConfigOption::NetPlaylist, 0));
        const auto opened = openBounded(engine(), url("/lists/dead-first.pls"));
        QVERIFY(opened);
        QCOMPARE(opened->error, AudioError::NotAudio);
    }

    // ICY headers, the status line for the download callback, and a Meta sync on the sync
    // thread for every change, the zero-length and maximum-length blocks included.
    void icyTagsAndMetaSyncs() {
        CallbackLog status;
        const auto opened = openBounded(engine(), url("/icy.mp3?metaint=8192"), StreamStatus,
                                        [&status](const void* buffer, std::uint32_t length) {
                                            if (length == 0)
                                                status.add(static_cast<const char*>(buffer));
                                        });
        QVERIFY(opened);
        QCOMPARE(opened->error, AudioError::Ok);
        const StreamHandle stream = opened->handle;
        QCOMPARE(status.texts(), std::vector<std::string>{"ICY 200 OK"});
        const QStringList icy = tagList(engine().tags(stream, TagType::Icy));
        QVERIFY(icy.contains(QStringLiteral("icy-name: Kalvena ICY")));
        QVERIFY(icy.contains(QStringLiteral("icy-br: 128")));
        QCOMPARE(icy.first(), QStringLiteral("ICY 200 OK"));
        QVERIFY(!engine().tags(stream, TagType::Http));
        QCOMPARE(AudioEngine::errorCode(), AudioError::NotAvailable);

        CallbackLog metas;
        AudioEngine* e = &engine();
        QVERIFY(engine().setSync(stream, SyncType::Meta, 0,
                                 [&metas, e](SyncHandle, StreamHandle s, std::uint32_t) {
                                     metas.add(e->tags(s, TagType::Meta).value_or("(none)"));
                                 }));
        QVERIFY(engine().play(stream));
        QVERIFY(QTest::qWaitFor([&] { return metas.size() >= 5; }, 15000));
        QVERIFY(metas.noneOn(std::this_thread::get_id()));
        const std::string longest = "StreamTitle='" + std::string(255 * 16 - 16, 'L') + "';";
        int lastTitle = -1;
        int longestSeen = 0;
        std::string previous;
        for (const auto& text : metas.texts()) {
            QVERIFY2(text != previous, "a sync fired without a change");
            previous = text;
            if (text == longest) {
                ++longestSeen;
                continue;
            }
            int n = 0;
            QVERIFY2(std::sscanf(text.c_str(), "StreamTitle='ICY title %d';", &n) == 1,
                     text.c_str());
            QCOMPARE(text, "StreamTitle='ICY title " + std::to_string(n) + "';StreamUrl='';");
            if (lastTitle != -1)
                QCOMPARE(n, lastTitle + 1);
            lastTitle = n;
        }
        QVERIFY(lastTitle != -1);
        QVERIFY(longestSeen > 0); // the 4080-byte block came through whole
    }

    // Titles in Windows-1250 arrive byte for byte as sent: decoding is the program's choice.
    void windows1250TitleKeptAsSent() {
        const auto opened = openBounded(engine(), url("/icy-cp1250.mp3?metaint=4096"));
        QVERIFY(opened);
        QCOMPARE(opened->error, AudioError::Ok);
        QVERIFY(engine().play(opened->handle)); // a title is there once its song is heard
        QVERIFY(QTest::qWaitFor(
            [&] { return engine().tags(opened->handle, TagType::Meta).has_value(); }, 5000));
        const std::string meta = *engine().tags(opened->handle, TagType::Meta);
        const std::string prefix("StreamTitle='Za\xbf\xf3\xb3\xe6 g\xea\x9cl\xb9 ja\x9f\xf1 ");
        QVERIFY2(meta.compare(0, prefix.size(), prefix) == 0, meta.c_str());
        QVERIFY(meta.size() > prefix.size() + 2 && meta.substr(meta.size() - 2) == "';");
    }

    void oggLinkChange() {
        const auto opened = openBounded(engine(), url("/media/chained.ogg"));
        QVERIFY(opened);
        QCOMPARE(opened->error, AudioError::Ok);
        const StreamHandle stream = opened->handle;
        QVERIFY(tagList(engine().tags(stream, TagType::Ogg)).contains("TITLE=Ogg link A"));
        CallbackLog changes;
        AudioEngine* e = &engine();
        engine().setSync(stream, SyncType::OggChange, 0,
                         [&changes, e](SyncHandle, StreamHandle s, std::uint32_t) {
                             const auto list = tagList(e->tags(s, TagType::Ogg));
                             changes.add(list.filter("TITLE=").join(",").toStdString());
                         });
        QVERIFY(engine().play(stream));
        QVERIFY(QTest::qWaitFor([&] { return changes.size() >= 1; }, 10000));
        QCOMPARE(changes.texts().front(), std::string("TITLE=Ogg link B"));
        QVERIFY(changes.noneOn(std::this_thread::get_id()));
    }

    // An HLS station names its songs in timed ID3 beside the audio: each new song is a change
    // of the stream's comment list, and the same tag again in the next segment is none.
    void hlsSongsFromTimedId3() {
        const auto opened = openBounded(engine(), url("/media/hls-id3/index.m3u8"));
        QVERIFY(opened);
        QCOMPARE(opened->error, AudioError::Ok);
        const StreamHandle stream = opened->handle;
        CallbackLog changes;
        AudioEngine* e = &engine();
        engine().setSync(stream, SyncType::OggChange, 0,
                         [&changes, e](SyncHandle, StreamHandle s, std::uint32_t) {
                             changes.add(tagList(e->tags(s, TagType::Ogg)).join(",").toStdString());
                         });
        // The first song may have come while the stream opened, before the sync was set.
        const QString atOpen = tagList(engine().tags(stream, TagType::Ogg)).join(",");
        QVERIFY(engine().play(stream));
        QVERIFY(QTest::qWaitFor([&] { return engine().isActive(stream) == ActiveState::Stopped; },
                                20000));
        std::vector<std::string> songs = changes.texts();
        if (!atOpen.isEmpty() && (songs.empty() || songs.front() != atOpen.toStdString()))
            songs.insert(songs.begin(), atOpen.toStdString());
        std::string seen;
        for (const std::string& t : songs)
            seen += t + " | ";
        const std::vector<std::string> expected{"TITLE=Pierwsza piosenka,ARTIST=Zespół Łódź",
                                                "TITLE=Druga piosenka,ARTIST=Zespół Łódź"};
        QVERIFY2(songs == expected, seen.c_str());
    }

    void wmaTagsAndBuffer() {
        const auto wma = openBounded(engine(), url("/media/tone1200.wma"));
        QVERIFY(wma);
        QCOMPARE(wma->error, AudioError::Ok);
        const QStringList tags = tagList(engine().tags(wma->handle, TagType::Wma));
        QVERIFY2(tags.contains("title=Kalvena WMA"), qPrintable(tags.join('|')));
        QVERIFY2(tags.contains("author=Kalvena Tests"), qPrintable(tags.join('|')));
        QVERIFY(engine().filePosition(wma->handle, FilePosition::WmaBuffer) <= 100);

        const auto mp3 = openBounded(engine(), url("/media/tone1k.mp3"));
        QVERIFY(mp3);
        QVERIFY(!engine().tags(mp3->handle, TagType::Wma));
        QCOMPARE(AudioEngine::errorCode(), AudioError::NotAvailable);
        QCOMPARE(engine().filePosition(mp3->handle, FilePosition::WmaBuffer), kPositionError);
        QCOMPARE(AudioEngine::errorCode(), AudioError::NotAvailable);
    }

    // The network buffer fills to its end and no further; a waiter wakes on each change and
    // sleeps while nothing changes.
    void positionsAndBufferWait() {
        QVERIFY(engine().setConfig(ConfigOption::NetStall, 6000));
        QVERIFY(engine().setConfig(ConfigOption::NetRetryTime, 0));
        const auto opened = openBounded(engine(), url("/stall?after=120000"));
        QVERIFY(opened);
        QCOMPARE(opened->error, AudioError::Ok);
        const StreamHandle stream = opened->handle;
        const std::uint64_t end = engine().filePosition(stream, FilePosition::End);
        QVERIFY(end > 16000 && end < 200000); // about 2 s at 128 kbit/s
        QCOMPARE(engine().filePosition(stream, FilePosition::Connected), std::uint64_t{1});
        std::uint64_t seen = engine().waitFilePositionChange(stream, 0, std::chrono::seconds(0));
        QVERIFY(seen != 0);
        for (;;) {
            const auto download = engine().filePosition(stream, FilePosition::Download);
            const auto current = engine().filePosition(stream, FilePosition::Current);
            QVERIFY(download >= current);
            QVERIFY(download - current <= end);
            QCOMPARE(engine().filePosition(stream, FilePosition::Buffer), download - current);
            if (download - current == end)
                break;
            const auto next =
                engine().waitFilePositionChange(stream, seen, std::chrono::seconds(5));
            QVERIFY2(next != seen, "the buffer stopped filling before it was full");
            seen = next;
        }
        // Full and not playing: once the decoder has filled its own buffer too (it may still
        // take a few bytes, and the download tops up behind it), nothing changes, and the
        // waiter returns with its old value.
        bool quiet = false;
        for (int i = 0; i < 30 && !quiet; ++i) {
            const auto next =
                engine().waitFilePositionChange(stream, seen, std::chrono::milliseconds(300));
            quiet = next == seen;
            seen = next;
        }
        QVERIFY2(quiet, "the positions never stood still");
        QCOMPARE(engine().filePosition(stream, FilePosition::Download) -
                     engine().filePosition(stream, FilePosition::Current),
                 end);
        QVERIFY(engine().play(stream));
        QVERIFY(engine().waitFilePositionChange(stream, seen, std::chrono::seconds(5)) != seen);
        QVERIFY(QTest::qWaitFor(
            [&] { return engine().filePosition(stream, FilePosition::Current) > end; }, 5000));
        // The server went quiet: playback drains the buffer and stalls; once the server has
        // been silent for NetStall, the connection is given up and, with reconnection off,
        // the stream ends.
        QVERIFY(QTest::qWaitFor([&] { return engine().isActive(stream) == ActiveState::Stalled; },
                                15000));
        QCOMPARE(engine().filePosition(stream, FilePosition::Connected), std::uint64_t{1});
        QVERIFY(QTest::qWaitFor([&] { return engine().isActive(stream) == ActiveState::Stopped; },
                                10000));
        QCOMPARE(engine().filePosition(stream, FilePosition::Connected), std::uint64_t{0});
    }

    // Freeing a stream whose server has gone quiet, or an open that is still waiting, returns
    // at once; the syncs go with the stream.
    void freeWhileBlocked() {
        const auto opened = openBounded(engine(), url("/stall?after=30000"));
        QVERIFY(opened);
        QCOMPARE(opened->error, AudioError::Ok);
        QVERIFY(engine().play(opened->handle));
        QVERIFY(QTest::qWaitFor(
            [&] { return engine().isActive(opened->handle) == ActiveState::Stalled; }, 10000));
        auto freed =
            std::async(std::launch::async, [&] { return engine().freeStream(opened->handle); });
        QVERIFY(freed.wait_for(std::chrono::seconds(1)) == std::future_status::ready);
        QVERIFY(freed.get());
        QCOMPARE(engine().isActive(opened->handle), ActiveState::Stopped);
        QCOMPARE(AudioEngine::errorCode(), AudioError::Handle);

        auto pending = std::async(std::launch::async, [&] {
            Opened o;
            o.handle = engine().createUrl(url("/silent"), 0);
            o.error = AudioEngine::errorCode();
            return o;
        });
        QTest::qWait(300);
        auto stopped = std::async(std::launch::async, [&] { return engine().free(); });
        QVERIFY(stopped.wait_for(std::chrono::seconds(1)) == std::future_status::ready);
        QVERIFY(pending.wait_for(std::chrono::seconds(1)) == std::future_status::ready);
        const Opened o = pending.get();
        QCOMPARE(o.handle, StreamHandle{0});
        QCOMPARE(o.error, AudioError::Aborted);
    }

    void freeEndsSyncs() {
        const auto opened = openBounded(engine(), url("/icy.mp3?metaint=2048"));
        QVERIFY(opened);
        std::atomic<int> calls{0};
        engine().setSync(opened->handle, SyncType::Meta, 0,
                         [&calls](SyncHandle, StreamHandle, std::uint32_t) { ++calls; });
        QVERIFY(engine().play(opened->handle));
        QVERIFY(QTest::qWaitFor([&] { return calls >= 2; }, 10000));
        QVERIFY(engine().freeStream(opened->handle));
        const int after = calls;
        QTest::qWait(1000); // the title changes every ~0.5 s of this stream
        QCOMPARE(calls.load(), after);
    }

    // Volume changes glide: switching between full and silent many times leaves no step in
    // the sound larger than the tone's own, and silence is reached.
    void volumeWithoutClicks() {
        const auto opened = openBounded(engine(), url("/media/tone1k.mp3"));
        QVERIFY(opened);
        const StreamHandle stream = opened->handle;
        QVERIFY(engine().play(stream));
        QVERIFY(QTest::qWaitFor([&] { return engine().isActive(stream) == ActiveState::Playing; },
                                10000));
        QTest::qWait(200);
        const ToneMeter full(null_->sink->captured(), 2, 44100);
        const double natural = full.largestStep();
        QVERIFY(natural > 0.005);
        for (int i = 0; i < 6; ++i) {
            QVERIFY(engine().setVolume(stream, i % 2 ? 1.0f : 0.0f));
            QTest::qWait(70);
        }
        QVERIFY(engine().setVolume(stream, 0.0f));
        QTest::qWait(150);
        const auto sound = null_->sink->captured();
        QVERIFY(ToneMeter(sound, 2, 44100).largestStep() <= natural * 1.1);
        const std::vector<float> tail(sound.end() - 2 * 2205, sound.end()); // last 50 ms
        QVERIFY(ToneMeter(tail, 2, 44100).rms() < 1e-4);
        QCOMPARE(engine().volume(stream), std::optional<float>(0.0f));
    }

    void errorNumbers() {
        AudioEngine idle;
        QCOMPARE(idle.createUrl(url("/media/tone1k.mp3"), 0), StreamHandle{0});
        QCOMPARE(AudioEngine::errorCode(), AudioError::NotStarted);
        QVERIFY(!idle.free());
        QCOMPARE(AudioEngine::errorCode(), AudioError::NotStarted);
        QVERIFY(
            !idle.init(std::make_unique<NullSink>(NullSinkOptions{1.0, 1024, true, 0, 0}), 44100));
        QCOMPARE(AudioEngine::errorCode(), AudioError::Device);
        QVERIFY(!idle.init(7, 44100));
        QCOMPARE(AudioEngine::errorCode(), AudioError::Device);
        QVERIFY(!idle.init(std::make_unique<NullSink>(), 1000));
        QCOMPARE(AudioEngine::errorCode(), AudioError::Param);

        QVERIFY(!engine().init(std::make_unique<NullSink>(), 44100));
        QCOMPARE(AudioEngine::errorCode(), AudioError::Already);
        QVERIFY(!engine().play(12345));
        QCOMPARE(AudioEngine::errorCode(), AudioError::Handle);
        QCOMPARE(engine().filePosition(12345, FilePosition::Current), kPositionError);
        QCOMPARE(AudioEngine::errorCode(), AudioError::Handle);
        QVERIFY(!engine().setConfig(ConfigOption::NetPrebuf, 101));
        QCOMPARE(AudioEngine::errorCode(), AudioError::Param);
        QVERIFY(!engine().setConfig(static_cast<ConfigOption>(99), 1));
        QCOMPARE(AudioEngine::errorCode(), AudioError::Param);
        QVERIFY(engine().setConfigText(ConfigOption::NetProxy, ""));
        QCOMPARE(AudioEngine::errorCode(), AudioError::Ok);

        const auto opened = openBounded(engine(), url("/media/tone1k.mp3"));
        QVERIFY(opened);
        const StreamHandle s = opened->handle;
        QVERIFY(!engine().setVolume(s, 1.5f));
        QCOMPARE(AudioEngine::errorCode(), AudioError::Param);
        QVERIFY(!engine().tags(s, static_cast<TagType>(77)));
        QCOMPARE(AudioEngine::errorCode(), AudioError::Param);
        QCOMPARE(engine().filePosition(s, static_cast<FilePosition>(3)), kPositionError);
        QCOMPARE(AudioEngine::errorCode(), AudioError::Param);
        QCOMPARE(
            engine().setSync(s, SyncType::Meta, 1, [](SyncHandle, StreamHandle, std::uint32_t) {}),
            SyncHandle{0});
        QCOMPARE(AudioEngine::errorCode(), AudioError::Param);
        QVERIFY(engine().freeStream(s));
        QVERIFY(!engine().freeStream(s));
        QCOMPARE(AudioEngine::errorCode(), AudioError::Handle);
        // Errors belong to the thread that caused them.
        std::async(std::launch::async, [&] { engine().play(0); }).wait();
        QCOMPARE(AudioEngine::errorCode(), AudioError::Handle);
        QVERIFY(engine().isStarted());
        QCOMPARE(AudioEngine::errorCode(), AudioError::Handle);
    }

    // Calls from many threads at once while metadata flows, and a free in the middle of them.
    void callsFromAnyThread() {
        const auto opened = openBounded(engine(), url("/icy.mp3?metaint=1024"));
        QVERIFY(opened);
        const StreamHandle s = opened->handle;
        std::atomic<int> syncCalls{0};
        AudioEngine* e = &engine();
        e->setSync(s, SyncType::Meta, 0,
                   [&syncCalls, e](SyncHandle, StreamHandle h, std::uint32_t) {
                       e->tags(h, TagType::Meta);
                       ++syncCalls;
                   });
        std::atomic<bool> stop{false};
        std::atomic<int> handleErrors{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] {
                for (int i = 0; !stop; ++i) {
                    switch ((i + t) % 7) {
                    case 0:
                        e->play(s);
                        break;
                    case 1:
                        e->setVolume(s, static_cast<float>(i % 10) / 10.0f);
                        break;
                    case 2:
                        e->tags(s, TagType::Meta);
                        break;
                    case 3:
                        e->filePosition(s, FilePosition::Buffer);
                        break;
                    case 4:
                        e->removeSync(s,
                                      e->setSync(s, SyncType::End, 0,
                                                 [](SyncHandle, StreamHandle, std::uint32_t) {}));
                        break;
                    case 5:
                        e->isActive(s);
                        break;
                    case 6:
                        if (i % 50 == 6)
                            e->stop(s);
                        break;
                    }
                    if (AudioEngine::errorCode() == AudioError::Handle)
                        ++handleErrors;
                }
            });
        }
        QVERIFY(QTest::qWaitFor([&] { return syncCalls >= 3; }, 10000));
        QVERIFY(engine().freeStream(s));
        QVERIFY(QTest::qWaitFor([&] { return handleErrors > 100; }, 5000));
        stop = true;
        for (auto& thread : threads)
            thread.join();
    }
};

QTEST_GUILESS_MAIN(TestAudioEngine)
#include "test_audio_engine.moc"
