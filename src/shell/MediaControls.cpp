#include "shell/MediaControls.h"

#include "shell/Tf_MainForm.h"

#include <QSlider>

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
        f->ui().sb_Glos->setValue(qRound(v * 100));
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

void follow(Tf_MainForm& form, MprisService& service) {
    service.setVolume(form.ui().sb_Glos->value() / 100.0);
    // What plays already (auto-play began before the controls were there), then its changes.
    service.setStatus(statusOf(form.Playback().sound()));
    service.setTrack(form.Playback().publishedStation(), form.Playback().publishedTitle());
    QObject::connect(
        &form.Playback(), &PlaybackController::soundChanged, &service,
        [&service](PlaybackController::Sound sound) { service.setStatus(statusOf(sound)); });
    QObject::connect(&form, &Tf_MainForm::nowPlayingChanged, &service, &MprisService::setTrack);
    QObject::connect(&form, &Tf_MainForm::volumeChanged, &service,
                     [&service](int percent) { service.setVolume(percent / 100.0); });
}

} // namespace kalvena::MediaControls
