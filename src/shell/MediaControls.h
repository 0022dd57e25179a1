#pragma once
// The desktop's media controls and media keys (MPRIS) as a view of the playback controller:
// their commands go to the window's desktop handlers (the volume to the controller), which return
// at once and never open a box (what they cannot do is said in the title strip), and what plays is
// published as it changes. Main thread only.

#include "playback/PlaybackController.h"
#include "shell/MprisService.h"

namespace kalvena {

class Tf_MainForm;

namespace MediaControls {

MprisService::Actions actionsFor(Tf_MainForm& form);
// What the desktop is told of what the listener hears.
MprisService::Status statusOf(PlaybackController::Sound sound);
// Keeps the service told of what plays, from now on.
void follow(PlaybackController& playback, MprisService& service);

} // namespace MediaControls
} // namespace kalvena
