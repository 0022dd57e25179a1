#include "playback/OutputWaiter.h"

namespace kalvena {

OutputWaiter::OutputWaiter(audio::AudioEngine& engine, AudioEngineSetup::Options options,
                           std::chrono::milliseconds limit, QObject* parent)
    : QObject(parent), engine_(engine), options_(std::move(options)), limit_(limit) {
    retry_.setSingleShot(true);
    retry_.setInterval(kRetryInterval);
    connect(&retry_, &QTimer::timeout, this, &OutputWaiter::attempt);
}

OutputWaiter::~OutputWaiter() {
    retry_.stop();
    joinAttempt();
}

void OutputWaiter::joinAttempt() {
    if (attempt_.joinable())
        attempt_.join();
}

void OutputWaiter::wait(int firstError) {
    lastError_ = firstError;
    state_ = State::Waiting;
    lastChance_ = false;
    deadline_ = std::chrono::steady_clock::now() + limit_;
    retry_.start();
}

void OutputWaiter::tryAgain() {
    if (state_ != State::Missing)
        return;
    state_ = State::Waiting;
    lastChance_ = true;
    attempt();
}

void OutputWaiter::attempt() {
    if (attempt_.joinable())
        return; // one at a time; the running one reports soon
    if (std::chrono::steady_clock::now() + kRetryInterval >= deadline_)
        lastChance_ = true;
    attempt_ = std::thread([this] {
        const bool opened =
            AudioEngineSetup::start(engine_, options_) == AudioEngineSetup::Outcome::Ready;
        const int error = opened ? 0 : static_cast<int>(audio::AudioEngine::errorCode());
        QMetaObject::invokeMethod(
            this, [this, opened, error] { attemptFinished(opened, error); }, Qt::QueuedConnection);
    });
}

void OutputWaiter::attemptFinished(bool opened, int error) {
    joinAttempt();
    if (opened) {
        state_ = State::Ready;
        emit ready();
        return;
    }
    lastError_ = error;
    if (!lastChance_) {
        retry_.start();
        return;
    }
    state_ = State::Missing;
    emit gaveUp(lastError_);
}

} // namespace kalvena
