// Play scripts: the parser (every command, errors with line numbers) and the driver against a
// small headless scene.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <thread>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/Action.h"
#include "engine/ColorLayer.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/ImageIO.h"
#include "engine/Log.h"
#include "engine/backend/Application.h"
#include "engine/backend/LogRecorder.h"
#include "engine/backend/ScriptDriver.h"
#include "engine/backend/ScriptParser.h"

using namespace eng;
using namespace eng::backend;
using K = ScriptCommand::Kind;

namespace {

// Parses text as if it came from a file called t.script, the name that error messages start with.
// ext tells which extra words count as extension commands; left out, there are none.
ScriptParseResult parseText(const std::string& text, std::function<bool(const std::string&)> ext = {}) {
    std::istringstream in(text);
    return ScriptParser(std::move(ext)).parse(in, "t.script");
}

// The text has 22 lines, of which two comments and one blank line give no command: 22 - 3 = 19.
// The checks below go by index into that list, so a line added in the middle shifts those after
// it.
TEST(ScriptParser, ReadsEveryCommand) {
    auto r = parseText("# a comment\n"
                       "\n"
                       "tap 10 20.5\n"
                       "touch began 1 2\n"
                       "touch moved 3 4\n"
                       "touch ended 5 6\n"
                       "touch cancelled 7 8\n"
                       "drag 0 0 100 50 10\n"
                       "wait 0.5\n"
                       "key back\n"
                       "key menu\n"
                       "alert yes\n"
                       "alert cancel\n"
                       "shot out.png\n"
                       "log out.log\n"
                       "expect-log   the girl says: \"hello\"  \n"
                       "expect-log \" padded \"\n"
                       "expect-node 12 visible\n"
                       "expect-node -3 hidden\r\n"
                       "   \t# indented comment\n"
                       "lifecycle background\n"
                       "lifecycle foreground\n");
    ASSERT_TRUE(r.ok()) << r.errors.front();
    ASSERT_EQ(r.commands.size(), 19u);
    const auto& c = r.commands;
    EXPECT_EQ(c[0].kind, K::Tap);
    EXPECT_EQ(c[0].line, 3);
    EXPECT_FLOAT_EQ(c[0].from.x, 10);
    EXPECT_FLOAT_EQ(c[0].from.y, 20.5f);
    TouchPhase phases[] = {TouchPhase::Began, TouchPhase::Moved, TouchPhase::Ended, TouchPhase::Cancelled};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(c[1 + i].kind, K::Touch);
        EXPECT_EQ(c[1 + i].phase, phases[i]);
        // The four touch lines start with 1, 3, 5 and 7, which is 1 + 2 * i.
        EXPECT_FLOAT_EQ(c[1 + i].from.x, float(1 + 2 * i));
    }
    EXPECT_EQ(c[5].kind, K::Drag);
    EXPECT_FLOAT_EQ(c[5].to.x, 100);
    EXPECT_FLOAT_EQ(c[5].to.y, 50);
    // One field serves two commands: steps for a drag, frames for a wait.
    EXPECT_EQ(c[5].count, 10ul);
    EXPECT_EQ(c[6].kind, K::Wait);
    EXPECT_EQ(c[6].count, 30ul); // frames of 1/60 s
    // The yes flag holds the choice between two words for several commands: back or menu, yes or
    // cancel, visible or hidden, background or foreground. The first of each pair is true.
    EXPECT_TRUE(c[7].yes);
    EXPECT_FALSE(c[8].yes);
    EXPECT_EQ(c[9].kind, K::Alert);
    EXPECT_TRUE(c[9].yes);
    EXPECT_FALSE(c[10].yes);
    EXPECT_EQ(c[11].kind, K::Shot);
    EXPECT_EQ(c[11].text, "out.png");
    EXPECT_EQ(c[12].kind, K::Log);
    // Unquoted text loses the spaces around it, while quotes inside it stay.
    EXPECT_EQ(c[13].text, "the girl says: \"hello\"");
    // Quotes around the whole text are dropped and protect the spaces within them.
    EXPECT_EQ(c[14].text, " padded ");
    EXPECT_EQ(c[15].tag, 12);
    EXPECT_TRUE(c[15].yes);
    EXPECT_EQ(c[16].tag, -3);
    EXPECT_FALSE(c[16].yes);
    // This line ended in \r\n, so the carriage return must not become part of the last word.
    EXPECT_EQ(c[16].line, 19);
    EXPECT_EQ(c[17].kind, K::Lifecycle);
    EXPECT_TRUE(c[17].yes);
    EXPECT_EQ(c[18].kind, K::Lifecycle);
    EXPECT_FALSE(c[18].yes);
}

