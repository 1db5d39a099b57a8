// The monkey: random play that is the same for the same seed and stays inside the screen.
#include <gtest/gtest.h>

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
Session play(unsigned seed, unsigned events, unsigned long endAtFrame = 0) {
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
        Monkey m(app, seed);
        s.complete = m.run(events);
        s.sent = m.sent();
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

} // namespace
