// Pixel-level checks of the compositor through sprites and fills.
#include <pixman.h>

#include <algorithm>
#include <cstring>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <optional>
#include <vector>

#include <unistd.h>

#include <filesystem>

#include "engine/Action.h"
#include "engine/ColorLayer.h"
#include "engine/Director.h"
#include "engine/ImageIO.h"
#include "engine/ParticleSystem.h"
#include "engine/ScrollView.h"
#include "engine/backend/Application.h"
#include "engine_render_fixture.h"

using namespace eng;
using namespace rendertest;

namespace {

// Draws small textures and fills through nodes, or straight through a Renderer, and compares
// pixels with values worked out by hand. at() counts rows from the bottom like design space, while
// pixelAt() counts them from the top as the texture stores them. Colours are packed as ARGB with
// the channels premultiplied by alpha. A test that draws in a batch must let it go out of scope
// before reading the target, since recorded drawing waits to be composed. The band count and the
// raster cache are state shared by all renderers.
class CompositorTest : public RenderTest {
  protected:
    // Runs draw inside one batch over the target's design space, composed in the given number of
    // bands (0 = the default); the band count is the default again afterwards.
    static void renderBatched(Texture& target, unsigned bands,
                              const std::function<void(Renderer&, const DrawState&)>& draw) {
        // The band count is static, so it is set before the renderer exists and put back after the
        // inner scope. Leaving that scope destroys the batch first and the renderer second, so the
        // target can be read once this returns.
        Renderer::setBandCount(bands);
        {
            Renderer r(target);
            Renderer::Batch batch(r);
            draw(r, designRoot(target));
        }
        Renderer::setBandCount(0);
    }
};

TEST_F(CompositorTest, TranslatedSpriteLandsOnExactPixelsWithoutRasterising) {
    auto s = Sprite::createWithTexture(solid(4, 4, kRed));
    s->setPosition(12, 7); // anchor in the middle: covers x 10..13, y 5..8
    // The counter runs on across renders, hence the comparison with its earlier value: a sprite
    // moved by whole pixels must not add to it.
    uint64_t builds = Renderer::cacheBuildCount();
    auto t = render(s.get(), 32, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 32; ++x) {
            bool inside = x >= 10 && x < 14 && y >= 5 && y < 9;
            ASSERT_EQ(at(*t, x, y), inside ? kRed : kClear) << x << "," << y;
        }
    EXPECT_EQ(Renderer::cacheBuildCount(), builds);
}

TEST_F(CompositorTest, RotationIsClockwiseOnScreen) {
    // Left half red, right half green; turned 90 degrees clockwise the left half ends on top.
    auto tex = textureOf(2, 1, {kRed, kGreen});
    tex->setAliasTexParameters();
    auto s = Sprite::createWithTexture(tex);
    s->setScale(4); // 8 x 4
    s->setRotation(90);
    s->setPosition(16, 16);
    // Unturned, the sprite would cover x 12..19 and y 14..17, so rows 18 and 13 are reached only
    // by the turn, and their colours tell clockwise from anticlockwise.
    auto t = render(s.get(), 32, 32);
    // After the turn: 4 wide (x 14..17) and 8 high (y 12..19), red above the centre.
    EXPECT_EQ(at(*t, 15, 18), kRed);
    EXPECT_EQ(at(*t, 16, 13), kGreen);
    EXPECT_EQ(at(*t, 12, 18), kClear);
    EXPECT_EQ(at(*t, 19, 13), kClear);
    EXPECT_EQ(at(*t, 15, 21), kClear);
}

TEST_F(CompositorTest, ScaledSmoothTextureBlendsNeighboursNearestDoesNot) {
    const uint32_t black = 0xff000000u, white = 0xffffffffu;
    for (bool smooth : {false, true}) {
        SCOPED_TRACE(smooth ? "bilinear" : "nearest");
        auto tex = textureOf(2, 2, {black, white, black, white});
        tex->setSmooth(smooth);
        auto s = Sprite::createWithTexture(tex);
        s->setScale(2);
        s->setPosition(2, 2); // 4 x 4 at the origin
        auto t = render(s.get(), 4, 4, 0xff808080u);
        // At 2x, pixel 1 has its centre at 1.5 / 2 = 0.75 texels, a quarter of the way from the
        // first texel centre (0.5) to the second (1.5): 0.25 x 255 = 64. Pixel 2 lies at 1.25,
        // three quarters of the way, giving 191.
        uint8_t r0 = chR(at(*t, 1, 0)), r1 = chR(at(*t, 2, 0));
        // Edges sample like a clamped sampler: full coverage up to the quad's border.
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) ASSERT_EQ(chA(at(*t, x, y)), 255) << x << "," << y;
        EXPECT_EQ(at(*t, 0, 0), black);
        EXPECT_EQ(at(*t, 3, 3), white);
        if (!smooth) {
            EXPECT_EQ(at(*t, 1, 0), black);
            EXPECT_EQ(at(*t, 2, 0), white);
        } else {
            // Inner pixels sample a quarter of the other colour.
            EXPECT_NEAR(r0, 64, 6);
            EXPECT_NEAR(r1, 191, 6);
        }
    }
}

// One blend with its result. In the "tint and opacity" case red is 200 x 128/255 x 128/255 = 50
// plus 127 left of the white background, so 177 (0xb1); blue is tinted to 0 and keeps only the 127
// (0x7f).
struct TintCase {
    const char* name;
    Color3B tint;
    uint8_t opacity;
    uint32_t texel, background, expected;
};

class TintTest : public CompositorTest, public ::testing::WithParamInterface<TintCase> {};

TEST_P(TintTest, TintAndOpacityMultiply) {
    const TintCase& c = GetParam();
    // A moved sprite is drawn without rasterising and a scaled one from a cached rasterisation;
    // both must give the same colours, within 2 for rounding.
    for (bool transformed : {false, true}) {
        SCOPED_TRACE(transformed ? "transformed" : "translated");
        auto tex = solid(4, 4, c.texel);
        tex->setAliasTexParameters();
        auto s = Sprite::createWithTexture(tex);
        s->setColor(c.tint);
        s->setOpacity(c.opacity);
        if (transformed) s->setScale(2);
        s->setPosition(8, 8);
        auto t = render(s.get(), 16, 16, c.background);
        uint32_t got = at(*t, 8, 8);
        EXPECT_NEAR(chA(got), chA(c.expected), 2);
        EXPECT_NEAR(chR(got), chR(c.expected), 2);
        EXPECT_NEAR(chG(got), chG(c.expected), 2);
        EXPECT_NEAR(chB(got), chB(c.expected), 2);
    }
}

// expected = texel x tint x opacity + background x (1 - texel alpha x opacity)
INSTANTIATE_TEST_SUITE_P(
    Cases, TintTest,
    ::testing::Values(TintCase{"untouched", Color3B::WHITE, 255, 0xffc86432u, 0xff0000ffu, 0xffc86432u},
                      TintCase{"black tint hides the background", Color3B::BLACK, 255, 0xffffffffu, 0xffffffffu,
                               0xff000000u},
                      TintCase{"half opacity", Color3B::WHITE, 128, 0xffff0000u, 0xff0000ffu, 0xff80007fu},
                      TintCase{"tint and opacity", Color3B{128, 255, 0}, 128, 0xffc86432u, 0xffffffffu,
                               0xffb1b17fu},
                      TintCase{"translucent texel", Color3B{0, 255, 255}, 255, 0x80800000u, 0xff00ff00u,
                               0xff007f00u}),
    [](const auto& info) {
        // GoogleTest accepts only letters, digits and underscores here, so "half opacity" becomes
        // half_opacity. The cast is needed because isalnum is undefined for negative char values.
        std::string n = info.param.name;
        for (auto& ch : n)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return n;
    });

TEST_F(CompositorTest, LaterSiblingsAndHigherZDrawOnTop) {
    auto root = Node::create();
    auto red = Sprite::createWithTexture(solid(4, 4, kRed));
    auto green = Sprite::createWithTexture(solid(4, 4, kGreen));
    auto blue = Sprite::createWithTexture(solid(4, 4, kBlue));
    for (auto* s : {red.get(), green.get(), blue.get()}) s->setPosition(4, 4);
    green->setPosition(6, 4); // sticks out to the right, under the others
    root->addChild(red, 1);
    // Drawing goes by z first and by order of adding second: green, red, blue. Red and blue cover
    // x 2..5 and green x 4..7, so x 5 is shared and x 7 is green's alone.
    root->addChild(green, 0);
    root->addChild(blue, 1);
    auto t = render(root.get(), 10, 8);
    EXPECT_EQ(at(*t, 3, 3), kBlue);  // blue was added after red at the same z
    EXPECT_EQ(at(*t, 7, 3), kGreen); // only green reaches this far
    root->reorderChild(green.get(), 2);
    t = render(root.get(), 10, 8);
    EXPECT_EQ(at(*t, 5, 3), kGreen);
    EXPECT_EQ(at(*t, 2, 3), kBlue);
}

TEST_F(CompositorTest, NegativeZChildrenDrawBelowTheirParent) {
    auto parent = Sprite::createWithTexture(solid(4, 4, kRed));
    parent->setPosition(2, 2);
    auto below = Sprite::createWithTexture(solid(4, 4, kBlue));
    // The position is in the parent's space, where (2, 2) is the middle of its box. Both sprites
    // cover the same pixels, so the order alone decides the colour.
    below->setPosition(2, 2);
    parent->addChild(below, -1);
    auto t = render(parent.get(), 4, 4);
    EXPECT_EQ(at(*t, 1, 1), kRed);
}

TEST_F(CompositorTest, FlipsMirrorTheTexture) {
    // Texels are listed row by row from the top: red and green above blue and clear.
    auto tex = textureOf(2, 2, {kRed, kGreen, kBlue, kClear});
    tex->setAliasTexParameters();
    auto s = Sprite::createWithTexture(tex);
    s->setPosition(1, 1);
    s->setFlippedX(true);
    auto t = render(s.get(), 2, 2);
    EXPECT_EQ(t->pixelAt(0, 0), kGreen);
    EXPECT_EQ(t->pixelAt(1, 0), kRed);
    s->setFlippedX(false);
    s->setFlippedY(true);
    t = render(s.get(), 2, 2);
    EXPECT_EQ(t->pixelAt(0, 0), kBlue);
    EXPECT_EQ(t->pixelAt(0, 1), kRed);
}

TEST_F(CompositorTest, TextureRectSelectsPartOfTheTexture) {
    auto tex = textureOf(2, 2, {kRed, kGreen, kBlue, kClear});
    // The rectangle counts texels from the top-left, so (1, 0) picks green. The sprite takes its
    // size from the rectangle, so half a unit centres it on the first pixel.
    auto s = Sprite::createWithTexture(tex, Rect(1, 0, 1, 1));
    EXPECT_EQ(s->getContentSize(), Size(1, 1));
    s->setPosition(0.5f, 0.5f);
    auto t = render(s.get(), 2, 2);
    EXPECT_EQ(at(*t, 0, 0), kGreen);
    EXPECT_EQ(at(*t, 1, 0), kClear);
    EXPECT_EQ(at(*t, 0, 1), kClear);
}

