#include "audio/output/SdlLibrary.h"

#include "audio/SharedLibrary.h"

namespace kalvena::audio::SdlLibrary {

namespace {

// SDL2's soname since 2.0.0.
const char* const kSoname = "libSDL2-2.0.so.0";

SdlApi load(bool& ok) {
    SdlApi sdl;
    using SharedLibrary::resolve;
    void* library = SharedLibrary::open(kSoname);
    ok = library && resolve(library, "SDL_InitSubSystem", sdl.SDL_InitSubSystem) &&
         resolve(library, "SDL_QuitSubSystem", sdl.SDL_QuitSubSystem) &&
         resolve(library, "SDL_OpenAudioDevice", sdl.SDL_OpenAudioDevice) &&
         resolve(library, "SDL_CloseAudioDevice", sdl.SDL_CloseAudioDevice) &&
         resolve(library, "SDL_PauseAudioDevice", sdl.SDL_PauseAudioDevice) &&
         resolve(library, "SDL_GetAudioDeviceStatus", sdl.SDL_GetAudioDeviceStatus);
    return sdl;
}

} // namespace

const SdlApi* api() {
    static bool ok = false;
    static const SdlApi sdl = load(ok);
    return ok ? &sdl : nullptr;
}

} // namespace kalvena::audio::SdlLibrary
