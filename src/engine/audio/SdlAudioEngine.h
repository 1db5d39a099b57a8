#pragma once
// The device backend on SDL2_mixer: one streamed music, effects mixed on 32 channels.
#include <functional>
#include <map>
#include <memory>
#include <optional>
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

    // The clock a silent music's position is kept by (seconds; steady time by default).
    void setClock(std::function<double()> seconds) { clock_ = std::move(seconds); }
    // Where the music is, in seconds (as it will be heard when it sounds again while held
    // silent); -1 without music or a format that cannot tell.
    double musicPosition() const;
    // True while the music is silent and held: SDL_mixer's decoding of it rests.
    bool isMusicHeld() const { return held_.has_value(); }

  protected:
    bool stopForExit() override;

  private:
    SdlAudioEngine() = default;
    _Mix_Music* loadMusic(const std::string& file);
    Mix_Chunk* loadEffect(const std::string& file);
    int channelOf(unsigned handle) const;
    // A music at volume 0 is paused in the mixer, its position kept from the clock: SDL_mixer
    // would otherwise decode it on for nobody. When it sounds again it is moved to where it
    // would have been had it played on (around its loop, or ended).
    void holdMusic();
    void releaseMusic();
    // The held music's position now; ended is set when a music played once would be over.
    double heldPosition(bool& ended) const;
    struct Held {
        double position = 0; // seconds into the music when last counted
        double since = 0;    // clock time it was counted at
    };
    std::optional<Held> held_;
    bool musicPaused_ = false; // by the game (pauseBackgroundMusic, pauseAll)
    bool musicLoops_ = true;
    _Mix_Music* playing_ = nullptr;
    std::function<double()> clock_;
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
