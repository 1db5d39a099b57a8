// Window events into the game's single-touch stream and keys (hand-made SDL events, no window).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/backend/SdlBackend.h"
#include "engine/backend/SdlInput.h"

using namespace eng;
using namespace eng::backend;

namespace {

// One entry per sink call, in call order. Only touches fill in the position; the other callbacks
// leave it at its default.
struct Recorded {
    std::string what; // "began", "moved", "ended", "cancelled", "key0".., "bg", "fg", "quit", "inval"
    Vec2 p;
};

// Turns every InputSink callback into one entry, so a test compares the whole sequence and also
// notices a call that should not have come.
class RecordingSink : public InputSink {
  public:
    std::vector<Recorded> events;
    void touch(TouchPhase phase, Vec2 p) override { events.push_back({touchPhaseName(phase), p}); }
    void key(KeyCode k) override { events.push_back({"key" + std::to_string(int(k)), {}}); }
    void enterBackground() override { events.push_back({"bg", {}}); }
    void enterForeground() override { events.push_back({"fg", {}}); }
    void quit() override { events.push_back({"quit", {}}); }
    void invalidate() override { events.push_back({"inval", {}}); }
    // Drops the positions, so sequences can be compared exactly while the tests check coordinates
    // apart, mostly with a tolerance.
    std::vector<std::string> kinds() const {
        std::vector<std::string> out;
        for (auto& e : events) out.push_back(e.what);
        return out;
    }
};

// The event is zeroed first, so fields not set here read as 0. A `which` of 0 stands for a real
// mouse; SDL_TOUCH_MOUSEID marks a mouse event that SDL derived from a finger.
SDL_Event mouseButton(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
    SDL_Event e{};
    e.type = type;
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
    return e;
}
SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}
// Finger positions are fractions of the window, not pixels: 0.5 in the 1000 wide window of these
// tests is the same point as a mouse x of 500.
SDL_Event finger(Uint32 type, SDL_FingerID id, float fx, float fy) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = fx;
    e.tfinger.y = fy;
    return e;
}
SDL_Event keyDown(SDL_Keycode sym, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    e.key.repeat = repeat;
    return e;
}
SDL_Event windowEvent(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
}

// A 960 x 640 design on a 960 x 640 frame shown in a square window: bars above and below.
class SdlInputTest : public ::testing::Test {
  protected:
    // The Director is shared by the whole process, so each test starts from a reset one. Both
    // sizes must be set before any event is sent, as the mapping to design coordinates gets only
    // the window metrics as arguments.
    void SetUp() override {
        Director::reset();
        auto& d = Director::getInstance();
        d.setFrameSize({960, 640});
        d.setDesignResolutionSize({960, 640});
    }
    void TearDown() override { Director::reset(); }
    // Keeps the request of the newest event only; a test that cares about `last` must look before
    // sending another.
    void send(const SDL_Event& e) { last = input.handle(e, m, sink); }
    // Carries the running touch and the minimised and hidden states from one send to the next.
    // Each test gets a new fixture and so starts with none of them.
    SdlInput input;
    // Window size in the units of the mouse events, then the size in pixels; the two differ on a
    // high-density screen.
    SdlInput::Metrics m{1000, 1000, 1000, 1000};
    RecordingSink sink;
    SdlInput::Request last = SdlInput::Request::None;
};