TEST_F(CompositorTest, BlendFunctionsPickTheOperator) {
    // Over leaves the premultiplied red at 0x80 and scales green to 255 x (1 - 128/255) = 127
    // (0x7f). Erase scales the background by 1 - source alpha, which is 0 for opaque red. Disable
    // ignores the background, alpha included.
    struct Case {
        const char* name;
        BlendFunc blend;
        uint32_t texel, background, expected;
    } cases[] = {
        {"additive", BlendFunc::ADDITIVE, kRed, kGreen, 0xffffff00u},
        {"erase", BlendFunc::ERASE, kRed, kGreen, kClear},
        {"disable replaces", BlendFunc::DISABLE, 0x80800000u, kGreen, 0x80800000u},
        {"premultiplied over", BlendFunc::ALPHA_PREMULTIPLIED, 0x80800000u, kGreen, 0xff807f00u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto s = Sprite::createWithTexture(solid(2, 2, c.texel));
        s->setBlendFunc(c.blend);
        s->setPosition(1, 1);
        auto t = render(s.get(), 2, 2, c.background);
        uint32_t got = t->pixelAt(0, 0);
        EXPECT_NEAR(chA(got), chA(c.expected), 1);
        EXPECT_NEAR(chR(got), chR(c.expected), 1);
        EXPECT_NEAR(chG(got), chG(c.expected), 1);
    }
}

TEST_F(CompositorTest, ClipsNestAndIntersect) {
    auto target = Texture::create(20, 20);
    Renderer r(*target);
    DrawState s;
    s.toTarget = AffineTransform{1, 0, 0, -1, 0, 20};
    r.pushClip(Rect(2, 2, 10, 10), s);
    // Alone this clip would let x 8..17 and y 0..19 through; with the first still in force only x
    // 8..11 and y 2..11 remain.
    r.pushClip(Rect(8, 0, 10, 20), s);
    r.fillRect(Rect(0, 0, 20, 20), Color4B{0, 0, 255, 255}, s);
    r.popClip();
    r.popClip();
    r.fillRect(Rect(19, 19, 1, 1), Color4B{255, 0, 0, 255}, s);
    // No batch is open, so the fills have already reached the target while the renderer is still
    // alive. Column 19 is left out because it holds the red pixel.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 19; ++x) {
            bool inside = x >= 8 && x < 12 && y >= 2 && y < 12;
            ASSERT_EQ(at(*target, x, y), inside ? kBlue : kClear) << x << "," << y;
        }
    EXPECT_EQ(at(*target, 19, 19), kRed); // the clip is gone after the last pop
}

TEST_F(CompositorTest, CachedRasterisationIsRebuiltOnlyWhenItsInputsChange) {
    auto tex = solid(20, 30, kRed);
    auto s = Sprite::createWithTexture(tex);
    s->setScale(1.14f);
    s->setPosition(40.25f, 50);
    auto target = Texture::create(100, 100);
    auto builds = [&] {
        uint64_t before = Renderer::cacheBuildCount();
        renderInto(*target, s.get());
        return Renderer::cacheBuildCount() - before;
    };
    EXPECT_EQ(builds(), 1u);
    EXPECT_EQ(builds(), 0u) << "same transform";
    s->setPosition(43.25f, 47);
    EXPECT_EQ(builds(), 0u) << "moved by whole pixels";
    s->setOpacity(100);
    s->setColor(Color3B{10, 20, 30});
    EXPECT_EQ(builds(), 0u) << "tint and opacity are applied at blit time";
    s->setScale(1.2f);
    EXPECT_EQ(builds(), 1u) << "scale";
    s->setRotation(30);
    EXPECT_EQ(builds(), 1u) << "rotation";
    s->setPosition(43.75f, 47);
    EXPECT_EQ(builds(), 1u) << "sub-pixel placement (off window frames)";
    tex->data()[0] = kBlue;
    tex->markChanged();
    EXPECT_EQ(builds(), 1u) << "texture content";
    tex->setAliasTexParameters();
    EXPECT_EQ(builds(), 1u) << "filter";
    s->setTextureRect(Rect(0, 0, 10, 10));
    EXPECT_EQ(builds(), 1u) << "texture rect";
    EXPECT_EQ(Renderer::cacheEntryCount(), 1u) << "one entry per node";
}

// On window frames a node whose scale changes every frame (a popup popping in) is sampled
// straight from its texture, with no rasterisation per frame, close to what its rasterisation
// shows; the frame after its last change shows the same picture while its rasterisation is
// made, which the frames after reuse. A photo of it at another size leaves that one be.
TEST_F(CompositorTest, AnAnimatedScaleIsSampledUntilItSettlesThenRasterisedOnce) {
    auto tex = textureOf(3, 2, {kRed, kGreen, kBlue, kBlue, kRed, 0x80808080u});
    auto s = Sprite::createWithTexture(tex);
    s->setPosition(20, 15);
    auto target = Texture::create(40, 30);
    auto frame = [&](float scale) {
        Renderer::advanceFrame();
        s->setScale(scale);
        const uint64_t before = Renderer::cacheBuildCount();
        target->fill(Color4B{0, 0, 0, 0});
        Renderer r(*target);
        r.placeOnWholePixels(true);
        s->visit(r, designRoot(*target));
        return Renderer::cacheBuildCount() - before;
    };
    // What a sprite with no history shows at that scale: its rasterisation.
    auto rasterised = [&](float scale) {
        auto other = Sprite::createWithTexture(tex);
        other->setPosition(20, 15);
        other->setScale(scale);
        auto t = Texture::create(40, 30);
        Renderer r(*t);
        r.placeOnWholePixels(true);
        other->visit(r, designRoot(*t));
        return t;
    };
    EXPECT_EQ(frame(6), 1u) << "first seen: rasterised";
    EXPECT_EQ(frame(6), 0u);
    for (float scale : {6.3f, 6.7f, 7.1f, 6.8f}) {
        SCOPED_TRACE(scale);
        EXPECT_EQ(frame(scale), 0u) << "changing: sampled";
        auto want = rasterised(scale);
        // The quad (3 x 2 texels) about (20, 15): inside its border ring the same texels
        // blended alike, outside it nothing.
        const float hw = 1.5f * scale, hh = 1.f * scale;
        int worst = 0;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const float dx = std::fabs(x + 0.5f - 20), dy = std::fabs(y + 0.5f - 15);
                if (dx > hw + 1 || dy > hh + 1) {
                    EXPECT_EQ(at(*target, x, y), 0u) << x << "," << y;
                    continue;
                }
                if (dx > hw - 1 || dy > hh - 1) continue;
                for (int sh = 0; sh < 32; sh += 8)
                    worst = std::max(worst, std::abs(int((at(*target, x, y) >> sh) & 0xff) - int((at(*want, x, y) >> sh) & 0xff)));
            }
        EXPECT_LE(worst, 2) << "as its rasterisation shows it";
    }
    const std::vector<uint32_t> last(target->data(), target->data() + 40 * 30);
    EXPECT_EQ(frame(6.8f), 1u) << "settled: rasterised once";
    EXPECT_TRUE(std::equal(last.begin(), last.end(), target->data())) << "and the picture is the frame before's";
    EXPECT_EQ(frame(6.8f), 0u) << "then reused";
    // A photo of it at another size, between two frames.
    {
        auto photo = Texture::create(80, 60);
        Renderer r(*photo);
        DrawState twice = designRoot(*photo);
        twice.toTarget = twice.toTarget * AffineTransform{2, 0, 0, 2, 0, 0};
        const uint64_t before = Renderer::cacheBuildCount();
        s->visit(r, twice);
        EXPECT_EQ(Renderer::cacheBuildCount(), before) << "the photo samples it";
    }
    EXPECT_EQ(frame(6.8f), 0u) << "the window's rasterisation is still there";
}

// A sprite whose scale or turn changes every frame is sampled straight, and a batch composes it
// only in the bands its visible texels reach (a round picture leaves its box's corners alone):
// the frames come out as the same drawing done at once, unbatched, which composes its whole box.
TEST_F(CompositorTest, AChangingSpriteComposedWhereItsTexelsReachShowsItsWholeBoxsPixels) {
    const int n = 24;
    std::vector<uint32_t> round(size_t(n) * n, 0), sheet(size_t(2 * n) * n, 0);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = x + 0.5f - n / 2.f, dy = y + 0.5f - n / 2.f;
            if (dx * dx + dy * dy > n * n / 4.f) continue;
            const uint8_t a = uint8_t(150 + (x * 7 + y * 3) % 106);
            round[size_t(y) * n + x] = argb(a, uint8_t(a * x / n), uint8_t(a * y / n), uint8_t(a / 3));
            sheet[size_t(y) * 2 * n + n + x] = round[size_t(y) * n + x]; // the right half of a sheet
        }
    struct Case {
        const char* name;
        bool part; // the sheet's right half, not a whole texture
        float turn;
        Color3B tint;
        BlendFunc blend;
    };
    for (const Case& c : {Case{"scaled", false, 0, Color3B::WHITE, BlendFunc::ALPHA_PREMULTIPLIED},
                          Case{"scaled_tinted", false, 0, Color3B{200, 90, 30}, BlendFunc::ALPHA_PREMULTIPLIED},
                          Case{"scaled_added", false, 0, Color3B::WHITE, BlendFunc::ADDITIVE},
                          Case{"turned", false, 30, Color3B::WHITE, BlendFunc::ALPHA_PREMULTIPLIED},
                          Case{"part_of_a_sheet", true, 0, Color3B::WHITE, BlendFunc::ALPHA_PREMULTIPLIED}}) {
        SCOPED_TRACE(c.name);
        auto tex = c.part ? textureOf(2 * n, n, sheet) : textureOf(n, n, round);
        tex->setSmooth(true);
        auto s = Sprite::createWithTexture(tex);
        if (c.part) s->setTextureRect(Rect(float(n), 0, float(n), float(n)));
        s->setPosition(30, 25);
        s->setColor(c.tint);
        s->setBlendFunc(c.blend);
        auto noisy = [] {
            auto t = Texture::create(60, 50);
            for (size_t i = 0; i < size_t(60 * 50); ++i) t->data()[i] = 0xff000000u | uint32_t(i * 2654435761u >> 8);
            return t;
        };
        for (float scale : {1.f, 1.3f, 1.7f, 1.9f, 0.6f, 0.45f}) {
            SCOPED_TRACE(scale);
            Renderer::advanceFrame();
            s->setScale(scale);
            s->setRotation(c.turn * scale);
            auto batched = noisy(), atOnce = noisy();
            {
                Renderer r(*batched);
                r.placeOnWholePixels(true);
                Renderer::Batch batch(r);
                s->visit(r, designRoot(*batched));
            }
            {
                Renderer r(*atOnce);
                r.placeOnWholePixels(true);
                s->visit(r, designRoot(*atOnce));
            }
            EXPECT_EQ(std::memcmp(batched->data(), atOnce->data(), batched->bytes()), 0);
        }
    }
}

// On a window frame a dragged finger lands between pixels: the scaled sprite keeps its
// rasterisation and lands on the nearest whole pixel, as an unscaled one does, whatever
// positions it took before.
TEST_F(CompositorTest, AScaledSpriteMovedByAFractionLandsOnTheNearestPixelUnchanged) {
    auto tex = textureOf(3, 2, {kRed, kGreen, kBlue, kBlue, kRed, 0x80808080u});
    auto s = Sprite::createWithTexture(tex);
    s->setScale(2.3f, 1.7f);
    s->setRotation(0);
    auto picture = [&](float x, float y) {
        s->setPosition(x, y);
        auto target = Texture::create(40, 30);
        Renderer r(*target);
        r.placeOnWholePixels(true);
        s->visit(r, designRoot(*target));
        return target;
    };
    const auto base = picture(15, 12);
    const uint64_t built = Renderer::cacheBuildCount();
    struct Case {
        float x, y;
        int shiftX, shiftY; // whole pixels from the base picture
    };
    const Case cases[] = {{15.3f, 12.2f, 0, 0}, {16, 12, 1, 0}, {13.7f, 14.51f, -2, 2}, {17.45f, 11.55f, 2, -1}};
    Ref<Texture> moved;
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.x << "," << k.y);
        moved = picture(k.x, k.y);
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < 40; ++x) {
                const int bx = x - k.shiftX, by = y - k.shiftY;
                const uint32_t want = bx >= 0 && by >= 0 && bx < 40 && by < 30 ? at(*base, bx, by) : kClear;
                ASSERT_EQ(at(*moved, x, y), want) << x << "," << y;
            }
    }
    EXPECT_EQ(Renderer::cacheBuildCount(), built) << "moves reuse the rasterisation";
    Renderer::clearCache();
    const auto afresh = picture(17.45f, 11.55f);
    EXPECT_EQ(std::memcmp(afresh->data(), moved->data(), afresh->bytes()), 0) << "the same as rasterised there";
}

