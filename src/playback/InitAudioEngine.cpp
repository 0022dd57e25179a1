#include "playback/InitAudioEngine.h"

#include "platform/MessageBoxes.h"

namespace kalvena {

using namespace kalvena::audio;

bool InitAudioEngine(QWidget* mainForm, AudioEngine& engine, MessageBoxes& boxes,
                     const AudioEngineSetup::Options& options) {
    switch (AudioEngineSetup::start(engine, options)) {
    case AudioEngineSetup::Outcome::Ready:
        return true;
    case AudioEngineSetup::Outcome::WrongVersion:
        boxes.show(nullptr, QString(), AudioEngineSetup::kWrongVersionText,
                   MessageBoxes::Icon::Error);
        return false;
    case AudioEngineSetup::Outcome::NoDevice:
        // The program ends after it: a box of its own, waited for, not one of the window's.
        (void)mainForm;
        ShowBassError(nullptr, boxes, AudioEngineSetup::kNoDeviceText);
        return false;
    }
    return false;
}

void ShowBassError(QWidget* mainForm, MessageBoxes& boxes, const QString& text, int code) {
    boxes.show(mainForm, QString(), AudioEngineSetup::errorText(text, code),
               MessageBoxes::Icon::None);
}

void ShowBassError(QWidget* mainForm, MessageBoxes& boxes, const QString& text) {
    ShowBassError(mainForm, boxes, text, static_cast<int>(AudioEngine::errorCode()));
}

} // namespace kalvena
