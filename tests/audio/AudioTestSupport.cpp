#include "AudioTestSupport.h"

#include <algorithm>

namespace kalvena::test {

using namespace kalvena::audio;

QStringList tagList(const std::optional<std::string>& list) {
    QStringList out;
    if (!list)
        return out;
    const char* p = list->c_str();
    const char* end = list->data() + list->size();
    while (p < end && *p) {
        const std::string entry(p);
        out << QString::fromStdString(entry);
        p += entry.size() + 1;
    }
    return out;
}

NullEngine::NullEngine(NullSinkOptions options) : engine(std::make_unique<AudioEngine>()) {
    auto owned = std::make_unique<NullSink>(options);
    sink = owned.get();
    started = engine->init(std::move(owned), 44100);
    engine->setConfig(ConfigOption::NetTimeout, 3000);
    engine->setConfig(ConfigOption::NetBuffer, 2000);
    engine->setConfig(ConfigOption::NetPlaylist, 1);
}

NullEngine::~NullEngine() {
    if (engine->isStarted())
        engine->free();
}

void CallbackLog::add(std::string text) {
    std::lock_guard lock(mutex_);
    texts_.push_back(std::move(text));
    threads_.push_back(std::this_thread::get_id());
}

std::vector<std::string> CallbackLog::texts() const {
    std::lock_guard lock(mutex_);
    return texts_;
}

std::size_t CallbackLog::size() const {
    std::lock_guard lock(mutex_);
    return texts_.size();
}

bool CallbackLog::noneOn(std::thread::id thread) const {
    std::lock_guard lock(mutex_);
    return std::find(threads_.begin(), threads_.end(), thread) == threads_.end();
}

} // namespace kalvena::test
