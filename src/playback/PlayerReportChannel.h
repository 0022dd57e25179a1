#pragma once
// The one way background threads report to the main window. Any thread may send; the
// channel copies the report and the main window's thread receives it, in the order sent.
//
// Senders hold a PlayerReportSender, not the channel: the sender outlives the channel
// safely, and once the channel is gone (the window is closing) a send does nothing. A send
// never waits for the window, so a worker can never be stuck behind a closing window.
//
// Bounded: a report that only says what is now (a title, a percentage, a name, a bit rate)
// replaces one of the same kind and connection not yet received, so a station
// flooding titles leaves at most one of each waiting. The window receives what is waiting at
// most kDrainsPerSecond times a second, so a flood never keeps its thread from anything else.
//
// Held, it keeps what is sent until released: a station started while the window is still
// being built reports to a window that exists.
//
// Lock order: the sender's mutex, then the channel's queue mutex; both leaves otherwise.

#include "playback/PlayerReport.h"

#include <QElapsedTimer>
#include <QObject>
#include <deque>
#include <memory>
#include <mutex>

namespace kalvena {

class PlayerReportChannel;

class PlayerReportSender {
public:
    void send(const PlayerReport& report);

private:
    friend class PlayerReportChannel;
    std::mutex mutex_;
    PlayerReportChannel* channel_ = nullptr;
};

class PlayerReportChannel : public QObject {
    Q_OBJECT
public:
    static constexpr int kDrainsPerSecond = 25;

    explicit PlayerReportChannel(QObject* parent = nullptr);
    ~PlayerReportChannel() override;

    std::shared_ptr<PlayerReportSender> sender() const { return sender_; }
    // Reports sent and not yet received.
    std::size_t waiting() const;
    // Until release(), reports wait in order (and bounded, as ever). The channel's thread only.
    void hold();
    void release();
    bool held() const { return held_; }

signals:
    // On the channel's thread.
    void received(const kalvena::PlayerReport& report);

private:
    friend class PlayerReportSender;
    void post(const PlayerReport& report);
    void drain();

    std::shared_ptr<PlayerReportSender> sender_;
    mutable std::mutex queueMutex_;
    std::deque<PlayerReport> queue_;
    bool drainPending_ = false;
    bool held_ = false;        // the channel's thread only
    QElapsedTimer sinceDrain_; // the channel's thread only
};

} // namespace kalvena
