#include "playback/view/InitAudioEngine.h"

#include "platform/MessageBoxes.h"

namespace kalvena {

using namespace kalvena::audio;

AudioEngineSetup::Outcome InitAudioEngine(AudioEngine& engine, MessageBoxes& boxes,
                                          const AudioEngineSetup::Options& options) {
    const AudioEngineSetup::Outcome outcome = AudioEngineSetup::start(engine, options);
    if (outcome == AudioEngineSetup::Outcome::WrongVersion)
        boxes.show(nullptr, QString(), AudioEngineSetup::kWrongVersionText,
                   MessageBoxes::Icon::Error);
    return outcome;
}

void ShowBassError(QWidget* mainForm, MessageBoxes& boxes, const QString& text, int code) {
    boxes.show(mainForm, QString(), AudioEngineSetup::errorText(text, code),
               MessageBoxes::Icon::None);
}

void ShowBassError(QWidget* mainForm, MessageBoxes& boxes, const QString& text) {
    ShowBassError(mainForm, boxes, text, static_cast<int>(AudioEngine::errorCode()));
}

} // namespace kalvena