// Unrotated scaled sprites are rasterised by one transformed composite with their border rows and
// columns scaled by coverage: the same picture as the anti-aliased polygon pixman draws for any
// transform, within its coverage sampling steps along the border.
TEST_F(CompositorTest, AScaledUnrotatedSpriteMatchesItsAntiAliasedPolygon) {
    std::vector<uint32_t> px;
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x) {
            const uint8_t a = uint8_t(255 - 20 * y), r = uint8_t(x * 36 * a / 255), g = uint8_t(y * 50 * a / 255);
            px.push_back(argb(a, r, g, uint8_t(a / 2)));
        }
    struct Case {
        const char* name;
        float sx, sy;
        bool smooth, flipX, flipY;
    };
    const Case cases[] = {
        {"enlarged", 2.37f, 1.61f, true, false, false},    {"shrunk", 0.43f, 0.77f, true, false, false},
        {"flipped", 1.93f, 3.11f, true, true, true},       {"nearest", 2.21f, 1.35f, false, false, false},
        {"thinner than a pixel", 0.09f, 1.5f, true, false, false},
    };
    const int W = 40, H = 40;
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto tex = textureOf(7, 5, px);
        tex->setSmooth(k.smooth);
        auto s = Sprite::createWithTexture(tex);
        s->setAnchorPoint({0, 0});
        s->setScale(k.sx, k.sy);
        s->setFlippedX(k.flipX);
        s->setFlippedY(k.flipY);
        s->setPosition(6.3f, 9.2f);
        auto got = render(s.get(), W, H);

        // The polygon, its transform's origin (a flipped side's corner) placed to 1/16 pixel.
        auto sixteenth = [](float t) { return std::floor(t) + std::round((t - std::floor(t)) * 16) / 16; };
        const float ox = sixteenth(6.3f + (k.flipX ? k.sx * 7 : 0));
        const float oy = sixteenth(H - 9.2f - (k.flipY ? 0 : k.sy * 5));
        AffineTransform m{k.flipX ? -k.sx : k.sx, 0, 0, k.flipY ? -k.sy : k.sy, ox, oy};
        auto want = Texture::create(W, H);
        pixman_image_t* view = pixman_image_create_bits(PIXMAN_a8r8g8b8, 7, 5, tex->data(), tex->stride());
        pixman_transform_t t;
        pixman_transform_init_identity(&t);
        const AffineTransform inv = m.inverse();
        t.matrix[0][0] = pixman_double_to_fixed(inv.a), t.matrix[0][2] = pixman_double_to_fixed(inv.tx);
        t.matrix[1][1] = pixman_double_to_fixed(inv.d), t.matrix[1][2] = pixman_double_to_fixed(inv.ty);
        pixman_image_set_transform(view, &t);
        pixman_image_set_filter(view, k.smooth ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);
        pixman_image_set_repeat(view, PIXMAN_REPEAT_PAD);
        auto p = [&](float x, float y) {
            Vec2 q = m.apply({x, y});
            return pixman_point_fixed_t{pixman_double_to_fixed(q.x), pixman_double_to_fixed(q.y)};
        };
        pixman_triangle_t tris[2] = {{p(0, 0), p(7, 0), p(7, 5)}, {p(0, 0), p(7, 5), p(0, 5)}};
        pixman_composite_triangles(PIXMAN_OP_OVER, view, want->image(), PIXMAN_a8, 0, 0, 0, 0, 2, tris);
        pixman_image_unref(view);

        int worst = 0, drawn = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                const uint32_t a = got->pixelAt(x, y), b = want->pixelAt(x, y);
                drawn += b != 0;
                for (int sh = 0; sh < 32; sh += 8)
                    worst = std::max(worst, std::abs(int((a >> sh) & 0xff) - int((b >> sh) & 0xff)));
            }
        EXPECT_GT(drawn, 0);
        EXPECT_LE(worst, 8) << "a channel off by more than the polygon's coverage step";
    }
}

TEST_F(CompositorTest, ScaledSpriteCoversItsScaledBox) {
    auto tex = solid(10, 10, kRed);
    tex->setAliasTexParameters();
    auto s = Sprite::createWithTexture(tex);
    s->setScale(2);
    s->setPosition(20, 20); // 20 x 20 box: 10..29
    auto t = render(s.get(), 40, 40);
    EXPECT_EQ(at(*t, 10, 10), kRed);
    EXPECT_EQ(at(*t, 29, 29), kRed);
    EXPECT_EQ(at(*t, 9, 20), kClear);
    EXPECT_EQ(at(*t, 30, 20), kClear);
}

TEST_F(CompositorTest, StaleCacheEntriesAreTrimmed) {
    auto s = Sprite::createWithTexture(solid(8, 8, kRed));
    s->setScale(1.5f);
    s->setPosition(8, 8);
    render(s.get(), 16, 16);
    EXPECT_EQ(Renderer::cacheEntryCount(), 1u);
    auto other = Sprite::createWithTexture(solid(8, 8, kRed));
    // The scaled sprite stays alive, so its entry has to go through disuse and not because the
    // node died. The other sprite is unscaled and adds no entry of its own, so the count can reach
    // 0.
    for (int i = 0; i < 20; ++i) render(other.get(), 16, 16); // frames without the scaled sprite
    EXPECT_EQ(Renderer::cacheEntryCount(), 0u);
}

TEST_F(CompositorTest, ColorLayerFillsWithItsColourAndOpacity) {
    auto l = ColorLayer::create(Color4B{0, 0, 255, 255}, 4, 3);
    l->setPosition(2, 1);
    EXPECT_EQ(l->getAnchorPoint(), Vec2(0, 0));
    auto t = render(l.get(), 10, 10);
    EXPECT_EQ(at(*t, 2, 1), kBlue);
    EXPECT_EQ(at(*t, 5, 3), kBlue);
    EXPECT_EQ(at(*t, 6, 3), kClear);
    EXPECT_EQ(at(*t, 5, 4), kClear);
    l->setColor(Color3B{255, 0, 0});
    l->setOpacity(128);
    t = render(l.get(), 10, 10);
    // Red 255 at opacity 128 is stored as 128, the same as its alpha, because of
    // premultiplication.
    EXPECT_EQ(at(*t, 3, 2), argb(128, 128, 0, 0));
    l->setOpacity(0);
    t = render(l.get(), 10, 10);
    EXPECT_EQ(at(*t, 3, 2), kClear);
}

TEST_F(CompositorTest, ColorLayerHonoursItsAnchorAndRotation) {
    auto l = ColorLayer::create(Color4B{0, 255, 0, 255}, 10, 2);
    l->setAnchorPoint({0.5f, 0.5f});
    l->setPosition(10, 10);
    // Unturned, the layer covers x 5..14 and y 9..10; turned about its middle, x 9..10 and y
    // 5..14. Pixel (6, 10) lies only in the first shape, so it must be empty.
    l->setRotation(90);
    auto t = render(l.get(), 20, 20);
    EXPECT_EQ(at(*t, 9, 6), kGreen);  // now 2 wide and 10 high around (10, 10)
    EXPECT_EQ(at(*t, 10, 13), kGreen);
    EXPECT_EQ(chA(at(*t, 6, 10)), 0);
}

TEST_F(CompositorTest, SceneIsLetterboxedIntoAnyTargetSize) {
    auto& d = Director::getInstance();
    d.setDesignResolutionSize({100, 100});
    d.setFrameSize({100, 200}); // visible 100 x 200 design units
    auto scene = Scene::create();
    d.runScene(scene);
    auto s = Sprite::createWithTexture(solid(10, 10, kRed));
    s->setPosition(5, 5); // bottom-left corner of the visible area
    scene->addChild(s);
    auto target = Texture::create(200, 200); // wider than the frame: bars left and right
    Renderer r(*target);
    // The scale is the smaller of 200/100 and 200/200, and the 100-pixel-wide picture leaves (200
    // - 100) / 2 = 50 on each side. The sprite covers columns 50..59 and stored rows 190..199.
    d.drawScene(r, d.designToTarget(200, 200));
    // Scale 1, 50-pixel bars; the sprite sits at the bottom-left of the picture.
    EXPECT_EQ(target->pixelAt(50, 199), kRed);
    EXPECT_EQ(target->pixelAt(59, 190), kRed);
    EXPECT_EQ(target->pixelAt(49, 199), kClear);
    EXPECT_EQ(target->pixelAt(60, 199), kClear);
}

TEST_F(CompositorTest, TextureChangesWakeAnIdleFrame) {
    auto& d = Director::getInstance();
    auto scene = Scene::create();
    d.runScene(scene);
    auto tex = solid(4, 4, kRed);
    scene->addChild(Sprite::createWithTexture(tex));
    auto target = Texture::create(8, 8);
    {
        Renderer r(*target);
        // This frame settles the pending redraw, so the later check has a clean start. No node is
        // touched after it: the texture alone must ask for a new frame.
        d.drawScene(r, d.designToTarget(8, 8));
    }
    EXPECT_FALSE(d.needsRedraw());
    tex->markChanged();
    EXPECT_TRUE(d.needsRedraw());
}

TEST_F(CompositorTest, DegenerateInputsDrawNothingAndDoNotCrash) {
    auto s = Sprite::createWithTexture(solid(4, 4, kRed));
    s->setPosition(2, 2);
    for (float scale : {0.f, NAN, INFINITY, 1e30f}) {
        s->setScale(scale);
        auto t = render(s.get(), 4, 4);
        // Only 0 and NaN must give an empty picture; for the infinite and the huge scale it is
        // enough that drawing returns.
        if (scale == 0 || std::isnan(scale)) {
            EXPECT_EQ(t->pixelAt(1, 1), kClear);
        }
    }
    auto empty = Sprite::create();
    EXPECT_EQ(empty->getContentSize(), Size(0, 0));
    auto t = render(empty.get(), 4, 4);
    EXPECT_EQ(t->pixelAt(0, 0), kClear);
    auto far = Sprite::createWithTexture(solid(4, 4, kRed));
    far->setPosition(-1e9f, 1e9f);
    far->setRotation(45);
    render(far.get(), 4, 4);
}

