#pragma once
// The one way background threads report to the main window. Any thread may send; the
// channel copies the report and the main window's thread receives it, in the order sent.
//
// Senders hold a PlayerReportSender, not the channel: the sender outlives the channel
// safely, and once the channel is gone (the window is closing) a send does nothing. A send
// never waits for the window, so a worker can never be stuck behind a closing window.
//
// Lock order: the sender's mutex is a leaf; it is held only while posting an event.

#include "playback/PlayerReport.h"

#include <QObject>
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
    explicit PlayerReportChannel(QObject* parent = nullptr);
    ~PlayerReportChannel() override;

    std::shared_ptr<PlayerReportSender> sender() const { return sender_; }

signals:
    // On the channel's thread.
    void received(const kalvena::PlayerReport& report);

private:
    friend class PlayerReportSender;
    void post(const PlayerReport& report);
    std::shared_ptr<PlayerReportSender> sender_;
};

} // namespace kalvena
