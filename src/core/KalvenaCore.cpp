#include "core/KalvenaCore.h"

#include "audio/AudioEngine.h"
#include "online/OnlineServices.h"
#include "online/StationDirectory.h"
#include "platform/NetworkState.h"
#include "playback/PlaybackController.h"
#include "settings/TOpcje.h"
#include "stations/StationListController.h"
#include "stations/TStacje.h"

namespace kalvena {

KalvenaCore::KalvenaCore(Reachability isReachable)
    : isReachable_(isReachable ? std::move(isReachable) : &NetworkState::isReachable),
      settings_(std::make_unique<TOpcje>()), stations_(std::make_unique<TStacje>()),
      stationList_(std::make_unique<StationListController>(*stations_)),
      engine_(std::make_unique<audio::AudioEngine>()),
      playback_(std::make_unique<PlaybackController>(*engine_, *settings_, isReachable_)),
      online_(std::make_unique<OnlineServices>()),
      directory_(std::make_unique<StationDirectory>()) {
    playback_->setStationList(stationList_.get());
}

KalvenaCore::~KalvenaCore() {
    // Nothing is released while something may still use it: connections end first (their
    // blocking opens are cut short), the audio output goes last.
    playback_->shutdown();
    directory_.reset();
    online_.reset();
    playback_.reset(); // and its output's waiter, which joins an attempt that uses the engine
    engine_->free();
    engine_.reset();
    stationList_.reset();
    stations_.reset();
    settings_.reset();
}

} // namespace kalvena