// A scene touching every drawing path: translated, scaled, rotated and tinted sprites, fills
// straight and rotated, a clipped scroll view and additive particles.
TEST_F(CompositorTest, FramesComposedInStripsMatchDrawingAtOnce) {
    auto& d = Director::getInstance();
    d.setDesignResolutionSize({200, 300});
    d.setFrameSize({200, 300});
    std::vector<Ref<Node>> keep;
    auto scene = busyScene(keep);
    d.runScene(scene);
    for (int i = 0; i < 40; ++i) d.step(1.f / 60);
    // The cast is unchecked, so keep[0] must be the particle system. The assertion makes sure that
    // the 40 steps have emitted enough particles for the comparison to cover them.
    ASSERT_GT(static_cast<ParticleSystem*>(keep[0].get())->getParticleCount(), 10u);
    // Drawn at once: the scene walked straight into a renderer without a batch.
    auto expected = Texture::create(200, 300);
    {
        Renderer r(*expected);
        DrawState root;
        root.toTarget = d.designToTarget(200, 300);
        scene->visit(r, root);
    }
    // The director is not stepped between the drawings, so they show the same state and must agree
    // exactly. Different band counts move the seams between strips.
    for (unsigned bands : {1u, 2u, 3u, 4u}) {
        SCOPED_TRACE(bands);
        Renderer::setBandCount(bands);
        auto got = Texture::create(200, 300);
        {
            Renderer r(*got);
            d.drawScene(r, d.designToTarget(200, 300));
        }
        // Counts the differences so that a mismatch gives one message. The check is an EXPECT,
        // which lets a failing run still reach setBandCount(0) below.
        int differ = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 200; ++x) differ += got->pixelAt(x, y) != expected->pixelAt(x, y);
        EXPECT_EQ(differ, 0);
    }
    Renderer::setBandCount(0);
    // Two blank pictures would match as well, so the middle must hold something.
    EXPECT_NE(expected->pixelAt(100, 150), 0u);
}

TEST_F(CompositorTest, ABatchKeepsARasterisationItReplacesWithinTheFrame) {
    // One node drawn twice in one frame with two transforms: the second draw replaces the cache
    // entry while the first is still waiting to be composed.
    auto tex = solid(4, 4, kRed);
    auto s = Sprite::createWithTexture(tex);
    auto target = Texture::create(100, 100);
    renderBatched(*target, 2, [&](Renderer& r, const DrawState& root) {
        s->setScale(3);
        s->setPosition(20, 20);
        s->visit(r, root);
        s->setScale(5);
        s->setPosition(70, 70);
        s->visit(r, root);
    });
    // At 3x the sprite covers 14..25 on both axes and at 5x 60..79. The first check fails if the
    // replaced rasterisation is lost, and (45, 45) lies in the gap.
    EXPECT_EQ(at(*target, 20, 20), kRed);
    EXPECT_EQ(at(*target, 70, 70), kRed);
    EXPECT_EQ(at(*target, 45, 45), kClear);
}

TEST_F(CompositorTest, ClipsAndFillsAreRecordedInsideABatch) {
    auto target = Texture::create(20, 200);
    renderBatched(*target, 0, [](Renderer& r, const DrawState& s) {
        // The clip is popped before the batch is composed, so it has to be kept with the drawing
        // it applies to: blue stays within y 50..149, while red, drawn after the pop, lands
        // outside that range.
        r.pushClip(Rect(0, 50, 20, 100), s);
        r.fillRect(Rect(0, 0, 20, 200), Color4B{0, 0, 255, 255}, s);
        r.popClip();
        r.fillRect(Rect(0, 0, 20, 10), Color4B{255, 0, 0, 255}, s);
    });
    EXPECT_EQ(at(*target, 5, 49), kClear);
    EXPECT_EQ(at(*target, 5, 50), kBlue);
    EXPECT_EQ(at(*target, 5, 149), kBlue);
    EXPECT_EQ(at(*target, 5, 150), kClear);
    EXPECT_EQ(at(*target, 5, 5), kRed);
}

// One quad over an opaque background. In smooth_add the red half adds 255 x 0.5 = 128 (0x80) to
// the blue, and the green half adds 255 x 128/255 x 0.5 = 64 (0x40).
struct UncachedCase {
    const char* name;
    bool smooth; // smooth quads are sampled by the compositor itself, nearest ones by pixman
    BlendFunc blend;
    Color3B tint;
    float opacity;
    uint32_t background, left, right; // expected inside the red and the green half
};

class UncachedQuadTest : public CompositorTest, public ::testing::WithParamInterface<UncachedCase> {};

TEST_P(UncachedQuadTest, QuadsDrawnWithoutCacheBlendTintAndStayInside) {
    const auto& c = GetParam();
    // Two red columns, two green ones, two equal rows: drawn 4x, the middle of each half samples
    // one colour whatever the filter.
    auto tex = textureOf(4, 2, {kRed, kRed, kGreen, kGreen, kRed, kRed, kGreen, kGreen});
    tex->setSmooth(c.smooth);
    for (bool batched : {false, true}) {
        SCOPED_TRACE(batched ? "batched" : "at once");
        auto target = solid(20, 8, c.background);
        {
            Renderer r(*target);
            // Declared after the renderer so that it is destroyed first; left empty, it lets the
            // quad go straight to the target.
            std::optional<Renderer::Batch> batch;
            if (batched) batch.emplace(r);
            DrawState s;
            s.toTarget = AffineTransform{1, 0, 0, -1, 0, 8};
            s.color = c.tint;
            s.opacity = c.opacity;
            // The cache keeps its entries per node; with none passed, the texture is sampled into
            // the quad directly.
            r.drawTexture(*tex, Rect(0, 0, 4, 2), Size(16, 8), s, c.blend, nullptr);
        }
        auto near = [](uint32_t got, uint32_t want) {
            return std::abs(chA(got) - chA(want)) <= 2 && std::abs(chR(got) - chR(want)) <= 2 &&
                   std::abs(chG(got) - chG(want)) <= 2 && std::abs(chB(got) - chB(want)) <= 2;
        };
        for (int y = 2; y < 6; ++y) {
            // Column 5 has its centre at 5.5 / 4 = 1.375 texels, between the red centres 0.5 and
            // 1.5; column 10 lies at 2.625, between the green ones. Neither blends across the
            // colour border.
            EXPECT_PRED2(near, target->pixelAt(5, y), c.left) << y;
            EXPECT_PRED2(near, target->pixelAt(10, y), c.right) << y;
        }
        // The quad ends at column 15; column 16 is left unchecked and 17..19 must keep the
        // background exactly.
        for (int y = 0; y < 8; ++y)
            for (int x = 17; x < 20; ++x) ASSERT_EQ(target->pixelAt(x, y), c.background) << x << "," << y;
    }
}

// ADD: background + texel x tint x opacity; OVER: texel x tint x opacity + background x (1 - alpha x opacity).
INSTANTIATE_TEST_SUITE_P(
    Cases, UncachedQuadTest,
    ::testing::Values(
        UncachedCase{"smooth_add", true, BlendFunc::ADDITIVE, Color3B{255, 128, 0}, 0.5f, 0xff0000ffu, 0xff8000ffu,
                     0xff0040ffu},
        UncachedCase{"nearest_add", false, BlendFunc::ADDITIVE, Color3B{255, 128, 0}, 0.5f, 0xff0000ffu,
                     0xff8000ffu, 0xff0040ffu},
        UncachedCase{"smooth_over", true, BlendFunc::ALPHA_PREMULTIPLIED, Color3B::WHITE, 0.5f, 0xffffffffu,
                     0xffff8080u, 0xff80ff80u},
        UncachedCase{"nearest_over", false, BlendFunc::ALPHA_PREMULTIPLIED, Color3B::WHITE, 0.5f, 0xffffffffu,
                     0xffff8080u, 0xff80ff80u},
        UncachedCase{"smooth_over_tinted", true, BlendFunc::ALPHA_PREMULTIPLIED, Color3B{0, 0, 0}, 1, 0xffffffffu,
                     0xff000000u, 0xff000000u},
        UncachedCase{"add_saturates", true, BlendFunc::ADDITIVE, Color3B::WHITE, 1, 0xffff00ffu, 0xffff00ffu,
                     0xffffffffu}),
    [](const auto& info) { return std::string(info.param.name); });

// A quad sampled every frame (a particle) is cut to its texture's visible texels: the same
// pixels as the visible part drawn as a texture of its own, and no box beyond it.
TEST_F(CompositorTest, SampledQuadsDrawOnlyTheirTexturesVisiblePart) {
    const int n = 16, c0 = 5, c1 = 9; // visible texels [5, 9) each way
    std::vector<uint32_t> margin(size_t(n) * n, 0), core;
    for (int y = c0; y < c1; ++y)
        for (int x = c0; x < c1; ++x) {
            const uint32_t p = argb(uint8_t(120 + 30 * (x - c0)), uint8_t(100 + 20 * (y - c0)), 40, uint8_t(20 * x));
            margin[size_t(y) * n + size_t(x)] = p;
            core.push_back(p);
        }
    auto framed = textureOf(n, n, margin), alone = textureOf(c1 - c0, c1 - c0, core);
    for (float turn : {0.f, 0.6f}) {
        SCOPED_TRACE(turn);
        DrawState s;
        // Scaled 2.3 and turned, the node's origin at (30, 28) of a 60 x 60 target.
        const float k = 2.3f, cs = std::cos(turn) * k, sn = std::sin(turn) * k;
        s.toTarget = AffineTransform{1, 0, 0, -1, 0, 60} * AffineTransform{cs, sn, -sn, cs, 30, 28};
        auto whole = Texture::create(60, 60), part = Texture::create(60, 60);
        {
            Renderer r(*whole);
            r.drawTexture(*framed, Rect(0, 0, n, n), Size(n, n), s, BlendFunc::ADDITIVE, nullptr);
        }
        {
            // The visible block's lower-left corner in node units (y up) is (5, 16 - 9).
            DrawState at = s;
            at.toTarget = s.toTarget * AffineTransform{1, 0, 0, 1, float(c0), float(n - c1)};
            Renderer r(*part);
            r.drawTexture(*alone, Rect(0, 0, c1 - c0, c1 - c0), Size(c1 - c0, c1 - c0), at, BlendFunc::ADDITIVE, nullptr);
        }
        int worst = 0, lit = 0;
        for (size_t i = 0; i < size_t(60 * 60); ++i) {
            const uint32_t a = whole->data()[i], b = part->data()[i];
            lit += a != 0;
            for (int sh = 0; sh < 32; sh += 8) worst = std::max(worst, std::abs(int((a >> sh) & 0xff) - int((b >> sh) & 0xff)));
        }
        EXPECT_GT(lit, 20);
        EXPECT_LE(worst, 1);
    }
    // The damage of a frame that adds it covers the visible part's quad only.
    auto target = Texture::create(60, 60);
    FrameDamage damage;
    auto frame = [&](bool withQuad) {
        Renderer r(*target);
        r.trackDamage(&damage);
        Renderer::Batch batch(r);
        r.clear(Color4B{0, 0, 0, 255});
        DrawState s;
        s.toTarget = AffineTransform{1, 0, 0, -1, 0, 60} * AffineTransform{2, 0, 0, 2, 10, 10};
        if (withQuad) r.drawTexture(*framed, Rect(0, 0, n, n), Size(n, n), s, BlendFunc::ADDITIVE, nullptr);
    };
    frame(false);
    frame(false);
    frame(true);
    // 4 texels at scale 2, plus the half-pixel soft edge each side.
    EXPECT_GT(damage.area(), 0u);
    EXPECT_LE(damage.area(), size_t(10 * 10));
}

