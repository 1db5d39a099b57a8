// The SDL2_mixer backend on the dummy audio driver (no sound card needed).
#include <cmath>
#include <cstdlib>
#include <vector>

#include "engine/audio/SdlAudioEngine.h"
#include "engine_audio_fixture.h"

#include <SDL_mixer.h>

using namespace eng;

namespace {

class SdlAudioTest : public audiotest::AudioTest {
  protected:
    void SetUp() override {
        setenv("SDL_AUDIODRIVER", "dummy", 0);
        AudioTest::SetUp();
    }
};

TEST_F(SdlAudioTest, PlaysMusicAndEffects) {
    ASSERT_TRUE(SdlAudioEngine::installOrFallBack());
    auto& a = static_cast<SdlAudioEngine&>(AudioEngine::getInstance());
    EXPECT_STREQ(a.backendName(), "sdl");
    a.preloadBackgroundMusic("tone.mp3");
    a.playBackgroundMusic("tone.mp3");
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    a.setBackgroundMusicVolume(0.4f);
    EXPECT_FLOAT_EQ(a.getBackgroundMusicVolume(), 0.4f);
    a.pauseAll();
    a.resumeAll();
    a.stopBackgroundMusic(true);
    EXPECT_FALSE(a.isBackgroundMusicPlaying());

    a.preloadEffect("click.wav");
    unsigned h = a.playEffect("click.wav", true);
    ASSERT_NE(h, 0u);
    EXPECT_TRUE(a.isEffectPlaying(h));
    a.stopEffect(h);
    EXPECT_FALSE(a.isEffectPlaying(h));
    a.stopEffect(h); // twice is harmless
    unsigned mp3 = a.playEffect("tone.mp3");
    EXPECT_NE(mp3, 0u);
    a.unloadEffect("tone.mp3");
    EXPECT_FALSE(a.isEffectPlaying(mp3));
}

TEST_F(SdlAudioTest, AVoiceAClickAndPraiseOverlap) {
    ASSERT_TRUE(SdlAudioEngine::installOrFallBack());
    // SDL2_mixer opens 8 channels; the engine asks for more.
    EXPECT_EQ(Mix_AllocateChannels(-1), SdlAudioEngine::kChannels);
    auto& a = static_cast<SdlAudioEngine&>(AudioEngine::getInstance());
    a.playBackgroundMusic("tone.mp3");
    // Looping, so that none of these short test sounds ends before it is looked at.
    unsigned voice = a.playEffect("tone.mp3", true), click = a.playEffect("click.wav", true),
             praise = a.playEffect("tone.mp3", true);
    for (unsigned h : {voice, click, praise}) {
        ASSERT_NE(h, 0u);
        EXPECT_TRUE(a.isEffectPlaying(h));
    }
    EXPECT_EQ(Mix_Playing(-1), 3);
    EXPECT_TRUE(a.isBackgroundMusicPlaying()); // music has its own stream, not a channel
    a.stopEffect(click);
    EXPECT_TRUE(a.isEffectPlaying(voice));
    EXPECT_TRUE(a.isEffectPlaying(praise));
}

TEST_F(SdlAudioTest, ThirtyTwoVoicesThenALoggedRefusal) {
    ASSERT_TRUE(SdlAudioEngine::installOrFallBack());
    auto& a = AudioEngine::getInstance();
    std::vector<unsigned> handles;
    for (int i = 0; i < SdlAudioEngine::kChannels; ++i) handles.push_back(a.playEffect("click.wav", true));
    for (unsigned h : handles) EXPECT_NE(h, 0u);
    EXPECT_EQ(a.playEffect("click.wav", true), 0u);
    EXPECT_EQ(count("[audio] no free channel for click.wav"), 1);
    // A freed channel serves the next effect; stale handles stop nothing else.
    a.stopEffect(handles[3]);
    unsigned again = a.playEffect("click.wav", true);
    EXPECT_NE(again, 0u);
    a.stopEffect(handles[3]);
    EXPECT_TRUE(static_cast<SdlAudioEngine&>(a).isEffectPlaying(again));
    a.stopAllEffects();
    EXPECT_FALSE(static_cast<SdlAudioEngine&>(a).isEffectPlaying(again));
}

TEST_F(SdlAudioTest, MissingAndBrokenFilesPlayNothing) {
    ASSERT_TRUE(SdlAudioEngine::installOrFallBack());
    auto& a = AudioEngine::getInstance();
    EXPECT_EQ(a.playEffect("nothing.wav"), 0u);
    EXPECT_EQ(a.playEffect("nothing.wav"), 0u);
    EXPECT_EQ(count("[audio] sound not found: nothing.wav"), 1);
    // A file that is not a sound at all.
    EXPECT_EQ(a.playEffect("particles/gravity.plist"), 0u);
    a.playBackgroundMusic("particles/gravity.plist");
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
}

TEST_F(SdlAudioTest, ReinstallingReleasesTheDeviceFirst) {
    // SDL2_mixer has one device: the second engine must find it free, and the first one's
    // teardown must not close it under the second.
    ASSERT_TRUE(SdlAudioEngine::installOrFallBack());
    auto& first = AudioEngine::getInstance();
    EXPECT_NE(first.playEffect("click.wav", true), 0u);
    ASSERT_TRUE(SdlAudioEngine::installOrFallBack());
    auto& second = static_cast<SdlAudioEngine&>(AudioEngine::getInstance());
    unsigned h = second.playEffect("click.wav", true);
    ASSERT_NE(h, 0u);
    EXPECT_TRUE(second.isEffectPlaying(h));
    second.playBackgroundMusic("tone.mp3");
    EXPECT_TRUE(second.isBackgroundMusicPlaying());
}

TEST_F(SdlAudioTest, FallsBackToNullWithoutADevice) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    EXPECT_FALSE(SdlAudioEngine::installOrFallBack());
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_STREQ(AudioEngine::getInstance().backendName(), "null");
    int deviceLines = 0;
    for (auto& l : lines_) deviceLines += l.rfind("[audio] no audio device", 0) == 0;
    EXPECT_EQ(deviceLines, 1);
    EXPECT_EQ(AudioEngine::getInstance().playEffect("click.wav"), 0u + 1u); // the null backend answers
}