TEST(ScriptParser, BadLinesAreAllReportedWithTheirNumbers) {
    // Some rows sit at a limit: 1e40 is finite but too large for a float, 99999999999 does not fit
    // a 32-bit tag, 90000 seconds exceeds the 86400 of a day, and 0 and 100001 lie just outside
    // the range for drag steps.
    struct Case {
        const char* line;
        const char* message;
    } cases[] = {
        {"tap 10", "malformed 'tap' (expected: tap X Y)"},
        {"tap 10 20 30", "malformed 'tap'"},
        {"tap ten 20", "malformed 'tap'"},
        {"tap 1e40 0", "malformed 'tap'"},
        {"touch pressed 1 2", "malformed 'touch'"},
        {"touch began 1", "malformed 'touch'"},
        {"drag 0 0 1 1 0", "STEPS from 1 to 100000"},
        {"drag 0 0 1 1 100001", "STEPS from 1 to 100000"},
        {"drag 0 0 1 1", "malformed 'drag'"},
        {"wait", "malformed 'wait'"},
        {"wait -1", "malformed 'wait'"},
        {"wait soon", "malformed 'wait'"},
        {"wait 90000", "longer than a day"},
        {"key home", "malformed 'key' (expected: key back|menu)"},
        {"alert maybe", "malformed 'alert' (expected: alert yes|cancel)"},
        {"lifecycle asleep", "malformed 'lifecycle' (expected: lifecycle background|foreground)"},
        {"alert", "malformed 'alert'"},
        {"shot", "malformed 'shot'"},
        {"shot picture.jpg", "the name must end in .png"},
        {"shot a b.png", "malformed 'shot'"},
        {"log", "malformed 'log'"},
        {"expect-log", "malformed 'expect-log'"},
        {"expect-log \"\"", "malformed 'expect-log'"},
        {"expect-node 5 shown", "malformed 'expect-node'"},
        {"expect-node five visible", "malformed 'expect-node'"},
        {"expect-node 99999999999 visible", "malformed 'expect-node'"},
        {"jump 1 2", "unknown command 'jump'"},
    };
    for (const auto& c : cases) {
        auto r = parseText(std::string("wait 1\n") + c.line + "\n");
        ASSERT_EQ(r.errors.size(), 1u) << c.line;
        EXPECT_EQ(r.errors[0].rfind("t.script:2: ", 0), 0u) << r.errors[0];
        // A substring check, so a row may give just the telling part of the message.
        EXPECT_NE(r.errors[0].find(c.message), std::string::npos) << r.errors[0];
    }
    auto many = parseText("tap 1\nwait 1\nkey up\n# fine\nzap\n");
    ASSERT_EQ(many.errors.size(), 3u);
    // "t.script:1: " is 12 characters long: 8 for the name and 4 for the number with its
    // punctuation.
    EXPECT_EQ(many.errors[0].substr(0, 12), "t.script:1: ");
    EXPECT_EQ(many.errors[1].substr(0, 12), "t.script:3: ");
    EXPECT_EQ(many.errors[2].substr(0, 12), "t.script:5: ");
}

