/*
 * Checks on which frame timers fire, how often, and what they see when callbacks change the
 * schedule. Each case hangs its timers on a node inside a running scene, steps whole frames and
 * compares the frame numbers that record collected. At 60 frames a second 0.1 s is 6 frames, which
 * explains most of the expected lists.
 */
#include <gtest/gtest.h>

#include <vector>

#include "engine_core_fixture.h"

using namespace eng;
using coretest::kFrame;

namespace {

class EngineCoreScheduler : public coretest::CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        scene = runningScene();
        node = Node::create();
        scene->addChild(node);
    }
    // Frame numbers (1-based) on which a timer fired.
    std::vector<int> fired;
    // A callback runs before the Director has counted the current frame, hence the + 1: during the
    // first step the count is still 0.
    void record() { fired.push_back(int(director().getFrameCount()) + 1); }
    Ref<Scene> scene;
    Ref<Node> node;
};

TEST_F(EngineCoreScheduler, OneShotFiresOnceOnTheFrameItsDelayEnds) {
    node->scheduleOnce([&](float) { record(); }, 0.1f, "once");
    frames(30);
    EXPECT_EQ(fired, (std::vector<int>{6}));
    EXPECT_FALSE(node->isScheduled("once"));
}

TEST_F(EngineCoreScheduler, RepeatCountMeansExtraRunsAfterTheFirst) {
    // A repeat count of 2 gives 3 runs, spaced 0.05 s or 3 frames apart.
    node->schedule([&](float) { record(); }, "rep", 0.05f, 2);
    frames(60);
    EXPECT_EQ(fired, (std::vector<int>{3, 6, 9}));
}

TEST_F(EngineCoreScheduler, IntervalWithDelayAndForever) {
    // The first run comes when the delay ends, at frame 30, without a further interval on top;
    // then every 6 frames.
    node->schedule([&](float) { record(); }, "iv", 0.1f, Node::kRepeatForever, 0.5f);
    frames(60);
    EXPECT_EQ(fired, (std::vector<int>{30, 36, 42, 48, 54, 60}));
}

TEST_F(EngineCoreScheduler, PerFrameTimerAndUpdateSeeDt) {
    std::vector<float> dts;
    node->schedule([&](float dt) { dts.push_back(dt); }, "each");
    frames(3);
    ASSERT_EQ(dts.size(), 3u);
    for (float dt : dts) EXPECT_FLOAT_EQ(dt, kFrame);

    struct Updating : Node {
        int n = 0;
        void update(float) override { ++n; }
    };
    Ref<Updating> u(new Updating);
    scene->addChild(u);
    u->scheduleUpdate();
    frames(4);
    u->unscheduleUpdate();
    frames(4);
    EXPECT_EQ(u->n, 4);
}

TEST_F(EngineCoreScheduler, UnscheduleFromInsideItsOwnCallback) {
    int runs = 0;
    node->schedule(
        [&](float) {
            // The timer is removed while it is being run; 60 frames would otherwise allow 20 runs.
            if (++runs == 3) node->unschedule("self");
        },
        "self", 0.05f);
    frames(60);
    EXPECT_EQ(runs, 3);
}

TEST_F(EngineCoreScheduler, CallbackThatUnschedulesAnotherStopsItThisFrame) {
    int other = 0;
    node->schedule([&](float) { node->unschedule("other"); }, "killer", 0.1f);
    node->schedule([&](float) { ++other; }, "other", 0.1f);
    frames(6); // both due on frame 6; the killer runs first
    EXPECT_EQ(other, 0);
}

TEST_F(EngineCoreScheduler, TimerScheduledFromACallbackStartsNextFrame) {
    node->scheduleOnce(
        [&](float) { node->schedule([&](float) { record(); }, "child"); }, kFrame, "parent");
    frames(3);
    EXPECT_EQ(fired, (std::vector<int>{2, 3}));
}

TEST_F(EngineCoreScheduler, ReschedulingAKeyReplacesIt) {
    int a = 0, b = 0;
    node->schedule([&](float) { ++a; }, "k", 0.1f);
    // The same key on the same node replaces the first timer, so only b runs, on frames 6 and 12.
    node->schedule([&](float) { ++b; }, "k", 0.1f);
    frames(12);
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 2);
}

TEST_F(EngineCoreScheduler, AcceleratedDtCatchesUpButNeverPastTheRepeatCount) {
    std::vector<float> passed;
    node->schedule([&](float dt) { passed.push_back(dt); }, "fast", 0.1f);
    // One long step gives three runs and carries 0.05 s over. Each run receives the interval of
    // 0.1, not the length of the step.
    director().step(0.35f);
    EXPECT_EQ(passed.size(), 3u);
    director().step(0.05f);
    EXPECT_EQ(passed.size(), 4u); // the 0.05 left over plus 0.05
    for (float p : passed) EXPECT_FLOAT_EQ(p, 0.1f);

    int limited = 0;
    node->schedule([&](float) { ++limited; }, "limited", 0.1f, 1);
    // 5 s would hold 50 intervals, but one repeat allows only 2 runs.
    director().step(5);
    EXPECT_EQ(limited, 2);
    EXPECT_FALSE(node->isScheduled("limited"));
}

TEST_F(EngineCoreScheduler, GlobalCallbacksRunEachFrameUntilRemoved) {
    int n = 0;
    int id = director().getScheduler().addGlobalCallback([&](float) { ++n; });
    frames(3);
    director().getScheduler().removeGlobalCallback(id);
    frames(3);
    EXPECT_EQ(n, 3);
}

TEST_F(EngineCoreScheduler, DirectorPauseStopsTimeAndResumeContinues) {
    node->scheduleOnce([&](float) { record(); }, 0.1f, "once");
    frames(3);
    director().pause();
    frames(100);
    EXPECT_TRUE(fired.empty());
    EXPECT_NEAR(director().getTotalTime(), 3 * kFrame, 1e-6);
    director().resume();
    frames(3);
    // Paused frames are still counted although time stands still: 3 + 100 + 3 = 106.
    EXPECT_EQ(fired, (std::vector<int>{106}));
}

} // namespace
