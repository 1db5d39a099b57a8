/*
 * Checks how frame size and platform turn into the global device profile: orientation, class
 * flags, design size and the canvas within the visible area. Each table row starts from a reset
 * Director and profile, because both are process-wide, and useDevice then sets up the state being
 * compared. A second test sets the class flags by hand to check value selection, and a third
 * checks how a thrown error is logged. The tests that change the profile reset it at the end.
 */
#include <gtest/gtest.h>

#include "app_support.h"

namespace {

using eng::TargetPlatform;

struct ProfileCase {
    const char* name;
    eng::Size frame;
    TargetPlatform platform;
    bool landscape, ipad, iphone5;
    const char* label;
    eng::Size design;
    // The width equals the design width in each row, while the height is cut to the visible
    // height. For the 800x800 frame the scale is 800 / 640 = 1.25, so 800 / 1.25 = 640 remains of
    // 960.
    eng::Size canvas;
    // Offset that centres the canvas when the visible area is taller than the design. The Android
    // tablet frame is scaled by 2048 / 1136 = 1.803, so a height of 852 is visible and (852 - 640)
    // / 2 = 106.
    eng::Vec2 origin;
};

TEST(AppDeviceProfile, ClassesOrientationsAndCanvas) {
    const ProfileCase cases[] = {
        // desktop: the class follows the frame in pixels
        {"desktop small L", {960, 640}, TargetPlatform::Desktop, true, false, false, "iphone4", {960, 640}, {960, 640}, {0, 0}},
        {"desktop tall L", {1136, 640}, TargetPlatform::Desktop, true, false, true, "iphone5", {1136, 640}, {1136, 640}, {0, 0}},
        {"desktop tablet L", {2048, 1536}, TargetPlatform::Desktop, true, true, false, "ipad", {1024, 768}, {1024, 768}, {0, 0}},
        {"desktop small P", {640, 960}, TargetPlatform::Desktop, false, false, false, "iphone4", {640, 960}, {640, 960}, {0, 0}},
        {"desktop tall P", {640, 1136}, TargetPlatform::Desktop, false, false, true, "iphone5", {640, 1136}, {640, 1136}, {0, 0}},
        {"desktop tablet P", {1536, 2048}, TargetPlatform::Desktop, false, true, false, "ipad", {768, 1024}, {768, 1024}, {0, 0}},
        // a square frame is portrait; an unknown size takes the small-phone values
        {"square", {800, 800}, TargetPlatform::Desktop, false, false, false, "iphone4", {640, 960}, {640, 640}, {0, 0}},
        // taller than the design: the canvas is centred vertically
        {"taller frame", {640, 1400}, TargetPlatform::Desktop, false, false, false, "iphone4", {640, 960}, {640, 960}, {0, 220}},
        // shorter than the design: the canvas starts at 0 and is as high as the visible area
        {"shorter frame", {960, 500}, TargetPlatform::Desktop, true, false, false, "iphone4", {960, 640}, {960, 500}, {0, 0}},
        // devices: tablet by target, tall phone by 1136 along the long side
        {"iPhone L", {960, 640}, TargetPlatform::IPhone, true, false, false, "iphone4", {960, 640}, {960, 640}, {0, 0}},
        {"iPhone5 L", {1136, 640}, TargetPlatform::IPhone, true, false, true, "iphone5", {1136, 640}, {1136, 640}, {0, 0}},
        {"iPhone5 P", {640, 1136}, TargetPlatform::IPhone, false, false, true, "iphone5", {640, 1136}, {640, 1136}, {0, 0}},
        {"iPad P", {768, 1024}, TargetPlatform::IPad, false, true, false, "ipad", {768, 1024}, {768, 1024}, {0, 0}},
        // Android: flags stay false, the tall-phone values are used on any screen
        {"Android tablet L", {2048, 1536}, TargetPlatform::Android, true, false, false, "iphone5", {1136, 640}, {1136, 640}, {0, 106}},
        // 720 x 1280 is a little taller than 640 x 1136: the visible height is 1137.8
        {"Android phone P", {720, 1280}, TargetPlatform::Android, false, false, false, "iphone5", {640, 1136}, {640, 1136}, {0, 0.89f}},
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.name);
        eng::Director::reset();
        G::resetProfile();
        useDevice(c.frame, c.platform);
        EXPECT_EQ(G::isOrientationLandscape, c.landscape);
        EXPECT_EQ(G::isIPAD, c.ipad);
        EXPECT_EQ(G::isIPHONE5, c.iphone5);
        EXPECT_EQ(G::isAndroid, c.platform == TargetPlatform::Android);
        EXPECT_EQ(G::isDesktop, c.platform == TargetPlatform::Desktop);
        EXPECT_STREQ(G::deviceClassLabel(), c.label);
        EXPECT_EQ(G::designResolutionSize, c.design);
        EXPECT_NEAR(G::canvasSize.width, c.canvas.width, 0.5);
        EXPECT_NEAR(G::canvasSize.height, c.canvas.height, 0.5);
        EXPECT_NEAR(G::canvasOrigin.y, c.origin.y, 0.05);
        EXPECT_NEAR(G::canvasCenter.x, G::canvasOrigin.x + G::canvasSize.width / 2, 1e-3);
        EXPECT_NEAR(G::canvasCenter.y, G::canvasOrigin.y + G::canvasSize.height / 2, 1e-3);
        // Design units per frame pixel: 1024 / 2048 = 0.5 for the desktop landscape tablet.
        EXPECT_NEAR(G::canvasScaleFactor, G::canvasSize.width / c.frame.width, 1e-5);
        EXPECT_EQ(G::brandCode(), std::string(c.platform == TargetPlatform::Android ? "TZN" : "KVR"));
    }
    eng::Director::reset();
    G::resetProfile();
}