// The program's end stops every sound at once but leaves the device open for the process's end
// to close: SDL's own closing would sleep out two buffers first. A device opened again later
// (a test, a second run in one process) still plays.
TEST_F(SdlAudioTest, FinishingStopsTheSoundAndLeavesTheDeviceToTheProcessEnd) {
    ASSERT_TRUE(SdlAudioEngine::installOrFallBack());
    auto& a = AudioEngine::getInstance();
    a.playBackgroundMusic("tone.mp3");
    ASSERT_NE(a.playEffect("click.wav", true), 0u);
    ASSERT_EQ(Mix_Playing(-1), 1);
    AudioEngine::finish();
    EXPECT_STREQ(AudioEngine::getInstance().backendName(), "null");
    EXPECT_EQ(Mix_Playing(-1), 0);
    EXPECT_EQ(Mix_PlayingMusic(), 0);
    int freq = 0, channels = 0;
    Uint16 format = 0;
    EXPECT_GT(Mix_QuerySpec(&freq, &format, &channels), 0); // still open
    ASSERT_TRUE(SdlAudioEngine::installOrFallBack());
    auto& again = static_cast<SdlAudioEngine&>(AudioEngine::getInstance());
    unsigned h = again.playEffect("click.wav", true);
    ASSERT_NE(h, 0u);
    EXPECT_TRUE(again.isEffectPlaying(h));
}


// Preloaded effects are decoded aside and play when asked for, whether their decoding has ended,
// is under way or has not begun; a preloaded file that is no sound says so once, when played;
// one unloaded is decoded again at its next play.
TEST_F(SdlAudioTest, PreloadedEffectsPlayWhenAskedForAndBadOnesSaySoOnce) {
    ASSERT_TRUE(SdlAudioEngine::installOrFallBack());
    auto& a = static_cast<SdlAudioEngine&>(AudioEngine::getInstance());
    for (const char* f : {"tone.mp3", "click.wav", "particles/gravity.plist", "nothing.wav"}) a.preloadEffect(f);
    EXPECT_EQ(count("[audio] sound not found: nothing.wav"), 1);
    unsigned tone = a.playEffect("tone.mp3", true), click = a.playEffect("click.wav", true);
    ASSERT_NE(tone, 0u);
    ASSERT_NE(click, 0u);
    EXPECT_TRUE(a.isEffectPlaying(tone));
    EXPECT_TRUE(a.isEffectPlaying(click));
    EXPECT_EQ(a.playEffect("particles/gravity.plist"), 0u);
    EXPECT_EQ(a.playEffect("particles/gravity.plist"), 0u);
    int unreadable = 0;
    for (auto& l : lines_) unreadable += l.rfind("[audio] sound unreadable: particles/gravity.plist (", 0) == 0;
    EXPECT_EQ(unreadable, 1);
    a.unloadEffect("click.wav");
    EXPECT_FALSE(a.isEffectPlaying(click));
    a.preloadEffect("click.wav");
    a.unloadEffect("click.wav"); // whatever its decoding had reached
    unsigned again = a.playEffect("click.wav", true);
    ASSERT_NE(again, 0u);
    EXPECT_TRUE(a.isEffectPlaying(again));
    // Preloaded and never played: let go with the engine.
    a.preloadEffect("tone.mp3");
    for (int i = 0; i < 20; ++i) a.preloadEffect("click.wav");
    AudioEngine::install(nullptr);
}

