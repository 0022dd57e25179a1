#include "audio/icy/IcyDeinterleaver.h"

#include <algorithm>

namespace kalvena::audio {

IcyDeinterleaver::IcyDeinterleaver(std::size_t metaInterval)
    : interval_(metaInterval), remaining_(metaInterval) {
}

void IcyDeinterleaver::feed(std::string_view chunk, std::string& audio,
                            std::vector<IcyText>& metadata) {
    if (interval_ == 0) {
        audio.append(chunk);
        audioBytes_ += chunk.size();
        return;
    }
    while (!chunk.empty()) {
        switch (state_) {
        case State::Audio: {
            const std::size_t n = std::min(remaining_, chunk.size());
            audio.append(chunk.substr(0, n));
            chunk.remove_prefix(n);
            remaining_ -= n;
            audioBytes_ += n;
            if (remaining_ == 0)
                state_ = State::Length;
            break;
        }
        case State::Length:
            remaining_ = static_cast<unsigned char>(chunk.front()) * std::size_t{16};
            chunk.remove_prefix(1);
            if (remaining_ == 0) {
                state_ = State::Audio;
                remaining_ = interval_;
            } else {
                text_.clear();
                state_ = State::Text;
            }
            break;
        case State::Text: {
            const std::size_t n = std::min(remaining_, chunk.size());
            text_.append(chunk.substr(0, n));
            chunk.remove_prefix(n);
            remaining_ -= n;
            if (remaining_ == 0) {
                metadata.push_back({text_.substr(0, text_.find('\0')), audioBytes_});
                state_ = State::Audio;
                remaining_ = interval_;
            }
            break;
        }
        }
    }
}

} // namespace kalvena::audio
