#pragma once
// The program's state, without a window: the settings, the station list and what is chosen in
// it, the audio engine, playback, the online services and the directory client. Made in that
// order, each from those before it, and freed in the reverse one. The window, the tray, the
// media controls and the notifications are views of it and outlive none of it; main() (or a
// test) makes it first and hands it to the window.
//
// Main thread only.

#include <QUrl>
#include <functional>
#include <memory>

namespace kalvena::audio {
class AudioEngine;
}

namespace kalvena {

class OnlineServices;
class PlaybackController;
class StationDirectory;
class StationListController;
class TOpcje;
class TStacje;

class KalvenaCore {
public:
    using Reachability = std::function<bool(const QUrl&)>;

    // `isReachable`: whether an address can be reached now; the system's network state when
    // empty.
    explicit KalvenaCore(Reachability isReachable = {});
    ~KalvenaCore();
    KalvenaCore(const KalvenaCore&) = delete;
    KalvenaCore& operator=(const KalvenaCore&) = delete;

    TOpcje& settings() { return *settings_; }
    TStacje& stations() { return *stations_; }
    StationListController& stationList() { return *stationList_; }
    audio::AudioEngine& engine() { return *engine_; }
    PlaybackController& playback() { return *playback_; }
    OnlineServices& online() { return *online_; }
    StationDirectory& directory() { return *directory_; }
    bool isReachable(const QUrl& address) const { return isReachable_(address); }

private:
    Reachability isReachable_;
    // In the order they are made; members are freed in the reverse one.
    std::unique_ptr<TOpcje> settings_;
    std::unique_ptr<TStacje> stations_;
    std::unique_ptr<StationListController> stationList_;
    std::unique_ptr<audio::AudioEngine> engine_;
    std::unique_ptr<PlaybackController> playback_;
    std::unique_ptr<OnlineServices> online_;
    std::unique_ptr<StationDirectory> directory_;
};

} // namespace kalvena
