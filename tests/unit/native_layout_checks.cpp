// The layout checks of the play scripts: "expect-on-canvas TAG..." and "expect-apart TAG TAG",
// on a landscape small phone (canvas 960 x 640) and a portrait window taller than its canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>

#include "app/GameScene.h"
#include "app_support.h"
#include "engine/backend/Application.h"
#include "engine/backend/LogRecorder.h"
#include "engine/backend/ScriptDriver.h"
#include "framework/Layer.h"
#include "native/ScriptCommands.h"
#include "test_environment.h"

using eng::backend::ScriptDriver;

namespace {

// Checks the script commands expect-on-canvas and expect-apart by running small scripts against
// boxes placed in a live scene. SetUp puts a root layer into the running scene and registers the
// commands; a test then adds tagged nodes with box() and passes script text to run(), which
// returns an empty string on success or the driver's message. The commands find nodes by tag in
// the running scene, so boxes must be added before the script runs. Boxes stay until TearDown,
// which is why tests use a new tag for each separate case.
class LayoutChecks : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // frame() is virtual, so a derived fixture changes the screen by overriding it alone. A
        // width of 960 selects the phone, anything else the desktop.
        useDevice(frame(), frame().width == 960 ? eng::TargetPlatform::IPhone : eng::TargetPlatform::Desktop);
        auto s = GameScene::create();
        root = Layer::create();
        s->addChild(root);
        eng::Director::getInstance().runScene(s);
        app = std::make_unique<eng::backend::Application>(std::make_unique<eng::backend::HeadlessBackend>(),
                                                          false);
        recorder = std::make_unique<eng::backend::LogRecorder>();
        native_script::registerCommands();
    }
    virtual eng::Size frame() const { return {960, 640}; }
    void TearDown() override {
        // Commands are registered with the ScriptDriver class, not with one driver, so they would
        // outlive the test. A command newly added by registerCommands needs its name here too.
        for (const char* c :
             {"expect-on-canvas", "expect-apart", "ad", "expect-photos", "expect-photo", "photo-shot"})
            ScriptDriver::removeCommand(c);
        ScriptDriver::setAlertAnswerer(nullptr);
        // Recorder, application and root are let go before the base class takes down what they
        // were built on.
        recorder.reset();
        app.reset();
        root.reset();
        AppTest::TearDown();
    }
    // A node of w x h with its lower-left corner at (x, y) of the parent (the root by default).
    eng::Node* box(int tag, float x, float y, float w, float h, eng::Node* parent = nullptr) {
        // The local reference ends with this function; the parent keeps the node alive, so the
        // returned pointer is good while the node stays in the tree.
        eng::Ref<eng::Node> n = eng::Node::create();
        n->setContentSize({w, h});
        n->setPosition(x, y);
        (parent ? parent : root.get())->addChild(n, 0, tag);
        return n.get();
    }
    // Empty when the script held; the driver's message otherwise.
    std::string run(const std::string& text) {
        // A new driver for each call, so an error from one script cannot show up in the next; the
        // scene is what carries over.
        ScriptDriver driver(*app, *recorder);
        std::istringstream in(text);
        return driver.run(in, "t.script") == 0 ? "" : driver.error();
    }
    static bool says(const std::string& message, const std::string& part) {
        return message.find(part) != std::string::npos;
    }
    eng::Ref<Layer> root;
    std::unique_ptr<eng::backend::Application> app;
    std::unique_ptr<eng::backend::LogRecorder> recorder;
};

TEST_F(LayoutChecks, BothCommandsAreListedAmongTheScriptCommands) {
    const auto names = ScriptDriver::commandNames();
    EXPECT_NE(std::find(names.begin(), names.end(), "expect-on-canvas"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "expect-apart"), names.end());
}

TEST_F(LayoutChecks, OnCanvasHoldsForWholeBoxesOnTheCanvasUpToItsEdges) {
    box(1, 10, 10, 100, 100);
    box(2, 0, 0, 960, 640); // exactly the canvas
    // Ends at 860 + 100 = 960 and 540 + 100 = 640, touching the right and top edges, which still
    // counts as on the canvas.
    box(3, 860, 540, 100, 100);
    EXPECT_EQ(run("expect-on-canvas 1\nexpect-on-canvas 1 2 3\n"), "");
}