TEST_F(SdlInputTest, WindowPointsMapThroughTheLetterboxToDesignCoordinates) {
    // Scale 1000/960; the frame is 666.7 pixels high, centred: bars of 166.7 above and below.
    struct Case {
        // Worked example for the point 1,170: 170 - 166.7 is 3.3 pixels below the frame's top,
        // times 960/1000 gives 3.2, and flipped to count from the bottom 640 - 3.2 = 636.8. A
        // point on a bar returns false but still gets a position, beyond the design area: y 100
        // gives 640 + 64 = 704.
        SdlInput::Metrics m;
        float x, y;
        bool inside;
        Vec2 design;
    } cases[] = {
        {{1000, 1000, 1000, 1000}, 500, 500, true, {480, 320}},
        {{1000, 1000, 1000, 1000}, 1, 170, true, {0.96f, 636.8f}},        // near the top-left corner
        {{1000, 1000, 1000, 1000}, 999, 830, true, {959.04f, 3.2f}},      // near the bottom-right one
        {{1000, 1000, 1000, 1000}, 500, 100, false, {480, 704}},          // on the upper bar
        {{1000, 1000, 1000, 1000}, 500, 900, false, {480, -64}},          // on the lower bar
        {{500, 500, 1000, 1000}, 250, 250, true, {480, 320}},             // high-density screen
        {{960, 640, 960, 640}, 96, 64, true, {96, 576}},                  // no bars, y flipped
        {{1920, 640, 1920, 640}, 480, 320, true, {0, 320}},               // side bars: left edge
        {{1920, 640, 1920, 640}, 100, 320, false, {-380, 320}},           // on the left bar
        {{0, 0, 0, 0}, 10, 10, false, {0, 0}},                            // minimised window
    };
    for (const auto& c : cases) {
        Vec2 p;
        bool inside = SdlInput::windowToDesign(c.x, c.y, c.m, p);
        EXPECT_EQ(inside, c.inside) << c.m.windowW << "x" << c.m.windowH << " at " << c.x << "," << c.y;
        // A window of size zero has no scale, so only the false result is checked and the point is
        // left out.
        if (c.m.windowW > 0) {
            EXPECT_NEAR(p.x, c.design.x, 0.05f) << c.x << "," << c.y;
            EXPECT_NEAR(p.y, c.design.y, 0.05f) << c.x << "," << c.y;
        }
    }
}

TEST_F(SdlInputTest, MouseButtonOneIsOneTouch) {
    send(mouseMotion(300, 300)); // no button down: not part of a touch
    send(mouseButton(SDL_MOUSEBUTTONDOWN, 500, 500));
    send(mouseMotion(600, 500));
    // Comes while the left button is held, so it shows that another button neither starts a second
    // touch nor disturbs the running one.
    send(mouseButton(SDL_MOUSEBUTTONDOWN, 600, 500, 0, SDL_BUTTON_RIGHT)); // other buttons: nothing
    send(mouseButton(SDL_MOUSEBUTTONUP, 600, 600));
    send(mouseMotion(700, 700));
    // ASSERT and not EXPECT: the lines below index the events, which would read past the end if
    // some were missing.
    ASSERT_EQ(sink.kinds(), (std::vector<std::string>{"began", "moved", "ended"}));
    EXPECT_NEAR(sink.events[0].p.x, 480, 0.01f);
    EXPECT_NEAR(sink.events[1].p.x, 576, 0.01f);
    // 600 is 433.3 below the frame's top, which makes 416 design units, and 640 - 416 = 224.
    EXPECT_NEAR(sink.events[2].p.y, 224, 0.01f);
    EXPECT_FALSE(input.isTouching());
}

TEST_F(SdlInputTest, MouseEventsMadeUpFromTouchesAreIgnored) {
    send(finger(SDL_FINGERDOWN, 7, 0.5f, 0.5f));
    // Sent between the finger's own events, where counting it would report the same press twice.
    send(mouseButton(SDL_MOUSEBUTTONDOWN, 500, 500, SDL_TOUCH_MOUSEID));
    send(finger(SDL_FINGERMOTION, 7, 0.6f, 0.5f));
    send(mouseMotion(600, 500, SDL_TOUCH_MOUSEID));
    send(finger(SDL_FINGERUP, 7, 0.6f, 0.5f));
    send(mouseButton(SDL_MOUSEBUTTONUP, 600, 500, SDL_TOUCH_MOUSEID));
    // Synthesized mouse events alone, without their finger, are ignored too.
    send(mouseButton(SDL_MOUSEBUTTONDOWN, 500, 500, SDL_TOUCH_MOUSEID));
    // No finger is down by now, so these two are dropped because of their mouse id and not just
    // because a touch was already running.
    send(mouseButton(SDL_MOUSEBUTTONUP, 500, 500, SDL_TOUCH_MOUSEID));
    ASSERT_EQ(sink.kinds(), (std::vector<std::string>{"began", "moved", "ended"}));
    EXPECT_NEAR(sink.events[0].p.x, 480, 0.01f);
    EXPECT_NEAR(sink.events[1].p.x, 576, 0.01f);
}

