#include "engine/audio/SdlAudioEngine.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace eng {

namespace {
int mixVolume(float v) { return int(std::lround(v * MIX_MAX_VOLUME)); }
double steadySeconds() {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// SDL_mixer's loaders (and SDL's format conversion under them) are not safe on two threads at
// once: a file decoded on the frame thread while another is decoded aside could come out
// "Unrecognized audio format". Every load takes this lock; a wait is one effect's decoding.
std::mutex& decoding() {
    static std::mutex m;
    return m;
}
Mix_Chunk* decodeEffect(const std::string& full) {
    std::lock_guard<std::mutex> lock(decoding());
    return Mix_LoadWAV(full.c_str());
}
} // namespace

class SdlAudioEngine::Preloader {
  public:
    ~Preloader() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
            queue_.clear();
        }
        wake_.notify_all();
        if (thread_.joinable()) thread_.join(); // the effect being decoded ends first
        for (auto& [_, d] : done_)
            if (d.chunk) Mix_FreeChunk(d.chunk);
    }
    // Queues a file (a full path) not asked for before.
    void ask(const std::string& full) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (knows(full)) return;
            queue_.push_back(full);
        }
        if (!thread_.joinable())
            thread_ = std::thread([this] {
                run();
                SDL_TLSCleanup(); // SDL's error text of this thread, which SDL did not start
            });
        wake_.notify_one();
    }
    // The file's decoding, once it ends; false when it was never asked for, or has not begun
    // (then the caller decodes it itself rather than wait behind the others).
    bool take(const std::string& full, Mix_Chunk*& chunk, std::string& error) {
        std::unique_lock<std::mutex> lock(mutex_);
        if (auto it = std::find(queue_.begin(), queue_.end(), full); it != queue_.end()) {
            queue_.erase(it);
            return false;
        }
        decoded_.wait(lock, [&] { return current_ != full; });
        auto it = done_.find(full);
        if (it == done_.end()) return false;
        chunk = it->second.chunk;
        error = std::move(it->second.error);
        done_.erase(it);
        return true;
    }

  private:
    struct Decoded {
        Mix_Chunk* chunk = nullptr;
        std::string error; // SDL's error text is the decoding thread's own
    };
    bool knows(const std::string& full) const {
        return current_ == full || done_.count(full) || std::find(queue_.begin(), queue_.end(), full) != queue_.end();
    }
    void run() {
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [this] { return stop_ || !queue_.empty(); });
            if (stop_) return;
            current_ = queue_.front();
            queue_.pop_front();
            const std::string file = current_;
            lock.unlock();
            Decoded d;
            d.chunk = decodeEffect(file);
            if (!d.chunk) d.error = Mix_GetError();
            lock.lock();
            done_[file] = std::move(d);
            current_.clear();
            decoded_.notify_all();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_, decoded_;
    std::deque<std::string> queue_;
    std::string current_;
    std::map<std::string, Decoded> done_;
    bool stop_ = false;
    std::thread thread_;
};

std::unique_ptr<SdlAudioEngine> SdlAudioEngine::open() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        log("[audio] no audio device (%s); sound is off", SDL_GetError());
        return nullptr;
    }
    if ((Mix_Init(MIX_INIT_MP3) & MIX_INIT_MP3) == 0) log("[audio] MP3 decoding unavailable: %s", Mix_GetError());
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
        log("[audio] no audio device (%s); sound is off", Mix_GetError());
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // SDL2_mixer starts with 8 channels; a voice line, a click and praise must overlap.
    Mix_AllocateChannels(kChannels);
    auto e = std::unique_ptr<SdlAudioEngine>(new SdlAudioEngine);
    e->clock_ = steadySeconds;
    return e;
}

bool SdlAudioEngine::installOrFallBack() {
    // SDL2_mixer has one device: the installed engine lets go of it before it opens again.
    AudioEngine::install(nullptr);
    auto e = open();
    // Taken before the move, which leaves e empty.
    bool ok = e != nullptr;
    AudioEngine::install(std::move(e));
    return ok;
}