TEST_F(CompositorTest, SampledQuadsFollowRotationAndClip) {
    std::vector<uint32_t> px(16, kRed);
    std::fill(px.begin() + 8, px.end(), kGreen);
    auto tex = textureOf(4, 4, px); // red on top
    auto target = Texture::create(40, 40);
    {
        Renderer r(*target);
        DrawState s;
        // Node space y up over the 40 x 40 target, turned 90 degrees clockwise about (20, 20):
        // the texture's top (red) ends on the right.
        AffineTransform toTarget{1, 0, 0, -1, 0, 40};
        float cs = 0, sn = -1; // clockwise on screen is negative in y-up space
        // The translation keeps (20, 20) fixed. A point (x, y) goes to (y, 40 - x), so (20, 30)
        // above the centre moves to (30, 20) on its right.
        AffineTransform rot{cs, sn, -sn, cs, 20 - (cs * 20 - sn * 20), 20 - (sn * 20 + cs * 20)};
        // Applied from right to left: the quad's corner moves to (10, 10), the quad is turned, and
        // y is flipped last.
        s.toTarget = toTarget * rot * AffineTransform{1, 0, 0, 1, 10, 10};
        // The clip gets the unrotated transform, so it cuts along screen rows and not along the
        // quad's own axes.
        r.pushClip(Rect(0, 0, 40, 25), DrawState{toTarget, 1, Color3B::WHITE});
        r.drawTexture(*tex, Rect(0, 0, 4, 4), Size(20, 20), s, BlendFunc::ADDITIVE, nullptr);
        r.popClip();
    }
    // Quad covers 10..30 both ways; red to the right of the centre, green to the left; rows of
    // the upper part (y up >= 25) are clipped away.
    EXPECT_EQ(at(*target, 24, 15), kRed); // between two red texel centres
    EXPECT_EQ(at(*target, 14, 15), kGreen);
    EXPECT_EQ(at(*target, 24, 24), kRed);
    EXPECT_EQ(at(*target, 25, 25), kClear);
    EXPECT_EQ(at(*target, 5, 15), kClear);
}

TEST_F(CompositorTest, ColourAndOpacityReachChildrenOnlyWhenCascading) {
    const uint32_t white = 0xffffffffu;
    auto parent = Sprite::createWithTexture(solid(2, 2, white));
    parent->setPosition(1, 1);
    parent->setColor(Color3B{255, 0, 0});
    parent->setOpacity(128);
    auto child = Sprite::createWithTexture(solid(2, 2, white));
    child->setPosition(4, 1); // to the right of the parent in the parent's space
    parent->addChild(child);
    auto grandchild = Sprite::createWithTexture(solid(2, 2, white));
    // Child positions count from the lower left of their parent, so the parent covers x 0..1, the
    // child 3..4 and the grandchild 5..6. Pixels 0, 4 and 6 each belong to one of them.
    grandchild->setPosition(3, 1);
    grandchild->setColor(Color3B{255, 255, 0});
    child->addChild(grandchild);
    // With only opacity cascading, the white child becomes 128 in all four channels through
    // premultiplication. The grandchild stays opaque yellow in each case, since the child passes
    // nothing on.
    struct Case {
        bool colour, opacity;
        uint32_t childPixel, grandchildPixel;
    } cases[] = {
        {false, false, white, 0xffffff00u},
        {true, false, 0xffff0000u, 0xffffff00u}, // the child does not cascade further
        {false, true, argb(128, 128, 128, 128), 0xffffff00u},
        {true, true, argb(128, 128, 0, 0), 0xffffff00u},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.colour) + std::to_string(c.opacity));
        parent->setCascadeColorEnabled(c.colour);
        parent->setCascadeOpacityEnabled(c.opacity);
        auto t = render(parent.get(), 12, 4);
        EXPECT_EQ(at(*t, 0, 0), argb(128, 128, 0, 0)) << "the parent itself";
        uint32_t got = at(*t, 4, 0);
        EXPECT_NEAR(chA(got), chA(c.childPixel), 1);
        EXPECT_NEAR(chR(got), chR(c.childPixel), 1);
        EXPECT_NEAR(chG(got), chG(c.childPixel), 1);
        EXPECT_EQ(at(*t, 6, 0), c.grandchildPixel);
    }
    // A cascading chain multiplies all the way down.
    child->setCascadeColorEnabled(true);
    child->setColor(Color3B{128, 255, 255});
    parent->setCascadeColorEnabled(true);
    parent->setCascadeOpacityEnabled(false);
    // (255, 0, 0) x (128, 255, 255) x (255, 255, 0) leaves (128, 0, 0): the 128 comes from the
    // child's tint, the missing green from the parent's.
    auto t = render(parent.get(), 12, 4);
    EXPECT_NEAR(chR(at(*t, 6, 0)), 128, 1);
    EXPECT_EQ(chG(at(*t, 6, 0)), 0);
}

TEST_F(CompositorTest, AnInvisibleNodeHidesItsWholeSubtree) {
    auto parent = Node::create();
    auto child = Sprite::createWithTexture(solid(2, 2, kRed));
    child->setPosition(1, 1);
    parent->addChild(child);
    parent->setVisible(false);
    EXPECT_EQ(render(parent.get(), 2, 2)->pixelAt(0, 0), kClear);
    parent->setVisible(true);
    child->setVisible(false);
    EXPECT_EQ(render(parent.get(), 2, 2)->pixelAt(0, 0), kClear);
    // The red pixel shows that the empty results above came from hiding and not from a misplaced
    // sprite.
    child->setVisible(true);
    EXPECT_EQ(render(parent.get(), 2, 2)->pixelAt(0, 0), kRed);
}

// Draws a texture it made for this one draw and lets go of it at once.
class OneShotTexture : public Node {
  public:
    static Ref<OneShotTexture> create(bool scaled) {
        Ref<OneShotTexture> n(new OneShotTexture);
        n->scaled_ = scaled;
        return n;
    }
    // The local reference ends with this call. Unscaled, the quad has the texture's own size and
    // names its node; scaled, it measures 4 x 2.5 = 10 each way and passes no node, so it is
    // sampled without the cache.
    void draw(Renderer& r, const DrawState& s) override {
        auto tex = solid(4, 4, kRed);
        float k = scaled_ ? 2.5f : 1;
        r.drawTexture(*tex, Rect(0, 0, 4, 4), Size(4 * k, 4 * k), s, BlendFunc::ALPHA_PREMULTIPLIED,
                      scaled_ ? nullptr : this);
    }

  private:
    bool scaled_ = false;
};

TEST_F(CompositorTest, ABatchKeepsTheTexturesItReadsAlive) {
    for (bool scaled : {false, true}) {
        SCOPED_TRACE(scaled ? "sampled" : "translated");
        auto node = OneShotTexture::create(scaled);
        auto target = Texture::create(16, 200);
        // The batch is composed after visit() has returned and the node's local reference is gone,
        // so the red pixel shows that the batch held on to the texture. Pixel (1, 1) lies inside
        // both quad sizes.
        renderBatched(*target, 2, [&](Renderer& r, const DrawState& root) { node->visit(r, root); });
        EXPECT_EQ(at(*target, 1, 1), kRed);
    }
}

// Renderers take their command lists from those of renderers gone: one made and closed while
// another records (a photo drawn in the middle of a frame) leaves the other's drawing whole, and
// the frames after, drawn with the lists handed on, come out as the first.
TEST_F(CompositorTest, ARendererClosedWhileAnotherRecordsLeavesItsDrawingWhole) {
    auto red = solid(4, 4, kRed), green = solid(4, 4, kGreen);
    auto draw = [](Renderer& r, const Texture& tex, float x) {
        DrawState s;
        s.toTarget = AffineTransform{1, 0, 0, -1, x, 8};
        r.drawTexture(tex, Rect(0, 0, 4, 4), Size(4, 4), s, BlendFunc::ALPHA_PREMULTIPLIED, nullptr);
    };
    for (int frame = 0; frame < 3; ++frame) {
        SCOPED_TRACE(frame);
        auto outer = solid(16, 8, kClear), inner = solid(16, 8, kClear);
        {
            Renderer r(*outer);
            Renderer::Batch batch(r);
            draw(r, *red, 0);
            {
                Renderer photo(*inner);
                Renderer::Batch innerBatch(photo);
                draw(photo, *green, 8);
            }
            draw(r, *green, 4);
        }
        EXPECT_EQ(at(*outer, 1, 2), kRed);
        EXPECT_EQ(at(*outer, 5, 2), kGreen);
        EXPECT_EQ(at(*outer, 9, 2), kClear) << "the other renderer's drawing stays out";
        EXPECT_EQ(at(*inner, 9, 2), kGreen);
        EXPECT_EQ(at(*inner, 1, 2), kClear);
    }
}

} // namespace

namespace {

// A quad far larger than any target (a damaged particle size) has corners no int can hold:
// the target is still covered, through the same sampling as any transformed quad.
TEST_F(CompositorTest, AQuadBeyondEveryIntStillCoversTheTarget) {
    auto tex = solid(4, 4, kRed);
    for (float side : {1e10f, 1e12f}) {
        SCOPED_TRACE(side);
        auto target = Texture::create(40, 40);
        {
            Renderer r(*target);
            DrawState s;
            // Centred on the target, y up, turned a little so that the sampled path draws it.
            AffineTransform toTarget{1, 0, 0, -1, 0, 40};
            const float cs = std::cos(0.1f), sn = std::sin(0.1f);
            AffineTransform m{cs, sn, -sn, cs, 0, 0};
            m.tx = 20 - (m.a * side / 2 + m.c * side / 2);
            m.ty = 20 - (m.b * side / 2 + m.d * side / 2);
            s.toTarget = toTarget * m;
            r.drawTexture(*tex, Rect(0, 0, 4, 4), Size(side, side), s, BlendFunc::ADDITIVE, nullptr);
        }
        EXPECT_EQ(at(*target, 0, 0), kRed);
        EXPECT_EQ(at(*target, 20, 20), kRed);
        EXPECT_EQ(at(*target, 39, 39), kRed);
    }
}

// --- preparing a scene before it is shown -----------------------------------------------------

// A picture whose every texel differs, premultiplied, with a transparent corner.
Ref<Texture> patterned(int w, int h) {
    auto t = Texture::create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const uint32_t a = x + y < 3 ? 0 : 128 + (x * 7 + y * 3) % 128;
            const uint32_t r = (x * 11) % (a + 1), g = (y * 13) % (a + 1), b = ((x + y) * 5) % (a + 1);
            t->data()[size_t(y) * size_t(w) + size_t(x)] = a << 24 | r << 16 | g << 8 | b;
        }
    t->markChanged();
    return t;
}

// Scaled, rotated, translated and invisible (opacity 0, about to fade in) sprites and a fill.
Ref<Node> preparedScene() {
    auto root = Node::create();
    auto back = ColorLayer::create(Color4B{20, 40, 60, 255});
    back->setContentSize(Size(120, 100));
    root->addChild(back);
    auto scaled = Sprite::createWithTexture(patterned(40, 30));
    scaled->setPosition(55.3f, 48.6f);
    scaled->setScale(2.5f, 2.25f);
    root->addChild(scaled);
    auto turned = Sprite::createWithTexture(patterned(20, 16));
    turned->setPosition(30, 70);
    turned->setScale(1.5f);
    turned->setRotation(30);
    root->addChild(turned);
    auto plain = Sprite::createWithTexture(patterned(10, 10));
    plain->setPosition(100, 20);
    root->addChild(plain);
    auto fading = Sprite::createWithTexture(patterned(12, 12));
    fading->setPosition(90, 80);
    fading->setScale(1.75f);
    fading->setOpacity(0);
    root->addChild(fading);
    return root;
}

void drawFrame(Texture& target, Node* scene) {
    Renderer r(target);
    r.placeOnWholePixels(true);
    Renderer::Batch batch(r);
    r.clear(Color4B{0, 0, 0, 255});
    DrawState root;
    root.toTarget = AffineTransform{1, 0, 0, -1, 0, float(target.getPixelsHigh())};
    scene->visit(r, root);
}