TEST_F(SdlInputTest, ASecondPointerIsIgnoredUntilTheFirstEnds) {
    send(finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f));
    // The running touch belongs to finger 1. Until that finger lifts, the down, motion and up of
    // finger 2 produce nothing; above all its release must not end the touch of finger 1.
    send(finger(SDL_FINGERDOWN, 2, 0.2f, 0.5f));                 // second finger
    send(finger(SDL_FINGERMOTION, 2, 0.3f, 0.5f));
    send(mouseButton(SDL_MOUSEBUTTONDOWN, 100, 500));            // the real mouse meanwhile
    send(finger(SDL_FINGERUP, 2, 0.3f, 0.5f));
    send(finger(SDL_FINGERUP, 1, 0.5f, 0.5f));
    send(mouseButton(SDL_MOUSEBUTTONUP, 100, 500));              // belongs to no touch
    // The same finger that was ignored before is accepted once no touch is running: 0.25 of 1000
    // is 250, times 0.96 gives 240.
    send(finger(SDL_FINGERDOWN, 2, 0.25f, 0.5f));                // now it may start one
    ASSERT_EQ(sink.kinds(), (std::vector<std::string>{"began", "ended", "began"}));
    EXPECT_NEAR(sink.events[2].p.x, 240, 0.01f);
}

TEST_F(SdlInputTest, APressOnTheBarsIsNoTouchAndADragOutStaysOnTheEdge) {
    // y 50 lies above the frame, which starts at 166.7. Whether a press counts is decided when it
    // goes down, so dragging on into the frame does not start a touch later.
    send(mouseButton(SDL_MOUSEBUTTONDOWN, 500, 50)); // on the upper bar
    send(mouseMotion(500, 500));
    send(mouseButton(SDL_MOUSEBUTTONUP, 500, 500));
    EXPECT_TRUE(sink.events.empty());

    send(mouseButton(SDL_MOUSEBUTTONDOWN, 500, 500));
    // Unclamped this would be 1152,1088 in design units. A touch that began inside goes on
    // outside, with each coordinate held to the design area, here 960,640.
    send(mouseMotion(1200, -300)); // far outside, up and right
    send(mouseButton(SDL_MOUSEBUTTONUP, 500, 950));
    ASSERT_EQ(sink.kinds(), (std::vector<std::string>{"began", "moved", "ended"}));
    // The clamped values are the limits themselves, so no tolerance for the scaling is needed. The
    // release at y 950 would map to -112 and becomes 0.
    EXPECT_FLOAT_EQ(sink.events[1].p.x, 960);
    EXPECT_FLOAT_EQ(sink.events[1].p.y, 640);
    EXPECT_FLOAT_EQ(sink.events[2].p.y, 0);
}

TEST_F(SdlInputTest, KeysBecomeBackMenuAndEnter) {
    struct Case {
        SDL_Keycode sym;
        Uint8 repeat;
        std::vector<std::string> want;
    } cases[] = {
        {SDLK_ESCAPE, 0, {"key" + std::to_string(int(KeyCode::Back))}},
        {SDLK_AC_BACK, 0, {"key" + std::to_string(int(KeyCode::Back))}},
        {SDLK_MENU, 0, {"key" + std::to_string(int(KeyCode::Menu))}},
        {SDLK_APPLICATION, 0, {"key" + std::to_string(int(KeyCode::Menu))}},
        {SDLK_RETURN, 0, {"key" + std::to_string(int(KeyCode::Enter))}},
        {SDLK_KP_ENTER, 0, {"key" + std::to_string(int(KeyCode::Enter))}},
        {SDLK_ESCAPE, 1, {}}, // auto-repeat of a held key
        {SDLK_a, 0, {}},
    };
    for (const auto& c : cases) {
        // One input and one sink serve all the cases, so the entries of the case before must go
        // first.
        sink.events.clear();
        send(keyDown(c.sym, c.repeat));
        EXPECT_EQ(sink.kinds(), c.want) << SDL_GetKeyName(c.sym);
        EXPECT_EQ(last, SdlInput::Request::None);
    }
    sink.events.clear();
    // Full screen is a matter for the window, not the game: the caller gets a request, and the
    // sink sees no key, only the call to redraw.
    send(keyDown(SDLK_F11));
    EXPECT_EQ(last, SdlInput::Request::ToggleFullscreen);
    EXPECT_EQ(sink.kinds(), (std::vector<std::string>{"inval"}));
}