SdlAudioEngine::~SdlAudioEngine() {
    preloader_.reset();
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    for (auto& [_, c] : chunks_) Mix_FreeChunk(c);
    for (auto& [_, m] : musics_) Mix_FreeMusic(m);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

bool SdlAudioEngine::stopForExit() {
    // Both wait for the mixing thread's current pass: it never touches a chunk or music again.
    // SDL2 closes a device only after sleeping out two of its buffers (46 ms here) so that the
    // last sound plays; at the program's end there is none, and the process's end closes it.
    preloader_.reset();
    Mix_HaltChannel(-1);
    Mix_HaltMusic();
    return true;
}

Mix_Music* SdlAudioEngine::loadMusic(const std::string& file) {
    std::string full = resolve(file);
    if (full.empty()) return nullptr;
    if (auto it = musics_.find(full); it != musics_.end()) return it->second;
    Mix_Music* m = nullptr;
    {
        std::lock_guard<std::mutex> lock(decoding());
        m = Mix_LoadMUS(full.c_str());
    }
    if (!m) {
        if (reportedBad_.insert(full).second) log("[audio] sound unreadable: %s (%s)", file.c_str(), Mix_GetError());
        return nullptr;
    }
    musics_[full] = m;
    return m;
}

Mix_Chunk* SdlAudioEngine::loadEffect(const std::string& file) {
    std::string full = resolve(file);
    if (full.empty()) return nullptr;
    if (auto it = chunks_.find(full); it != chunks_.end()) return it->second;
    Mix_Chunk* c = nullptr;
    std::string error;
    if (!preloader_ || !preloader_->take(full, c, error)) {
        c = decodeEffect(full);
        if (!c) error = Mix_GetError();
    }
    if (!c) {
        if (reportedBad_.insert(full).second) log("[audio] sound unreadable: %s (%s)", file.c_str(), error.c_str());
        return nullptr;
    }
    chunks_[full] = c;
    return c;
}

void SdlAudioEngine::preloadBackgroundMusic(const std::string& file) { loadMusic(file); }

void SdlAudioEngine::playBackgroundMusic(const std::string& file, bool loop) {
    Mix_Music* m = loadMusic(file);
    if (!m) return;
    held_.reset();
    Mix_VolumeMusic(mixVolume(musicVolume_));
    if (Mix_PlayMusic(m, loop ? -1 : 1) != 0) {
        log("[audio] cannot play %s (%s)", file.c_str(), Mix_GetError());
        playing_ = nullptr;
        return;
    }
    // A new music plays even while the game's pause holds the old one.
    musicPaused_ = false;
    playing_ = m;
    musicLoops_ = loop;
    currentMusic_ = file;
    if (musicVolume_ == 0) holdMusic();
}

void SdlAudioEngine::holdMusic() {
    if (held_ || !playing_ || Mix_PlayingMusic() == 0) return;
    if (!musicPaused_) Mix_PauseMusic();
    const double at = Mix_GetMusicPosition(playing_);
    if (at < 0) { // a format that cannot tell where it is plays on
        if (!musicPaused_) Mix_ResumeMusic();
        return;
    }
    held_ = Held{at, clock_()};
}

double SdlAudioEngine::heldPosition(bool& ended) const {
    ended = false;
    double at = held_->position + (musicPaused_ ? 0 : std::max(0.0, clock_() - held_->since));
    const double duration = Mix_MusicDuration(playing_);
    if (duration <= 0 || at < duration) return at;
    if (!musicLoops_) {
        ended = true;
        return duration;
    }
    // Around the loop: the whole music, or its tagged loop section.
    double start = Mix_GetMusicLoopStartTime(playing_), length = Mix_GetMusicLoopLengthTime(playing_);
    if (start < 0 || length <= 0) start = 0, length = duration;
    return at < start + length ? at : start + std::fmod(at - start, length);
}

void SdlAudioEngine::releaseMusic() {
    if (!held_) return;
    bool ended = false;
    const double at = heldPosition(ended);
    held_.reset();
    if (ended) {
        Mix_HaltMusic();
        return;
    }
    Mix_SetMusicPosition(at);
    if (!musicPaused_) Mix_ResumeMusic();
}

double SdlAudioEngine::musicPosition() const {
    if (!playing_ || Mix_PlayingMusic() == 0) return -1;
    if (!held_) return Mix_GetMusicPosition(playing_);
    bool ended = false;
    return heldPosition(ended);
}

void SdlAudioEngine::stopBackgroundMusic(bool releaseData) {
    held_.reset();
    playing_ = nullptr;
    musicPaused_ = false;
    Mix_HaltMusic();
    if (releaseData && !currentMusic_.empty()) {
        std::string full = resolve(currentMusic_);
        if (auto it = musics_.find(full); it != musics_.end()) {
            Mix_FreeMusic(it->second);
            musics_.erase(it);
        }
    }
    currentMusic_.clear();
}

void SdlAudioEngine::pauseBackgroundMusic() {
    if (held_ && !musicPaused_) { // the held time stops counting
        bool ended = false;
        held_->position = heldPosition(ended);
    }
    musicPaused_ = true;
    Mix_PauseMusic();
}

void SdlAudioEngine::resumeBackgroundMusic() {
    if (held_ && musicPaused_) held_->since = clock_(); // counting again from now
    musicPaused_ = false;
    if (!held_) Mix_ResumeMusic();
}

bool SdlAudioEngine::isBackgroundMusicPlaying() const {
    if (held_) {
        bool ended = false;
        heldPosition(ended);
        return !ended;
    }
    return Mix_PlayingMusic() != 0;
}

void SdlAudioEngine::setBackgroundMusicVolume(float v) {
    musicVolume_ = clampVolume(v);
    Mix_VolumeMusic(mixVolume(musicVolume_));
    if (musicVolume_ == 0) holdMusic();
    else releaseMusic();
}

void SdlAudioEngine::preloadEffect(const std::string& file) {
    const std::string full = resolve(file);
    if (full.empty() || chunks_.count(full)) return;
    if (!preloader_) preloader_ = std::make_unique<Preloader>();
    preloader_->ask(full);
}

// Returns a non-zero handle, or 0 when the file cannot be loaded or no channel is free.
unsigned SdlAudioEngine::playEffect(const std::string& file, bool loop) {
    Mix_Chunk* c = loadEffect(file);
    if (!c) return 0;
    int ch = Mix_PlayChannel(-1, c, loop ? -1 : 0);
    // channelHandle_ has kChannels entries, so a channel from 32 up could not be tracked; it is
    // halted and treated as a failure.
    if (ch < 0 || ch >= kChannels) {
        if (ch >= 0) Mix_HaltChannel(ch);
        log("[audio] no free channel for %s", file.c_str());
        return 0;
    }
    // Volume belongs to the channel, not the sound, so it is set on each play.
    Mix_Volume(ch, mixVolume(effectsVolume_));
    unsigned h = nextHandle_++;
    // After the counter wraps, 0 is skipped because it means "no effect".
    if (nextHandle_ == 0) nextHandle_ = 1;
    channelHandle_[size_t(ch)] = h;
    return h;
}

int SdlAudioEngine::channelOf(unsigned handle) const {
    // Unused slots hold 0, so searching for 0 would match an idle channel.
    if (handle == 0) return -1;
    for (int ch = 0; ch < kChannels; ++ch)
        if (channelHandle_[size_t(ch)] == handle) return ch;
    return -1;
}

bool SdlAudioEngine::isEffectPlaying(unsigned handle) const {
    int ch = channelOf(handle);
    // A slot keeps its handle after the sound ends by itself, so the mixer is asked as well.
    return ch >= 0 && Mix_Playing(ch) != 0;
}

void SdlAudioEngine::stopEffect(unsigned handle) {
    // A channel that was reused by a later effect carries that effect's handle, so a stale
    // handle never stops someone else's sound.
    int ch = channelOf(handle);
    if (ch < 0) return;
    Mix_HaltChannel(ch);
    channelHandle_[size_t(ch)] = 0;
}

void SdlAudioEngine::stopAllEffects() {
    Mix_HaltChannel(-1);
    std::fill(channelHandle_.begin(), channelHandle_.end(), 0u);
}

void SdlAudioEngine::pauseAllEffects() { Mix_Pause(-1); }
void SdlAudioEngine::resumeAllEffects() { Mix_Resume(-1); }

void SdlAudioEngine::unloadEffect(const std::string& file) {
    std::string full = FileUtils::getInstance().fullPathForFilename(file);
    Mix_Chunk* preloaded = nullptr;
    std::string error;
    if (preloader_ && preloader_->take(full, preloaded, error) && preloaded) Mix_FreeChunk(preloaded);
    auto it = chunks_.find(full);
    if (it == chunks_.end()) return;
    for (int ch = 0; ch < kChannels; ++ch)
        if (Mix_GetChunk(ch) == it->second) {
            Mix_HaltChannel(ch);
            channelHandle_[size_t(ch)] = 0;
        }
    Mix_FreeChunk(it->second);
    chunks_.erase(it);
}

void SdlAudioEngine::setEffectsVolume(float v) {
    effectsVolume_ = clampVolume(v);
    // Channel -1 means all channels, so effects already sounding change too.
    Mix_Volume(-1, mixVolume(effectsVolume_));
}

void SdlAudioEngine::pauseAll() {
    pauseBackgroundMusic();
    Mix_Pause(-1);
}

void SdlAudioEngine::resumeAll() {
    resumeBackgroundMusic();
    Mix_Resume(-1);
}

} // namespace eng
