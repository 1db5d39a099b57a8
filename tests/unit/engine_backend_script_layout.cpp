// Script commands for layouts in any orientation: "tap-node TAG [ANCESTOR_TAG]", a tap in the
// middle of a node's box as drawn, dispatched like any tap (it fails when no visible node or
// more than one answers to the tags); "expect-log-match REGEX", a whole log line since the
// previous such check matching.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/ColorLayer.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/backend/Application.h"
#include "engine/backend/LogRecorder.h"
#include "engine/backend/ScriptDriver.h"
#include "engine/backend/ScriptParser.h"

using namespace eng;
using namespace eng::backend;

namespace {

TEST(TapNodeParsing, ReadsTheTagAndTheOptionalAncestor) {
    std::istringstream in("tap-node 101\ntap-node 12 246790001\n");
    ScriptParseResult r = ScriptParser().parse(in, "t.script");
    ASSERT_TRUE(r.ok()) << r.errors.front();
    ASSERT_EQ(r.commands.size(), 2u);
    EXPECT_EQ(r.commands[0].kind, ScriptCommand::Kind::TapNode);
    EXPECT_EQ(r.commands[0].tag, 101);
    EXPECT_FALSE(r.commands[0].ancestor);
    EXPECT_EQ(r.commands[1].tag, 12);
    EXPECT_EQ(r.commands[1].ancestor, 246790001);
    for (const char* bad : {"tap-node", "tap-node x", "tap-node 1 2 3", "tap-node 1 y"}) {
        std::istringstream b(std::string(bad) + "\n");
        ScriptParseResult e = ScriptParser().parse(b, "t.script");
        ASSERT_EQ(e.errors.size(), 1u) << bad;
        EXPECT_NE(e.errors[0].find("malformed 'tap-node' (expected: tap-node TAG [ANCESTOR_TAG])"),
                  std::string::npos)
            << e.errors[0];
    }
}

// A 480 x 320 scene: two panels tagged 1 and 2, each holding a button tagged 5 that records the
// point of its touches; a cover tagged 9 over panel 2's button, hidden at first.
class TapNodeTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Director::reset();
        auto& d = Director::getInstance();
        d.setFrameSize({480, 320});
        d.setDesignResolutionSize({480, 320});
        scene_ = Scene::create();
        d.runScene(scene_);
        // The cover's listener first: the first listener that takes a touch holds it.
        cover_ = ColorLayer::create(Color4B{0, 0, 0, 255}, 480, 320);
        cover_->setVisible(false);
        scene_->addChild(cover_, 10, 9);
        listen(cover_.get(), "cover");
        for (int panel = 1; panel <= 2; ++panel) {
            Ref<Node> p = Node::create();
            p->setContentSize({200, 200});
            p->setPosition(panel == 1 ? 0 : 240, 0);
            scene_->addChild(p, 0, panel);
            Ref<ColorLayer> b = ColorLayer::create(Color4B{0, 0, 200, 255}, 40, 20);
            b->setPosition(100, 50); // box (100, 50)-(140, 70) in the panel
            p->addChild(b, 0, 5);
            listen(b.get(), "button " + std::to_string(panel));
            panels_.push_back(p.get());
        }
        app_ = std::make_unique<Application>(std::make_unique<HeadlessBackend>(), false);
        recorder_ = std::make_unique<LogRecorder>();
    }
    void TearDown() override {
        recorder_.reset();
        app_.reset();
        scene_ = nullptr;
        cover_ = nullptr;
        Director::reset();
    }
    void listen(Node* n, const std::string& name) {
        TouchListener l;
        l.began = [this, n, name](const Touch& t) {
            if (!n->isVisible()) return false;
            const Vec2 p = n->convertToNodeSpace(t.getLocation());
            const Size s = n->getContentSize();
            if (p.x < 0 || p.y < 0 || p.x > s.width || p.y > s.height) return false;
            journal_.push_back(format("%s %.0f,%.0f", name.c_str(), t.getLocation().x, t.getLocation().y));
            return true;
        };
        Director::getInstance().addTouchListener(n, l);
    }
    std::string run(const std::string& text) {
        ScriptDriver driver(*app_, *recorder_);
        std::istringstream in(text);
        return driver.run(in, "t.script") == 0 ? "" : driver.error();
    }
    Ref<Scene> scene_;
    Ref<ColorLayer> cover_;
    std::vector<Node*> panels_;
    std::unique_ptr<Application> app_;
    std::unique_ptr<LogRecorder> recorder_;
    std::vector<std::string> journal_;
};