// Preparing with a budget draws nothing and builds, over as many calls as the budget needs (a
// large rasterisation by rows), what the frame then uses: that frame builds nothing and shows
// what a frame drawn without preparing shows.
TEST_F(CompositorTest, PreparingBuildsWithinItsBudgetWhatTheFirstFrameUsesAndDrawsNothing) {
    const int W = 120, H = 100;
    auto reference = Texture::create(W, H);
    drawFrame(*reference, preparedScene().get());
    Renderer::clearCache();

    auto scene = preparedScene();
    auto target = Texture::create(W, H);
    std::fill(target->data(), target->data() + size_t(W) * H, 0x12345678u);
    const long long budget = 1000;
    int calls = 0;
    bool complete = false;
    const uint64_t before = Renderer::cacheBuildCount();
    while (!complete && calls < 200) {
        Renderer r(*target);
        r.placeOnWholePixels(true);
        r.prepareOnly(budget);
        DrawState root;
        root.toTarget = AffineTransform{1, 0, 0, -1, 0, float(H)};
        scene->visit(r, root);
        complete = r.prepareComplete();
        ++calls;
    }
    EXPECT_TRUE(complete);
    EXPECT_EQ(Renderer::cacheBuildCount() - before, 3u) << "the scaled, the turned and the fading sprite";
    // The scaled sprite alone is 100 x 68 pixels: at 1000 a call (and a row over at most), seven.
    EXPECT_GE(calls, 7);
    EXPECT_TRUE(std::all_of(target->data(), target->data() + size_t(W) * H, [](uint32_t p) { return p == 0x12345678u; }))
        << "nothing drawn";

    const uint64_t prepared = Renderer::cacheBuildCount();
    drawFrame(*target, scene.get());
    EXPECT_EQ(Renderer::cacheBuildCount(), prepared) << "the first frame only blits";
    EXPECT_TRUE(std::equal(reference->data(), reference->data() + size_t(W) * H, target->data()));
}

// A picture not decoded yet is left to its decoding, not decoded by preparing.
TEST_F(CompositorTest, PreparingLeavesPicturesNotYetDecodedAlone) {
    const std::string file = (std::filesystem::temp_directory_path() / ("cafe-prepare-" + std::to_string(::getpid()) + ".png")).string();
    auto source = patterned(16, 16);
    ASSERT_TRUE(imageio::writePng(file, source->data(), 16, 16, 16 * 4));
    auto pending = Texture::createDeferred(file, "prepare.png", 16, 16);
    ASSERT_TRUE(pending);
    auto sprite = Sprite::createWithTexture(pending);
    sprite->setPosition(20, 20);
    sprite->setScale(2);
    auto target = Texture::create(40, 40);
    {
        Renderer r(*target);
        r.placeOnWholePixels(true);
        r.prepareOnly(1 << 20);
        sprite->visit(r, designRoot(*target));
        EXPECT_FALSE(r.prepareComplete());
    }
    EXPECT_TRUE(pending->isPending());
    std::filesystem::remove(file);
}

// The Director prepares the scene it is given on every frame that asks, until the renderer says
// it is done or any scene starts to run; meanwhile frames are composed.
TEST_F(CompositorTest, TheDirectorPreparesASceneUntilItIsDoneOrAnySceneRuns) {
    auto& d = Director::getInstance();
    d.setFrameSize(Size(120, 100));
    d.setDesignResolutionSize(Size(120, 100));
    d.runScene(Scene::create());
    d.step(1.f / 60);
    auto target = Texture::create(120, 100);
    {
        Renderer r(*target);
        d.drawScene(r, d.designToTarget(120, 100));
    }
    EXPECT_FALSE(d.needsRedraw());
    auto next = Scene::create();
    next->addChild(preparedScene());
    d.prepareScene(next);
    EXPECT_TRUE(d.isPreparing());
    EXPECT_TRUE(d.needsRedraw()) << "frames go on while it is prepared";
    int calls = 0;
    while (d.isPreparing() && calls < 200) {
        Renderer r(*target);
        r.placeOnWholePixels(true);
        r.prepareOnly(4000);
        d.drawPreparing(r, d.designToTarget(120, 100));
        ++calls;
    }
    EXPECT_FALSE(d.isPreparing());
    EXPECT_GE(calls, 2);
    d.prepareScene(next);
    d.replaceScene(Scene::create());
    d.step(1.f / 60);
    EXPECT_FALSE(d.isPreparing()) << "another scene runs";
}

} // namespace

namespace {

// A particle's glow is round: turned, it changes no pixel beyond the box of its visible texels'
// hull, which is much smaller than the box of its turned square. The kept frame recomposed only
// there shows the full picture.
TEST_F(CompositorTest, ATurnedSampledQuadDamagesOnlyWhereItsVisibleTexelsReach) {
    const int n = 32;
    std::vector<uint32_t> disc(size_t(n) * n, 0);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            const float dx = x + 0.5f - n / 2.f, dy = y + 0.5f - n / 2.f;
            if (dx * dx + dy * dy <= 100) disc[size_t(y) * n + size_t(x)] = argb(200, 200, uint8_t(150 + x), 90);
        }
    auto tex = textureOf(n, n, disc);
    auto kept = Texture::create(100, 100), full = Texture::create(100, 100);
    FrameDamage damage;
    auto frame = [&](Texture& target, FrameDamage* d, bool withQuad) {
        Renderer r(target);
        r.trackDamage(d);
        Renderer::Batch batch(r);
        r.clear(Color4B{0, 0, 40, 255});
        if (!withQuad) return;
        // Scale 2 turned 45 degrees about the quad's centre at (50, 50).
        const float k = 2, cs = std::cos(0.785398f) * k, sn = std::sin(0.785398f) * k;
        AffineTransform m{cs, sn, -sn, cs, 0, 0};
        m.tx = 50 - (m.a * n / 2 + m.c * n / 2);
        m.ty = 50 - (m.b * n / 2 + m.d * n / 2);
        DrawState s;
        s.toTarget = AffineTransform{1, 0, 0, -1, 0, 100} * m;
        r.drawTexture(*tex, Rect(0, 0, n, n), Size(n, n), s, BlendFunc::ADDITIVE, nullptr);
    };
    frame(*kept, &damage, false);
    frame(*kept, &damage, true);
    frame(*full, nullptr, true);
    // The disc is 20 texels across, 2 pixels each, widened by the texel a sample reaches each side
    // and turned: at most 54 pixels across; the box of its turned visible square is 58.
    EXPECT_GT(damage.area(), size_t(40 * 40));
    EXPECT_LE(damage.area(), size_t(54 * 54));
    EXPECT_EQ(std::memcmp(kept->data(), full->data(), full->bytes()), 0);
}

} // namespace

namespace {

// A sampled quad whose visible texels all lie outside the clip draws nothing, though its quad
// reaches into the clip (and lets go of what it took once: an address sanitizer run would tell).
TEST_F(CompositorTest, ASampledQuadWhoseVisibleTexelsMissTheClipDrawsNothing) {
    std::vector<uint32_t> px(16 * 16, 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 3; ++x) px[size_t(y) * 16 + size_t(x)] = kRed; // the top-left corner only
    auto tex = textureOf(16, 16, px);
    auto target = Texture::create(40, 40);
    for (int frame = 0; frame < 3; ++frame) {
        Renderer r(*target);
        Renderer::Batch batch(r);
        const DrawState root{AffineTransform{1, 0, 0, -1, 0, 40}, 1, Color3B::WHITE};
        r.pushClip(Rect(20, 0, 20, 20), root); // the lower right quarter (y up)
        DrawState s;
        const float cs = std::cos(0.2f) * 2, sn = std::sin(0.2f) * 2;
        s.toTarget = root.toTarget * AffineTransform{cs, sn, -sn, cs, 4, 4};
        r.drawTexture(*tex, Rect(0, 0, 16, 16), Size(16, 16), s, BlendFunc::ADDITIVE, nullptr);
        r.popClip();
    }
    for (size_t i = 0; i < size_t(40 * 40); ++i) ASSERT_EQ(target->data()[i], kClear) << i;
}

// Sampled quads are drawn two pixels at a time where they can be: cut at any column, so that each
// pixel is drawn paired with another neighbour or alone, the picture is the same, for ADD and OVER.
TEST_F(CompositorTest, ASampledQuadCutAtAnyColumnComesOutTheSame) {
    std::vector<uint32_t> px;
    for (int y = 0; y < 9; ++y)
        for (int x = 0; x < 11; ++x) {
            const uint8_t a = uint8_t((x * 23 + y * 31) % 256);
            px.push_back(argb(a, uint8_t(a * x / 10), uint8_t(a * y / 8), uint8_t(a / 2)));
        }
    auto tex = textureOf(11, 9, px);
    for (BlendFunc blend : {BlendFunc::ADDITIVE, BlendFunc::ALPHA_PREMULTIPLIED}) {
        auto draw = [&](int cut) {
            auto target = Texture::create(48, 40);
            for (size_t i = 0; i < size_t(48 * 40); ++i) target->data()[i] = 0xff000000u | uint32_t(i * 2654435761u >> 8);
            Renderer r(*target);
            DrawState s;
            s.toTarget = AffineTransform{1, 0, 0, -1, 0, 40} * AffineTransform{2.7f, 0.9f, -0.9f, 2.7f, 14.3f, 3.6f};
            s.opacity = 0.8f;
            s.color = Color3B{230, 160, 90};
            const DrawState root{AffineTransform{1, 0, 0, -1, 0, 40}, 1, Color3B::WHITE};
            for (auto [x0, x1] : {std::pair{0, cut}, std::pair{cut, 48}}) {
                r.pushClip(Rect(float(x0), 0, float(x1 - x0), 40), root);
                r.drawTexture(*tex, Rect(0, 0, 11, 9), Size(11, 9), s, blend, nullptr);
                r.popClip();
            }
            return target;
        };
        const auto whole = draw(48);
        for (int cut : {13, 14, 21, 22, 30}) {
            SCOPED_TRACE(cut);
            EXPECT_EQ(std::memcmp(draw(cut)->data(), whole->data(), whole->bytes()), 0);
        }
    }
}

// Pixels sampled two at a time come out as those sampled one by one: drawn through clips one
// column wide (no row has two pixels to pair), a quad gives the same picture as drawn whole, for
// ADD and OVER, tinted and faded, scaled up and down, turned, from a small texture (read inside
// its transparent surround), an atlas's rectangle and a large texture, and across transparent
// texels the pairs skip.
TEST_F(CompositorTest, PairedSamplesComeOutAsSinglePixelSamples) {
    auto pattern = [](int w, int h) {
        std::vector<uint32_t> px;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const uint32_t k = uint32_t(x * 73 + y * 151) * 2654435761u;
                const uint8_t a = (x + y) % 5 == 0 ? 0 : uint8_t(k >> 24); // transparent texels between lit ones
                px.push_back(a == 0 ? 0u : argb(a, uint8_t(a * ((k >> 8) & 0xff) / 255), uint8_t(a * ((k >> 16) & 0xff) / 255), uint8_t(a * (k & 0xff) / 255)));
            }
        return textureOf(w, h, px);
    };
    struct Source {
        Ref<Texture> tex;
        Rect rect;
    } sources[] = {{pattern(13, 11), Rect(0, 0, 13, 11)}, {pattern(40, 30), Rect(9, 7, 17, 12)},
                   {pattern(150, 140), Rect(0, 0, 150, 140)}};
    struct Pose {
        float scale, turn, x, y;
    } poses[] = {{2.7f, 0.35f, 20.3f, 8.6f}, {0.45f, 1.9f, 40.7f, 30.2f}, {4.2f, 0.f, 3.5f, 2.25f}, {1.f, 3.f, 50.f, 45.f}};
    const int W = 72, H = 64;
    int drawn = 0;
    for (const Source& src : sources)
        for (const Pose& pose : poses)
            for (BlendFunc blend : {BlendFunc::ADDITIVE, BlendFunc::ALPHA_PREMULTIPLIED}) {
                auto draw = [&](bool columns) {
                    auto target = Texture::create(W, H);
                    for (size_t i = 0; i < size_t(W * H); ++i)
                        target->data()[i] = 0xff000000u | uint32_t(i * 2654435761u >> 8);
                    Renderer r(*target);
                    DrawState s;
                    const float k = pose.scale * 30 / src.rect.size.width;
                    const float cs = std::cos(pose.turn) * k, sn = std::sin(pose.turn) * k;
                    s.toTarget = AffineTransform{1, 0, 0, -1, 0, float(H)} * AffineTransform{cs, sn, -sn, cs, pose.x, pose.y};
                    s.opacity = 0.85f;
                    s.color = Color3B{240, 170, 90};
                    const DrawState root{AffineTransform{1, 0, 0, -1, 0, float(H)}, 1, Color3B::WHITE};
                    for (int x = 0; x < W; x += columns ? 1 : W) {
                        r.pushClip(Rect(float(x), 0, columns ? 1.f : float(W), float(H)), root);
                        r.drawTexture(*src.tex, src.rect, src.rect.size, s, blend, nullptr);
                        r.popClip();
                    }
                    return target;
                };
                const auto whole = draw(false), single = draw(true);
                SCOPED_TRACE(testing::Message() << src.rect.size.width << " wide, scale " << pose.scale << " turn "
                                                << pose.turn << (blend == BlendFunc::ADDITIVE ? " add" : " over"));
                int differ = 0, changed = 0;
                for (size_t i = 0; i < size_t(W * H); ++i) {
                    differ += whole->data()[i] != single->data()[i];
                    changed += whole->data()[i] != (0xff000000u | uint32_t(i * 2654435761u >> 8));
                }
                EXPECT_EQ(differ, 0);
                drawn += changed > 40;
            }
    EXPECT_EQ(drawn, 3 * 4 * 2);
}