TEST(ScriptParser, ExtensionCommandsPassTheirWords) {
    // The predicate is asked about the command word; the words after it are passed on unparsed in
    // args, without the name.
    auto r = parseText("ad close now\n", [](const std::string& w) { return w == "ad"; });
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.commands[0].kind, K::Extension);
    EXPECT_EQ(r.commands[0].name, "ad");
    EXPECT_EQ(r.commands[0].args, (std::vector<std::string>{"close", "now"}));
    EXPECT_FALSE(parseText("ad close\n").ok()); // not registered
}

// A 240 x 160 scene with a tagged target that records its touches and the keys.
class ScriptDriverTest : public ::testing::Test {
  protected:
    // Builds the scene with three tags the scripts refer to: 7 is the visible target, 8 a hidden
    // node, and 9 a child inside that hidden node. Frame and design size are equal, so one design
    // unit is one pixel of a screenshot.
    void SetUp() override {
        Director::reset();
        auto& d = Director::getInstance();
        d.setFrameSize({240, 160});
        d.setDesignResolutionSize({240, 160});
        scene_ = Scene::create();
        target_ = ColorLayer::create(Color4B{200, 40, 40, 255}, 100, 80);
        target_->setPosition(20, 20);
        scene_->addChild(target_, 0, 7);
        hidden_ = Node::create();
        hidden_->setVisible(false);
        auto inner = Node::create();
        hidden_->addChild(inner, 0, 9); // visible itself, inside a hidden parent
        scene_->addChild(hidden_, 0, 8);
        TouchListener l;
        // A plain pointer for the listener to capture; target_ keeps the node alive until
        // TearDown.
        Node* t = target_.get();
        // The touch is converted into the target's own space, where the target spans 0..100 by
        // 0..80. A touch at 30,30 becomes 10,10 and is accepted; one at 200,150 becomes 180,130
        // and is refused, and then its end is not journaled either.
        l.began = [this, t](const Touch& touch) {
            Vec2 p = t->convertToNodeSpace(touch.getLocation());
            bool in = p.x >= 0 && p.y >= 0 && p.x <= 100 && p.y <= 80;
            // The journal holds scene coordinates, the numbers written in the script, not the
            // converted ones.
            if (in) journal_.push_back(format("began %.0f,%.0f", touch.getLocation().x, touch.getLocation().y));
            return in;
        };
        l.moved = [this](const Touch& touch) {
            journal_.push_back(format("moved %.0f,%.0f", touch.getLocation().x, touch.getLocation().y));
        };
        l.ended = [this](const Touch& touch) {
            journal_.push_back(format("ended %.0f,%.0f", touch.getLocation().x, touch.getLocation().y));
            // Gives the scripts a log line that follows from a touch, for expect-log to find.
            log("target tapped");
        };
        d.runScene(scene_);
        d.addTouchListener(target_.get(), l);
        d.addKeyListener(scene_.get(), [this](KeyCode k) { journal_.push_back(k == KeyCode::Back ? "back" : "menu"); });
        app_ = std::make_unique<Application>(std::make_unique<HeadlessBackend>(), false);
        recorder_ = std::make_unique<LogRecorder>();
    }
    // The answerer and the commands are static and may hold lambdas that refer to locals of a
    // finished test, so they are dropped here whether or not the test registered them.
    void TearDown() override {
        ScriptDriver::setAlertAnswerer(nullptr);
        ScriptDriver::removeCommand("paint");
        recorder_.reset();
        app_.reset();
        scene_ = nullptr;
        target_ = nullptr;
        hidden_ = nullptr;
        Director::reset();
    }
    // Makes a new driver for each script but keeps the application, recorder and scene. Line
    // numbers therefore start again at 1, while frame count, journal and recorded log carry on
    // from the previous call in the same test. waitLogSeconds limits wait-log in real time.
    int run(const std::string& text, double waitLogSeconds = 30) {
        ScriptDriver driver(*app_, *recorder_);
        driver.waitLogSeconds = waitLogSeconds;
        std::istringstream in(text);
        int rc = driver.run(in, "t.script");
        // The driver is a local, so its message is copied out for the checks and for the failure
        // output.
        error_ = driver.error();
        return rc;
    }
    Ref<Scene> scene_;
    Ref<ColorLayer> target_;
    Ref<Node> hidden_;
    std::unique_ptr<Application> app_;
    std::unique_ptr<LogRecorder> recorder_;
    std::vector<std::string> journal_;
    std::string error_;
};

