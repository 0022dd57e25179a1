// Reconnection: a stream whose connection drops, fails or stalls reconnects under the same
// handle and plays on; a server that refuses for good or never comes back ends it in bounded
// time. Against the fault server's reconnection paths, with short waits between attempts.
#include "AudioTestSupport.h"
#include "FixtureInfo.h"
#include "ToneMeter.h"

#include <QElapsedTimer>
#include <QTest>
#include <QUuid>
#include <algorithm>
#include <future>

using namespace kalvena::audio;
using kalvena::test::CallbackLog;
using kalvena::test::FixtureInfo;
using kalvena::test::NullEngine;
using kalvena::test::ToneMeter;

namespace {
const std::string kReconnecting = "Ponowne \xc5\x82\xc4\x85"
                                  "czenie\xe2\x80\xa6";

std::string title(int connection) {
    return "StreamTitle='Connection " + std::to_string(connection) + "';";
}

bool contains(const std::vector<std::string>& texts, const std::string& text) {
    return std::find(texts.begin(), texts.end(), text) != texts.end();
}

QByteArray joined(const std::vector<std::string>& texts) {
    QByteArray out;
    for (const auto& t : texts)
        out += QByteArray::fromStdString(t) + " | ";
    return out;
}

long count(const std::vector<std::string>& texts, const std::string& text) {
    return std::count(texts.begin(), texts.end(), text);
}
} // namespace

class TestAudioReconnect : public QObject {
    Q_OBJECT

    FixtureInfo faults_{QStringLiteral("faults")};
    std::unique_ptr<NullEngine> null_;
    // Replaced before each test's engine starts, kept until it is freed.
    std::unique_ptr<CallbackLog> statusLog_;
    std::unique_ptr<CallbackLog> titleLog_;
    std::atomic<int> ends_{0};
    std::atomic<int> endReason_{-1}; // the data of the last End callback

    AudioEngine& engine() { return *null_->engine; }
    std::string url(const QString& path) const {
        return (faults_.value(QStringLiteral("FAULT_URL")) + path).toStdString();
    }
    static QString key() { return QUuid::createUuid().toString(QUuid::Id128); }

    // Opens with the status callback and the title and end syncs, and starts playing.
    StreamHandle openAndPlay(const std::string& address, std::uint32_t flags = 0) {
        const StreamHandle stream = engine().createUrl(
            address, flags | StreamStatus, [this](const void* buffer, std::uint32_t length) {
                if (length == 0)
                    statusLog_->add(static_cast<const char*>(buffer));
            });
        if (!stream)
            return 0;
        AudioEngine* e = &engine();
        e->setSync(stream, SyncType::Meta, 0, [this, e](SyncHandle, StreamHandle s, std::uint32_t) {
            titleLog_->add(e->tags(s, TagType::Meta).value_or(""));
        });
        e->setSync(stream, SyncType::End, 0, [this](SyncHandle, StreamHandle, std::uint32_t why) {
            endReason_ = int(why);
            ++ends_;
        });
        return e->play(stream) ? stream : 0;
    }

    double playingTone() {
        const auto sound = null_->sink->captured();
        return ToneMeter(sound, 2, 44100).strongest(200, 2000, 5);
    }

private slots:
    void initTestCase() { QVERIFY2(faults_.isValid(), qPrintable(faults_.error())); }
    void init() {
        statusLog_ = std::make_unique<CallbackLog>();
        titleLog_ = std::make_unique<CallbackLog>();
        ends_ = 0;
        endReason_ = -1;
        null_ = std::make_unique<NullEngine>();
        QVERIFY(null_->started);
        QVERIFY(engine().setConfig(ConfigOption::NetRetryUnit, 50));
        QVERIFY(engine().setConfig(ConfigOption::NetStall, 1500));
    }
    void cleanup() { null_.reset(); }

    // The waits the design asks for stay the defaults; tests shorten them.
    void defaults() {
        AudioEngine fresh;
        QCOMPARE(fresh.config(ConfigOption::NetStall), 10000);
        QCOMPARE(fresh.config(ConfigOption::NetRetryUnit), 1000);
        QCOMPARE(fresh.config(ConfigOption::NetRetryTime), 180000);
        QVERIFY(!fresh.setConfig(ConfigOption::NetRetryUnit, 0));
        QCOMPARE(AudioEngine::errorCode(), AudioError::Param);
    }

    void comesBack_data() {
        QTest::addColumn<QString>("then");
        QTest::addColumn<int>("attempts");
        QTest::newRow("dropped mid-block, back at once") << "serve" << 1;
        QTest::newRow("dropped, twice closed unanswered") << "close&times=2" << 3;
        QTest::newRow("dropped, twice 503") << "503&times=2" << 3;
    }

