#include "audio/AudioVersion.h"

namespace kalvena::audio {
std::uint32_t libraryVersion() {
    return 0x02040000u;
}
} // namespace kalvena::audio