// The drag from 40,40 to 80,60 in 2 steps moves by 20,10 each time, hence the moves at 60,50 and
// 80,60. It takes 4 frames: the beginning, two moves and the end. The tap that misses leaves
// nothing in the journal but still uses its 2 frames.
TEST_F(ScriptDriverTest, TouchesKeysAndWaitsReachTheGameAtSimulatedTime) {
    ASSERT_EQ(run("tap 30 30\n"
                  "tap 200 150\n" // misses the target
                  "drag 40 40 80 60 2\n"
                  "touch began 50 50\n"
                  "touch moved 55 50\n"
                  "touch ended 60 50\n"
                  "key back\n"
                  "key menu\n"
                  "wait 1\n"),
              0)
        << error_;
    EXPECT_EQ(journal_, (std::vector<std::string>{"began 30,30", "ended 30,30", "began 40,40", "moved 60,50",
                                                  "moved 80,60", "ended 80,60", "began 50,50", "moved 55,50",
                                                  "ended 60,50", "back", "menu"}));
    // tap 2 + tap 2 + drag 4 + touches 3 + keys 2 + a second of 60 frames.
    EXPECT_EQ(Director::getInstance().getFrameCount(), 73ul);
    // A small tolerance, since the total is summed from 73 steps of 1/60 s, which has no exact
    // binary value.
    EXPECT_NEAR(Director::getInstance().getTotalTime(), 73.0 / 60, 1e-4);
}

// A touch's work is its frame's, as a window's events are: a tap whose end takes 30 ms makes
// that frame the slowest, named by the tap's line and the frame's place in it.
TEST_F(ScriptDriverTest, ATouchIsTimedInsideItsFrameAndTheSlowestFramesNameTheirLine) {
    // Accepts touches wherever they land, so the tap at 200,150, which misses the red target,
    // still reaches it. The sleep sits in ended and falls into the tap's second frame.
    TouchListener slow;
    slow.began = [](const Touch&) { return true; };
    slow.ended = [](const Touch&) { std::this_thread::sleep_for(std::chrono::milliseconds(30)); };
    auto pad = Node::create();
    scene_->addChild(pad);
    Director::getInstance().addTouchListener(pad.get(), slow);
    ASSERT_EQ(run("wait 0.1\n"
                  "# the tap\n"
                  "tap 200 150\n"
                  "wait 0.1\n"),
              0)
        << error_;
    // sleep_for waits at least the time asked for, so 30 is a sure lower bound.
    EXPECT_GE(app_->worstFrameMs(), 30);
    const auto& slowest = app_->slowestFrames();
    // Stops the test here if the list is empty, as the checks below read its first entry.
    ASSERT_FALSE(slowest.empty());
    EXPECT_LE(slowest.size(), Application::kSlowFramesKept);
    EXPECT_GE(slowest[0].ms, 30);
    EXPECT_EQ(slowest[0].note, "t.script:3 tap");
    EXPECT_EQ(slowest[0].ofNote, 1u) << "the touch's end, in the tap's second frame";
    // Frames count from 0: the wait of 0.1 s takes frames 0 to 5, the tap begins in frame 6 and
    // ends in frame 7.
    EXPECT_EQ(slowest[0].frame, 7u) << "six frames of waiting, then the tap's began";
    // The list runs from slowest to fastest, and no other kept frame may reach 30 ms. A stall of
    // the machine during another frame could break this check.
    for (size_t i = 1; i < slowest.size(); ++i) {
        EXPECT_LE(slowest[i].ms, slowest[i - 1].ms);
        EXPECT_LT(slowest[i].ms, 30);
    }
}

