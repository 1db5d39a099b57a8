#pragma once
// Plays nothing and records every call, for headless runs and tests.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

namespace eng {

struct AudioCall {
    std::string op;   // the method name, e.g. "playEffect"
    std::string file; // as given (empty for calls without a file)
    bool loop = false;
    float volume = 0; // the volume set, or the volume the sound would play at
    bool found = true; // false when the file did not resolve
};

class NullAudioEngine : public AudioEngine {
  public:
    void preloadBackgroundMusic(const std::string& file) override;
    void playBackgroundMusic(const std::string& file, bool loop = true) override;
    void stopBackgroundMusic(bool releaseData = false) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override { return musicPlaying_; }
    void setBackgroundMusicVolume(float v) override;

    void preloadEffect(const std::string& file) override;
    unsigned playEffect(const std::string& file, bool loop = false) override;
    void stopEffect(unsigned handle) override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void unloadEffect(const std::string& file) override;
    void setEffectsVolume(float v) override;

    void pauseAll() override;
    void resumeAll() override;
    const char* backendName() const override { return "null"; }

    const std::vector<AudioCall>& calls() const { return calls_; }
    void clearCalls() { calls_.clear(); }
    // Calls of one operation, in order.
    std::vector<AudioCall> callsOf(const std::string& op) const;
    bool isMusicPreloaded(const std::string& file) const { return musics_.count(file) > 0; }
    bool isEffectPreloaded(const std::string& file) const { return effects_.count(file) > 0; }
    const std::string& currentMusic() const { return music_; }
    bool isMusicPaused() const { return musicPaused_; }
    bool isPaused() const { return paused_; }
    // Looping effects started and not stopped, by handle.
    const std::map<unsigned, std::string>& loopingEffects() const { return looping_; }

  private:
    void record(const char* op, const std::string& file, bool loop, float volume, bool found = true);
    std::vector<AudioCall> calls_;
    std::set<std::string> musics_, effects_;
    std::string music_;
    bool musicPlaying_ = false, musicPaused_ = false, paused_ = false;
    std::map<unsigned, std::string> looping_;
    unsigned nextHandle_ = 1;
};

} // namespace eng