TEST_F(SdlInputTest, MakingTheWindowIsNoTripToTheBackground) {
    // SDL shows, hides and shows the window while making it (a renderer recreates it), all
    // before the first frame is on screen.
    for (Uint32 ev : {SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN, SDL_WINDOWEVENT_MINIMIZED,
                      SDL_WINDOWEVENT_RESTORED})
        send(windowEvent(ev));
    EXPECT_EQ(sink.kinds(), (std::vector<std::string>{"inval", "inval", "inval"}));
    // Once a frame was presented, hiding the window is the background.
    input.framePresented();
    sink.events.clear();
    send(windowEvent(SDL_WINDOWEVENT_HIDDEN));
    send(windowEvent(SDL_WINDOWEVENT_SHOWN));
    EXPECT_EQ(sink.kinds(), (std::vector<std::string>{"bg", "fg", "inval"}));
}

TEST_F(SdlInputTest, MinimiseAndHideSendTheApplicationToTheBackgroundFocusDoesNot) {
    input.framePresented();
    // Another window taking the focus: the game stays in the foreground, only the press ends.
    send(mouseButton(SDL_MOUSEBUTTONDOWN, 500, 500));
    send(mouseMotion(600, 500));
    send(windowEvent(SDL_WINDOWEVENT_FOCUS_LOST)); // the running touch is cancelled where it was
    send(mouseButton(SDL_MOUSEBUTTONUP, 600, 500)); // its release belongs to no touch
    send(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    ASSERT_EQ(sink.kinds(), (std::vector<std::string>{"began", "moved", "cancelled", "inval"}));
    EXPECT_NEAR(sink.events[2].p.x, 576, 0.01f);

    struct Case {
        const char* name;
        std::vector<Uint32> events;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"minimised and restored", {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_RESTORED}, {"bg", "fg", "inval"}},
        {"hidden and shown", {SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_SHOWN}, {"bg", "fg", "inval"}},
        // Focus changes while minimised change nothing.
        {"focus while minimised",
         {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_RESTORED},
         {"bg", "inval", "fg", "inval"}},
        // Back only when neither minimised nor hidden.
        {"minimised, then hidden",
         {SDL_WINDOWEVENT_MINIMIZED, SDL_WINDOWEVENT_HIDDEN, SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_SHOWN},
         {"bg", "inval", "fg", "inval"}},
        {"focus alone", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_FOCUS_GAINED, SDL_WINDOWEVENT_FOCUS_LOST}, {"inval"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sink.events.clear();
        for (Uint32 ev : c.events) send(windowEvent(ev));
        EXPECT_EQ(sink.kinds(), c.want);
        EXPECT_FALSE(input.isMinimised());
        send(windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED));
    }
    send(windowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_TRUE(input.isMinimised());
    send(windowEvent(SDL_WINDOWEVENT_RESTORED));

    sink.events.clear();
    SDL_Event reset{};
    reset.type = SDL_RENDER_TARGETS_RESET;
    send(reset);
    EXPECT_EQ(last, SdlInput::Request::RecreateTexture);
    reset.type = SDL_RENDER_DEVICE_RESET;
    send(reset);
    EXPECT_EQ(last, SdlInput::Request::RecreateTexture);
    EXPECT_EQ(sink.kinds(), (std::vector<std::string>{"inval", "inval"}));

    sink.events.clear();
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    send(quit);
    send(windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED));
    EXPECT_EQ(sink.kinds(), (std::vector<std::string>{"quit", "inval"}));
}

TEST(SdlWindow, TheFirstWindowFitsTheScreenWithTheFramesAspect) {
    // The 1536 x 2048 frame on 1040 usable rows becomes 1000 high, and 1000 * 1536 / 2048 = 750
    // wide. Some of the height is left free, while the width may be used in full, as the 1280 wide
    // result shows. An unknown screen keeps the frame's size, and an empty frame gives 1 x 1, not
    // 0.
    struct Case {
        Size frame;
        int usableW, usableH;
        int w, h;
    } cases[] = {
        {{960, 640}, 1920, 1040, 960, 640},     // fits as is: never enlarged
        {{1536, 2048}, 1920, 1040, 750, 1000},  // tall tablet frame on a laptop screen
        {{2048, 1536}, 1920, 1040, 1333, 1000}, // landscape tablet: the height limits
        {{2048, 1536}, 1280, 2000, 1280, 960},  // a portrait screen: the width limits
        {{1136, 640}, 0, 0, 1136, 640},         // screen size unknown
        {{0, 0}, 1920, 1040, 1, 1},             // no frame yet: still a window
    };
    for (const auto& c : cases) {
        int w = 0, h = 0;
        SdlBackend::initialWindowSize(c.frame, c.usableW, c.usableH, w, h);
        EXPECT_EQ(w, c.w) << c.frame.width << "x" << c.frame.height << " on " << c.usableW << "x" << c.usableH;
        EXPECT_EQ(h, c.h) << c.frame.width << "x" << c.frame.height << " on " << c.usableW << "x" << c.usableH;
    }
}

