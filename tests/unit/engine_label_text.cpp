// Labels: layout in a box, alignment, wrapping, re-rendering, fonts and colour on screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/render/Renderer.h"

using namespace eng;

namespace {

// Bounds of a set of pixels. The starting values are chosen so that the first pixel replaces all
// four: any column is below 1 << 30 and above -1. Both ends are inclusive, so a box from column 3
// to column 7 covers five columns although x1 - x0 is 4.
struct Box {
    int x0 = 1 << 30, y0 = 1 << 30, x1 = -1, y1 = -1; // inclusive; x1 < 0 when empty
    bool empty() const { return x1 < 0; }
    // Middle of inclusive pixel indices: ink filling columns 0 to 299 gives 149.5, half a pixel
    // short of W / 2 = 150. Comparisons therefore need a tolerance.
    float cx() const { return (x0 + x1) / 2.f; }
    float cy() const { return (y0 + y1) / 2.f; }
};

// Pixels whose alpha passes the threshold, in texture rows (y down).
Box inkBox(const Texture& t, uint8_t threshold = 96) {
    Box b;
    for (int y = 0; y < t.getPixelsHigh(); ++y)
        for (int x = 0; x < t.getPixelsWide(); ++x)
            if (t.alphaAt(x, y) >= threshold) {
                b.x0 = std::min(b.x0, x);
                b.y0 = std::min(b.y0, y);
                b.x1 = std::max(b.x1, x);
                b.y1 = std::max(b.y1, y);
            }
    // When no pixel reaches the threshold, the starting values come back untouched and empty() is
    // true; check that before using the coordinates.
    return b;
}

// Base for the label tests. It resets the Director on both sides of a test, so design and frame
// sizes set in one test do not carry into the next, and it collects the engine's log lines for
// tests that check messages.
class LabelTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Director::reset();
        // The observer captures this, so it must not outlive the fixture; TearDown removes it
        // through logId_.
        logId_ = addLogObserver([this](const std::string& l) { lines_.push_back(l); });
    }
    void TearDown() override {
        removeLogObserver(logId_);
        Director::reset();
    }
    // Counts exact matches of the whole line, not substrings. The comparison yields 0 or 1, which
    // is added to the total.
    int countLines(const std::string& text) const {
        int n = 0;
        for (auto& l : lines_) n += l == text;
        return n;
    }
    std::vector<std::string> lines_;
    int logId_ = 0;
};

// One parameter set. The name becomes the suffix of the generated test name, so it must be unique
// and limited to characters GoogleTest accepts there.
struct AlignCase {
    TextHAlignment h;
    TextVAlignment v;
    const char* name;
};

class LabelAlignTest : public LabelTest, public ::testing::WithParamInterface<AlignCase> {};

TEST_P(LabelAlignTest, InkSitsWhereTheAlignmentPutsIt) {
    // The checks compare texture pixels directly with W and H, which works while one label unit is
    // one texture pixel. No larger frame size is set here; FollowsTheFrameScaleForSharpText covers
    // the scaled case.
    const AlignCase c = GetParam();
    const float W = 300, H = 120;
    auto l = Label::create("Tea", "Sans", 30, Size(W, H), c.h, c.v);
    ASSERT_TRUE(l);
    // The content size is the requested box, not the extent of the letters, so layout around the
    // label does not depend on the text.
    EXPECT_EQ(l->getContentSize(), Size(W, H));
    ASSERT_NE(l->getTexture(), nullptr);
    Box b = inkBox(*l->getTexture());
    ASSERT_FALSE(b.empty());
    // Ink stays in the box and hugs the side asked for (a third of the box is a wide margin).
    switch (c.h) {
    // With W = 300 the ink has to start before column 10 and end before column 100.
    case TextHAlignment::LEFT: EXPECT_LT(b.x0, 10); EXPECT_LT(b.x1, W / 3); break;
    case TextHAlignment::CENTER: EXPECT_NEAR(b.cx(), W / 2, 8); break;
    // Mirror of the left case: the ink ends after column 290 and starts after column 200.
    case TextHAlignment::RIGHT: EXPECT_GT(b.x1, W - 10); EXPECT_GT(b.x0, 2 * W / 3); break;
    }
    switch (c.v) {
    // Texture rows run downwards, so the top means small y: the ink starts above row 15 and ends
    // above row 60.
    case TextVAlignment::TOP: EXPECT_LT(b.y0, 15); EXPECT_LT(b.y1, H / 2); break;
    case TextVAlignment::CENTER: EXPECT_NEAR(b.cy(), H / 2, 10); break;
    case TextVAlignment::BOTTOM: EXPECT_GT(b.y1, H - 20); EXPECT_GT(b.y0, H / 2); break;
    }
}

