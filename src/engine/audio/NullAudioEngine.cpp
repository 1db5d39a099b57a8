/*
 * Stands in for a sound device by keeping only state: each playback operation appends an entry to
 * calls_ through record(), and the sets, flags and handle map change as if sound had played. Files
 * still go through resolve(), so a missing one is recorded with found = false and changes nothing
 * else. callsOf() filters that history by operation name.
 */
#include "engine/audio/NullAudioEngine.h"

namespace eng {

void NullAudioEngine::record(const char* op, const std::string& file, bool loop, float volume, bool found) {
    calls_.push_back({op, file, loop, volume, found});
}

std::vector<AudioCall> NullAudioEngine::callsOf(const std::string& op) const {
    std::vector<AudioCall> out;
    for (auto& c : calls_)
        if (c.op == op) out.push_back(c);
    return out;
}

void NullAudioEngine::preloadBackgroundMusic(const std::string& file) {
    bool found = !resolve(file).empty();
    if (found) musics_.insert(file);
    record("preloadBackgroundMusic", file, false, musicVolume_, found);
}

void NullAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    bool found = !resolve(file).empty();
    record("playBackgroundMusic", file, loop, musicVolume_, found);
    // After a failed lookup the previous music, its flags and music_ stay as they were.
    if (!found) return;
    musics_.insert(file);
    music_ = file;
    musicPlaying_ = true;
    musicPaused_ = false;
}

void NullAudioEngine::stopBackgroundMusic(bool releaseData) {
    // Recorded while music_ still names the piece being stopped; the erase below needs that name
    // too, so the clear comes last.
    record("stopBackgroundMusic", music_, false, musicVolume_);
    if (releaseData) musics_.erase(music_);
    musicPlaying_ = musicPaused_ = false;
    music_.clear();
}

void NullAudioEngine::pauseBackgroundMusic() {
    record("pauseBackgroundMusic", music_, false, musicVolume_);
    if (musicPlaying_) musicPaused_ = true;
}

void NullAudioEngine::resumeBackgroundMusic() {
    record("resumeBackgroundMusic", music_, false, musicVolume_);
    musicPaused_ = false;
}

void NullAudioEngine::setBackgroundMusicVolume(float v) {
    musicVolume_ = clampVolume(v);
    record("setBackgroundMusicVolume", "", false, musicVolume_);
}

void NullAudioEngine::preloadEffect(const std::string& file) {
    bool found = !resolve(file).empty();
    if (found) effects_.insert(file);
    record("preloadEffect", file, false, effectsVolume_, found);
}

// Returns 0 for a file that does not resolve, without using up a handle: a failed first call gives
// 0 and the next good one 1. Only looping effects enter looping_.
unsigned NullAudioEngine::playEffect(const std::string& file, bool loop) {
    bool found = !resolve(file).empty();
    record("playEffect", file, loop, effectsVolume_, found);
    if (!found) return 0;
    effects_.insert(file);
    unsigned h = nextHandle_++;
    if (loop) looping_[h] = file;
    return h;
}

// A handle absent from looping_, such as that of a one-shot, is recorded with an empty file and
// changes nothing else.
void NullAudioEngine::stopEffect(unsigned handle) {
    auto it = looping_.find(handle);
    record("stopEffect", it == looping_.end() ? "" : it->second, false, effectsVolume_);
    if (it != looping_.end()) looping_.erase(it);
}

void NullAudioEngine::stopAllEffects() {
    record("stopAllEffects", "", false, effectsVolume_);
    looping_.clear();
}

void NullAudioEngine::pauseAllEffects() { record("pauseAllEffects", "", false, effectsVolume_); }
void NullAudioEngine::resumeAllEffects() { record("resumeAllEffects", "", false, effectsVolume_); }

void NullAudioEngine::unloadEffect(const std::string& file) {
    record("unloadEffect", file, false, effectsVolume_);
    effects_.erase(file);
    // Several handles may loop this file; erase() returns the next iterator, so the walk survives
    // removals.
    for (auto it = looping_.begin(); it != looping_.end();)
        it = it->second == file ? looping_.erase(it) : std::next(it);
}

void NullAudioEngine::setEffectsVolume(float v) {
    effectsVolume_ = clampVolume(v);
    record("setEffectsVolume", "", false, effectsVolume_);
}

void NullAudioEngine::pauseAll() {
    record("pauseAll", "", false, 0);
    paused_ = true;
    if (musicPlaying_) musicPaused_ = true;
}

// Also lifts a pause set by pauseBackgroundMusic(), since both use musicPaused_.
void NullAudioEngine::resumeAll() {
    record("resumeAll", "", false, 0);
    paused_ = false;
    musicPaused_ = false;
}

} // namespace eng