TEST(AppDeviceProfile, ValueChoice) {
    struct Case {
        bool ipad, iphone5, android;
        int three, two;
    } cases[] = {
        {false, false, false, 1, 1}, {false, true, false, 2, 1}, {true, false, false, 3, 2},
        {true, false, true, 2, 1},   {false, false, true, 2, 1},
    };
    for (auto& c : cases) {
        // The flags are set directly, including tablet and Android together to check precedence:
        // Android takes the middle one of three values even with the tablet flag set. Of two
        // values, only a tablet without Android takes the second.
        G::isIPAD = c.ipad;
        G::isIPHONE5 = c.iphone5;
        G::isAndroid = c.android;
        EXPECT_EQ(G::iOSValue(1, 2, 3), c.three);
        EXPECT_EQ(G::iOSValue2(1, 2), c.two);
    }
    G::resetProfile();
}

TEST(AppDeviceProfile, TrackbackFramesTheError) {
    LogCapture log;
    eng::setLogToStderr(false);
    EXPECT_FALSE(G::runGuarded([] { throw std::runtime_error("boom"); }));
    // A thrown int is no std::exception and carries no message, so the text "unknown error" is
    // expected for it.
    EXPECT_FALSE(G::runGuarded([] { throw 42; }));
    EXPECT_TRUE(G::runGuarded([] {}));
    eng::setLogToStderr(true);
    const std::string rule(40, '-');
    int first = log.indexOf(rule);
    ASSERT_GE(first, 0);
    EXPECT_EQ(log.lines.at(first + 1), "ERROR: boom");
    EXPECT_EQ(log.lines.at(first + 2), "");
    int close = log.indexOf(rule, first + 1);
    // With the opening rule at index n, the error is at n + 1 and an empty line at n + 2. A
    // closing rule after n + 3 therefore leaves room for at least one trace line.
    EXPECT_GT(close, first + 3); // the call trace sits between the rules
    EXPECT_TRUE(log.has("ERROR: unknown error"));
}

} // namespace