    // After the drop the callback hears "Ponowne łączenie…" before each attempt and then the
    // new status line; the new connection's ICY blocks are read from its own first byte (each
    // connection's title is heard once, whole), and its sound plays under the same handle.
    void comesBack() {
        QFETCH(QString, then);
        QFETCH(int, attempts);
        const StreamHandle stream =
            openAndPlay(url("/reconnect/" + key() + "?metaint=3000&after=40000&then=" + then));
        QVERIFY(stream);
        QVERIFY(QTest::qWaitFor(
            [&] { return engine().tags(stream, TagType::Meta) == std::optional(title(1)); }, 2000));
        const std::string back = title(attempts + 1);
        QVERIFY(QTest::qWaitFor([&] { return contains(titleLog_->texts(), back); }, 20000));
        QVERIFY2((titleLog_->texts() == std::vector<std::string>{title(1), back}),
                 joined(titleLog_->texts()).constData());
        // The new connection's tone (440 Hz) is heard, and keeps playing without gaps.
        QVERIFY(QTest::qWaitFor([&] { return std::abs(playingTone() - 440) <= 10; }, 10000));
        QTest::qWait(1100);
        QCOMPARE(engine().isActive(stream), ActiveState::Playing);
        const double share = ToneMeter(null_->sink->captured(), 2, 44100).medianShare(440, 4410);
        QVERIFY2(share > 0.8, qPrintable(QString::number(share)));

        const auto texts = statusLog_->texts();
        QCOMPARE(count(texts, kReconnecting), long(attempts));
        QCOMPARE(texts.front(), std::string("ICY 200 OK"));
        QCOMPARE(texts[texts.size() - 2], kReconnecting);
        QCOMPARE(texts.back(), std::string("ICY 200 OK"));
        if (then.startsWith("503"))
            QCOMPARE(count(texts, "HTTP/1.1 503 Fault"), 2L);
        QCOMPARE(ends_.load(), 0);
        QCOMPARE(engine().filePosition(stream, FilePosition::Connected), std::uint64_t{1});
    }

    // A server that keeps the connection open but sends nothing for NetStall is left for a
    // new connection.
    void stalledConnectionIsReplaced() {
        const StreamHandle stream = openAndPlay(url("/stall?after=50000"));
        QVERIFY(stream);
        QVERIFY(
            QTest::qWaitFor([&] { return contains(statusLog_->texts(), kReconnecting); }, 15000));
        QVERIFY(QTest::qWaitFor([&] { return statusLog_->size() >= 3; }, 5000));
        QCOMPARE(statusLog_->texts(),
                 (std::vector<std::string>{"HTTP/1.0 200 OK", kReconnecting, "HTTP/1.0 200 OK"}));
        const auto frames = null_->sink->frames();
        QVERIFY(QTest::qWaitFor(
            [&] {
                return engine().isActive(stream) == ActiveState::Playing &&
                       null_->sink->frames() > frames + 44100;
            },
            10000));
        QTest::qWait(300);
        QVERIFY(std::abs(playingTone() - 1000) <= 10);
    }

    // A server that keeps sending, a byte a second, keeps the connection alive but the output
    // dry: after NetStall without sound the connection is replaced as for a silent one.
    void tricklingConnectionIsReplaced() {
        const StreamHandle stream =
            openAndPlay(url("/reconnect/" + key() + "?after=40000&first=trickle"));
        QVERIFY(stream);
        QVERIFY2(QTest::qWaitFor([&] { return contains(titleLog_->texts(), title(2)); }, 30000),
                 joined(statusLog_->texts()).constData());
        QCOMPARE(count(statusLog_->texts(), kReconnecting), 1L);
        QVERIFY(QTest::qWaitFor([&] { return std::abs(playingTone() - 440) <= 10; }, 10000));
        QCOMPARE(engine().isActive(stream), ActiveState::Playing);
        QCOMPARE(ends_.load(), 0);
    }

