#pragma once
// SDL2, opened only when the output falls back to it. Most desktops answer through a
// PulseAudio server (PipeWire's too), and linking SDL made every start load it and the 18
// libraries it brings.

#include <SDL.h>

namespace kalvena::audio {

struct SdlApi {
    decltype(&::SDL_InitSubSystem) SDL_InitSubSystem = nullptr;
    decltype(&::SDL_QuitSubSystem) SDL_QuitSubSystem = nullptr;
    decltype(&::SDL_OpenAudioDevice) SDL_OpenAudioDevice = nullptr;
    decltype(&::SDL_CloseAudioDevice) SDL_CloseAudioDevice = nullptr;
    decltype(&::SDL_PauseAudioDevice) SDL_PauseAudioDevice = nullptr;
    decltype(&::SDL_GetAudioDeviceStatus) SDL_GetAudioDeviceStatus = nullptr;
};

namespace SdlLibrary {

// Opens SDL on the first call, on the calling thread; null when it is not installed whole.
// Never closed: SDL keeps threads and handlers of its own.
const SdlApi* api();

} // namespace SdlLibrary

} // namespace kalvena::audio