TEST_F(LayoutChecks, OnCanvasFailsForABoxCrossingAnyEdge) {
    struct Case {
        float x, y;
        // Each box is out by a single point over a single edge: 861 + 100 = 961 on the right, 541
        // + 100 = 641 at the top, -1 on the other two.
        const char* side;
    } cases[] = {{-1, 100, "left"}, {861, 100, "right"}, {100, -1, "bottom"}, {100, 541, "top"}};
    // A fresh tag per case, because the earlier boxes are still in the scene and would fail the
    // check again under a shared tag.
    int tag = 10;
    for (const Case& c : cases) {
        box(tag, c.x, c.y, 100, 100);
        const std::string why = run("expect-on-canvas " + std::to_string(tag) + "\n");
        EXPECT_TRUE(says(why, "expect-on-canvas: node " + std::to_string(tag))) << c.side << ": " << why;
        EXPECT_TRUE(says(why, "leaves the canvas (0.0, 0.0)-(960.0, 640.0)")) << c.side << ": " << why;
        ++tag;
    }
}

TEST_F(LayoutChecks, OnCanvasMeasuresTheBoxAsDrawnThroughItsAncestors) {
    // 300 x 300 inside a parent scaled 0.5 at (700, 100): drawn 150 x 150 from (750, 150), on
    // the canvas; scaled 1 it would reach x 1050.
    eng::Node* parent = box(20, 700, 100, 10, 10);
    parent->setScale(0.5f);
    box(21, 100, 100, 300, 300, parent);
    EXPECT_EQ(run("expect-on-canvas 21\n"), "");
    // Now the box starts at 700 + 100 = 800 and ends at 1100, past the right edge at 960; the
    // message gives these canvas coordinates, not the node's own.
    parent->setScale(1);
    EXPECT_TRUE(says(run("expect-on-canvas 21\n"), "at (800.0, 200.0)-(1100.0, 500.0) leaves the canvas"));
}

TEST_F(LayoutChecks, OnCanvasFailsForHiddenNodesAndHiddenAncestors) {
    box(30, 10, 10, 50, 50)->setVisible(false);
    EXPECT_TRUE(says(run("expect-on-canvas 30\n"), "expect-on-canvas: node 30 is not visible"));
    eng::Node* parent = box(31, 0, 0, 10, 10);
    box(32, 10, 10, 50, 50, parent);
    // The child's own flag is still on; a hidden ancestor is enough to make it count as not
    // visible.
    parent->setVisible(false);
    EXPECT_TRUE(says(run("expect-on-canvas 32\n"), "node 32 is not visible"));
}

TEST_F(LayoutChecks, OnCanvasChecksEveryNodeOfATagAndEveryTag) {
    box(40, 10, 10, 50, 50);
    box(40, 950, 10, 50, 50); // the second of the tag leaves the canvas
    EXPECT_TRUE(says(run("expect-on-canvas 40\n"), "node 40 at (950.0, 10.0)-(1000.0, 60.0) leaves"));
    // Tag 41 holds by itself, so the failure can come only from 42, which no node has.
    box(41, 10, 10, 50, 50);
    EXPECT_TRUE(says(run("expect-on-canvas 41 42\n"), "no node with tag 42 in the running scene"));
}

// A portrait small phone in a taller window: the canvas (640 x 960) is centred in the 640 x 1200
// visible area, so the first 120 points are off it.
class LayoutChecksTallWindow : public LayoutChecks {
  protected:
    // The width is not 960, so SetUp takes the desktop branch.
    eng::Size frame() const override { return {640, 1200}; }
};