// "hidden" also holds for node 9, which is visible itself but has a hidden parent, and for tag
// 404, which no node has. "visible" tells these two apart by its message: not visible, or not in
// the running scene.
TEST_F(ScriptDriverTest, ExpectationsHoldOrNameTheFailingLine) {
    EXPECT_EQ(run("tap 30 30\nexpect-log target tapped\nexpect-node 7 visible\nexpect-node 8 hidden\n"
                  "expect-node 9 hidden\nexpect-node 404 hidden\n"),
              0)
        << error_;
    struct Case {
        const char* script;
        const char* error;
    } cases[] = {
        {"wait 0\nexpect-log nobody said this\n",
         "t.script:2: expect-log failed: no log line so far contains \"nobody said this\""},
        {"expect-node 9 visible\n", "t.script:1: expect-node failed: node 9 is not visible"},
        {"# first\nexpect-node 404 visible\n", "t.script:2: expect-node failed: node 404 is not in the running scene"},
        {"\n\n\nexpect-node 7 hidden\n", "t.script:4: expect-node failed: node 7 is visible"},
    };
    // The scripts share one scene and none of them changes it, so the order of the rows does not
    // matter. Blank and comment lines in front show up in the expected line numbers.
    for (const auto& c : cases) {
        EXPECT_EQ(run(c.script), 1) << c.script;
        EXPECT_EQ(error_, c.error);
    }
    EXPECT_TRUE(recorder_->contains("[script] t.script:4: expect-node failed")); // the failure is logged too
}

// An answer from outside (a local server) comes in real time: wait-log runs frames until its line
// is logged, however many that takes, and fails with its line when the line never comes.
TEST_F(ScriptDriverTest, WaitLogRunsFramesUntilTheLineComes) {
    // The action runs on the Director's simulated time, so the line appears after about 150 frames
    // (2.5 x 60), however fast those are run.
    auto late = Node::create();
    scene_->addChild(late);
    late->runAction(Sequence::make(DelayTime::create(2.5f), CallFunc::create([] { log("the answer came"); })));
    // expect-log after wait-log finds the same line again, so waiting for a line does not use it
    // up.
    ASSERT_EQ(run("wait-log the answer came\nexpect-log the answer came\n"), 0) << error_;
    // The tolerance of 0.05 s is three frames; running on to the 30 s limit would be far outside
    // it.
    EXPECT_NEAR(Director::getInstance().getTotalTime(), 2.5, 0.05) << "no frame more than needed";

    // The short limit keeps the failing case quick. It is real time, unlike the 2.5 s above, and
    // it is repeated in the message.
    EXPECT_EQ(run("tap 30 30\nwait-log nobody says this\n", 0.05), 1);
    EXPECT_EQ(error_, "t.script:2: wait-log failed: no log line contains \"nobody says this\" after 0.05 s");
}

TEST_F(ScriptDriverTest, ARepeatedTagIsVisibleWhenAnyOfItsNodesShows) {
    auto twin = Node::create();
    twin->setVisible(false);
    scene_->addChild(twin, 0, 7); // a hidden node with the target's tag, before it in tree order
    // Order -1 puts the hidden twin in front of the target, so a search that stopped at the first
    // node with tag 7 would wrongly report it as hidden.
    scene_->reorderChild(twin.get(), -1);
    EXPECT_EQ(run("expect-node 7 visible\n"), 0) << error_;
    // Now both nodes with the tag are hidden, so "hidden" holds and "visible" fails.
    target_->setVisible(false);
    EXPECT_EQ(run("expect-node 7 hidden\n"), 0) << error_;
    EXPECT_EQ(run("expect-node 7 visible\n"), 1);
    EXPECT_EQ(error_, "t.script:1: expect-node failed: node 7 is not visible");
}