// The mute button sets the music's volume to 0: SDL_mixer would decode it on for nobody, so it
// rests, paused in the mixer, while the engine's clock keeps its place; sounding again it goes
// on where it would have been had it played on: around its loop, or over when played once. The
// game's pause in between stops that count as it stops the music.
TEST_F(SdlAudioTest, ASilentMusicRestsAndComesBackWhereItWouldHaveBeen) {
    const double kLength = 4.09; // long_tone.mp3
    struct Case {
        const char* name;
        bool loop;
        double silentFor, gamePausedFor;
        double expected; // seconds after where it was silenced; < 0: over
    } cases[] = {
        {"a few seconds", true, 1.5, 0, 1.5},
        {"twice around the loop and a bit", true, 2 * kLength + 0.7, 0, 0.7},
        {"the game paused for two of its three seconds", true, 3.0, 2.0, 1.0},
        {"played once and over while silent", false, 6.0, 0, -1},
        {"played once, still on", false, 2.0, 0, 2.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(SdlAudioEngine::installOrFallBack());
        auto& a = static_cast<SdlAudioEngine&>(AudioEngine::getInstance());
        double now = 500;
        a.setClock([&now] { return now; });
        a.playBackgroundMusic("long_tone.mp3", c.loop);
        ASSERT_TRUE(a.isBackgroundMusicPlaying());
        EXPECT_NEAR(Mix_MusicDuration(nullptr), kLength, 0.01);
        EXPECT_FALSE(a.isMusicHeld());
        a.setBackgroundMusicVolume(0);
        a.setEffectsVolume(0);
        EXPECT_TRUE(a.isMusicHeld());
        EXPECT_EQ(Mix_PausedMusic(), 1) << "no decoding while silent";
        const double from = a.musicPosition();
        ASSERT_GE(from, 0);
        ASSERT_LT(from, 0.5);
        const double before = (c.silentFor - c.gamePausedFor) / 2;
        now += before;
        if (c.gamePausedFor > 0) {
            a.pauseAll();
            now += c.gamePausedFor;
            a.resumeAll();
        }
        now += c.silentFor - c.gamePausedFor - before;
        EXPECT_EQ(Mix_PausedMusic(), 1);
        EXPECT_EQ(a.isBackgroundMusicPlaying(), c.expected >= 0);
        a.setBackgroundMusicVolume(1);
        a.setEffectsVolume(1);
        EXPECT_FALSE(a.isMusicHeld());
        if (c.expected < 0) {
            EXPECT_FALSE(a.isBackgroundMusicPlaying());
            EXPECT_EQ(Mix_PlayingMusic(), 0);
            continue;
        }
        EXPECT_EQ(Mix_PausedMusic(), 0);
        EXPECT_TRUE(a.isBackgroundMusicPlaying());
        // Real time runs on between these lines (the dummy device plays): a little later only.
        const double at = a.musicPosition();
        EXPECT_GE(at, from + c.expected - 0.02);
        EXPECT_LT(at, from + c.expected + 0.2);
    }
}

// A music asked for while silent starts held, from its start; one stopped while silent stays
// stopped; the music's volume alone decides (effects silenced leave it playing).
TEST_F(SdlAudioTest, MusicStartedOrStoppedWhileSilent) {
    ASSERT_TRUE(SdlAudioEngine::installOrFallBack());
    auto& a = static_cast<SdlAudioEngine&>(AudioEngine::getInstance());
    double now = 10;
    a.setClock([&now] { return now; });
    a.setEffectsVolume(0);
    a.playBackgroundMusic("long_tone.mp3");
    EXPECT_FALSE(a.isMusicHeld());
    EXPECT_EQ(Mix_PausedMusic(), 0);
    a.setBackgroundMusicVolume(0);
    a.playBackgroundMusic("long_tone.mp3");
    EXPECT_TRUE(a.isMusicHeld());
    EXPECT_NEAR(a.musicPosition(), 0, 0.01);
    now += 1.25;
    EXPECT_NEAR(a.musicPosition(), 1.25, 0.01);
    a.setBackgroundMusicVolume(0.5f);
    EXPECT_GE(a.musicPosition(), 1.25 - 0.02);
    EXPECT_LT(a.musicPosition(), 1.25 + 0.2);

    a.setBackgroundMusicVolume(0);
    a.stopBackgroundMusic();
    EXPECT_FALSE(a.isMusicHeld());
    now += 3;
    a.setBackgroundMusicVolume(1);
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    EXPECT_EQ(a.musicPosition(), -1);
}

// SDL_mixer's decoders are not safe to run on two threads at once: an effect the frame thread
// decodes itself (its preloading had not begun) must not meet the one decoded aside. Every round
// leaves one of the two files queued behind the other, so the two decodings overlap often.
TEST_F(SdlAudioTest, EffectsDecodedOnBothThreadsAtOnceAllPlay) {
    ASSERT_TRUE(SdlAudioEngine::installOrFallBack());
    auto& a = static_cast<SdlAudioEngine&>(AudioEngine::getInstance());
    for (int round = 0; round < 200; ++round) {
        const char* first = round % 2 ? "tone.mp3" : "click.wav";
        const char* second = round % 2 ? "click.wav" : "tone.mp3";
        a.unloadEffect(first);
        a.unloadEffect(second);
        a.preloadEffect(first);
        a.preloadEffect(second);
        unsigned h = a.playEffect(second);
        ASSERT_NE(h, 0u) << "round " << round;
        ASSERT_NE(a.playEffect(first), 0u) << "round " << round;
        a.stopAllEffects();
    }
    int unreadable = 0;
    for (auto& l : lines_) unreadable += l.find("unreadable") != std::string::npos;
    EXPECT_EQ(unreadable, 0);
}

} // namespace
