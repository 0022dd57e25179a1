// Tag changes wait for their sound: placed at a decoded frame, handed out with the output's
// frames, heard once the output has played past them.
#include "audio/engine/TagTimeline.h"
#include "audio/engine/TaskThread.h"

#include <QTest>
#include <mutex>

using kalvena::audio::TagTimeline;
using kalvena::audio::TaskThread;

namespace {
std::vector<std::string> values(const std::vector<TagTimeline::Change>& changes) {
    std::vector<std::string> out;
    for (const auto& c : changes)
        out.push_back(c.value);
    return out;
}
TagTimeline::Change meta(std::string text) {
    return {TagTimeline::Kind::Meta, std::move(text)};
}
} // namespace

class TestTagTimeline : public QObject {
    Q_OBJECT
private slots:
    // Two titles in the buffer; the output takes blocks of 1000 frames after 500 frames of
    // another stream's sound, and holds 1500 frames unheard.
    void aChangeIsHeardWhenTheOutputHasPlayedItsFrame() {
        TagTimeline timeline;
        timeline.place(2500, meta("A"));
        timeline.place(4200, meta("B"));
        std::uint64_t read = 0, output = 500;
        const auto take = [&](std::size_t frames) {
            const bool handed = timeline.handOut(read, frames, output);
            read += frames;
            output += frames;
            return handed;
        };
        QVERIFY(!take(1000));
        QVERIFY(!take(1000));
        QVERIFY(take(1000));                           // A: decoded frame 2500 is output frame 3000
        QVERIFY(timeline.heard(output, 1500).empty()); // played up to 2000
        QCOMPARE(timeline.framesToNext(output, 1500), std::optional<std::uint64_t>(1000));
        QVERIFY(!take(1000));
        QVERIFY(take(1000)); // B: output frame 4700
        QCOMPARE(values(timeline.heard(output, 1500)), std::vector<std::string>{"A"});
        QCOMPARE(timeline.framesToNext(output, 1500), std::optional<std::uint64_t>(700));
        QCOMPARE(values(timeline.heard(output + 2000, 0)), std::vector<std::string>{"B"});
        QCOMPARE(timeline.framesToNext(output, 0), std::nullopt);
    }

    // Dropped by the output (a pause), a change handed out comes with the next sound taken;
    // changes at one frame are one, the last.
    void aDroppedChangeWaitsForTheNextSound() {
        TagTimeline timeline;
        timeline.place(100, meta("old"));
        timeline.place(100, meta("new"));
        QVERIFY(timeline.handOut(0, 1000, 0));
        timeline.requeue(1000);
        QVERIFY(timeline.heard(5000, 0).empty());
        QVERIFY(timeline.handOut(1000, 10, 7000));
        QVERIFY(timeline.heard(7000, 1).empty());
        QCOMPARE(values(timeline.heard(7000, 0)), std::vector<std::string>{"new"});
    }

    // A flood keeps its first changes and its newest; the waiting list stays bounded.
    void aFloodStaysBounded() {
        TagTimeline timeline;
        for (std::uint64_t i = 0; i < 10 * TagTimeline::kMaxWaiting; ++i)
            timeline.place(i * 10, meta(std::to_string(i)));
        timeline.handOut(0, 1000000, 0);
        const auto heard = values(timeline.heard(1000000, 0));
        QCOMPARE(heard.size(), TagTimeline::kMaxWaiting);
        QCOMPARE(heard.front(), std::string("0"));
        QCOMPARE(heard.back(), std::to_string(10 * TagTimeline::kMaxWaiting - 1));
    }

    // Later tasks run in the order of their times, after what is posted now, and not before.
    void laterTasksRunInTimeOrder() {
        TaskThread thread;
        thread.start();
        std::mutex mutex;
        std::vector<int> order;
        const auto note = [&](int n) {
            return [&, n] {
                std::lock_guard lock(mutex);
                order.push_back(n);
            };
        };
        using namespace std::chrono_literals;
        QVERIFY(thread.postAfter(300ms, note(3)));
        QVERIFY(thread.postAfter(100ms, note(2)));
        QVERIFY(thread.post(note(1)));
        QTest::qWait(20);
        {
            std::lock_guard lock(mutex);
            QCOMPARE(order, std::vector<int>{1});
        }
        QVERIFY(QTest::qWaitFor(
            [&] {
                std::lock_guard lock(mutex);
                return order.size() == 3;
            },
            5000));
        QCOMPARE(order, (std::vector<int>{1, 2, 3}));
        // What waits for a later time when the thread stops is dropped.
        QVERIFY(thread.postAfter(10s, note(4)));
        thread.stop();
        QCOMPARE(order.size(), std::size_t{3});
    }
};

QTEST_GUILESS_MAIN(TestTagTimeline)
#include "test_tag_timeline.moc"
