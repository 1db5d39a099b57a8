// The recording audio backend and the engine slot.
#include <memory>

#include "engine/audio/NullAudioEngine.h"
#include "engine_audio_fixture.h"

using namespace eng;

namespace {

// Runs the recording audio backend through the general AudioEngine interface and checks what it
// remembers. The fixture installs a fresh NullAudioEngine for each test. Tests make their calls
// through AudioEngine::getInstance() and read the results through audio_, which points at the same
// object, so both views share one state. The slot tests at the end use no fixture and so set and
// empty the engine slot themselves.
class NullAudioTest : public audiotest::AudioTest {
  protected:
    void SetUp() override {
        // The base set-up comes first so that the test sounds can be found and the log is being
        // captured before the engine gets its first call.
        AudioTest::SetUp();
        AudioEngine::install(std::make_unique<NullAudioEngine>());
        // The slot owns the engine; this pointer only borrows it and holds until the next install.
        // The cast is sound because the line above installed exactly this type.
        audio_ = static_cast<NullAudioEngine*>(&AudioEngine::getInstance());
    }
    NullAudioEngine* audio_ = nullptr;
};

TEST_F(NullAudioTest, RecordsEveryCallInOrder) {
    AudioEngine& a = AudioEngine::getInstance();
    a.preloadBackgroundMusic("tone.mp3");
    a.setBackgroundMusicVolume(0.5f);
    a.playBackgroundMusic("tone.mp3");
    unsigned h = a.playEffect("click.wav", true);
    a.stopEffect(h);
    a.stopBackgroundMusic(true);
    // One row per call above, in order. The volume is the one in force for that kind of sound: the
    // music preload still shows 1, later music calls 0.5, and effects stay at 1. The stop rows
    // name a file although the calls passed only a handle or a flag.
    struct Want {
        const char* op;
        const char* file;
        bool loop;
        float volume;
    } want[] = {
        {"preloadBackgroundMusic", "tone.mp3", false, 1},
        {"setBackgroundMusicVolume", "", false, 0.5f},
        {"playBackgroundMusic", "tone.mp3", true, 0.5f},
        {"playEffect", "click.wav", true, 1},
        {"stopEffect", "click.wav", false, 1},
        {"stopBackgroundMusic", "tone.mp3", false, 0.5f},
    };
    const auto& calls = audio_->calls();
    // An assertion rather than an expectation, because the loop below indexes want by the position
    // in calls.
    ASSERT_EQ(calls.size(), std::size(want));
    for (size_t i = 0; i < calls.size(); ++i) {
        EXPECT_EQ(calls[i].op, want[i].op) << i;
        EXPECT_EQ(calls[i].file, want[i].file) << i;
        EXPECT_EQ(calls[i].loop, want[i].loop) << i;
        EXPECT_FLOAT_EQ(calls[i].volume, want[i].volume) << i;
        EXPECT_TRUE(calls[i].found) << i;
    }
    EXPECT_NE(h, 0u);
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    EXPECT_FALSE(audio_->isMusicPreloaded("tone.mp3")); // released with the stop
}

TEST_F(NullAudioTest, TracksMusicAndLoopingEffects) {
    AudioEngine& a = AudioEngine::getInstance();
    a.preloadEffect("click.wav");
    EXPECT_TRUE(audio_->isEffectPreloaded("click.wav"));
    a.playBackgroundMusic("tone.mp3", false);
    EXPECT_TRUE(a.isBackgroundMusicPlaying());
    EXPECT_EQ(audio_->currentMusic(), "tone.mp3");
    a.pauseAll();
    EXPECT_TRUE(audio_->isMusicPaused());
    a.resumeAll();
    EXPECT_FALSE(audio_->isMusicPaused());
    // Three plays give three handles, but only the two looping ones enter loopingEffects, hence 2
    // there and 3 recorded playEffect calls at the end.
    unsigned once = a.playEffect("click.wav");
    unsigned loop1 = a.playEffect("click.wav", true);
    unsigned loop2 = a.playEffect("click.wav", true);
    EXPECT_NE(once, loop1);
    EXPECT_NE(loop1, loop2);
    EXPECT_EQ(audio_->loopingEffects().size(), 2u);
    a.stopEffect(loop1);
    EXPECT_EQ(audio_->loopingEffects().count(loop1), 0u);
    a.stopAllEffects();
    EXPECT_TRUE(audio_->loopingEffects().empty());
    a.unloadEffect("click.wav");
    EXPECT_FALSE(audio_->isEffectPreloaded("click.wav"));
    EXPECT_EQ(audio_->callsOf("playEffect").size(), 3u);
}

TEST_F(NullAudioTest, VolumesAreClampedAndRemembered) {
    AudioEngine& a = AudioEngine::getInstance();
    // Values outside 0 to 1 go to the nearer end: 1.5 reads back as 1 and -1 as 0.
    struct Case {
        float in, out;
    } cases[] = {{0.25f, 0.25f}, {1.5f, 1}, {-1, 0}, {0, 0}, {1, 1}};
    for (auto c : cases) {
        a.setEffectsVolume(c.in);
        a.setBackgroundMusicVolume(c.in);
        EXPECT_FLOAT_EQ(a.getEffectsVolume(), c.out) << c.in;
        EXPECT_FLOAT_EQ(a.getBackgroundMusicVolume(), c.out) << c.in;
    }
    a.setEffectsVolume(0.3f);
    a.playEffect("click.wav");
    // The play is the latest call, so the last record must carry the 0.3 set just before it.
    EXPECT_FLOAT_EQ(audio_->calls().back().volume, 0.3f);
}

TEST_F(NullAudioTest, MissingSoundLogsOncePerNameAndPlaysNothing) {
    AudioEngine& a = AudioEngine::getInstance();
    EXPECT_EQ(a.playEffect("sfx/none.mp3"), 0u);
    EXPECT_EQ(a.playEffect("sfx/none.mp3", true), 0u);
    a.preloadEffect("sfx/none.mp3");
    a.playBackgroundMusic("music/none.mp3");
    EXPECT_FALSE(a.isBackgroundMusicPlaying());
    // Two plays and a preload of this name share one line; the music name gets its own.
    EXPECT_EQ(count("[audio] sound not found: sfx/none.mp3"), 1);
    EXPECT_EQ(count("[audio] sound not found: music/none.mp3"), 1);
    EXPECT_TRUE(audio_->loopingEffects().empty());
    EXPECT_FALSE(audio_->isEffectPreloaded("sfx/none.mp3"));
    // The attempt is still recorded, marked as not found.
    ASSERT_EQ(audio_->callsOf("playEffect").size(), 2u);
    EXPECT_FALSE(audio_->callsOf("playEffect")[0].found);
}

TEST(AudioEngineSlot, DefaultsToNullAndInstallReplaces) {
    AudioEngine::install(nullptr);
    EXPECT_STREQ(AudioEngine::getInstance().backendName(), "null");
    auto fresh = std::make_unique<NullAudioEngine>();
    // The address is taken before the move, which leaves fresh empty.
    AudioEngine* raw = fresh.get();
    AudioEngine::install(std::move(fresh));
    EXPECT_EQ(&AudioEngine::getInstance(), raw);
    AudioEngine::install(nullptr);
    EXPECT_NE(&AudioEngine::getInstance(), raw);
}


// An engine with nothing to wait for is simply replaced at the program's end.
TEST(AudioEngineSlot, FinishingInstallsAFreshNullEngine) {
    auto fresh = std::make_unique<NullAudioEngine>();
    NullAudioEngine* raw = fresh.get();
    AudioEngine::install(std::move(fresh));
    raw->playBackgroundMusic("music/home.mp3");
    AudioEngine::finish();
    EXPECT_NE(&AudioEngine::getInstance(), raw);
    EXPECT_STREQ(AudioEngine::getInstance().backendName(), "null");
    EXPECT_FALSE(AudioEngine::getInstance().isBackgroundMusicPlaying());
    // No fixture tears down here, so the slot is emptied by hand for whatever test follows.
    AudioEngine::install(nullptr);
}

} // namespace
