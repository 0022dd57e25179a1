#pragma once
// Making the audio library ready for the program, without any window: the version test, the
// output device, and the configuration every stream uses. InitAudioEngine shows the outcome.

#include "audio/AudioEngine.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>

namespace kalvena {

class AudioEngineSetup {
public:
    enum class Outcome { Ready, WrongVersion, NoDevice };

    struct Options {
        std::uint32_t version = audio::AudioEngine::version();
        // The output to open; empty: the system's default device.
        std::function<std::unique_ptr<audio::AudioSink>()> makeSink;
    };

    static inline const QString kWrongVersionText =
        QStringLiteral("Posiadasz niepoprawną wersję biblioteki dźwięku programu !!!");
    static inline const QString kNoDeviceText =
        QStringLiteral("Nie mogę odnaleźć urządzeń audio !!!");

    // Any revision of major 2, minor 4.
    static bool isSupportedVersion(std::uint32_t version);
    // The text, a line break, then "(Kod błędu: N)".
    static QString errorText(const QString& text, int code);
    // Tests the version, opens the output at 44100 Hz and configures the engine. With
    // NoDevice the engine's error number tells why (AudioEngine::errorCode on this thread).
    static Outcome start(audio::AudioEngine& engine, const Options& options);
};

} // namespace kalvena