// The four corners and the centre, so that each edge value is tried together with both edges of
// the other axis.
INSTANTIATE_TEST_SUITE_P(Label, LabelAlignTest,
                         ::testing::Values(AlignCase{TextHAlignment::LEFT, TextVAlignment::TOP, "LeftTop"},
                                           AlignCase{TextHAlignment::CENTER, TextVAlignment::CENTER, "CenterCenter"},
                                           AlignCase{TextHAlignment::RIGHT, TextVAlignment::BOTTOM, "RightBottom"},
                                           AlignCase{TextHAlignment::RIGHT, TextVAlignment::TOP, "RightTop"},
                                           AlignCase{TextHAlignment::LEFT, TextVAlignment::BOTTOM, "LeftBottom"}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(LabelTest, AlignmentOrdersInkLeftCenterRight) {
    auto l = Label::create("Sandwich", "Sans", 24, Size(400, 40), TextHAlignment::LEFT, TextVAlignment::CENTER);
    Box left = inkBox(*l->getTexture());
    // The texture is fetched again after each change because a new layout may replace it. The
    // boxes are plain values and stay valid.
    l->setAlignment(TextHAlignment::CENTER);
    Box mid = inkBox(*l->getTexture());
    l->setHorizontalAlignment(TextHAlignment::RIGHT);
    Box right = inkBox(*l->getTexture());
    // The 50 pixel gap keeps small shifts in glyph placement from passing as a change of
    // alignment.
    EXPECT_LT(left.x0 + 50, mid.x0);
    EXPECT_LT(mid.x0 + 50, right.x0);
    // Same text, same width of ink.
    EXPECT_NEAR(left.x1 - left.x0, right.x1 - right.x0, 2);
}

// A width with height 0 wraps the text at that width and lets the height grow with the lines.
TEST_F(LabelTest, WrappingInsideTheBoxAddsLines) {
    const std::string text = "Coming soon to the little cafe: tea, sandwiches and ice cream";
    auto line = Label::create(text, "Sans", 20);
    auto wrapped = Label::create(text, "Sans", 20, Size(150, 0));
    // Precondition for the rest: if the text fitted into 150 on one line, the wrapped label would
    // prove nothing.
    EXPECT_GT(line->getContentSize().width, 150);
    EXPECT_FLOAT_EQ(wrapped->getContentSize().width, 150);
    EXPECT_GT(wrapped->getContentSize().height, 2.5f * line->getContentSize().height);
    Box b = inkBox(*wrapped->getTexture());
    EXPECT_LT(b.x1, 150);
    // A wider box needs fewer lines.
    wrapped->setDimensions(300, 0);
    // Read before the box is narrowed again, since the same label serves both measurements. The
    // new height is available right after setDimensions, without a frame in between.
    float twoThirds = wrapped->getContentSize().height;
    wrapped->setDimensions(150, 0);
    EXPECT_LT(twoThirds, wrapped->getContentSize().height);
}

TEST_F(LabelTest, ExplicitNewlinesWithoutBox) {
    auto one = Label::create("Tea", "Sans", 20);
    auto two = Label::create("Tea\nCake", "Sans", 20);
    // Slightly under 2, because two lines need not be exactly twice the height of one.
    EXPECT_GT(two->getContentSize().height, 1.8f * one->getContentSize().height);
}

TEST_F(LabelTest, RendersOnlyWhenLayoutChanges) {
    auto l = Label::create("Tea", "Sans", 20);
    // Baseline taken after creation, so the checks below count only renders caused by the setters.
    unsigned n = l->getRenderCount();
    Size small = l->getContentSize();
    l->setString("Tea");
    // Colour and opacity are applied without rendering the text again, and setting the same string
    // is recognised as no change.
    l->setColor({255, 0, 0});
    l->setOpacity(100);
    l->setAlignment(TextHAlignment::LEFT, TextVAlignment::TOP);
    EXPECT_EQ(l->getRenderCount(), n);
    l->setFontSize(40);
    EXPECT_EQ(l->getRenderCount(), n + 1);
    // Going from 20 to 40 should roughly double the text; 1.5 leaves room for rounding in the font
    // metrics.
    EXPECT_GT(l->getContentSize().height, 1.5f * small.height);
    EXPECT_GT(l->getContentSize().width, 1.5f * small.width);
    l->setString("Tea and cake");
    EXPECT_EQ(l->getRenderCount(), n + 2);
    EXPECT_EQ(l->getString(), "Tea and cake");
    l->setFontSize(-3); // ignored with a log line, the label keeps its size
    EXPECT_EQ(l->getRenderCount(), n + 2);
    EXPECT_FLOAT_EQ(l->getFontSize(), 40);
}

TEST_F(LabelTest, MissingFontFallsBackAndSaysSoOnce) {
    const std::string missing = "No Such Font Family 7731";
    auto a = Label::create("Hello", missing, 30);
    // A second label with the same missing name must add no second message, hence the count of
    // exactly 1 below.
    auto b = Label::create("Again", missing, 30);
    EXPECT_EQ(countLines("[engine] font not found: " + missing + ", using fallback"), 1);
    ASSERT_TRUE(a && a->getTexture());
    EXPECT_FALSE(inkBox(*a->getTexture()).empty());
    // The label reports the name it was asked for, not that of the fallback font it draws with.
    EXPECT_EQ(a->getSystemFontName(), missing);
    // Drops the earlier fallback message, so the empty list below speaks for the label in "Sans"
    // alone.
    lines_.clear();
    auto c = Label::create("Fine", "Sans", 30);
    EXPECT_EQ(countLines("[engine] font not found: Sans, using fallback"), 0);
    EXPECT_TRUE(lines_.empty());
}

TEST_F(LabelTest, AFontNameMayCarryStyleWords) {
    auto regular = Label::create("Welcome back", "DejaVu Sans", 30);
    auto bold = Label::create("Welcome back", "DejaVu Sans Bold", 30);
    // A missing family keeps the style on the fallback family.
    auto fallbackBold = Label::create("Welcome back", "No Such Font 7731 Bold", 30);
    auto fallback = Label::create("Welcome back", "No Such Font 7731", 30);
    ASSERT_TRUE(regular && bold && fallbackBold && fallback);
    // The message carries the full requested name, style word included, so the text searched for
    // must include "Bold" too.
    EXPECT_EQ(countLines("[engine] font not found: DejaVu Sans Bold, using fallback"), 0);
    EXPECT_EQ(countLines("[engine] font not found: No Such Font 7731 Bold, using fallback"), 1);
    EXPECT_GT(bold->getContentSize().width, regular->getContentSize().width + 5) << "bold glyphs are wider";
    // Both labels use a missing family, so the extra width has to come from the style word that
    // survived the fallback.
    EXPECT_GT(fallbackBold->getContentSize().width, fallback->getContentSize().width + 5);
    EXPECT_EQ(bold->getSystemFontName(), "DejaVu Sans Bold");
}

TEST_F(LabelTest, EmptyAndInvalidTextDoNotBreak) {
    auto l = Label::create("", "Sans", 20);
    ASSERT_TRUE(l);
    // Empty text has no texture at all, so code that uses getTexture() must be ready for null.
    EXPECT_EQ(l->getTexture(), nullptr);
    EXPECT_FLOAT_EQ(l->getContentSize().width, 0);
    // Neither byte can occur in valid UTF-8; the readable part must still be drawn. The space
    // after \xfe also ends the escape, as a hex escape takes in every hex digit that follows it.
    l->setString("ok \xff\xfe bytes");
    ASSERT_NE(l->getTexture(), nullptr);
    EXPECT_FALSE(inkBox(*l->getTexture()).empty());
    EXPECT_EQ(l->getAnchorPoint(), Vec2(0.5f, 0.5f));
}

TEST_F(LabelTest, DrawsInItsColourInsideItsBox) {
    auto& d = Director::getInstance();
    d.setDesignResolutionSize({200, 100});
    // Frame and design sizes are equal, so a design unit is one target pixel and the limits below
    // can be read from the layout.
    d.setFrameSize({200, 100});
    auto scene = Scene::create();
    d.runScene(scene);
    auto l = Label::create("WWW", "Sans", 40, Size(160, 60), TextHAlignment::CENTER, TextVAlignment::CENTER);
    // The anchor is the centre, so a 160 x 60 box at (100, 50) covers columns 20 to 179 and rows
    // 20 to 79.
    l->setPosition(100, 50);
    l->setColor({255, 0, 0});
    scene->addChild(l);

    auto target = Texture::create(200, 100);
    {
        Renderer r(*target);
        r.clear({0, 0, 0, 255});
        d.drawScene(r, d.designToTarget(200, 100));
    }
    int red = 0, stray = 0;
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x) {
            // Pixels are 32-bit words with red in bits 16 to 23, green in 8 to 15 and blue in the
            // lowest byte.
            uint32_t p = target->data()[y * 200 + x];
            int R = (p >> 16) & 0xff, G = (p >> 8) & 0xff, B = p & 0xff;
            // Takes the strongly covered parts of the glyphs; dim, smoothed edge pixels are left
            // out.
            if (R > 200) {
                ++red;
                EXPECT_LT(G + B, 20) << x << "," << y;
                bool inside = x >= 20 && x < 180 && y >= 20 && y < 80;
                stray += !inside;
            }
        }
    // Guards the next check: with nothing drawn, stray would be 0 as well.
    EXPECT_GT(red, 200);
    EXPECT_EQ(stray, 0);
}

TEST_F(LabelTest, FollowsTheFrameScaleForSharpText) {
    auto& d = Director::getInstance();
    d.setDesignResolutionSize({480, 320});
    d.setFrameSize({960, 640});
    auto l = Label::create("Tea", "Sans", 20, Size(100, 40));
    // 960 / 480 = 640 / 320 = 2. The texture doubles to 200 x 80 pixels while the content size
    // stays in design units, so positions and layout do not change with the window.
    EXPECT_FLOAT_EQ(l->getRenderScale(), 2);
    EXPECT_EQ(l->getContentSize(), Size(100, 40));
    EXPECT_EQ(l->getTexture()->getPixelsWide(), 200);
    EXPECT_EQ(l->getTexture()->getPixelsHigh(), 80);
}

} // namespace
