#include "playback/AudioEngineSetup.h"

namespace kalvena {

using namespace kalvena::audio;

bool AudioEngineSetup::isSupportedVersion(std::uint32_t version) {
    return (version >> 16) == 0x0204;
}

QString AudioEngineSetup::errorText(const QString& text, int code) {
    // One line break: the box shows the code on a line of its own.
    return text + QLatin1Char('\n') + QStringLiteral("(Kod błędu: %1)").arg(code);
}

AudioEngineSetup::Outcome AudioEngineSetup::start(AudioEngine& engine, const Options& options) {
    if (!isSupportedVersion(options.version))
        return Outcome::WrongVersion;
    const bool started =
        options.makeSink ? engine.init(options.makeSink(), 44100) : engine.init(-1, 44100);
    if (!started)
        return Outcome::NoDevice;
    // Failures here are not reported: the values are all in range.
    engine.setConfig(ConfigOption::NetPlaylist, 1);
    engine.setConfig(ConfigOption::Buffer, 500);
    engine.setConfig(ConfigOption::NetBuffer, 2000);
    engine.setConfig(ConfigOption::NetPrebuf, 100);
    engine.setConfig(ConfigOption::NetTimeout, 20000);
    engine.setConfig(ConfigOption::UpdateThreads, 4);
    engine.setConfigText(ConfigOption::NetProxy, std::string());
    return Outcome::Ready;
}

} // namespace kalvena