TEST_F(LayoutChecksTallWindow, OnCanvasIsTheCanvasNotTheWindow) {
    const eng::Rect canvas(G::canvasOrigin, G::canvasSize);
    // Without a margin below the canvas, the box placed under its edge would prove nothing about
    // window against canvas.
    ASSERT_GT(canvas.getMinY(), 0) << "the window is not taller than the canvas";
    // With the canvas starting at 120, this box spans 100 to 150: wholly inside the window, but 20
    // points below the canvas.
    box(50, 10, canvas.getMinY() - 20, 50, 50);
    box(51, 10, canvas.getMinY(), 50, 50);
    EXPECT_TRUE(says(run("expect-on-canvas 50\n"), "leaves the canvas"));
    EXPECT_EQ(run("expect-on-canvas 51\n"), "");
}

TEST_F(LayoutChecks, OnCanvasRejectsMalformedArguments) {
    EXPECT_TRUE(says(run("expect-on-canvas\n"), "expect-on-canvas: expects one or more tags"));
    // The whole word must be a number; "12x" is not read as 12.
    EXPECT_TRUE(says(run("expect-on-canvas 12x\n"), "expect-on-canvas: expects tags, not \"12x\""));
}

TEST_F(LayoutChecks, ApartHoldsForDisjointAndTouchingBoxes) {
    box(60, 10, 10, 100, 100);
    box(61, 200, 10, 100, 100);
    box(62, 110, 10, 100, 100); // shares the edge x 110 with 60
    EXPECT_EQ(run("expect-apart 60 61\nexpect-apart 60 62\n"), "");
}

TEST_F(LayoutChecks, ApartFailsWhenTwoVisibleBoxesOverlap) {
    box(70, 10, 10, 100, 100);
    box(71, 100, 100, 100, 100); // a 10 x 10 corner over 70's
    const std::string why = run("expect-apart 70 71\n");
    EXPECT_TRUE(says(why, "expect-apart: node 70 at (10.0, 10.0)-(110.0, 110.0) overlaps node 71 at "
                          "(100.0, 100.0)-(200.0, 200.0)"))
        << why;
    // The order of the two tags makes no difference to the verdict.
    EXPECT_TRUE(says(run("expect-apart 71 70\n"), "overlaps"));
}

TEST_F(LayoutChecks, ApartMeasuresBoxesThroughTheirAncestors) {
    box(80, 300, 300, 100, 100);
    eng::Node* parent = box(81, 0, 0, 10, 10);
    box(82, 250, 250, 100, 100, parent); // scaled 1: overlaps 80; scaled 0.5: (125..175), apart
    // At scale 1 the box spans 250 to 350 both ways and box 80 spans 300 to 400, so they share a
    // 50 x 50 corner.
    EXPECT_TRUE(says(run("expect-apart 80 82\n"), "overlaps"));
    parent->setScale(0.5f);
    EXPECT_EQ(run("expect-apart 80 82\n"), "");
}

TEST_F(LayoutChecks, ApartLooksOnlyAtVisibleNodes) {
    box(90, 10, 10, 100, 100);
    box(91, 50, 50, 100, 100)->setVisible(false); // under 90, but hidden
    box(91, 500, 10, 100, 100);
    // The hidden 91 is skipped and only the one at x 500 is compared, clear of 90, which ends at
    // 110.
    EXPECT_EQ(run("expect-apart 90 91\n"), "");
    box(92, 50, 50, 100, 100)->setVisible(false);
    // With each node of the tag hidden there is nothing to compare, and that is a failure, so a
    // script cannot pass because its node was never shown.
    EXPECT_TRUE(says(run("expect-apart 90 92\n"), "expect-apart: no visible node with tag 92"));
}

TEST_F(LayoutChecks, ApartRejectsMalformedArguments) {
    box(95, 10, 10, 10, 10);
    EXPECT_TRUE(says(run("expect-apart 95\n"), "expect-apart: expects two tags"));
    EXPECT_TRUE(says(run("expect-apart 95 95 95\n"), "expect-apart: expects two tags"));
    EXPECT_TRUE(says(run("expect-apart 95 x\n"), "expect-apart: expects tags, not \"x\""));
    // Naming one node twice gets its own message, since a box overlaps itself wherever it is
    // placed.
    EXPECT_TRUE(says(run("expect-apart 95 95\n"), "are the same node"));
}

} // namespace