TEST_F(ScriptDriverTest, AMalformedLineStopsTheScriptBeforeAnythingRuns) {
    EXPECT_EQ(run("tap 30 30\nwait 5\ntap 30\nkey sideways\n"), 1);
    EXPECT_EQ(error_.rfind("t.script:3: malformed 'tap'", 0), 0u) << error_;
    EXPECT_NE(error_.find("(and 1 more bad lines)"), std::string::npos) << error_;
    EXPECT_TRUE(journal_.empty());
    EXPECT_EQ(Director::getInstance().getFrameCount(), 0ul);
}

TEST_F(ScriptDriverTest, AlertsAreAnsweredThroughTheRegisteredHook) {
    // With no answerer registered the message differs from the one for an answerer that finds no
    // dialog, which is tested last.
    EXPECT_EQ(run("alert yes\n"), 1);
    EXPECT_EQ(error_, "t.script:1: alert: this game has no dialogs that can be answered");

    std::vector<bool> answers;
    bool dialogUp = true;
    // Plays a game with two dialogs, one after the other. After the first answer the size is 1,
    // below 2, so another is up; after the second it is 2 and dialogUp turns false. The next call
    // returns false, which the driver reports as no dialog on screen.
    ScriptDriver::setAlertAnswerer([&](bool yes) {
        if (!dialogUp) return false;
        answers.push_back(yes);
        dialogUp = answers.size() < 2;
        return true;
    });
    EXPECT_EQ(run("alert yes\nalert cancel\n"), 0) << error_;
    EXPECT_EQ(answers, (std::vector<bool>{true, false}));
    EXPECT_EQ(run("wait 0.1\nalert yes\n"), 1);
    EXPECT_EQ(error_, "t.script:2: alert: no dialog is on screen");
}

TEST_F(ScriptDriverTest, ExtensionCommandsRunAndReportTheirErrors) {
    std::vector<std::string> seen;
    // The text a command returns becomes the script's error. The driver puts the command's name in
    // front unless the text already starts with it, as the two messages below show.
    ScriptDriver::addCommand("paint", [&](const std::vector<std::string>& args) -> std::string {
        if (args.empty()) return "needs a colour";
        // Stored before the colour is judged, so "plaid" is in seen although it fails, while the
        // paint without arguments never gets this far.
        seen.push_back(args[0]);
        return args[0] == "plaid" ? "paint: no such colour" : "";
    });
    EXPECT_EQ(run("paint red\npaint\n"), 1);
    EXPECT_EQ(error_, "t.script:2: paint: needs a colour");
    EXPECT_EQ(run("paint plaid\n"), 1);
    EXPECT_EQ(error_, "t.script:1: paint: no such colour"); // not "paint: paint: ..."
    EXPECT_EQ(seen, (std::vector<std::string>{"red", "plaid"}));
}

TEST_F(ScriptDriverTest, AGameThatEndsStopsTheScriptAtTheNextLine) {
    // Ends the game from inside a command. The paint line itself is not reported as failed; the
    // script stops at the line after it.
    ScriptDriver::addCommand("paint", [](const std::vector<std::string>&) -> std::string {
        Director::getInstance().end();
        return "";
    });
    EXPECT_EQ(run("tap 30 30\npaint\ntap 30 30\n"), 1);
    EXPECT_EQ(error_, "t.script:3: the game stopped before this line (tap)");
    EXPECT_EQ(journal_.size(), 2u);
}

