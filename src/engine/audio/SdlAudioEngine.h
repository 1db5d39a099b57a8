#pragma once
// The device backend on SDL2_mixer: one streamed music, effects mixed on 32 channels.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioEngine.h"

struct _Mix_Music;
struct Mix_Chunk;

namespace eng {

class SdlAudioEngine : public AudioEngine {
  public:
    static constexpr int kChannels = 32;

    // Opens the audio device; null (and one log line) when it cannot.
    static std::unique_ptr<SdlAudioEngine> open();
    // Installs the device backend, or the null backend when the device does not open.
    // True when the device backend was installed.
    static bool installOrFallBack();
    ~SdlAudioEngine() override;

    void preloadBackgroundMusic(const std::string& file) override;
    void playBackgroundMusic(const std::string& file, bool loop = true) override;
    void stopBackgroundMusic(bool releaseData = false) override;
    void pauseBackgroundMusic() override;
    void resumeBackgroundMusic() override;
    bool isBackgroundMusicPlaying() const override;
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
    const char* backendName() const override { return "sdl"; }

    // Whether the effect of this handle is still sounding.
    bool isEffectPlaying(unsigned handle) const;

  protected:
    bool stopForExit() override;

  private:
    SdlAudioEngine() = default;
    _Mix_Music* loadMusic(const std::string& file);
    Mix_Chunk* loadEffect(const std::string& file);
    int channelOf(unsigned handle) const;
    // Preloaded effects are decoded on a thread of their own, in the order asked (a start's or a
    // loading screen's list no longer holds up its frames); an effect is taken from it when first
    // played, waited for if it is being decoded then.
    class Preloader;
    std::unique_ptr<Preloader> preloader_;

    std::map<std::string, _Mix_Music*> musics_; // by full path
    std::map<std::string, Mix_Chunk*> chunks_;  // by full path
    std::string currentMusic_;
    std::vector<unsigned> channelHandle_ = std::vector<unsigned>(kChannels, 0);
    unsigned nextHandle_ = 1;
    std::set<std::string> reportedBad_;
};

} // namespace eng