TEST_F(TapNodeTest, TapsTheMiddleOfTheBoxBelowTheAncestor) {
    EXPECT_EQ(run("tap-node 5 1\ntap-node 5 2\n"), "");
    EXPECT_EQ(journal_, (std::vector<std::string>{"button 1 120,60", "button 2 360,60"}));
}

TEST_F(TapNodeTest, TheBoxIsTheOneDrawnThroughScaledAncestors) {
    panels_[1]->setScale(0.5f); // the button drawn at (290, 25)-(310, 35)
    EXPECT_EQ(run("tap-node 5 2\n"), "");
    EXPECT_EQ(journal_, (std::vector<std::string>{"button 2 300,30"}));
}

TEST_F(TapNodeTest, HiddenNodesAreNotCandidates) {
    panels_[0]->setVisible(false);
    EXPECT_EQ(run("tap-node 5\n"), ""); // only panel 2's button shows
    EXPECT_EQ(journal_, (std::vector<std::string>{"button 2 360,60"}));
}

TEST_F(TapNodeTest, FailsWhenTheTagsNameNoneOrSeveralVisibleNodes) {
    std::string why = run("tap-node 5\n");
    EXPECT_NE(why.find("tap-node failed: 2 visible nodes 5"), std::string::npos) << why;
    why = run("tap-node 6\n");
    EXPECT_NE(why.find("tap-node failed: no visible node 6"), std::string::npos) << why;
    why = run("tap-node 5 3\n");
    EXPECT_NE(why.find("no visible node 5 below 3"), std::string::npos) << why;
    EXPECT_TRUE(journal_.empty());
}

TEST_F(TapNodeTest, WhatCoversTheNodeTakesTheTap) {
    cover_->setVisible(true);
    EXPECT_EQ(run("tap-node 5 1\n"), "");
    EXPECT_EQ(journal_, (std::vector<std::string>{"cover 120,60"}));
}

TEST(ExpectLogMatchParsing, RefusesAMissingOrBrokenExpression) {
    std::istringstream good("expect-log-match ^0\\.[0-9]{2} transparent of scratch layer$\n");
    ScriptParseResult r = ScriptParser().parse(good, "t.script");
    ASSERT_TRUE(r.ok()) << r.errors.front();
    EXPECT_EQ(r.commands[0].kind, ScriptCommand::Kind::ExpectLogMatch);
    EXPECT_EQ(r.commands[0].text, "^0\\.[0-9]{2} transparent of scratch layer$");
    std::istringstream bad("expect-log-match\nexpect-log-match ([0-9]\n");
    ScriptParseResult e = ScriptParser().parse(bad, "t.script");
    ASSERT_EQ(e.errors.size(), 2u);
    EXPECT_NE(e.errors[0].find("t.script:1: malformed 'expect-log-match'"), std::string::npos) << e.errors[0];
    EXPECT_NE(e.errors[1].find("t.script:2: expect-log-match: \"([0-9]\" is no regular expression"),
              std::string::npos)
        << e.errors[1];
}

TEST_F(TapNodeTest, ExpectLogMatchHoldsEachCheckToTheLinesSinceThePreviousOne) {
    const std::string painted = "expect-log-match 0\\.[0-9]{2} transparent of scratch layer\n";
    // Neither the unpainted share nor a line that only holds a match counts.
    log("1.00 transparent of scratch layer");
    log("10.93 transparent of scratch layer, twice");
    std::string why = run(painted);
    EXPECT_NE(why.find("expect-log-match failed: no log line since the previous expect-log-match matches"),
              std::string::npos)
        << why;
    log("0.93 transparent of scratch layer");
    EXPECT_EQ(run(painted), "");
    // The line answers one check: a second needs a new line, which a wait does not bring.
    EXPECT_NE(run(painted + "wait 0.1\n" + painted).find("t.script:3: expect-log-match failed"),
              std::string::npos);
}

} // namespace
