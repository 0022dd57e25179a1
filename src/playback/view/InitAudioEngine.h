#pragma once
// The audio engine's start while the main window is being made, and the one way in which
// audio library failures reach the user. Main thread only.

#include "playback/AudioEngineSetup.h"

class QWidget;

namespace kalvena {

class MessageBoxes;

// Starts the engine. Ready: it plays. NoDevice: no output yet and nothing shown: the window
// waits for one (OutputWaiter) and tells the user when Play cannot be done; the engine's
// error number on this thread says why. WrongVersion: the program must end now (the caller
// throws StartupAborted) and an error box with no owner has said why.
AudioEngineSetup::Outcome InitAudioEngine(audio::AudioEngine& engine, MessageBoxes& boxes,
                                          const AudioEngineSetup::Options& options = {});

// A box owned by the main window, no caption, no icon: the text, and below it the error
// number. The number is passed in, because the library keeps one per thread: a failure on a
// worker is reported with the number the worker saw.
void ShowBassError(QWidget* mainForm, MessageBoxes& boxes, const QString& text, int code);
// The same with the calling thread's last error number of the library.
void ShowBassError(QWidget* mainForm, MessageBoxes& boxes, const QString& text);

} // namespace kalvena
