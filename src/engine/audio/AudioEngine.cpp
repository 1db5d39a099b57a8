#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <cmath>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/audio/NullAudioEngine.h"

namespace eng {

namespace {
std::unique_ptr<AudioEngine>& slot() {
    static std::unique_ptr<AudioEngine> engine;
    return engine;
}
} // namespace

AudioEngine& AudioEngine::getInstance() {
    auto& e = slot();
    if (!e) e = std::make_unique<NullAudioEngine>();
    return *e;
}

void AudioEngine::install(std::unique_ptr<AudioEngine> engine) {
    // The replacement exists before the old engine goes, so callers never see a dangling or
    // recycled instance; a device backend is released by installOrFallBack before it reopens.
    if (!engine) engine = std::make_unique<NullAudioEngine>();
    std::unique_ptr<AudioEngine> old = std::move(slot());
    slot() = std::move(engine);
    old.reset();
}

void AudioEngine::finish() {
    // Never destroyed (static destruction would close it after all), yet still reachable.
    static AudioEngine* leftOpen = nullptr;
    std::unique_ptr<AudioEngine> old = std::move(slot());
    slot() = std::make_unique<NullAudioEngine>();
    if (old && old->stopForExit()) {
        delete leftOpen;
        leftOpen = old.release();
    }
}

std::string AudioEngine::resolve(const std::string& file) {
    std::string full = file.empty() ? std::string() : FileUtils::getInstance().fullPathForFilename(file);
    if (full.empty() && reportedMissing_.insert(file).second) log("[audio] sound not found: %s", file.c_str());
    return full;
}

float AudioEngine::clampVolume(float v) { return std::isnan(v) ? 0.f : std::clamp(v, 0.f, 1.f); }

} // namespace eng