// A particle's samples on its quad's edge read transparency beyond its rectangle whether the
// rectangle is a whole small texture, part of one beside other texels (an atlas: none of them may
// bleed in), or part of a texture too large to be copied: the same picture every way, for ADD and
// OVER, turned and scaled up or down.
TEST_F(CompositorTest, ASampledQuadsEdgeIsTheSameWhateverLiesBesideItsRectangle) {
    const int w = 6, h = 8;
    auto texel = [](int x, int y) { return argb(uint8_t(140 + 14 * x), uint8_t(120 + 16 * y), uint8_t(30 * x), 60); };
    std::vector<uint32_t> own;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) own.push_back(texel(x, y));
    // The rectangle at (ox, oy) of a tw x th texture filled with opaque green around it.
    auto placed = [&](int tw, int th, int ox, int oy) {
        std::vector<uint32_t> px(size_t(tw) * size_t(th), kGreen);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) px[size_t(y + oy) * size_t(tw) + size_t(x + ox)] = texel(x, y);
        return textureOf(tw, th, px);
    };
    struct Source {
        const char* name;
        Ref<Texture> tex;
        int ox, oy;
    } sources[] = {
        {"alone", textureOf(w, h, own), 0, 0},
        {"in a small atlas", placed(3 * w, 3 * h, w, h), w, h},
        {"in a large atlas", placed(140, 140, 70, 50), 70, 50},
        {"at a large atlas's corner", placed(140, 140, 0, 0), 0, 0},
    };
    struct Pose {
        float scale, turn;
    } poses[] = {{3.1f, 0.4f}, {0.7f, 2.2f}, {5.0f, 0.f}};
    for (BlendFunc blend : {BlendFunc::ADDITIVE, BlendFunc::ALPHA_PREMULTIPLIED})
        for (const Pose& pose : poses) {
            auto draw = [&](const Source& src) {
                auto target = Texture::create(64, 64);
                for (size_t i = 0; i < size_t(64 * 64); ++i)
                    target->data()[i] = 0xff000000u | uint32_t(i * 2654435761u >> 8);
                Renderer r(*target);
                DrawState s;
                const float cs = std::cos(pose.turn) * pose.scale, sn = std::sin(pose.turn) * pose.scale;
                s.toTarget = AffineTransform{1, 0, 0, -1, 0, 64} * AffineTransform{cs, sn, -sn, cs, 30.3f, 20.6f};
                r.drawTexture(*src.tex, Rect(float(src.ox), float(src.oy), w, h), Size(w, h), s, blend, nullptr);
                return target;
            };
            const auto expected = draw(sources[0]);
            int changed = 0;
            for (size_t i = 0; i < size_t(64 * 64); ++i)
                changed += expected->data()[i] != (0xff000000u | uint32_t(i * 2654435761u >> 8));
            EXPECT_GT(changed, 10);
            for (const Source& src : sources) {
                SCOPED_TRACE(std::string(src.name) + " scale " + std::to_string(pose.scale));
                EXPECT_EQ(std::memcmp(draw(src)->data(), expected->data(), expected->bytes()), 0);
            }
        }
}

} // namespace

// --- rasterisations of kept pictures, shared by what they show -------------------------------

namespace {

class KeptPictureTest : public CompositorTest {
  protected:
    Ref<Sprite> drawing(const Ref<Texture>& tex, float scale) {
        auto s = Sprite::createWithTexture(tex);
        s->setScale(scale);
        s->setPosition(40, 30);
        return s;
    }
    uint64_t builds(Node* n, Ref<Texture>* shown = nullptr) {
        const uint64_t before = Renderer::cacheBuildCount();
        auto t = render(n, 100, 80);
        if (shown) *shown = t;
        return Renderer::cacheBuildCount() - before;
    }
};

TEST_F(KeptPictureTest, NodesDrawingAKeptPictureTheSameWayRasteriseItOnceAndShowTheSamePixels) {
    auto tex = patterned(24, 18);
    tex->setKept(true);
    Ref<Texture> first, second;
    auto a = drawing(tex, 1.5f);
    EXPECT_EQ(builds(a.get(), &first), 1u);
    a.reset();
    // The node that made it is gone and its own entry trimmed: the rasterisation stays.
    auto other = Sprite::createWithTexture(solid(4, 4, kRed));
    for (int i = 0; i < 20; ++i) render(other.get(), 8, 8);
    auto b = drawing(tex, 1.5f);
    EXPECT_EQ(builds(b.get(), &second), 0u) << "a new node drawing it the same way";
    ASSERT_EQ(std::memcmp(first->data(), second->data(), first->bytes()), 0) << "the same pixels";

    auto c = drawing(tex, 1.25f);
    EXPECT_EQ(builds(c.get()), 1u) << "another scale";
    auto otherPicture = patterned(24, 18);
    otherPicture->setKept(true);
    auto d = drawing(otherPicture, 1.5f);
    EXPECT_EQ(builds(d.get()), 1u) << "another picture of the same size";
    tex->setKept(false);
    auto e = drawing(tex, 1.5f);
    EXPECT_EQ(builds(e.get()), 1u) << "no longer kept: the node's own rasterisation";
}

TEST_F(KeptPictureTest, PicturesNotKeptAreRasterisedForEachNode) {
    auto tex = patterned(24, 18);
    auto a = drawing(tex, 1.5f), b = drawing(tex, 1.5f);
    EXPECT_EQ(builds(a.get()), 1u);
    EXPECT_EQ(builds(b.get()), 1u);
    EXPECT_EQ(Renderer::sharedCacheBytes(), 0u);
}

TEST_F(KeptPictureTest, KeptRasterisationsStayWithinTheirBoundLeastRecentlyDrawnOut) {
    // 1024 x 1024 at 2x: 16 MiB each, so two fit and a third pushes the oldest out.
    std::vector<Ref<Texture>> pictures;
    for (int i = 0; i < 3; ++i) {
        pictures.push_back(solid(1024, 1024, i == 1 ? kBlue : kRed));
        pictures.back()->setKept(true);
    }
    auto drawAt2x = [&](int i) {
        auto s = Sprite::createWithTexture(pictures[size_t(i)]);
        s->setScale(2);
        s->setPosition(1024, 1024);
        const uint64_t before = Renderer::cacheBuildCount();
        render(s.get(), 2048, 2048);
        return Renderer::cacheBuildCount() - before;
    };
    EXPECT_EQ(drawAt2x(0), 1u);
    EXPECT_EQ(drawAt2x(1), 1u);
    EXPECT_EQ(drawAt2x(0), 0u) << "the first is now the more recently drawn";
    EXPECT_EQ(drawAt2x(2), 1u);
    EXPECT_LE(Renderer::sharedCacheBytes(), Renderer::kSharedCacheBytes);
    EXPECT_GT(Renderer::sharedCacheBytes(), 0u);
    EXPECT_EQ(drawAt2x(0), 0u) << "kept";
    EXPECT_EQ(drawAt2x(1), 1u) << "the least recently drawn went out";
}

} // namespace

