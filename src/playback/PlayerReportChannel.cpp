#include "playback/PlayerReportChannel.h"

namespace kalvena {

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

void PlayerReportChannel::post(const PlayerReport& report) {
    // Posted events for this object die with it, so a report never reaches a dead channel.
    QMetaObject::invokeMethod(
        this, [this, report] { emit received(report); }, Qt::QueuedConnection);
}

} // namespace kalvena
