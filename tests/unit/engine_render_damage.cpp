// Damage: a frame recomposes only where its drawing differs from the last one, and the picture
// is the one a full recomposition gives.
#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/RenderTexture.h"
#include "engine_render_fixture.h"

using namespace eng;
using namespace rendertest;

namespace {

using Box = FrameDamage::Box;

DrawSignature op(Box b, int tag = 0) {
    DrawSignature s;
    s.clip[0] = b.x0, s.clip[1] = b.y0, s.clip[2] = b.x1, s.clip[3] = b.y1;
    s.dx = tag;
    return s;
}

// A frame's drawing: the clear of the whole target first, as the application's frames begin.
std::vector<DrawSignature> frameOf(int w, int h, std::vector<DrawSignature> ops) {
    DrawSignature clear = op({0, 0, w, h});
    clear.kind = DrawSignature::Fill;
    clear.op = PIXMAN_OP_SRC;
    ops.insert(ops.begin(), clear);
    return ops;
}

bool covers(const std::vector<Box>& rects, Box b) {
    // Every pixel of b lies in some rectangle (rectangles are disjoint, so areas add up).
    long inside = 0;
    for (const Box& r : rects) {
        Box k{std::max(r.x0, b.x0), std::max(r.y0, b.y0), std::min(r.x1, b.x1), std::min(r.y1, b.y1)};
        if (!k.empty()) inside += long(k.x1 - k.x0) * (k.y1 - k.y0);
    }
    return inside == long(b.x1 - b.x0) * (b.y1 - b.y0);
}

bool disjoint(const std::vector<Box>& rects) {
    for (size_t i = 0; i < rects.size(); ++i)
        for (size_t j = i + 1; j < rects.size(); ++j) {
            const Box &a = rects[i], &b = rects[j];
            if (a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1) return false;
        }
    return true;
}

TEST(FrameDamageTest, TheFirstFrameAndANewSizeAreWholeThenOnlyDifferencesCount) {
    FrameDamage d;
    auto frame = frameOf(100, 100, {op({10, 10, 20, 20})});
    d.update(std::vector<DrawSignature>(frame), 100, 100);
    ASSERT_EQ(d.rects().size(), 1u);
    EXPECT_TRUE(d.wasFull());
    EXPECT_EQ(d.area(), 10000u);
    d.update(std::vector<DrawSignature>(frame), 100, 100);
    EXPECT_TRUE(d.rects().empty()) << "the same drawing: nothing to recompose";
    EXPECT_FALSE(d.wasFull());
    d.update(frameOf(120, 100, {op({10, 10, 20, 20})}), 120, 100);
    EXPECT_TRUE(d.wasFull()) << "another size";
    d.invalidate();
    d.update(frameOf(120, 100, {op({10, 10, 20, 20})}), 120, 100);
    EXPECT_TRUE(d.wasFull()) << "invalidated";
    EXPECT_EQ(d.area(), 12000u);
    // Drawing that does not begin by replacing every pixel would build on the last frame's.
    std::vector<DrawSignature> over{op({0, 0, 120, 100}), op({10, 10, 20, 20})};
    d.update(std::vector<DrawSignature>(over), 120, 100);
    d.update(std::vector<DrawSignature>(over), 120, 100);
    EXPECT_TRUE(d.wasFull()) << "no clear first";
}

TEST(FrameDamageTest, ChangedOperationsDamageTheirOldAndNewBoxesOnly) {
    const Box bg{0, 0, 400, 400}, a{10, 10, 30, 30}, b{200, 200, 240, 250}, c{300, 20, 320, 40};
    struct Case {
        const char* name;
        std::vector<DrawSignature> before, after;
        std::vector<Box> damaged; // must be covered
        size_t maxArea;
    };
    const Case cases[] = {
        {"moved apart", {op(bg), op(a), op(c)}, {op(bg), op(b), op(c)}, {a, b}, 400 + 2000},
        {"moved onto itself", {op(bg), op({10, 10, 30, 30})}, {op(bg), op({12, 10, 32, 30})},
         {{10, 10, 32, 30}}, 22 * 20},
        {"same box, new content", {op(bg), op(a, 1), op(c)}, {op(bg), op(a, 2), op(c)}, {a}, 400},
        {"inserted in the middle", {op(bg), op(a), op(c)}, {op(bg), op(a), op(b), op(c)}, {b}, 2000},
        {"removed", {op(bg), op(a), op(b), op(c)}, {op(bg), op(a), op(c)}, {b}, 2000},
        {"reordered", {op(bg), op(a), op(b)}, {op(bg), op(b), op(a)}, {}, 400 + 2000},
        {"appended", {op(bg)}, {op(bg), op(a), op(c)}, {a, c}, 800},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        FrameDamage d;
        d.update(frameOf(400, 400, k.before), 400, 400);
        d.update(frameOf(400, 400, k.after), 400, 400);
        EXPECT_FALSE(d.wasFull());
        EXPECT_FALSE(d.rects().empty());
        for (const Box& box : k.damaged) EXPECT_TRUE(covers(d.rects(), box));
        EXPECT_LE(d.area(), k.maxArea);
        EXPECT_TRUE(disjoint(d.rects()));
    }
}

// A particle moved a fraction and turned: its two boxes almost coincide and their hull, one
// rectangle, is recomposed instead of the bands of two; boxes that overlap less stay their union.
TEST(FrameDamageTest, AnOperationChangedInPlaceDamagesTheHullOfBoxesThatAlmostCoincide) {
    const Box bg{0, 0, 400, 400};
    struct Case {
        const char* name;
        Box before, after;
        size_t rects, area;
    };
    const Case cases[] = {
        {"a pixel each way", {10, 10, 30, 30}, {11, 11, 31, 31}, 1, 21 * 21},
        {"grown by a pixel", {10, 10, 30, 30}, {9, 10, 31, 31}, 1, 22 * 21},
        {"overlapping a quarter", {10, 10, 30, 30}, {20, 20, 40, 40}, 3, 400 + 400 - 100},
        {"apart", {10, 10, 30, 30}, {100, 10, 120, 30}, 2, 800},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        FrameDamage d;
        d.update(frameOf(400, 400, {op(bg), op(k.before, 1)}), 400, 400);
        d.update(frameOf(400, 400, {op(bg), op(k.after, 2)}), 400, 400);
        EXPECT_TRUE(covers(d.rects(), k.before));
        EXPECT_TRUE(covers(d.rects(), k.after));
        EXPECT_EQ(d.rects().size(), k.rects);
        EXPECT_EQ(d.area(), k.area);
    }
}

TEST(FrameDamageTest, ManyChangesAreTheirExactUnionAndALargeShareIsWhole) {
    FrameDamage d;
    std::vector<DrawSignature> before = frameOf(1000, 1000, {op({0, 0, 1000, 1000})}), after = before;
    std::vector<Box> sparks;
    for (int i = 0; i < 40; ++i) {
        Box s{(i * 97) % 950, (i * 389) % 950, 0, 0};
        s.x1 = s.x0 + 8, s.y1 = s.y0 + 8;
        sparks.push_back(s);
        after.push_back(op(s));
    }
    d.update(std::vector<DrawSignature>(before), 1000, 1000);
    d.update(std::vector<DrawSignature>(after), 1000, 1000);
    EXPECT_TRUE(disjoint(d.rects()));
    for (const Box& s : sparks) EXPECT_TRUE(covers(d.rects(), s));
    // Nothing between them is recomposed: the area is the sparks' union, counted pixel by pixel.
    std::vector<bool> hit(1000 * 1000);
    for (const Box& s : sparks)
        for (int y = s.y0; y < s.y1; ++y)
            for (int x = s.x0; x < s.x1; ++x) hit[size_t(y) * 1000 + size_t(x)] = true;
    EXPECT_EQ(d.area(), size_t(std::count(hit.begin(), hit.end(), true)));
    // Coarser for a presenter: at most the asked number of boxes, still covering every spark.
    const std::vector<Box> few = d.coarse(8);
    EXPECT_LE(few.size(), 8u);
    for (const Box& s : sparks) {
        long inside = 0;
        for (int y = s.y0; y < s.y1; ++y)
            for (int x = s.x0; x < s.x1; ++x)
                inside += std::any_of(few.begin(), few.end(),
                                      [&](const Box& b) { return x >= b.x0 && x < b.x1 && y >= b.y0 && y < b.y1; });
        EXPECT_EQ(inside, 64);
    }
    EXPECT_GT(d.rects().size(), few.size());
    EXPECT_EQ(d.coarse(1000).size(), d.rects().size()) << "few enough already";
    EXPECT_FALSE(d.wasFull());

    // Most of the frame changed: one pass over all of it.
    std::vector<DrawSignature> big = after;
    big.push_back(op({0, 0, 900, 900}));
    d.update(std::move(big), 1000, 1000);
    EXPECT_TRUE(d.wasFull());
    EXPECT_EQ(d.area(), 1000000u);
    // Boxes beyond the target are cut to it.
    std::vector<DrawSignature> out = after;
    out.push_back(op({-50, 990, 20, 1200}));
    d.update(std::vector<DrawSignature>(after), 1000, 1000);
    d.update(std::move(out), 1000, 1000);
    ASSERT_EQ(d.rects().size(), 1u);
    EXPECT_EQ(d.area(), 200u);
}

// The busy scene composed every frame two ways: into one frame kept with its damage, the way a
// window is, and from scratch.
// Where an operation among those both frames end with alike replaces every pixel, it and the
// operations after it decide the pixel alone: changes beneath it are no damage there. An
// operation that covers but is followed by one that changed, or that changed itself, hides
// nothing.
TEST(FrameDamageTest, WhatTheFramesCommonEndReplacesWholeIsNoDamage) {
    const Box bg{0, 0, 400, 400}, moving{40, 40, 120, 120}, moved{80, 80, 160, 160};
    const Box title{20, 20, 200, 100}, inside{30, 30, 190, 90};
    struct Case {
        const char* name;
        bool titleLast;     // the covering title drawn after the moving box (else before it)
        bool changedAfter;  // a small box after the title changes too
        bool titleChanges;  // the title itself differs between the frames
        size_t area;
    };
    const size_t whole = 80 * 80 + 80 * 80 - 40 * 40; // the moving box's two places
    // Of them, under the title's inside: 80 x 50 of the first, 80 x 10 of the second, 40 x 10 of both.
    const Case cases[] = {
        {"under the title", true, false, false, whole - (80 * 50 + 80 * 10 - 40 * 10)},
        {"over the title", false, false, false, whole},
        {"a change after the title", true, true, false, whole + 100},
        {"the title changed", true, false, true, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        auto frame = [&](Box place, int step) {
            std::vector<DrawSignature> ops{op(bg)};
            std::vector<FrameDamage::Cover> covers;
            auto titleOp = [&] {
                ops.push_back(op(title, k.titleChanges ? 10 + step : 10));
                covers.push_back({ops.size(), inside}); // its index once the clear is first
            };
            if (!k.titleLast) titleOp();
            ops.push_back(op(place, 1));
            if (k.titleLast) titleOp();
            ops.push_back(op({300, 300, 310, 310}, k.changedAfter ? 20 + step : 20));
            return std::pair{frameOf(400, 400, ops), covers};
        };
        FrameDamage d;
        for (auto [place, step] : {std::pair{moving, 0}, std::pair{moved, 1}}) {
            auto [ops, covers] = frame(place, step);
            d.update(std::move(ops), 400, 400, covers);
        }
        EXPECT_TRUE(disjoint(d.rects()));
        if (k.titleChanges) {
            EXPECT_TRUE(covers(d.rects(), title));
            EXPECT_TRUE(covers(d.rects(), moving));
            continue;
        }
        EXPECT_EQ(d.area(), k.area);
        if (k.titleLast && !k.changedAfter) {
            for (const Box& r : d.rects())
                EXPECT_TRUE(r.x1 <= inside.x0 || r.x0 >= inside.x1 || r.y1 <= inside.y0 || r.y0 >= inside.y1)
                    << r.x0 << "," << r.y0 << " " << r.x1 << "," << r.y1;
        } else {
            EXPECT_TRUE(covers(d.rects(), moving));
            EXPECT_TRUE(covers(d.rects(), moved));
        }
    }
}

class DamageTest : public RenderTest {
  protected:
    static constexpr int kW = 200, kH = 300;
    void SetUp() override {
        RenderTest::SetUp();
        auto& d = Director::getInstance();
        d.setDesignResolutionSize({kW, kH});
        d.setFrameSize({kW, kH});
        scene = busyScene(keep);
        d.runScene(scene);
        kept = Texture::create(kW, kH);
    }
    void TearDown() override {
        keep.clear();
        scene = nullptr;
        RenderTest::TearDown();
    }
    static void compose(Texture& target, FrameDamage* damage) {
        auto& d = Director::getInstance();
        Renderer r(target);
        r.trackDamage(damage);
        Renderer::Batch batch(r);
        r.clear(Color4B{0, 0, 0, 255});
        d.drawScene(r, d.designToTarget(target.getPixelsWide(), target.getPixelsHigh()));
    }
    // One frame: the kept frame's pixels must equal a full recomposition's.
    void frame(const std::string& what) {
        compose(*kept, &damage);
        auto full = Texture::create(kW, kH);
        compose(*full, nullptr);
        int differ = 0, fx = -1, fy = -1;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x)
                if (kept->pixelAt(x, y) != full->pixelAt(x, y) && differ++ == 0) fx = x, fy = y;
        EXPECT_EQ(differ, 0) << what << ": first at (" << fx << ", " << fy << ")";
    }
    // The kept frame against one composed with every rasterisation made afresh (the full frames
    // above share the cache, so a rasterisation updated in place wrongly would be in both).
    void fresh(const std::string& what) {
        Renderer::clearCache();
        auto full = Texture::create(kW, kH);
        compose(*full, nullptr);
        int differ = 0;
        for (int y = 0; y < kH; ++y)
            for (int x = 0; x < kW; ++x) differ += kept->pixelAt(x, y) != full->pixelAt(x, y);
        EXPECT_EQ(differ, 0) << what;
    }
    Ref<Scene> scene;
    std::vector<Ref<Node>> keep;
    Ref<Texture> kept;
    FrameDamage damage;
};

TEST_F(DamageTest, EveryKindOfChangeRecomposesLocallyToTheFullPicture) {
    auto& d = Director::getInstance();
    auto* ps = static_cast<ParticleSystem*>(keep[0].get());
    ps->stopSystem();
    ps->resetSystem();
    frame("first");
    ASSERT_TRUE(damage.wasFull());
    Sprite* plain = nullptr;
    Sprite* turned = nullptr;
    for (auto& c : scene->getChildren())
        if (auto* s = dynamic_cast<Sprite*>(c.get())) {
            if (!plain && s->getRotation() == 0) plain = s;
            if (!turned && s->getRotation() != 0) turned = s;
        }
    ASSERT_TRUE(plain && turned);
    ScrollView* view = nullptr;
    ColorLayer* bar = nullptr;
    for (auto& c : scene->getChildren()) {
        if (auto* v = dynamic_cast<ScrollView*>(c.get())) view = v;
        if (auto* l = dynamic_cast<ColorLayer*>(c.get()); l && l->getRotation() != 0) bar = l;
    }
    ASSERT_TRUE(view && bar);
    auto rt = RenderTexture::create(30, 20);
    rt->setPosition(150, 60);
    struct Change {
        const char* name;
        std::function<void()> apply;
        bool local; // stays well under the whole frame
    };
    const std::vector<Change> changes = {
        {"moved by a fraction", [&] { plain->setPosition(plain->getPosition() + Vec2(1.5f, -0.25f)); }, true},
        {"moved far", [&] { plain->setPosition(170, 250); }, true},
        {"scaled (a pulse)", [&] { turned->setScale(turned->getScaleX() * 1.07f); }, true},
        {"rotated", [&] { turned->setRotation(turned->getRotation() + 9); }, true},
        {"tinted", [&] { plain->setColor(Color3B{30, 200, 90}); }, true},
        {"faded", [&] { turned->setOpacity(90); }, true},
        {"hidden", [&] { plain->setVisible(false); }, true},
        {"shown", [&] { plain->setVisible(true); }, true},
        {"raised above its siblings", [&] { plain->setLocalZOrder(3); }, true},
        {"texture repainted", [&] {
             plain->getTexture()->data()[0] = kBlue;
             plain->getTexture()->markChanged();
         }, true},
        {"rotated fill recoloured", [&] { bar->setColor(Color3B{10, 250, 250}); }, true},
        {"scrolled", [&] { view->setContentOffset({-13.5f, -7}); }, true},
        {"clip moved", [&] { view->setPosition(view->getPosition() + Vec2(6, -4)); }, true},
        {"render texture added", [&] {
             rt->clear(1, 0, 0, 1);
             scene->addChild(rt, 6);
         }, true},
        {"render texture painted", [&] {
             rt->begin();
             auto dab = Sprite::createWithTexture(solid(6, 6, kGreen));
             dab->setPosition(10, 10);
             rt->visitInto(dab.get());
             rt->end();
         }, true},
        {"particles emitting", [&] {
             ps->resetSystem();
             for (int i = 0; i < 20; ++i) d.step(1.f / 60);
         }, false},
        {"particles running", [&] { d.step(1.f / 60); }, false},
        {"removed", [&] { rt->removeFromParent(); }, true},
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply();
        frame(c.name);
        EXPECT_FALSE(damage.rects().empty()) << "a visible change recomposes something";
        if (c.local) {
            EXPECT_LT(damage.area(), size_t(kW * kH) / 4);
        }
        frame(std::string(c.name) + ", then nothing");
        EXPECT_TRUE(damage.rects().empty()) << "an unchanged frame recomposes nothing";
    }
}

TEST_F(DamageTest, ParticlesCutByTheDamageComeOutAsInAFullFrame) {
    // Only a sprite moving through the particle cloud is damage: the particles' quads are drawn
    // partly, from wherever the rectangle cuts them.
    auto& d = Director::getInstance();
    auto* ps = static_cast<ParticleSystem*>(keep[0].get());
    // Texels of full contrast, so a sample taken a fraction off shows.
    std::vector<uint32_t> checks(64);
    for (int i = 0; i < 64; ++i) checks[size_t(i)] = (i + i / 8) % 2 ? 0xffffffffu : kClear;
    ps->setTexture(textureOf(8, 8, checks));
    for (int i = 0; i < 40; ++i) d.step(1.f / 60);
    ASSERT_GT(ps->getParticleCount(), 10u);
    ps->pause(); // the cloud holds still
    frame("first");
    // A thin upright bar swept across the cloud: every rectangle starts inside many quads.
    auto probe = Sprite::createWithTexture(solid(1, 80, 0x40102030u));
    scene->addChild(probe, 9);
    for (int i = 0; i < 40; ++i) {
        probe->setPosition(50 + 2.5f * i, 150);
        frame("probe step " + std::to_string(i));
        EXPECT_LT(damage.area(), size_t(6 * 80));
    }
}

// Particles running beneath a still picture that is opaque inside its round corners (a title
// over twinkling stars), scaled so it is drawn from a rasterisation: the damage leaves out its
// opaque inside, and every frame is the full picture.
TEST_F(DamageTest, ParticlesBeneathAStillPicturesOpaqueInsideAreNoDamage) {
    auto& d = Director::getInstance();
    const int n = 40;
    std::vector<uint32_t> px(size_t(n) * n);
    for (int y = 0; y < n; ++y)
        for (int x = 0; x < n; ++x) {
            // Round corners of radius 8 and a translucent rim two texels wide.
            const int cx = std::clamp(x, 8, n - 9), cy = std::clamp(y, 8, n - 9);
            const float r = std::hypot(float(x - cx), float(y - cy));
            const uint8_t a = r > 8 ? 0 : (x < 2 || y < 2 || x >= n - 2 || y >= n - 2 || r > 6) ? 120 : 255;
            px[size_t(y) * n + size_t(x)] = argb(a, uint8_t(a * x / n), uint8_t(a / 2), uint8_t(a * y / n));
        }
    auto title = Sprite::createWithTexture(textureOf(n, n, px));
    title->setScale(2.5f);
    title->setPosition(100, 150); // over the middle of the particle cloud
    scene->addChild(title, 9);
    for (int i = 0; i < 30; ++i) d.step(1.f / 60);
    frame("first");
    // The picture covers 100 x 100 pixels from (50, 100) (y down); its opaque inside, with a
    // margin for its rim, the bilinear samples and the bands of rows, as a cross clear of the
    // round corners.
    const Box arms[2] = {{50 + 14, 100 + 24, 150 - 14, 200 - 24}, {50 + 24, 100 + 14, 150 - 24, 200 - 14}};
    auto within = [&](const std::vector<Box>& rects) {
        size_t n = 0;
        for (const Box& r : rects)
            for (const Box& inside : arms) {
                const Box k{std::max(r.x0, inside.x0), std::max(r.y0, inside.y0), std::min(r.x1, inside.x1),
                            std::min(r.y1, inside.y1)};
                if (!k.empty()) n += size_t(k.x1 - k.x0) * size_t(k.y1 - k.y0);
            }
        return n;
    };
    size_t beneath = 0;
    for (int i = 0; i < 12; ++i) {
        d.step(1.f / 60);
        frame("step " + std::to_string(i));
        ASSERT_FALSE(damage.wasFull());
        beneath += within(damage.rects());
    }
    EXPECT_EQ(beneath, 0u);
    // The particles do change there: drawn without the picture, they damage its inside.
    title->setVisible(false);
    frame("hidden");
    d.step(1.f / 60);
    frame("hidden, a step on");
    EXPECT_GT(within(damage.rects()), 1000u);
}

// Particles running over sprites that stand still: once the same leading operations have stood
// still for a while, a backdrop holds them and the recomposed rectangles start from it; a change
// among them drops it (and a later stillness makes another, in the same pixels: a new frame-sized
// texture costs its page faults). Every frame is the full picture.
TEST_F(DamageTest, ABackdropHoldsWhatStandsStillUnderParticlesUntilItChanges) {
    auto& d = Director::getInstance();
    frame("first");
    EXPECT_EQ(damage.backdrop(), nullptr) << "nothing stood still yet";
    for (int i = 0; i < FrameDamage::kBackdropStillFrames + 2; ++i) {
        d.step(1.f / 60);
        frame("particles running " + std::to_string(i));
    }
    ASSERT_NE(damage.backdrop(), nullptr);
    EXPECT_GE(damage.backdropOps(), FrameDamage::kBackdropMinOps);
    EXPECT_EQ(damage.backdrop()->getPixelsWide(), kW);
    const size_t ops = damage.backdropOps();
    // Held, so that a new texture cannot take its address.
    const Ref<Texture> pixels(const_cast<Texture*>(damage.backdrop()));
    Sprite* low = nullptr; // a sprite below the particles
    for (auto& c : scene->getChildren())
        if (auto* s = dynamic_cast<Sprite*>(c.get()); s && !low && s->getLocalZOrder() == 0) low = s;
    ASSERT_NE(low, nullptr);
    low->setPosition(low->getPosition() + Vec2(7, 3));
    d.step(1.f / 60);
    frame("a sprite under the backdrop's top moved");
    EXPECT_TRUE(damage.backdrop() == nullptr || damage.backdropOps() < ops) << "the old backdrop no longer serves";
    for (int i = 0; i < FrameDamage::kBackdropStillFrames + 2; ++i) {
        d.step(1.f / 60);
        frame("particles running again " + std::to_string(i));
    }
    EXPECT_NE(damage.backdrop(), nullptr) << "standing still again";
    EXPECT_EQ(damage.backdrop(), pixels.get()) << "the dropped backdrop's pixels are taken again";
    fresh("against every rasterisation made afresh");
}

TEST_F(DamageTest, APaintedCanvasRecomposesOnlyAroundEachDab) {
    // Shown as it is (blitted) and scaled (a rasterisation updated where the texels changed).
    for (float scale : {1.f, 1.6f}) {
        SCOPED_TRACE(scale);
        auto canvas = RenderTexture::create(80, 60);
        canvas->clear(0.2f, 0.4f, 0.9f, 0.8f);
        canvas->setPosition(100, 150);
        canvas->setScale(scale);
        scene->addChild(canvas, 8);
        auto dab = Sprite::createWithTexture(solid(5, 5, 0xc0ff2020u));
        frame("canvas shown");
        for (int i = 0; i < 12; ++i) {
            canvas->begin();
            dab->setPosition(8.f + 6.f * i, 10.f + 3.5f * i);
            canvas->visitInto(dab.get());
            canvas->end();
            frame("dab " + std::to_string(i));
            ASSERT_FALSE(damage.rects().empty());
            // The first change is compared whole; from then on only a dab's neighbourhood.
            if (i > 0) {
                EXPECT_LT(damage.area(), size_t((5 + 4) * scale + 4) * size_t((5 + 4) * scale + 4));
            }
        }
        // A dab over the canvas's edge reaches its padded border.
        canvas->begin();
        dab->setPosition(0, 30);
        canvas->visitInto(dab.get());
        canvas->end();
        frame("dab over the edge");
        fresh("after the dabs");
        canvas->removeFromParent();
        frame("canvas gone");
    }
}

} // namespace