namespace {

// A screen shown later (a loading screen) handed to Application::prepareAhead with its kept
// picture deferred: nothing of it is done before the first frame; the frames after it decode the
// picture, then rasterise it, a budget of pixels a frame each (a scene the Director prepares
// first), and let the screen go; a node of that screen made later then builds nothing and shows
// the pixels a rasterisation of its own would.
class PreparedAheadTest : public ResourceRootTest {
  protected:
    // 1024 x 600 drawn at 2x: 614,400 pixels to decode, 2,457,600 to rasterise.
    static constexpr int kW = 1024, kH = 600;
    static constexpr long long kBudget = backend::Application::kPreparePixelsPerFrame;
    PreparedAheadTest() : ResourceRootTest("ahead") {}
    void SetUp() override {
        ResourceRootTest::SetUp();
        auto& d = Director::getInstance();
        d.setFrameSize(Size(2 * kW, 2 * kH));
        d.setDesignResolutionSize(Size(kW, kH));
        ASSERT_TRUE(imageio::writePng((root / "screen.png").string(), source->data(), kW, kH, kW * 4));
        auto& cache = TextureCache::getInstance();
        cache.keep({"screen.png"});
        const bool was = cache.deferDecoding(true);
        picture = cache.addImage("screen.png");
        cache.deferDecoding(was);
        ASSERT_TRUE(picture && picture->isPending() && picture->isKept());
    }
    Ref<Scene> screen() {
        auto s = Scene::create();
        auto sprite = Sprite::createWithTexture(picture);
        sprite->setPosition(kW / 2.f, kH / 2.f);
        s->addChild(sprite);
        return s;
    }
    // An empty first scene, the screen handed ahead, the first frame prepared and run.
    Ref<Scene> startWithScreenAhead(backend::Application& app) {
        Director::getInstance().runWithScene(Scene::create());
        Ref<Scene> ahead = screen();
        app.prepareAhead(ahead);
        app.prepareFirstFrame();
        app.runFrame();
        return ahead;
    }
    // Frames until the ahead node is let go (its only reference left is the test's).
    int framesUntilLetGo(backend::Application& app, const Ref<Scene>& ahead) {
        int frames = 0;
        while (ahead->getReferenceCount() > 1 && frames < 100) {
            app.runFrame();
            ++frames;
        }
        return frames;
    }
    static long long frames(long long pixels) { return (pixels + kBudget - 1) / kBudget; }
    Ref<Texture> source = patterned(kW, kH);
    Ref<Texture> picture;
};

TEST_F(PreparedAheadTest, IsDecodedThenRasterisedOverTheFramesAfterTheFirstWithinTheBudget) {
    auto& d = Director::getInstance();
    Ref<Texture> shown;
    {
        backend::Application app(std::make_unique<backend::HeadlessBackend>(), false);
        const uint64_t before = Renderer::cacheBuildCount();
        Ref<Scene> ahead = startWithScreenAhead(app);
        EXPECT_TRUE(picture->isPending()) << "neither before the first frame nor in it";
        EXPECT_EQ(Renderer::cacheBuildCount(), before);
        int decoding = 0;
        while (picture->isPending() && decoding < 100) {
            app.runFrame();
            ++decoding;
        }
        EXPECT_EQ(decoding, frames(kW * kH)) << "a budget of pixels decoded a frame";
        EXPECT_EQ(Renderer::cacheBuildCount(), before) << "decoded first, then rasterised";
        EXPECT_EQ(framesUntilLetGo(app, ahead), frames(4LL * kW * kH)) << "a budget of pixels rasterised a frame";
        EXPECT_EQ(Renderer::cacheBuildCount() - before, 1u);
        d.replaceScene(screen());
        app.runFrame(); // the scene change
        app.runFrame();
        EXPECT_EQ(Renderer::cacheBuildCount() - before, 1u) << "the screen shown later rasterises nothing";
        shown = app.renderImage(2 * kW, 2 * kH);
    }
    Renderer::clearCache();
    backend::Application fresh(std::make_unique<backend::HeadlessBackend>(), false);
    auto again = fresh.renderImage(2 * kW, 2 * kH);
    ASSERT_TRUE(shown && again);
    EXPECT_EQ(std::memcmp(shown->data(), again->data(), shown->bytes()), 0) << "the pixels of a rasterisation made afresh";
}

TEST_F(PreparedAheadTest, WaitsWhileTheDirectorPreparesAScene) {
    auto& d = Director::getInstance();
    backend::Application app(std::make_unique<backend::HeadlessBackend>(), false);
    Ref<Scene> ahead = startWithScreenAhead(app);
    // A scene about to be shown, decoded, whose rasterisation takes several frames.
    auto next = Scene::create();
    auto big = Sprite::createWithTexture(patterned(kW, kH));
    big->setPosition(kW / 2.f, kH / 2.f);
    next->addChild(big);
    d.prepareScene(next);
    int preparing = 0;
    while (d.isPreparing() && preparing < 100) {
        EXPECT_TRUE(picture->isPending()) << "frame " << preparing;
        app.runFrame();
        ++preparing;
    }
    EXPECT_EQ(preparing, frames(4LL * kW * kH));
    EXPECT_EQ(framesUntilLetGo(app, ahead), frames(kW * kH) + frames(4LL * kW * kH)) << "then the ahead node";
}

TEST_F(PreparedAheadTest, IsLetGoWhenTheFirstSceneLeavesAndTheScreenShowsItsPictureWhole) {
    auto& d = Director::getInstance();
    backend::Application app(std::make_unique<backend::HeadlessBackend>(), false);
    Ref<Scene> ahead = startWithScreenAhead(app);
    app.runFrame(); // part of the picture decoded
    ASSERT_TRUE(picture->isPending());
    d.replaceScene(screen());
    EXPECT_EQ(framesUntilLetGo(app, ahead), 1);
    EXPECT_FALSE(picture->isPending()) << "the screen's first frame decoded the rest";
    auto shown = app.renderImage(2 * kW, 2 * kH);
    auto whole = Sprite::createWithTexture(source);
    whole->setPosition(kW / 2.f, kH / 2.f);
    auto reference = Scene::create();
    reference->addChild(whole);
    d.replaceScene(reference);
    app.runFrame();
    auto expected = app.renderImage(2 * kW, 2 * kH);
    ASSERT_TRUE(shown && expected);
    EXPECT_EQ(std::memcmp(shown->data(), expected->data(), shown->bytes()), 0) << "the whole picture";
}

// --- window frames: large rasterisations over frames, settling, what opaque drawings cover ---

// What an opaque drawing covers is not composed beneath it: a batch cut where a later drawing
// replaces every pixel (a plain opaque picture, one sampled while it changes, a SRC blend, an
// opaque fill) shows what drawing everything at once shows, in a whole frame and in its damage.
TEST_F(CompositorTest, WhatAnOpaqueDrawingCoversComesOutAsDrawingEverything) {
    auto& d = Director::getInstance();
    d.setDesignResolutionSize({200, 300});
    d.setFrameSize({200, 300});
    auto scene = Scene::create();
    auto back = Sprite::createWithTexture(patterned(200, 300));
    back->setPosition(100, 150);
    scene->addChild(back);
    auto veil = ColorLayer::create(Color4B{10, 200, 30, 120}, 160, 200);
    veil->setPosition(20, 40);
    scene->addChild(veil);
    auto opaque = [](int w, int h) {
        auto t = patterned(w, h);
        for (int i = 0; i < w * h; ++i) t->data()[i] |= 0xff000000u; // every texel whole
        t->markChanged();
        return t;
    };
    auto plain = Sprite::createWithTexture(opaque(60, 50));
    plain->setPosition(70, 200);
    scene->addChild(plain);
    auto grown = Sprite::createWithTexture(opaque(40, 30));
    grown->setPosition(120.3f, 110.6f);
    scene->addChild(grown);
    auto erasing = Sprite::createWithTexture(textureOf(4, 2, {kRed, kClear, 0x80402010u, kBlue, kGreen, kClear, kRed, 0x40404040u}));
    erasing->setBlendFunc(BlendFunc::DISABLE);
    erasing->setScale(10);
    erasing->setPosition(150, 250);
    scene->addChild(erasing);
    auto tinted = Sprite::createWithTexture(opaque(30, 30));
    tinted->setColor(Color3B{200, 100, 50});
    tinted->setPosition(60, 80);
    scene->addChild(tinted);
    auto over = Sprite::createWithTexture(textureOf(2, 2, {0x80800000u, kClear, 0x40004000u, 0xff0000ffu}));
    over->setScale(12);
    over->setPosition(125, 112);
    scene->addChild(over);
    d.runScene(scene);
    backend::Application app(std::make_unique<backend::HeadlessBackend>(), false);
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        // Grows every frame, so it is sampled (padded) over the plain picture and the veil.
        grown->setScale(1.5f + 0.1f * float(i));
        if (i == 6) veil->setOpacity(200);
        app.runFrame();
        auto expected = Texture::create(200, 300);
        {
            Renderer r(*expected);
            r.placeOnWholePixels(true);
            r.clear(Color4B{0, 0, 0, 255});
            DrawState root;
            root.toTarget = d.designToTarget(200, 300);
            scene->visit(r, root);
        }
        const Texture* got = app.lastFrame();
        ASSERT_NE(got, nullptr);
        int differ = 0;
        for (int y = 0; y < 300; ++y)
            for (int x = 0; x < 200; ++x) differ += got->pixelAt(x, y) != expected->pixelAt(x, y);
        EXPECT_EQ(differ, 0);
    }
}

// A rasterisation larger than a window frame's budget, of a node that appears in a running scene:
// the node's first frame samples it and builds nothing (a popup popping in changes in its second), the frames after build it by rows,
// the budget each, still sampling it, and the frame after it is complete blits it. Frames are
// drawn while that goes on though nothing changes; the sampled frames show the rasterised
// picture to within 4 of 255 a channel inside its border ring (texels of full contrast).
TEST_F(CompositorTest, ALargeNewNodeIsSampledWhileItsRasterisationIsBuiltOverFrames) {
    constexpr int kW = 1100, kH = 850;
    auto& d = Director::getInstance();
    d.setDesignResolutionSize({float(kW), float(kH)});
    d.setFrameSize({float(kW), float(kH)});
    // A new node may take the address of an earlier test's: that one was not drawn in the
    // frame before this test's first.
    Renderer::advanceFrame();
    Renderer::advanceFrame();
    const Ref<Texture> tex = patterned(400, 300);
    auto place = [](Sprite* s) {
        s->setScale(2.5f); // 1000 x 750 pixels: more than a frame's budget, less than two
        s->setPosition(550, 425);
    };
    constexpr long long kPixels = 1000LL * 750;
    ASSERT_GT(kPixels, Renderer::kRasterisePixelsPerFrame);
    ASSERT_LE(kPixels, 2 * Renderer::kRasterisePixelsPerFrame);
    // Its rasterisation over the frame's black, as a photo (placed to 1/16 pixel, here on whole
    // ones) makes it: at once.
    auto rasterised = Texture::create(kW, kH);
    {
        auto other = Sprite::createWithTexture(tex);
        place(other.get());
        Renderer r(*rasterised);
        r.clear(Color4B{0, 0, 0, 255});
        DrawState root;
        root.toTarget = d.designToTarget(kW, kH);
        other->visit(r, root);
    }
    auto scene = Scene::create();
    d.runScene(scene);
    backend::Application app(std::make_unique<backend::HeadlessBackend>(), false);
    app.runFrame(); // the scene's first frame, drawn whole: what it shows is rasterised at once
    const unsigned long before = app.composedFrames();
    auto s = Sprite::createWithTexture(tex);
    place(s.get());
    scene->addChild(s);
    std::vector<std::vector<uint32_t>> shown;
    for (int i = 0; i < 6; ++i) {
        app.runFrame();
        shown.emplace_back(app.lastFrame()->data(), app.lastFrame()->data() + kW * kH);
    }

    const std::vector<uint32_t> want(rasterised->data(), rasterised->data() + kW * kH);
    // Its first frame, then one building half a million pixels, then one building the rest: sampled.
    EXPECT_NE(shown[0], want) << "sampled, not its rasterisation";
    EXPECT_EQ(shown[1], shown[0]);
    EXPECT_EQ(shown[2], shown[0]);
    EXPECT_EQ(shown[3], want) << "blitted once complete";
    EXPECT_EQ(app.composedFrames(), before + 4) << "drawn while it was built, then idle";
    // In a scene's first frame it is rasterised at once.
    {
        auto later = Scene::create();
        auto t = Sprite::createWithTexture(patterned(400, 300));
        place(t.get());
        later->addChild(t);
        d.replaceScene(later);
        app.runFrame();
        EXPECT_TRUE(std::equal(want.begin(), want.end(), app.lastFrame()->data()))
            << "its rasterisation blitted";
    }
    int worst = 0;
    for (int y = 425 - 375 + 1; y < 425 + 375 - 1; ++y)
        for (int x = 550 - 500 + 1; x < 550 + 500 - 1; ++x)
            for (int sh = 0; sh < 32; sh += 8)
                worst = std::max(worst, std::abs(int((shown[0][size_t(y) * kW + x] >> sh) & 0xff) -
                                                 int((want[size_t(y) * kW + x] >> sh) & 0xff)));
    EXPECT_LE(worst, 4) << "bilinear weights of two placements of one transform";
}

// A node whose scale stops changing settles in the frame after, which is drawn though nothing
// else changes: a later frame (a touch) finds its rasterisation made.
TEST_F(CompositorTest, ANodeSettlesInTheFrameAfterItsLastChangeThoughNothingElseMoves) {
    auto& d = Director::getInstance();
    d.setDesignResolutionSize({200, 150});
    d.setFrameSize({200, 150});
    auto scene = Scene::create();
    auto s = Sprite::createWithTexture(patterned(40, 30));
    s->setPosition(100, 75);
    scene->addChild(s);
    d.runScene(scene);
    backend::Application app(std::make_unique<backend::HeadlessBackend>(), false);
    app.runFrame();
    s->runAction(ScaleTo::create(0.1f, 2.f));
    for (int i = 0; i < 7; ++i) app.runFrame(); // the action's frames: sampled
    ASSERT_FLOAT_EQ(s->getScaleX(), 2.f);
    const unsigned long drawn = app.composedFrames();
    app.runFrame();
    EXPECT_EQ(app.composedFrames(), drawn + 1) << "the settling frame is drawn";
    for (int i = 0; i < 5; ++i) app.runFrame();
    EXPECT_LE(app.composedFrames(), drawn + 2) << "then the frames are idle";
    const uint64_t built = Renderer::cacheBuildCount();
    d.setNeedsRedraw();
    app.runFrame();
    EXPECT_EQ(Renderer::cacheBuildCount(), built) << "the touch's frame rasterises nothing";
}

} // namespace
