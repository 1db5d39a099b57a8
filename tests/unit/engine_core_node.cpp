/*
 * Checks the node tree: child order, ownership, coordinate conversion, lifecycle events, and what
 * happens to actions and timers when a node leaves the running scene. The tree and transform cases
 * need no running scene, while the event and removal cases start one and step it in frames of a
 * sixtieth of a second. EventNode journals give the exact order of events. A removed node stays
 * usable in these cases because a local Ref still holds it after the parent lets go.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/Log.h"
#include "engine_core_fixture.h"

using namespace eng;
using coretest::CoreTest;
using coretest::EventNode;

namespace {

std::vector<int> tags(const Node& n) {
    std::vector<int> out;
    for (auto& c : n.getChildren()) out.push_back(c->getTag());
    return out;
}

class EngineCoreNodeTree : public CoreTest {};

// Tags 10 to 15 follow insertion order, so the expected list reads as z -1 (11, 14), z 0 (12, 15),
// z 1 (10, 13): equal z keeps insertion order.
TEST_F(EngineCoreNodeTree, ChildrenAreOrderedByZThenInsertion) {
    auto root = Node::create();
    int z[] = {1, -1, 0, 1, -1, 0};
    for (int i = 0; i < 6; ++i) root->addChild(Node::create(), z[i], 10 + i);
    EXPECT_EQ(tags(*root), (std::vector<int>{11, 14, 12, 15, 10, 13}));
}

TEST_F(EngineCoreNodeTree, ReorderChildMovesBehindSameZSiblingsAsIfNewlyAdded) {
    auto root = Node::create();
    for (int i = 0; i < 3; ++i) root->addChild(Node::create(), 0, i);
    // The z value does not change here, yet the call still has an effect: tag 0 goes behind 1 and
    // 2, as if it had just been added.
    root->reorderChild(root->getChildByTag(0), 0);
    EXPECT_EQ(tags(*root), (std::vector<int>{1, 2, 0}));
    root->getChildByTag(2)->setLocalZOrder(-5);
    EXPECT_EQ(tags(*root), (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(root->getChildByTag(2)->getLocalZOrder(), -5);
    root->reorderChild(root->getChildByTag(1), 7);
    EXPECT_EQ(tags(*root), (std::vector<int>{2, 0, 1}));
}

TEST_F(EngineCoreNodeTree, TagsFindChildrenAndDescendants) {
    auto root = Node::create();
    auto a = Node::create(), b = Node::create(), deep = Node::create();
    root->addChild(a, 0, 1);
    root->addChild(b, 0, 2);
    a->addChild(deep, 0, 7);
    EXPECT_EQ(root->getChildByTag(2), b.get());
    EXPECT_EQ(root->getChildByTag(7), nullptr); // only direct children
    EXPECT_EQ(root->findDescendantByTag(7), deep.get());
    EXPECT_EQ(root->getChildByTag(99), nullptr);
    // Removing a takes its whole subtree along, so tag 7 can no longer be reached from root. The
    // local Ref keeps a alive for the parent check below.
    root->removeChildByTag(1);
    EXPECT_EQ(root->findDescendantByTag(7), nullptr);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(root->getChildrenCount(), 1u);
}

TEST_F(EngineCoreNodeTree, AddingANodeThatHasAParentMovesIt) {
    auto p1 = Node::create(), p2 = Node::create(), c = Node::create();
    p1->addChild(c, 3, 9);
    // No explicit removal comes first: addChild itself detaches c from p1, and the new z of 4
    // replaces the old 3.
    p2->addChild(c, 4, 9);
    EXPECT_EQ(p1->getChildrenCount(), 0u);
    EXPECT_EQ(c->getParent(), p2.get());
    EXPECT_EQ(c->getLocalZOrder(), 4);
    p2->addChild(p2); // a node cannot be its own child
    EXPECT_EQ(p2->getChildrenCount(), 1u);
}

TEST_F(EngineCoreNodeTree, ParentHoldsChildAndReleasesItOnRemove) {
    auto parent = Node::create();
    Node* raw;
    {
        auto child = Node::create();
        raw = child.get();
        parent->addChild(child);
        EXPECT_EQ(child->getReferenceCount(), 2);
    }
    EXPECT_EQ(raw->getReferenceCount(), 1);
    // After the block the parent holds the only reference, so without keep the removal would
    // destroy the node and leave raw dangling.
    Ref<Node> keep(raw);
    raw->removeFromParent();
    EXPECT_EQ(keep->getReferenceCount(), 1);
    EXPECT_EQ(keep->getParent(), nullptr);
}

// --- transforms --------------------------------------------------------------
struct TransformCase {
    const char* name;
    // A fraction of the content size, not a distance: {0.5, 0.5} on a 100 x 50 node is the point
    // (50, 25).
    Vec2 anchor;
    Size size;
    Vec2 position;
    float scaleX, scaleY, rotation;
    Vec2 local;    // a point in node space
    Vec2 expected; // where it lands in the parent
};

// CoreTest already derives from testing::Test, so the parameter comes from WithParamInterface;
// TestWithParam would bring in a second Test base.
class EngineCoreNodeTransform : public CoreTest, public ::testing::WithParamInterface<TransformCase> {};

TEST_P(EngineCoreNodeTransform, NodeToParentAndBack) {
    const auto& c = GetParam();
    auto n = Node::create();
    n->setContentSize(c.size);
    n->setAnchorPoint(c.anchor);
    n->setPosition(c.position);
    n->setScale(c.scaleX, c.scaleY);
    n->setRotation(c.rotation);
    Vec2 got = n->getNodeToParentTransform().apply(c.local);
    EXPECT_NEAR(got.x, c.expected.x, 1e-3) << c.name;
    EXPECT_NEAR(got.y, c.expected.y, 1e-3) << c.name;
    // The node has no parent, so its parent space is also world space and convertToNodeSpace has
    // to undo exactly the transform applied above.
    Vec2 back = n->convertToNodeSpace(c.expected);
    EXPECT_NEAR(back.x, c.local.x, 1e-3) << c.name;
    EXPECT_NEAR(back.y, c.local.y, 1e-3) << c.name;
}

// Two rows traced: "scale about anchor" takes (100,50) minus the anchor (50,25), which is (50,25),
// and scales it by (2,3) to (100,75). "rotate about anchor" has its anchor at (1,1), so (2,1) is
// offset by (1,0), turns to (0,-1) and lands at (5,4) once the position (5,5) is added.
INSTANTIATE_TEST_SUITE_P(
    Table, EngineCoreNodeTransform,
    ::testing::Values(
        TransformCase{"plain", {0, 0}, {100, 50}, {10, 20}, 1, 1, 0, {0, 0}, {10, 20}},
        TransformCase{"anchor centre", {0.5f, 0.5f}, {100, 50}, {10, 20}, 1, 1, 0, {0, 0}, {-40, -5}},
        TransformCase{"anchor centre maps to position", {0.5f, 0.5f}, {100, 50}, {10, 20}, 1, 1, 0, {50, 25}, {10, 20}},
        TransformCase{"scale about anchor", {0.5f, 0.5f}, {100, 50}, {0, 0}, 2, 3, 0, {100, 50}, {100, 75}},
        TransformCase{"negative scale flips", {0, 0}, {10, 10}, {0, 0}, -1, 1, 0, {4, 2}, {-4, 2}},
        // Clockwise on screen with y up: +x turns towards -y.
        TransformCase{"rotate 90 clockwise", {0, 0}, {10, 10}, {0, 0}, 1, 1, 90, {1, 0}, {0, -1}},
        TransformCase{"rotate 90 clockwise, y axis", {0, 0}, {10, 10}, {0, 0}, 1, 1, 90, {0, 1}, {1, 0}},
        TransformCase{"rotate about anchor", {0.5f, 0.5f}, {2, 2}, {5, 5}, 1, 1, 90, {2, 1}, {5, 4}},
        TransformCase{"rotate 180 and scale", {0, 0}, {1, 1}, {3, 0}, 2, 2, 180, {1, 1}, {1, -2}}),
    [](const auto& info) {
        std::string s = info.param.name;
        // GoogleTest accepts only letters, digits and underscores in these names, and they must be
        // unique within the suite. The cast matters because isalnum is undefined for negative char
        // values.
        for (auto& ch : s)
            if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return s;
    });

TEST_F(EngineCoreNodeTree, NestedParentsComposeAndConvertBothWays) {
    auto outer = Node::create();
    outer->setPosition(100, 100);
    outer->setScale(2);
    auto mid = Node::create();
    mid->setPosition(10, 0);
    mid->setRotation(90);
    auto inner = Node::create();
    inner->setContentSize({4, 4});
    inner->setAnchorPoint({0.5f, 0.5f});
    inner->setPosition(5, 0);
    outer->addChild(mid);
    mid->addChild(inner);
    // inner's anchor lies at (5,0) in mid; rotated clockwise -> (0,-5); +(10,0) -> (10,-5); x2 + 100.
    Vec2 w = inner->convertToWorldSpaceAR({0, 0});
    EXPECT_NEAR(w.x, 120, 1e-3);
    EXPECT_NEAR(w.y, 90, 1e-3);
    Vec2 l = inner->convertToNodeSpaceAR({120, 90});
    EXPECT_NEAR(l.x, 0, 1e-3);
    EXPECT_NEAR(l.y, 0, 1e-3);
    // Without AR the point is measured from the node's lower left corner: (4,0) is (2,-2) from the
    // anchor, (7,-2) in mid, (-2,-7) after the turn, (8,-7) after mid's offset and (116,86) in the
    // world. The way back has to give (4,0) again.
    Vec2 corner = inner->convertToNodeSpace(inner->convertToWorldSpace({4, 0}));
    EXPECT_NEAR(corner.x, 4, 1e-3);
    EXPECT_NEAR(corner.y, 0, 1e-3);
}

TEST_F(EngineCoreNodeTree, BoundingBoxAndIgnoredAnchor) {
    auto n = Node::create();
    n->setContentSize({100, 40});
    n->setAnchorPoint({0.5f, 0.5f});
    n->setPosition(50, 50);
    n->setScale(2);
    // Scaled by 2 the node measures 200 x 80, and its centre sits at (50,50), so the lower left
    // corner is (50 - 100, 50 - 40).
    EXPECT_EQ(n->getBoundingBox(), Rect(-50, 10, 200, 80));
    // From here the position places the lower left corner instead of the anchor.
    n->setIgnoreAnchorPointForPosition(true);
    n->setScale(1);
    EXPECT_EQ(n->getBoundingBox(), Rect(50, 50, 100, 40));
}

// --- events --------------------------------------------------------------------
class EngineCoreNodeEvents : public CoreTest {
  protected:
    // Fixture members are destroyed after TearDown, so nodes the Director still holds when it is
    // reset there can write to this list.
    std::vector<std::string> log;
};

TEST_F(EngineCoreNodeEvents, SubtreeJoiningAndLeavingTheRunningSceneInTreeOrder) {
    auto scene = runningScene();
    auto a = EventNode::create("a", &log);
    auto b = EventNode::create("b", &log);
    auto c = EventNode::create("c", &log);
    a->addChild(b);
    a->addChild(c);
    EXPECT_TRUE(log.empty()); // not in a running scene yet
    scene->addChild(a);
    // Each phase finishes for the whole subtree before the next one starts, parent before
    // children. Leaving works the same way, in three phases, with cleanup last.
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "b:enter", "c:enter", "a:enterFinish", "b:enterFinish",
                                             "c:enterFinish"}));
    EXPECT_TRUE(b->isRunning());
    log.clear();
    a->removeFromParent();
    EXPECT_EQ(log, (std::vector<std::string>{"a:exitStart", "b:exitStart", "c:exitStart", "a:exit", "b:exit",
                                             "c:exit", "a:cleanup", "b:cleanup", "c:cleanup"}));
    EXPECT_FALSE(b->isRunning());
}

TEST_F(EngineCoreNodeEvents, NodesAddedDuringOnEnterGetEachEventOnce) {
    auto scene = runningScene();
    auto a = EventNode::create("a", &log);
    auto late = EventNode::create("late", &log);
    auto b = EventNode::create("b", &log);
    a->addChild(b);
    // By the time the hook runs b is running, so late enters immediately. Its enterFinish waits
    // until the later pass over the tree gets there, and must not arrive twice.
    b->onEnterHook = [&](EventNode* self) { self->addChild(late); };
    scene->addChild(a);
    EXPECT_EQ(log, (std::vector<std::string>{"a:enter", "b:enter", "late:enter", "a:enterFinish",
                                             "b:enterFinish", "late:enterFinish"}));
    EXPECT_TRUE(late->isRunning());
}

TEST_F(EngineCoreNodeEvents, SiblingRemovedDuringOnEnterDoesNotEnter) {
    auto scene = runningScene();
    auto a = EventNode::create("a", &log);
    auto b = EventNode::create("b", &log);
    auto c = EventNode::create("c", &log);
    a->addChild(b);
    a->addChild(c);
    // The hook changes a's child list while a is still bringing its children in. c is next in line
    // and must be skipped, since it has no parent any more.
    b->onEnterHook = [&](EventNode*) { c->removeFromParentAndCleanup(false); };
    scene->addChild(a);
    EXPECT_FALSE(c->isRunning());
    EXPECT_EQ(std::count(log.begin(), log.end(), "c:enter"), 0);
    EXPECT_EQ(std::count(log.begin(), log.end(), "c:enterFinish"), 0);
}

TEST_F(EngineCoreNodeEvents, NodeOutsideARunningSceneGetsNoEvents) {
    auto loose = Node::create();
    auto a = EventNode::create("a", &log);
    loose->addChild(a);
    // With cleanup off, the empty log shows that neither joining nor leaving a parent outside a
    // running scene raises enter or exit events.
    a->removeFromParentAndCleanup(false);
    EXPECT_TRUE(log.empty());
}

// --- remove with and without cleanup -------------------------------------------------
class EngineCoreNodeRemoval : public CoreTest {};

TEST_F(EngineCoreNodeRemoval, WithCleanupActionsAndTimersAreGoneForGood) {
    auto scene = runningScene();
    auto n = Node::create();
    scene->addChild(n);
    int ticks = 0;
    n->runAction(MoveBy::create(1, {60, 0}));
    n->schedule([&](float) { ++ticks; }, "tick");
    frames(3);
    EXPECT_EQ(ticks, 3);
    // Removal cleans up by default, so the action and the timer are dropped rather than paused,
    // and adding the node again below brings neither back.
    n->removeFromParent();
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
    EXPECT_FALSE(n->isScheduled("tick"));
    scene->addChild(n);
    float x = n->getPositionX();
    frames(5);
    EXPECT_EQ(ticks, 3);
    EXPECT_FLOAT_EQ(n->getPositionX(), x);
}

TEST_F(EngineCoreNodeRemoval, WithoutCleanupTheyPauseAndResumeOnReAdd) {
    auto scene = runningScene();
    auto n = Node::create();
    scene->addChild(n);
    int ticks = 0;
    n->runAction(MoveBy::create(1, {60, 0}));
    n->schedule([&](float) { ++ticks; }, "tick");
    frames(3);
    n->removeFromParentAndCleanup(false);
    float x = n->getPositionX();
    frames(10);
    EXPECT_EQ(ticks, 3);
    EXPECT_FLOAT_EQ(n->getPositionX(), x);
    EXPECT_EQ(n->getNumberOfRunningActions(), 1u);
    auto other = Node::create();
    scene->addChild(other);
    other->addChild(n); // a new parent in the running scene
    // 3 frames before the removal and 57 now make the full second of the move. The 10 frames spent
    // outside the scene count for neither the action nor the timer.
    frames(57);
    EXPECT_EQ(ticks, 60);
    EXPECT_FLOAT_EQ(n->getPositionX(), 60);
    EXPECT_EQ(n->getNumberOfRunningActions(), 0u);
}

TEST_F(EngineCoreNodeRemoval, DelayOnANodeThatLeftTheSceneNeverFires) {
    auto scene = runningScene();
    for (bool cleanup : {true, false}) {
        auto n = Node::create();
        scene->addChild(n);
        bool fired = false;
        n->runAction(Sequence::make(DelayTime::create(0.1f), CallFunc::create([&] { fired = true; })));
        n->scheduleOnce([&](float) { fired = true; }, 0.1f, "later");
        frames(3);
        // Both delays of 0.1 s would end on frame 6, but the node leaves after frame 3. With
        // cleanup they are deleted, without it they stay paused, and in both cases the callbacks
        // stay silent.
        n->removeFromParentAndCleanup(cleanup);
        frames(60);
        EXPECT_FALSE(fired) << "cleanup=" << cleanup;
    }
}

TEST_F(EngineCoreNodeRemoval, ActionsRunOnANodeBeforeItJoinsStartWhenItJoins) {
    auto scene = runningScene();
    auto n = Node::create();
    n->runAction(MoveTo::create(0.5f, {30, 0}));
    // The action is accepted but held while the node is outside the running scene, so the position
    // stays at 0. The 30 frames after joining cover the whole 0.5 s.
    frames(10);
    EXPECT_FLOAT_EQ(n->getPositionX(), 0);
    scene->addChild(n);
    frames(30);
    EXPECT_FLOAT_EQ(n->getPositionX(), 30);
}

TEST_F(EngineCoreNodeRemoval, DestroyedNodeLeavesNoActionsOrTimersBehind) {
    auto scene = runningScene();
    int calls = 0;
    {
        auto n = Node::create();
        scene->addChild(n);
        n->runAction(RepeatForever::create(Sequence::make(DelayTime::create(coretest::kFrame), CallFunc::create([&] { ++calls; }))));
        n->schedule([&](float) { ++calls; }, "t");
        // Keeps the action and the timer attached in a paused state, so it is the node's
        // destruction at the end of the block that has to remove them.
        n->removeFromParentAndCleanup(false);
    }
    frames(5);
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(director().getScheduler().timerCount(), 0u);
    // A new node (perhaps at the same address) starts with a clean slate.
    auto fresh = Node::create();
    // This node never joins a scene, so its own move must stay paused too; a position other than 0
    // would mean it had picked up running state.
    fresh->runAction(MoveBy::create(0.1f, {1, 0}));
    frames(10);
    EXPECT_FLOAT_EQ(fresh->getPositionX(), 0);
}

TEST_F(EngineCoreNodeTree, AddingAnAncestorBelowItsDescendantIsRefused) {
    std::vector<std::string> lines;
    int id = eng::addLogObserver([&](const std::string& l) { lines.push_back(l); });
    auto a = eng::Node::create();
    auto b = eng::Node::create();
    auto c = eng::Node::create();
    a->addChild(b);
    b->addChild(c);
    // Would close the loop a, b, c, a. Parents hold references to their children, so such a ring
    // would keep itself alive.
    c->addChild(a);
    b->addChild(b);
    // The observer captures the local list by reference, so it has to go before that list does.
    eng::removeLogObserver(id);
    EXPECT_EQ(a->getParent(), nullptr);
    EXPECT_EQ(c->getChildrenCount(), 0u);
    EXPECT_EQ(b->getParent(), a.get());
    EXPECT_EQ(b->getChildrenCount(), 1u);
    // Two adds were refused, but a single line is expected. The assertion also guards the index
    // below.
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0], "[engine] addChild: a node cannot be added below itself; ignored");
}

} // namespace
