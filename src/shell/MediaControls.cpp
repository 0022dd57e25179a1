#include "shell/MediaControls.h"

#include "shell/Tf_MainForm.h"

namespace kalvena::MediaControls {

MprisService::Actions actionsFor(Tf_MainForm& form) {
    Tf_MainForm* f = &form;
    MprisService::Actions actions;
    actions.play = [f] {
        f->PlayFromDesktop();
    };
    actions.stop = [f] {
        f->StopFromDesktop();
    };
    actions.raise = [f] {
        f->ShowFromTray();
    };
    actions.quit = [f] {
        f->Zamknij1Click();
    };
    actions.setVolume = [f](double v) {
        f->Core().playback().setVolume(qRound(v * 100)); // the slider follows the controller
    };
    actions.next = [f] {
        f->NextFromDesktop(1);
    };
    actions.previous = [f] {
        f->NextFromDesktop(-1);
    };
    return actions;
}

MprisService::Status statusOf(PlaybackController::Sound sound) {
    switch (sound) {
    case PlaybackController::Sound::Heard:
        return MprisService::Status::Playing;
    case PlaybackController::Sound::Awaited:
        return MprisService::Status::Paused;
    case PlaybackController::Sound::None:
        break;
    }
    return MprisService::Status::Stopped;
}

void follow(PlaybackController& playback, MprisService& service) {
    // What plays already (auto-play began before the controls were there), then its changes.
    service.setVolume(playback.volume() / 100.0);
    service.setStatus(statusOf(playback.sound()));
    service.setTrack(playback.publishedStation(), playback.publishedTitle());
    QObject::connect(
        &playback, &PlaybackController::soundChanged, &service,
        [&service](PlaybackController::Sound sound) { service.setStatus(statusOf(sound)); });
    QObject::connect(&playback, &PlaybackController::publishedChanged, &service,
                     &MprisService::setTrack);
    QObject::connect(&playback, &PlaybackController::volumeChanged, &service,
                     [&service](int percent) { service.setVolume(percent / 100.0); });
}

} // namespace kalvena::MediaControls