    // Attempts wait 1, 2, 4, 8, 15 units: with a unit of 100 ms and 2 s allowed, four
    // attempts start (at 0.1, 0.3, 0.7 and 1.5 s), then the stream ends and frees itself.
    void neverComesBack() {
        QVERIFY(engine().setConfig(ConfigOption::NetRetryUnit, 100));
        QVERIFY(engine().setConfig(ConfigOption::NetRetryTime, 2000));
        const StreamHandle stream =
            openAndPlay(url("/reconnect/" + key() + "?after=40000&then=close"), StreamAutoFree);
        QVERIFY(stream);
        QVERIFY(
            QTest::qWaitFor([&] { return contains(statusLog_->texts(), kReconnecting); }, 10000));
        QElapsedTimer lost;
        lost.start();
        QVERIFY(QTest::qWaitFor([&] { return ends_ > 0; }, 15000));
        QVERIFY2(lost.elapsed() < 8000, qPrintable(QString::number(lost.elapsed())));
        QCOMPARE(count(statusLog_->texts(), kReconnecting), 4L);
        QCOMPARE(endReason_.load(), int(AudioError::Protocol)); // closed unanswered
        QVERIFY(QTest::qWaitFor(
            [&] {
                return engine().isActive(stream) == ActiveState::Stopped &&
                       AudioEngine::errorCode() == AudioError::Handle;
            },
            5000));
    }

    // A 4xx answer on reconnecting is final: the stream ends after the first attempt, long
    // before the time allowed for reconnecting.
    void refusedOnReconnect() {
        QVERIFY(engine().setConfig(ConfigOption::NetRetryTime, 120000));
        const StreamHandle stream =
            openAndPlay(url("/reconnect/" + key() + "?after=40000&then=404"));
        QVERIFY(stream);
        QVERIFY2(QTest::qWaitFor([&] { return ends_ > 0; }, 15000),
                 joined(statusLog_->texts()).constData());
        const auto texts = statusLog_->texts();
        QCOMPARE(count(texts, kReconnecting), 1L);
        QCOMPARE(texts.back(), std::string("HTTP/1.1 404 Fault"));
        QCOMPARE(endReason_.load(), int(AudioError::HttpStatus));
        QCOMPARE(engine().isActive(stream), ActiveState::Stopped);
        QCOMPARE(engine().filePosition(stream, FilePosition::Connected), std::uint64_t{0});
    }

    // The playlist is read again: its entry's token has changed, and the old entry is refused.
    void playlistReadAgain() {
        const StreamHandle stream = openAndPlay(url("/tokens/" + key() + ".m3u"));
        QVERIFY(stream);
        QVERIFY(QTest::qWaitFor([&] { return contains(titleLog_->texts(), title(2)); }, 20000));
        QCOMPARE(ends_.load(), 0);
        QCOMPARE(count(statusLog_->texts(), kReconnecting), 1L);
    }

    // A body of announced length received whole is a file: it ends without reconnecting.
    void fileEndsWithoutReconnecting() {
        QVERIFY(engine().setConfig(ConfigOption::NetRetryUnit, 1000));
        const StreamHandle stream = openAndPlay(url("/media/tone1k.mp3"));
        QVERIFY(stream);
        QVERIFY(QTest::qWaitFor([&] { return ends_ > 0; }, 15000));
        QVERIFY(!contains(statusLog_->texts(), kReconnecting));
        QCOMPARE(endReason_.load(), int(AudioError::Ok)); // its content came to an end
    }

    // Freeing a stream that waits between attempts, or is in one, returns at once and no
    // callback follows.
    void freeWhileReconnecting() {
        QVERIFY(engine().setConfig(ConfigOption::NetRetryUnit, 1000));
        const StreamHandle waiting =
            openAndPlay(url("/reconnect/" + key() + "?after=40000&then=close"));
        QVERIFY(waiting);
        QVERIFY(
            QTest::qWaitFor([&] { return contains(statusLog_->texts(), kReconnecting); }, 15000));
        auto freed = std::async(std::launch::async, [&] { return engine().freeStream(waiting); });
        QVERIFY(freed.wait_for(std::chrono::seconds(1)) == std::future_status::ready);
        QVERIFY(freed.get());
        const auto heard = statusLog_->size();
        QTest::qWait(2500); // two more attempts would have started by now
        QCOMPARE(statusLog_->size(), heard);

        // An attempt in progress: a server that never answers.
        QVERIFY(engine().setConfig(ConfigOption::NetRetryUnit, 50));
        QVERIFY(engine().setConfig(ConfigOption::NetTimeout, 20000));
        const StreamHandle blocked = openAndPlay(url("/stall?after=50000"));
        QVERIFY(blocked);
        QVERIFY(QTest::qWaitFor([&] { return count(statusLog_->texts(), "HTTP/1.0 200 OK") >= 2; },
                                15000));
        auto stopped = std::async(std::launch::async, [&] { return engine().free(); });
        QVERIFY(stopped.wait_for(std::chrono::seconds(2)) == std::future_status::ready);
        QVERIFY(stopped.get());
    }
};

QTEST_GUILESS_MAIN(TestAudioReconnect)
#include "test_audio_reconnect.moc"
