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

void follow(Tf_MainForm& form, MprisService& service) {
    service.setVolume(form.ui().sb_Glos->value() / 100.0);
    QObject::connect(&form, &Tf_MainForm::playbackChanged, &service, &MprisService::setPlaying);
    QObject::connect(&form, &Tf_MainForm::nowPlayingChanged, &service, &MprisService::setTrack);
    QObject::connect(&form, &Tf_MainForm::volumeChanged, &service,
                     [&service](int percent) { service.setVolume(percent / 100.0); });
}

} // namespace kalvena::MediaControls
