#pragma once
// The calling thread's last error, as errno keeps it: calls on different threads never see
// each other's errors.

#include "audio/AudioError.h"

namespace kalvena::audio {

AudioError lastError();
void setLastError(AudioError error);

} // namespace kalvena::audio