TEST_F(ScriptDriverTest, ShotsAndLogsAreWrittenToFiles) {
    std::string dir = testing::TempDir();
    std::string png = dir + "/script_shot.png", logFile = dir + "/script_log.txt";
    // Files left by an earlier run would otherwise hide a shot or log that was not written.
    std::remove(png.c_str());
    std::remove(logFile.c_str());
    ASSERT_EQ(run("tap 30 30\nshot " + png + "\nlog " + logFile + "\n"), 0) << error_;
    auto bytes = FileUtils::getInstance().getContents(png);
    ASSERT_TRUE(bytes);
    imageio::Image img;
    ASSERT_TRUE(imageio::decodePng(reinterpret_cast<const uint8_t*>(bytes->data()), bytes->size(), img));
    // The picture has the frame size set in SetUp.
    EXPECT_EQ(img.width, 240);
    EXPECT_EQ(img.height, 160);
    // The red target covers design (20..120, 20..100): pixel rows are counted from the top.
    uint32_t inside = img.pixels[size_t(160 - 50) * 240 + 60], outside = img.pixels[size_t(10) * 240 + 200];
    // Pixels are stored row by row, so the index is row * 240 + column. Design point 60,50 is row
    // 160 - 50 = 110 and index 26460, inside the target. The value is the layer's colour with
    // alpha on top: ff, then 200 = c8, 40 = 28 and 40 = 28.
    EXPECT_EQ(inside, 0xffc82828u);
    EXPECT_EQ(outside, 0xff000000u); // nothing drawn there: the cleared frame
    std::ifstream in(logFile);
    std::stringstream text;
    text << in.rdbuf();
    // The tap comes before the log command in the script, so the written file must include lines
    // logged before the command ran.
    EXPECT_NE(text.str().find("target tapped\n"), std::string::npos);
    EXPECT_NE(text.str().find("[script] screenshot " + png + " (240x160)"), std::string::npos);

    // A target that cannot be written fails the script with its line number, for pictures and logs
    // alike.
    EXPECT_EQ(run("shot /no/such/folder/x.png\n"), 1);
    EXPECT_EQ(error_, "t.script:1: cannot write /no/such/folder/x.png");
    EXPECT_EQ(run("log /no/such/folder/x.log\n"), 1);
    EXPECT_EQ(error_, "t.script:1: cannot write /no/such/folder/x.log");
}

TEST_F(ScriptDriverTest, AMissingOrUnreadableScriptIsAClearFailure) {
    // Uses a driver directly because the fixture's run() reads from a string, while this is about
    // opening paths. The same driver serves twice, and error() tells of the latest call. These
    // messages have no line number, as no line was read.
    ScriptDriver driver(*app_, *recorder_);
    EXPECT_EQ(driver.runFile("/no/such/file.script"), 1);
    EXPECT_EQ(driver.error(), "/no/such/file.script: cannot read the script");
    std::string dir = testing::TempDir();
    EXPECT_EQ(driver.runFile(dir), 1); // a folder reads as nothing: no silent success
    EXPECT_EQ(driver.error(), dir + ": cannot read the script");
}

TEST_F(ScriptDriverTest, ABinaryFileIsRefusedWithPrintableMessages) {
    // The length is given because the text contains zero bytes, at which a plain literal would
    // end; it must be kept in step with the text. The literal is split after \x7f because E is a
    // hex digit and would be read as part of the escape.
    std::string bytes("\x7f""ELF\x02\x01 \x1b[31m\nwait 1\n\x00\x00\n", 23);
    EXPECT_EQ(run(bytes), 1);
    // The command word ends at the first space, and its unprintable bytes are spelled out as \x
    // and two hex digits, so 0x7f appears as four readable characters.
    EXPECT_EQ(error_.rfind("t.script:1: unknown command '\\x7fELF\\x02\\x01'", 0), 0u) << error_;
    // The other bad line is the third, made of two zero bytes; the wait between them is well
    // formed but does not run.
    EXPECT_NE(error_.find("(and 1 more bad lines)"), std::string::npos) << error_;
    // The cast matters where char is signed: a byte of 0x80 or more would otherwise compare as
    // negative and fail.
    for (char ch : error_) EXPECT_GE((unsigned char)ch, 0x20) << error_;
    EXPECT_EQ(Director::getInstance().getFrameCount(), 0ul);
}

} // namespace
