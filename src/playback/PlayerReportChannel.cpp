#include "playback/PlayerReportChannel.h"

#include <QTimer>
#include <algorithm>

namespace kalvena {

namespace {
// Reports whose newest value is all that matters, and that a station can send without end.
// Status lines are kept: each is one answer of the server, and they tell a story (reconnecting,
// then why it failed).
bool replaceable(int code) {
    switch (code) {
    case INFO_BUFFERING:
    case INFO_STATION_NAME:
    case INFO_BITRATE:
    case INFO_SONG_TITLE:
        return true;
    default:
        return false;
    }
}
} // namespace

void PlayerReportSender::send(const PlayerReport& report) {
    std::lock_guard lock(mutex_);
    if (channel_)
        channel_->post(report);
}

PlayerReportChannel::PlayerReportChannel(QObject* parent)
    : QObject(parent), sender_(std::make_shared<PlayerReportSender>()) {
    qRegisterMetaType<PlayerReport>();
    std::lock_guard lock(sender_->mutex_);
    sender_->channel_ = this;
}

PlayerReportChannel::~PlayerReportChannel() {
    std::lock_guard lock(sender_->mutex_);
    sender_->channel_ = nullptr;
}

std::size_t PlayerReportChannel::waiting() const {
    std::lock_guard lock(queueMutex_);
    return queue_.size();
}

void PlayerReportChannel::hold() {
    held_ = true;
}

void PlayerReportChannel::release() {
    if (!std::exchange(held_, false))
        return;
    {
        std::lock_guard lock(queueMutex_);
        if (queue_.empty())
            return;
        // A drain asked for while held found the channel held and asked for nothing more.
        drainPending_ = true;
    }
    QMetaObject::invokeMethod(this, &PlayerReportChannel::drain, Qt::QueuedConnection);
}

void PlayerReportChannel::post(const PlayerReport& report) {
    {
        std::lock_guard lock(queueMutex_);
        if (replaceable(report.code)) {
            const auto older = std::find_if(queue_.begin(), queue_.end(), [&](const auto& r) {
                return r.code == report.code && r.connection == report.connection;
            });
            if (older != queue_.end())
                queue_.erase(older);
        }
        queue_.push_back(report);
        if (std::exchange(drainPending_, true))
            return;
    }
    // Posted events for this object die with it, so a drain never reaches a dead channel.
    QMetaObject::invokeMethod(this, &PlayerReportChannel::drain, Qt::QueuedConnection);
}

void PlayerReportChannel::drain() {
    if (held_)
        return; // drainPending_ stays set: posts wait for release() without asking again
    constexpr qint64 interval = 1000 / kDrainsPerSecond;
    if (sinceDrain_.isValid() && sinceDrain_.elapsed() < interval) {
        QTimer::singleShot(interval - sinceDrain_.elapsed(), this, &PlayerReportChannel::drain);
        return;
    }
    sinceDrain_.start();
    std::size_t due = 0;
    {
        std::lock_guard lock(queueMutex_);
        drainPending_ = false;
        due = queue_.size(); // what came later waits for the next drain
    }
    // One at a time from the queue: a handler that runs a nested event loop (a message box)
    // lets a nested drain take the next ones, still in order.
    while (due-- > 0) {
        PlayerReport report;
        {
            std::lock_guard lock(queueMutex_);
            if (queue_.empty())
                return;
            report = std::move(queue_.front());
            queue_.pop_front();
        }
        emit received(report);
    }
}

} // namespace kalvena
