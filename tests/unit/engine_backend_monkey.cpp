// The monkey: random play that is the same for the same seed and stays inside the screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/backend/Application.h"
#include "engine/backend/Monkey.h"

using namespace eng;
using namespace eng::backend;

namespace {

struct Session {
    std::vector<std::string> journal; // every touch and key the game heard, with its frame
    unsigned long frames = 0;
    bool complete = false;
    unsigned sent = 0;
    bool allInside = true;
};

// Plays the monkey on a fresh scene whose full-screen listener takes every touch.
Session play(unsigned seed, unsigned events, unsigned long endAtFrame = 0, MonkeyGuide guide = nullptr,
             std::vector<std::string>* scenes = nullptr) {
    Director::reset();
    auto& d = Director::getInstance();
    d.setFrameSize({200, 300});
    d.setDesignResolutionSize({200, 300});
    auto scene = Scene::create();
    d.runScene(scene);
    Session s;
    auto note = [&s, &d](const char* what, const Touch& t) {
        Vec2 p = t.getLocation();
        if (p.x < 0 || p.y < 0 || p.x > 200 || p.y > 300) s.allInside = false;
        s.journal.push_back(format("%lu %s %.3f,%.3f", d.getFrameCount(), what, p.x, p.y));
        if (d.getFrameCount() >= s.frames && s.frames) d.end();
    };
    s.frames = endAtFrame;
    TouchListener l;
    l.began = [note](const Touch& t) {
        note("began", t);
        return true;
    };
    l.moved = [note](const Touch& t) { note("moved", t); };
    l.ended = [note](const Touch& t) { note("ended", t); };
    d.addTouchListener(scene.get(), l);
    d.addKeyListener(scene.get(), [&s, &d](KeyCode k) {
        s.journal.push_back(format("%lu key %d", d.getFrameCount(), int(k)));
    });
    {
        Application app(std::make_unique<HeadlessBackend>(), false);
        Monkey m(app, seed, std::move(guide));
        s.complete = m.run(events);
        s.sent = m.sent();
        if (scenes) *scenes = m.scenesReached();
        s.frames = d.getFrameCount();
    }
    Director::reset();
    return s;
}

int count(const std::vector<std::string>& j, const std::string& word) {
    int n = 0;
    for (auto& l : j) n += l.find(word) != std::string::npos;
    return n;
}

TEST(Monkey, TheSameSeedPlaysTheSameSession) {
    Session a = play(1, 400), b = play(1, 400), c = play(2, 400);
    ASSERT_TRUE(a.complete);
    EXPECT_EQ(a.sent, 400u);
    EXPECT_EQ(a.journal, b.journal);
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_NE(a.journal, c.journal);
    EXPECT_TRUE(a.allInside);
    EXPECT_TRUE(c.allInside);
}

TEST(Monkey, MixesTapsDragsAndKeys) {
    Session s = play(7, 600);
    int began = count(s.journal, " began "), moved = count(s.journal, " moved "), ended = count(s.journal, " ended ");
    int keys = count(s.journal, " key ");
    EXPECT_EQ(began, ended); // every touch finishes
    EXPECT_GT(moved, began / 4);      // drags move
    EXPECT_LT(moved, began * 12);     // and taps do not
    EXPECT_GT(keys, 0);
    EXPECT_EQ(began + keys, 600);     // one event each
    // A few frames between events: time runs on, at simulated speed.
    EXPECT_GT(s.frames, 600ul * 2);
}

TEST(Monkey, StopsWhenTheGameEnds) {
    Session s = play(3, 5000, 50);
    EXPECT_FALSE(s.complete);
    EXPECT_LT(s.sent, 5000u);
    EXPECT_GE(s.frames, 50ul);
    EXPECT_LT(s.frames, 70ul);
}

// A guide names the scene and offers its controls: part of the events go there, the rest stay
// blind; every new scene is logged once per entry and counted once in the summary.
TEST(Monkey, AGuideLeadsPartOfThePlayOntoTheControlsAndNamesTheScenes) {
    std::vector<std::string> lines;
    int id = addLogObserver([&](const std::string& l) { lines.push_back(l); });
    int asked = 0;
    auto guide = [&asked] {
        ++asked;
        MonkeyView v;
        v.scene = asked <= 100 ? "first" : asked <= 200 ? "second" : "first";
        v.moves.push_back({MonkeyMove::Kind::Tap, {50, 60}, {}});
        v.moves.push_back({MonkeyMove::Kind::Drag, {150, 250}, {100, 100}});
        return v;
    };
    std::vector<std::string> scenes;
    Session s = play(5, 300, 0, guide, &scenes);
    removeLogObserver(id);
    ASSERT_TRUE(s.complete);
    int onButton = count(s.journal, " began 50.000,60.000"), onTool = count(s.journal, " began 150.000,250.000");
    EXPECT_GT(onButton, 30);
    EXPECT_GT(onTool, 30);
    EXPECT_LT(onButton + onTool, 250) << "blind input goes on beside the guided";
    EXPECT_TRUE(s.allInside) << "scattered drag ends stay on the screen";
    EXPECT_EQ(scenes, (std::vector<std::string>{"first", "second"}));
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "[monkey] scene second after 100 events"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "[monkey] scene first after 200 events"), 1);
    EXPECT_EQ(lines.back(), "[monkey] summary: 300 events sent, 2 scenes reached: first second");
    // Guided play is as repeatable as blind play.
    asked = 0;
    EXPECT_EQ(play(5, 300, 0, guide).journal, s.journal);
}

// While a question that random input could answer the wrong way is up, only the guide's moves
// are made (here: the key that answers it "Cancel").
TEST(Monkey, OnlyTheGuidesMovesWhileItSaysRandomInputWouldDoHarm) {
    auto guide = [] {
        MonkeyView v;
        v.scene = "question";
        v.onlyMoves = true;
        MonkeyMove cancel;
        cancel.kind = MonkeyMove::Kind::Key;
        cancel.key = KeyCode::Back;
        v.moves.push_back(cancel);
        return v;
    };
    Session s = play(9, 200, 0, guide);
    ASSERT_TRUE(s.complete);
    EXPECT_EQ(count(s.journal, " began "), 0);
    EXPECT_EQ(count(s.journal, " key 0"), 200);
}

} // namespace
