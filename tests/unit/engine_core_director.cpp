/*
 * Drives the Director through scene changes, the screen fade, the mappings between design, frame
 * and target coordinates, touch and key dispatch, and the redraw question. Tests ask for
 * something, advance time with frames(), then look at the Director's state or at what was
 * recorded. The scenes used for the order of events write to a log shared through the fixture.
 * Replacing, pushing and popping wait for the end of a step, so the counts passed to frames() are
 * part of what is tested. drawn() plays the application's part after a step and is what lets
 * needsRedraw() fall back to false.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "engine/render/Renderer.h"
#include "engine_core_fixture.h"

using namespace eng;
using coretest::EventScene;
using coretest::kFrame;

namespace {

class EngineCoreDirector : public coretest::CoreTest {
  protected:
    // A frame composed, as the application does after a step that asked for one.
    void drawn() {
        // The tiny target is enough because no test reads its pixels; what counts is the effect of
        // drawScene on the Director's redraw state.
        auto target = Texture::create(4, 4);
        Renderer r(*target);
        director().drawScene(r, director().designToTarget(4, 4));
    }
    // Scenes are given its address and append "name:event" entries. Inside the fixture this name
    // hides the engine's log function, which session() can call because it is a free function.
    std::vector<std::string> log;
};

TEST_F(EngineCoreDirector, RunTakesEffectAtOnceReplaceAtTheEndOfTheStep) {
    auto a = EventScene::create("A", &log);
    auto b = EventScene::create("B", &log);
    director().runScene(a);
    EXPECT_EQ(director().getRunningScene(), a.get());
    EXPECT_EQ(log, (std::vector<std::string>{"A:enter", "A:enterFinish"}));
    log.clear();
    director().replaceScene(b);
    // The request is only queued here: A keeps running until the step below has finished.
    EXPECT_EQ(director().getRunningScene(), a.get());
    frames(1);
    EXPECT_EQ(director().getRunningScene(), b.get());
    // The old scene is exited and cleaned up completely before the new one enters, so the two are
    // not active together.
    EXPECT_EQ(log, (std::vector<std::string>{"A:exitStart", "A:exit", "A:cleanup", "B:enter", "B:enterFinish"}));
    EXPECT_EQ(director().sceneStackDepth(), 1u);
    a.reset(); // the replaced scene is not kept alive by the director
    EXPECT_EQ(b->getReferenceCount(), 3); // ours, the stack's and the running slot's
}

TEST_F(EngineCoreDirector, ReplacedSceneTimersStopForGood) {
    auto a = EventScene::create("A", &log);
    director().runScene(a);
    int fired = 0;
    // Due after about six steps, while the replacement happens at the end of the first. The test
    // still holds A, so it is the cleanup that removes the timer, not the scene's destruction.
    a->scheduleOnce([&](float) { ++fired; }, 0.1f, "t");
    director().replaceScene(EventScene::create("B", &log));
    frames(30);
    EXPECT_EQ(fired, 0);
    EXPECT_FALSE(a->isScheduled("t"));
}

// A screen fade falls from 1 to 0 as an action of the same length would, keeps frames coming,
// stops with the game's pause, calls its end once in the step it ends, and a change of scene
// ends it without.
TEST_F(EngineCoreDirector, AScreenFadeRunsLikeAnActionAndEndsWithTheScene) {
    auto a = EventScene::create("A", &log);
    director().runScene(a);
    drawn();
    EXPECT_EQ(director().screenLevel(), 1);
    int done = 0;
    auto node = Node::create();
    a->addChild(node);
    // The reference for the fade: an ordinary action of the same length, started before the same
    // step.
    node->runAction(FadeOut::create(0.5f));
    director().fadeOutScreen(0.5f, [&] { ++done; });
    EXPECT_TRUE(director().needsRedraw());
    // 0.5 s is 30 steps; the loop stops at 29 because the 30th ends the fade and puts the level
    // back to 1, where the node's opacity would be 0.
    for (int i = 1; i <= 29; ++i) {
        frames(1);
        drawn();
        // Opacity is a whole number from 0 to 255, hence the tolerance of one such step: halfway,
        // at frame 15, the level is 0.5 and the opacity 127 or 128.
        ASSERT_NEAR(director().screenLevel(), node->getOpacity() / 255.f, 1.f / 255) << "frame " << i;
        EXPECT_TRUE(director().needsRedraw());
    }
    director().pause();
    const float paused = director().screenLevel();
    frames(10);
    EXPECT_EQ(director().screenLevel(), paused);
    director().resume();
    EXPECT_EQ(done, 0);
    // The 30th running step; the ten paused ones did not count towards the length.
    frames(1);
    EXPECT_EQ(done, 1);
    EXPECT_EQ(director().screenLevel(), 1) << "over";
    frames(5);
    EXPECT_EQ(done, 1);

    director().fadeOutScreen(0.5f, [&] { ++done; });
    frames(3);
    EXPECT_LT(director().screenLevel(), 1);
    director().replaceScene(EventScene::create("B", &log));
    frames(1);
    EXPECT_EQ(director().screenLevel(), 1);
    // Twice the fade's length, so an end callback that had survived the change of scene would have
    // run by now.
    frames(60);
    EXPECT_EQ(done, 1) << "a new scene ends the fade without its end";
}

TEST_F(EngineCoreDirector, PushKeepsTheSceneBelowAndPopReturnsToIt) {
    auto a = EventScene::create("A", &log);
    auto b = EventScene::create("B", &log);
    director().runScene(a);
    int ticks = 0;
    a->schedule([&](float) { ++ticks; }, "tick");
    director().pushScene(b);
    frames(1);
    log.clear();
    frames(5);
    // The one tick comes from the step at whose end the push took effect.
    EXPECT_EQ(ticks, 1); // paused below the pushed scene
    EXPECT_EQ(director().sceneStackDepth(), 2u);
    director().popScene();
    frames(1);
    EXPECT_EQ(log, (std::vector<std::string>{"B:exitStart", "B:exit", "B:cleanup", "A:enter", "A:enterFinish"}));
    EXPECT_EQ(director().getRunningScene(), a.get());
    frames(2);
    // The step that carried out the pop still belonged to B, so A ticks just in the two steps
    // after it: 1 + 2 = 3.
    EXPECT_EQ(ticks, 3); // resumed, not cleaned
    // Popping the last scene ends the Director at once, with no step in between.
    director().popScene();
    EXPECT_TRUE(director().hasEnded());
}

// A frame size in pixels and the visible height in design units expected for a design width of
// 768.
struct FrameCase {
    Size frame;
    float visibleHeight;
};
class EngineCoreVisibleSize : public coretest::CoreTest, public ::testing::WithParamInterface<FrameCase> {};

TEST_P(EngineCoreVisibleSize, WidthIsFixedHeightFollowsTheFrame) {
    auto& d = director();
    d.setDesignResolutionSize({768, 1024});
    d.setFrameSize(GetParam().frame);
    EXPECT_FLOAT_EQ(d.getVisibleSize().width, 768);
    EXPECT_NEAR(d.getVisibleSize().height, GetParam().visibleHeight, 1e-3);
    EXPECT_EQ(d.getVisibleOrigin(), Vec2(0, 0));
    // Frame pixels (y down) map to design units (y up).
    Vec2 topLeft = d.frameToDesign({0, 0});
    Vec2 bottomRight = d.frameToDesign({GetParam().frame.width, GetParam().frame.height});
    EXPECT_NEAR(topLeft.y, GetParam().visibleHeight, 1e-3);
    EXPECT_NEAR(bottomRight.x, 768, 1e-3);
    EXPECT_NEAR(bottomRight.y, 0, 1e-3);
}

// The expected height is 768 * frame height / frame width: 640 x 960 gives 768 * 960 / 640 = 1152,
// and the landscape 1024 x 768 gives 576, less than the design height.
INSTANTIATE_TEST_SUITE_P(Table, EngineCoreVisibleSize,
                         ::testing::Values(FrameCase{{768, 1024}, 1024}, FrameCase{{1536, 2048}, 1024},
                                           FrameCase{{640, 960}, 1152}, FrameCase{{640, 1136}, 1363.2f},
                                           FrameCase{{1024, 768}, 576}));

TEST_F(EngineCoreDirector, DesignToTargetLetterboxesTheVisibleArea) {
    director().setDesignResolutionSize({768, 1024});
    director().setFrameSize({768, 1024});
    // A wide window: bars left and right, the design area 750 px high.
    AffineTransform t = director().designToTarget(1000, 1000);
    Vec2 bl = t.apply({0, 0}), tr = t.apply({768, 1024});
    EXPECT_NEAR(bl.x, 125, 1e-3);
    EXPECT_NEAR(bl.y, 1000, 1e-3);
    EXPECT_NEAR(tr.x, 875, 1e-3);
    EXPECT_NEAR(tr.y, 0, 1e-3);
}

TEST_F(EngineCoreDirector, PauseStopsActionsAndResumeContinuesThem) {
    auto s = coretest::CoreTest::runningScene();
    auto n = Node::create();
    s->addChild(n);
    n->runAction(MoveBy::create(1, {60, 0}));
    frames(10);
    director().pause();
    float x = n->getPositionX();
    frames(20);
    EXPECT_EQ(n->getPositionX(), x);
    director().resume();
    // One unit a step: 10 steps before the pause and 50 after it make the whole move, so the 20
    // paused steps must not count.
    frames(50);
    EXPECT_EQ(n->getPositionX(), 60);
}

// A claiming node takes the touch; later listeners never hear it; a second finger is ignored.
TEST_F(EngineCoreDirector, TouchClaimingAndSecondFingerIgnored) {
    auto s = runningScene();
    auto first = Node::create(), second = Node::create(), outside = Node::create();
    s->addChild(first);
    s->addChild(second);
    std::vector<std::string> heard;
    // Builds a listener that records its calls: a move notes the current and the previous x, an
    // end notes the x where the touch started.
    auto listener = [&](const char* who, bool claim) {
        TouchListener l;
        l.began = [&heard, who, claim](const Touch& t) {
            heard.push_back(std::string(who) + ":began@" + std::to_string(int(t.getLocation().x)));
            return claim;
        };
        l.moved = [&heard, who](const Touch& t) {
            heard.push_back(std::string(who) + ":moved@" + std::to_string(int(t.getLocation().x)) + "<" +
                            std::to_string(int(t.getPreviousLocation().x)));
        };
        l.ended = [&heard, who](const Touch& t) {
            heard.push_back(std::string(who) + ":ended@" + std::to_string(int(t.getStartLocation().x)));
        };
        return l;
    };
    // Registered first and willing to claim, so it would take the touch if listeners outside the
    // running scene were asked.
    director().addTouchListener(outside.get(), listener("outside", true)); // not in the scene
    director().addTouchListener(first.get(), listener("first", false));
    director().addTouchListener(second.get(), listener("second", true));
    director().dispatchTouch(TouchPhase::Began, {10, 0});
    // Dropped while a touch is down. It must not disturb the tracked touch either: the move below
    // still reports 10 as its previous x, not 99.
    director().dispatchTouch(TouchPhase::Began, {99, 0}); // second finger
    director().dispatchTouch(TouchPhase::Moved, {20, 0});
    director().dispatchTouch(TouchPhase::Ended, {30, 0});
    director().dispatchTouch(TouchPhase::Moved, {40, 0}); // no touch down
    // The first listener declined at the start, so it hears neither the move nor the end. The end
    // reports 10, the start, although the finger lifted at 30.
    EXPECT_EQ(heard, (std::vector<std::string>{"first:began@10", "second:began@10", "second:moved@20<10",
                                               "second:ended@10"}));
    EXPECT_FALSE(director().isTouchDown());
}

TEST_F(EngineCoreDirector, KeysReachListenersInTheRunningSceneOnly) {
    auto s = runningScene();
    auto in = Node::create(), out = Node::create();
    s->addChild(in);
    std::vector<KeyCode> got;
    int bad = 0;
    director().addKeyListener(in.get(), [&](KeyCode k) { got.push_back(k); });
    director().addKeyListener(out.get(), [&](KeyCode) { ++bad; });
    director().dispatchKey(KeyCode::Back);
    director().dispatchKey(KeyCode::Menu);
    EXPECT_EQ(got, (std::vector<KeyCode>{KeyCode::Back, KeyCode::Menu}));
    EXPECT_EQ(bad, 0);
}

// The same session twice gives the same log, line for line.
std::vector<std::string> session() {
    // Both runs must begin with a new Director, since the logged lines contain the frame count and
    // the total time.
    Director::reset();
    std::vector<std::string> lines;
    // The observer writes into a local vector, so it has to be removed before this function
    // returns.
    int obs = addLogObserver([&](const std::string& l) { lines.push_back(l); });
    setLogToStderr(false);
    auto& d = Director::getInstance();
    auto s = Scene::create();
    d.runScene(s);
    for (int i = 0; i < 5; ++i) {
        auto n = Node::create();
        // The z order falls as the tag rises, so drawing order and order of creation differ; the
        // tag identifies the node in the log lines.
        s->addChild(n, 5 - i, i);
        n->runAction(Sequence::make(MoveBy::create(0.1f * float(i + 1), {float(i), 1}), CallFunc::create([n, &d] {
                                        log("node %d at %.4f,%.4f frame %lu", n->getTag(), n->getPositionX(),
                                            n->getPositionY(), d.getFrameCount());
                                    })));
        n->schedule([n, &d](float dt) { log("tick %d dt %.5f t %.5f", n->getTag(), dt, d.getTotalTime()); },
                    "tick", 0.07f * float(i + 1), 3);
    }
    // Uneven steps on purpose: 9 of 0.05 s and 51 of 1/60 s, 1.3 s in all, which is enough for the
    // longest move of 0.5 s to finish and log.
    for (int f = 0; f < 60; ++f) d.step(f % 7 == 0 ? 0.05f : 1.f / 60);
    setLogToStderr(true);
    removeLogObserver(obs);
    Director::reset();
    return lines;
}

TEST_F(EngineCoreDirector, StepIsDeterministic) {
    auto one = session();
    auto two = session();
    // Two empty logs would be equal as well, so the session must first be shown to have logged
    // something.
    EXPECT_GT(one.size(), 10u);
    EXPECT_EQ(one, two);
}

// The application recomposes a frame only when this says so; a frame drawn without a target
// stands in for the compose.
TEST_F(EngineCoreDirector, IdleFramesNeedNoRedrawUntilSomethingChanges) {
    auto scene = runningScene();
    auto node = Node::create();
    scene->addChild(node);
    drawn();
    frames(3);
    EXPECT_FALSE(director().needsRedraw()) << "nothing moves";
    // The cases run in order on the same node, each starting from the clean state the previous one
    // checked. From "visibility" on the node is hidden, yet a new child below it still asks for a
    // redraw; so do a touch and a key that no listener here hears.
    struct Case {
        const char* what;
        std::function<void()> change;
    } cases[] = {
        {"position", [&] { node->setPosition(3, 4); }},
        {"colour", [&] { node->setColor(Color3B{1, 2, 3}); }},
        {"visibility", [&] { node->setVisible(false); }},
        {"new child", [&] { node->addChild(Node::create()); }},
        {"touch", [&] { director().dispatchTouch(TouchPhase::Began, {1, 1}); }},
        {"key", [&] { director().dispatchKey(KeyCode::Back); }},
        {"explicit", [&] { director().setNeedsRedraw(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        c.change();
        EXPECT_TRUE(director().needsRedraw());
        drawn();
        EXPECT_FALSE(director().needsRedraw());
    }
    // The first case left the node at (3, 4), so this setter call finds nothing to change.
    node->setPosition(3, 4); // the same value again changes nothing
    EXPECT_FALSE(director().needsRedraw());
}

TEST_F(EngineCoreDirector, RunningActionsKeepFramesLiveUnlessPaused) {
    auto scene = runningScene();
    auto node = Node::create();
    scene->addChild(node);
    node->runAction(MoveBy::create(0.1f, {10, 0}));
    drawn();
    frames(1);
    drawn();
    // True directly after a compose: a running action by itself keeps the answer true, without any
    // change since the last frame.
    EXPECT_TRUE(director().needsRedraw()) << "the move is still running";
    director().pause();
    drawn();
    EXPECT_FALSE(director().needsRedraw()) << "paused actions move nothing";
    director().resume();
    // Resuming is enough; no step has to pass first.
    EXPECT_TRUE(director().needsRedraw());
    // The move needs six steps and has had one, so it ends within these. Its last movement leaves
    // a redraw due, which the compose below settles before the final check.
    frames(10);
    drawn();
    EXPECT_FALSE(director().needsRedraw()) << "the move has ended";
    EXPECT_EQ(node->getPositionX(), 10);
}

} // namespace