TEST(SdlWindow, ARendererThatDrawsInSoftwareLosesToTheWindowSurface) {
    // The name LLVM alone must not decide: the AMD row names it too, yet draws in hardware. Only
    // llvmpipe and softpipe, or the renderer called "software", count as drawing in software.
    struct Case {
        const char* renderer;
        const char* gl;
        bool software;
    } cases[] = {
        {"software", "", true},
        {"opengl", "llvmpipe (LLVM 15.0.6, 256 bits)", true},
        {"opengles2", "softpipe", true},
        {"opengl", "Mesa DRI Intel(R) UHD Graphics 620 (KBL GT2)", false},
        {"opengl", "AMD Radeon RX 6600 (navi23, LLVM 15.0.6, DRM 3.49, 6.1.0)", false},
        {"opengl", "", false}, // the string could not be read: trust the renderer
        {"direct3d11", "", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SdlBackend::drawsInSoftware(c.renderer, c.gl), c.software) << c.renderer << " / " << c.gl;
}

TEST(SdlWindow, WithoutAGpuDeviceNoRendererIsProbed) {
    struct Case {
        const char* driver;
        bool drm;
        const char* libglSoftware;
        bool may;
    } cases[] = {
        {"x11", false, nullptr, false}, // Xvfb, a remote display: only software OpenGL
        {"x11", true, nullptr, true},
        {"wayland", true, "", true},
        {"x11", true, "1", false},
        {"x11", true, "0", true},
        {"kmsdrm", false, nullptr, false},
        {"windows", false, nullptr, true}, // no DRM nodes there: let the renderer tell
        {"cocoa", false, "1", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(SdlBackend::mayAccelerate(c.driver, c.drm, c.libglSoftware), c.may)
            << c.driver << " drm " << c.drm << " " << (c.libglSoftware ? c.libglSoftware : "(unset)");
}


// SDL's start runs with a few variables of its own (no compose table, no D-Bus autolaunch);
// each comes back as it was, set or unset, moved or not.
TEST(SdlWindow, ScopedVariablesComeBackAsTheyWere) {
    setenv("CAFE_SCOPED_SET", "mine", 1);
    unsetenv("CAFE_SCOPED_UNSET");
    {
        std::vector<ScopedEnv> env;
        env.emplace_back("CAFE_SCOPED_SET", "/dev/null");
        env.emplace_back("CAFE_SCOPED_UNSET", "disabled:");
        env.reserve(8); // moved: each still puts back once
        EXPECT_STREQ(std::getenv("CAFE_SCOPED_SET"), "/dev/null");
        EXPECT_STREQ(std::getenv("CAFE_SCOPED_UNSET"), "disabled:");
    }
    EXPECT_STREQ(std::getenv("CAFE_SCOPED_SET"), "mine");
    EXPECT_EQ(std::getenv("CAFE_SCOPED_UNSET"), nullptr);
    unsetenv("CAFE_SCOPED_SET");
}

// Opening a window leaves the environment the game's children see as it found it.
TEST(SdlWindow, OpeningAWindowLeavesTheEnvironmentAsItWas) {
    Director::getInstance().setFrameSize({200, 100});
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    const char* bus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    const std::string busBefore = bus ? bus : "";
    unsetenv("DBUS_SESSION_BUS_ADDRESS");
    setenv("XCOMPOSEFILE", "/tmp/compose-of-the-user", 1);
    std::string why;
    auto window = SdlBackend::open("test", why);
    EXPECT_EQ(std::getenv("DBUS_SESSION_BUS_ADDRESS"), nullptr);
    EXPECT_STREQ(std::getenv("XCOMPOSEFILE"), "/tmp/compose-of-the-user");
    window.reset();
    unsetenv("XCOMPOSEFILE");
    unsetenv("SDL_VIDEODRIVER");
    if (bus) setenv("DBUS_SESSION_BUS_ADDRESS", busBefore.c_str(), 1);
    Director::reset();
}

} // namespace
