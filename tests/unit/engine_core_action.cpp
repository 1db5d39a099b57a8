/*
 * Steps a running scene by whole frames and checks what actions do to a node on the way and where
 * they leave it. The fixture supplies a scene with one child; a test starts actions on that node,
 * advances time with frames() or one long step(), then compares properties, callback order and the
 * number of running actions. Durations are in seconds and a frame is 1/60 s, so 0.1 s is 6 frames.
 * The later tests change the set of actions or nodes from inside a callback, while the actions are
 * being run.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine_core_fixture.h"

using namespace eng;
using coretest::kFrame;

namespace {

// Each test starts with one node at the defaults, already in the running scene. It has to be there
// for its actions to advance when the frames are stepped.
class EngineCoreAction : public coretest::CoreTest {
  protected:
    void SetUp() override {
        CoreTest::SetUp();
        scene = runningScene();
        node = Node::create();
        scene->addChild(node);
    }
    // Number of the frame being run, counted from 1, for use inside callbacks. The Director's
    // count does not yet include the step in progress: during the 12th step it is still 11, hence
    // the + 1.
    int frameNo() const { return int(eng::Director::getInstance().getFrameCount()) + 1; }
    Ref<Scene> scene;
    Ref<Node> node;
};

// Odd starting values and durations that are not whole frames still land exactly.
TEST_F(EngineCoreAction, IntervalActionsEndOnTheirExactValues) {
    node->setPosition(0.1f, 0.7f);
    node->setScale(0.3f);
    node->setRotation(350);
    node->setOpacity(3);
    node->runAction(MoveTo::create(0.33f, {123.456f, -7.89f}));
    node->runAction(ScaleTo::create(0.29f, 1.14f, 0.7f));
    node->runAction(RotateTo::create(0.31f, 10));
    node->runAction(FadeTo::create(0.27f, 200));
    // Ten frames are 0.167 s, less than the shortest action here (0.27 s). The 20 after them bring
    // the total to 0.5 s, past the longest (0.33 s).
    frames(10);
    EXPECT_NE(node->getPosition(), Vec2(123.456f, -7.89f)); // still under way
    frames(20);
    // These comparisons are exact on purpose. An end value reached by adding up steps or by
    // interpolating could be off in the last digit, so the final update has to give the target
    // itself.
    EXPECT_EQ(node->getPosition(), Vec2(123.456f, -7.89f));
    EXPECT_EQ(node->getScaleX(), 1.14f);
    EXPECT_EQ(node->getScaleY(), 0.7f);
    EXPECT_EQ(node->getRotation(), 10.f);
    EXPECT_EQ(node->getOpacity(), 200);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// From 350 to 10 the short way is +20, so halfway the node stands at 350 + 10 = 360. At the end
// the angle is the requested 10, not 370.
TEST_F(EngineCoreAction, RotateToTakesTheShortWayRound) {
    node->setRotation(350);
    node->runAction(RotateTo::create(1, 10));
    frames(30);
    EXPECT_NEAR(node->getRotation(), 360, 1e-3); // half of +20, not half of -340
    frames(30);
    EXPECT_EQ(node->getRotation(), 10.f);
}

// Three actions run on one node at once without disturbing each other. Moving adds to the start,
// 10,10 plus 5,-5, scaling multiplies it, 2 * 1.5 = 3, and a turn of 720 is kept as 720 rather
// than folded back to 0.
TEST_F(EngineCoreAction, RelativeActionsAddToTheStart) {
    node->setPosition(10, 10);
    node->setScale(2);
    node->runAction(MoveBy::create(0.5f, {5, -5}));
    node->runAction(ScaleBy::create(0.5f, 1.5f));
    node->runAction(RotateBy::create(0.5f, 720));
    frames(30);
    EXPECT_EQ(node->getPosition(), Vec2(15, 5));
    EXPECT_FLOAT_EQ(node->getScale(), 3);
    EXPECT_FLOAT_EQ(node->getRotation(), 720);
}

// With one jump the height peaks at half time: after 30 of 60 frames the node is 40 up and halfway
// along, at x = 50. It must then come down on the target exactly.
TEST_F(EngineCoreAction, JumpRisesMidwayAndLandsOnTarget) {
    node->runAction(JumpTo::create(1, {100, 0}, 40, 1));
    frames(30);
    EXPECT_NEAR(node->getPositionY(), 40, 1e-3);
    EXPECT_NEAR(node->getPositionX(), 50, 1e-3);
    frames(30);
    EXPECT_EQ(node->getPosition(), Vec2(100, 0));
}

// The delay of 0.2 s ends on frame 12 and the move of 0.1 s on frame 18. Callbacks take no time,
// so b and c both fire on frame 18. Three frames into the move, half of the 60 units are done.
TEST_F(EngineCoreAction, SequenceRunsInOrderAndCallFuncFiresOnTheFrame) {
    std::vector<std::string> log;
    node->runAction(Sequence::make(DelayTime::create(0.2f),
                                   CallFunc::create([&] { log.push_back("a@" + std::to_string(frameNo())); }),
                                   MoveBy::create(0.1f, {60, 0}),
                                   CallFunc::create([&] { log.push_back("b@" + std::to_string(frameNo())); }),
                                   CallFunc::create([&] { log.push_back("c@" + std::to_string(frameNo())); })));
    frames(11);
    EXPECT_TRUE(log.empty());
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a@12"}));
    frames(3);
    EXPECT_NEAR(node->getPositionX(), 30, 1e-3);
    frames(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a@12", "b@18", "c@18"}));
    EXPECT_EQ(node->getPositionX(), 60);
}

// One step of 1 s jumps over the whole 0.2 s sequence. Children passed over must still run, in
// order, and the move must still reach its end, or a slow frame would lose callbacks.
TEST_F(EngineCoreAction, SequenceSkippedOverByALongStepStillRunsEveryChild) {
    std::vector<int> order;
    node->runAction(Sequence::make(CallFunc::create([&] { order.push_back(1); }), MoveTo::create(0.1f, {5, 5}),
                                   CallFunc::create([&] { order.push_back(2); }), DelayTime::create(0.1f),
                                   CallFunc::create([&] { order.push_back(3); })));
    director().step(1);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(node->getPosition(), Vec2(5, 5));
}

// The callback fires in the first frame and the move ends after 30, yet the spawn counts as one
// running action until the 1 s fade is over. Halfway, opacity is 127.5 before rounding, hence the
// tolerance of 1 around 128.
TEST_F(EngineCoreAction, SpawnRunsTogetherAndLastsAsItsLongestChild) {
    bool called = false;
    node->runAction(Spawn::make(MoveTo::create(0.5f, {50, 0}), FadeTo::create(1, 0),
                                CallFunc::create([&] { called = true; })));
    frames(1);
    EXPECT_TRUE(called);
    frames(29);
    EXPECT_EQ(node->getPositionX(), 50);
    EXPECT_NEAR(node->getOpacity(), 128, 1);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
    frames(30);
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// Each round takes 6 frames, so the callback fires on 6, 12 and 18 and then no more, although 60
// frames are run. The moves add up across rounds: 3 * 10 = 30.
TEST_F(EngineCoreAction, RepeatRunsTheGivenNumberOfTimes) {
    std::vector<int> at;
    node->runAction(Repeat::create(
        Sequence::make(MoveBy::create(0.1f, {10, 0}), CallFunc::create([&] { at.push_back(frameNo()); })), 3));
    frames(60);
    EXPECT_EQ(at, (std::vector<int>{6, 12, 18}));
    EXPECT_EQ(node->getPositionX(), 30);
    // An action without duration has nothing to wait for, so all four rounds happen within one
    // frame.
    int instant = 0;
    node->runAction(Repeat::create(CallFunc::create([&] { ++instant; }), 4));
    frames(1);
    EXPECT_EQ(instant, 4);
}

TEST_F(EngineCoreAction, RepeatForeverKeepsGoingAndCarriesTheRemainder) {
    int beats = 0;
    node->runAction(RepeatForever::create(Sequence::make(DelayTime::create(0.1f), CallFunc::create([&] { ++beats; }))));
    frames(60);
    EXPECT_EQ(beats, 10);
    // The long step covers two whole beats and leaves 0.05 s, which must count towards the next
    // one. Three frames add the other 0.05 s for the third beat; if the remainder were dropped,
    // that beat would be missing.
    director().step(0.25f);
    frames(3); // 0.25 + 0.05 = three more beats
    EXPECT_EQ(beats, 13);
    EXPECT_EQ(node->getNumberOfRunningActions(), 1u);
}

// One row of the table. The limits are x positions of a move from 0 to 100, so a value below 0 or
// above 100 is the overshoot; name becomes the suffix of the test's name.
struct EaseCase {
    const char* name;
    bool backIn;
    float midLow, midHigh; // where the eased value lies one third through
};

class EngineCoreEase : public EngineCoreAction, public ::testing::WithParamInterface<EaseCase> {};

TEST_P(EngineCoreEase, OvershootsMidwayAndEndsExactly) {
    const auto& c = GetParam();
    Ref<ActionInterval> move = MoveTo::create(0.6f, {100, 0});
    // Both branches are converted to Ref<Action> because the conditional operator needs one common
    // type.
    node->runAction(c.backIn ? Ref<Action>(EaseBackIn::create(move)) : Ref<Action>(EaseBackOut::create(move)));
    frames(c.backIn ? 12 : 24); // 1/3 for back-in (still below 0), 2/3 for back-out (above 1)
    float x = node->getPositionX();
    EXPECT_GT(x, c.midLow);
    EXPECT_LT(x, c.midHigh);
    // The 0.6 s move lasts 36 frames. Either way the two calls add up to that, 12 + 24 or 24 + 12,
    // so the last check falls on the final frame.
    frames(c.backIn ? 24 : 12);
    EXPECT_EQ(node->getPositionX(), 100);
}

INSTANTIATE_TEST_SUITE_P(Table, EngineCoreEase,
                         ::testing::Values(EaseCase{"backIn", true, -15, -0.5f},
                                           EaseCase{"backOut", false, 100.5f, 115}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(EngineCoreAction, StoppingAnActionFromItsOwnCallback) {
    int after = 0;
    Action* self = nullptr;
    // self is captured by reference because runAction returns the pointer only after the sequence
    // has been built. It is set before any frame runs, so the callback finds it filled in.
    auto seq = Sequence::make(CallFunc::create([&] { node->stopAction(self); }),
                              CallFunc::create([&] { ++after; }), MoveBy::create(0.1f, {10, 0}));
    self = node->runAction(seq);
    seq.reset(); // the manager holds the only reference
    frames(10);
    // The sequence stops itself from its first child. The children after it must not run, even
    // though they would have followed in the same frame.
    EXPECT_EQ(after, 0);
    EXPECT_EQ(node->getPositionX(), 0);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

// The callback on frame 6 stops the move and the sequence it belongs to, then starts a new
// sequence that adds 1 six frames later. Had the old one gone on, its last child would have added
// 100, so a result of 1 proves both halves.
TEST_F(EngineCoreAction, StopAllActionsFromACallFuncStopsEveryOneAndAllowsNewOnes) {
    int later = 0;
    node->runAction(MoveBy::create(1, {100, 0}));
    node->runAction(Sequence::make(DelayTime::create(0.1f), CallFunc::create([&] {
                                       node->stopAllActions();
                                       node->runAction(Sequence::make(DelayTime::create(0.1f),
                                                                      CallFunc::create([&] { ++later; })));
                                   }),
                                   CallFunc::create([&] { later += 100; })));
    frames(6);
    float x = node->getPositionX();
    frames(30);
    EXPECT_EQ(node->getPositionX(), x);
    EXPECT_EQ(later, 1);
}

TEST_F(EngineCoreAction, ActionStartedByACallbackOnAnotherNodeWaitsForTheNextFrame) {
    // Whichever node the manager visits first, the new action starts one frame after the call.
    for (bool otherFirst : {true, false}) {
        auto other = Node::create();
        scene->addChild(other);
        auto trigger = Node::create();
        scene->addChild(trigger);
        Node* target = otherFirst ? other.get() : trigger.get();
        if (otherFirst) other->runAction(DelayTime::create(10)); // gives `other` the earlier slot
        // The move covers 10 units in 10 frames, 1 unit per frame. That makes the start visible:
        // still 0 after the frame of the call, and 1 after the next.
        trigger->runAction(CallFunc::create([&] { other->runAction(MoveBy::create(10 * kFrame, {10, 0})); }));
        frames(1);
        EXPECT_EQ(other->getPositionX(), 0) << "otherFirst=" << otherFirst;
        frames(1);
        EXPECT_NEAR(other->getPositionX(), 1, 1e-4) << "otherFirst=" << otherFirst;
        (void)target;
        other->removeFromParent();
        trigger->removeFromParent();
    }
}

// The action is stopped before any frame has run, so the node must still be at 0 after five
// frames.
TEST_F(EngineCoreAction, TaggedActionsCanBeFoundAndStopped) {
    auto a = MoveBy::create(1, {10, 0});
    a->setTag(5);
    node->runAction(a);
    EXPECT_EQ(node->getActionByTag(5), a.get());
    node->stopActionByTag(5);
    EXPECT_EQ(node->getActionByTag(5), nullptr);
    frames(5);
    EXPECT_EQ(node->getPositionX(), 0);
}

// Hide and Place are both instant, so one frame completes the pair. The delay of 0.05 s is 3
// frames, after which the node has no parent and, being out of the scene, no running actions
// either.
TEST_F(EngineCoreAction, InstantActionsShowHidePlaceRemoveSelf) {
    node->runAction(Sequence::make(Hide::create(), Place::create({7, 8})));
    frames(1);
    EXPECT_FALSE(node->isVisible());
    EXPECT_EQ(node->getPosition(), Vec2(7, 8));
    node->runAction(Show::create());
    frames(1);
    EXPECT_TRUE(node->isVisible());
    node->runAction(Sequence::make(DelayTime::create(0.05f), RemoveSelf::create()));
    frames(3);
    EXPECT_EQ(node->getParent(), nullptr);
    EXPECT_EQ(node->getNumberOfRunningActions(), 0u);
}

TEST_F(EngineCoreAction, RemoveSelfOnTheLastReferenceIsSafe) {
    auto n = Node::create();
    scene->addChild(n);
    // A child follows RemoveSelf so that the sequence still has work pending at the moment its
    // node is destroyed.
    n->runAction(Sequence::make(RemoveSelf::create(), CallFunc::create([] {})));
    n.reset(); // only the parent holds it; removal destroys it mid-action
    frames(2);
    // The one child left is the fixture's own node.
    EXPECT_EQ(scene->getChildrenCount(), 1u);
}

} // namespace
