#pragma once
// Music and sound effects. One engine is installed at a time (the device backend in the game,
// the recording null backend by default and in tests). Names resolve through FileUtils.
#include <memory>
#include <set>
#include <string>

namespace eng {

class AudioEngine {
  public:
    virtual ~AudioEngine() = default;

    // The installed engine; a NullAudioEngine until something else is installed.
    static AudioEngine& getInstance();
    // Replaces the installed engine (null installs a fresh NullAudioEngine).
    static void install(std::unique_ptr<AudioEngine> engine);
    // The program is ending: every sound stops now and a NullAudioEngine is installed. An engine
    // whose closing would keep the exit waiting (a device draining buffers that now hold only
    // silence) is left as it is, for the end of the process to close.
    static void finish();

    virtual void preloadBackgroundMusic(const std::string& file) = 0;
    virtual void playBackgroundMusic(const std::string& file, bool loop = true) = 0;
    virtual void stopBackgroundMusic(bool releaseData = false) = 0;
    virtual void pauseBackgroundMusic() = 0;
    virtual void resumeBackgroundMusic() = 0;
    virtual bool isBackgroundMusicPlaying() const = 0;
    // 0..1, clamped.
    virtual void setBackgroundMusicVolume(float v) = 0;
    float getBackgroundMusicVolume() const { return musicVolume_; }

    virtual void preloadEffect(const std::string& file) = 0;
    // A handle for stopEffect; 0 when nothing plays (missing file, no free channel).
    virtual unsigned playEffect(const std::string& file, bool loop = false) = 0;
    virtual void stopEffect(unsigned handle) = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void unloadEffect(const std::string& file) = 0;
    virtual void setEffectsVolume(float v) = 0;
    float getEffectsVolume() const { return effectsVolume_; }

    // Music and effects together (the game's pause).
    virtual void pauseAll() = 0;
    virtual void resumeAll() = 0;

    virtual const char* backendName() const = 0;

  protected:
    // Stops every sound for good (finish); true when the engine is then to be left open.
    virtual bool stopForExit() { return false; }
    // Full path of a sound; empty (logged once per name) when missing.
    std::string resolve(const std::string& file);
    static float clampVolume(float v);

    float musicVolume_ = 1;
    float effectsVolume_ = 1;

  private:
    std::set<std::string> reportedMissing_;
};

} // namespace eng
