#pragma once
// A library the audio library opens itself, after the program's start, instead of having the
// system loader load it (and all it depends on) before main.

#include <dlfcn.h>

namespace kalvena::audio::SharedLibrary {

// Never closed: its threads and handlers may run until the process ends. Null when missing.
inline void* open(const char* soname) {
    return dlopen(soname, RTLD_LAZY | RTLD_LOCAL);
}

// One function of it into a typed pointer; false when the library has none of that name.
template <typename Function> bool resolve(void* library, const char* name, Function& function) {
    function = reinterpret_cast<Function>(dlsym(library, name));
    return function != nullptr;
}

} // namespace kalvena::audio::SharedLibrary
