/*
 * Builds a self-contained scene that exercises sprites, labels, actions, particles, a render
 * texture, touch and keys, with its pictures computed in code. createTestScene() makes the scene
 * and build() fills it, placing everything by fractions of the visible size and a common unit. The
 * canvas and the button each register a touch listener; strokes go through paint() into the render
 * texture, taps update a counter label. Strokes, taps and keys are logged, so a run can be
 * followed from its output.
 */
#include "engine/backend/TestScene.h"

#include <cmath>

#include "engine/Action.h"
#include "engine/ColorLayer.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"

namespace eng::backend {

namespace {

// Colour channels are scaled by alpha and rounded down: premul(128, 255, 100, 0) stores alpha 128,
// red 128, green 100 * 128 / 255 = 50 and blue 0. No channel exceeds alpha, as premultiplied
// blending expects.
uint32_t premul(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
    return uint32_t(a) << 24 | uint32_t(r * a / 255) << 16 | uint32_t(g * a / 255) << 8 | uint32_t(b * a / 255);
}

// A cupcake-like badge drawn in code, so the scene needs no resource files.
Ref<Texture> badgeTexture(int size) {
    auto t = Texture::create(size, size);
    if (!t) return nullptr;
    uint32_t* px = t->data();
    float c = size / 2.f, r = size / 2.f - 1;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The half pixel measures from the pixel's centre, which keeps the disc symmetric.
            float dx = x + 0.5f - c, dy = y + 0.5f - c, dist = std::sqrt(dx * dx + dy * dy);
            uint32_t v = 0;
            if (dist <= r) {
                // Lines of equal x + y are diagonals, so the stripes slant. At size 160 each band
                // spans 20 steps of x + y, and the rim takes the pixels more than 79 - 13.3 = 65.7
                // from the centre.
                bool stripe = (int(std::floor((x + y) / (size / 8.f))) % 2) == 0;
                v = dist > r - size / 12.f ? premul(255, 120, 60, 40)
                                           : stripe ? premul(255, 250, 150, 190) : premul(255, 255, 230, 240);
            }
            px[y * size + x] = v;
        }
    t->markChanged();
    return t;
}

// A soft round dab: alpha falls evenly from the centre to zero at the radius. At size 20 the pixel
// (9, 9) lies 0.71 from the centre and gets alpha 236; the clamp keeps the corners, which lie
// beyond the radius, at zero.
Ref<Texture> dotTexture(int size, uint8_t r = 40, uint8_t g = 120, uint8_t b = 230) {
    auto t = Texture::create(size, size);
    if (!t) return nullptr;
    float c = size / 2.f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float dx = x + 0.5f - c, dy = y + 0.5f - c;
            float a = std::clamp(1.f - std::sqrt(dx * dx + dy * dy) / c, 0.f, 1.f);
            t->data()[y * size + x] = premul(uint8_t(255 * a), r, g, b);
        }
    t->markChanged();
    return t;
}

// Holds what must outlast build(): the tap count and the state of the current stroke. lastDab_ is
// the canvas point where the next segment starts, and brush_ is one sprite moved and drawn again
// for each dab.
class TestScene : public Scene {
  public:
    static Ref<TestScene> create() { return Ref<TestScene>(new TestScene); }
    void build();

  private:
    void listenForPainting(RenderTexture* canvas, float spacing);
    void paint(RenderTexture* canvas, Vec2 from, Vec2 to, float spacing);
    int taps_ = 0;
    Ref<Sprite> brush_;
    Vec2 lastDab_;
    int dabs_ = 0;
};

// Canvas pixels: the displayed sprite is centred on the node's position.
Vec2 canvasPoint(RenderTexture* canvas, Vec2 world) {
    // The node's origin is the middle of the picture, so half the size is added: on a 240x240
    // canvas, node point (0, 0) becomes pixel (120, 120).
    return canvas->convertToNodeSpace(world) +
           Vec2(float(canvas->getPixelsWide()) / 2, float(canvas->getPixelsHigh()) / 2);
}

// The callbacks keep this and canvas as plain pointers, so both must live as long as the listener.
// began claims the touch only inside the canvas, while moved does not check, so a stroke may run
// over the edge and come back.
void TestScene::listenForPainting(RenderTexture* canvas, float spacing) {
    TouchListener l;
    l.began = [this, canvas, spacing](const Touch& t) {
        Vec2 p = canvasPoint(canvas, t.getLocation());
        if (p.x < 0 || p.y < 0 || p.x > canvas->getPixelsWide() || p.y > canvas->getPixelsHigh()) return false;
        lastDab_ = p;
        // Equal end points have no length, yet paint() still makes one dab, so a mere tap leaves a
        // mark.
        paint(canvas, p, p, spacing);
        return true;
    };
    l.moved = [this, canvas, spacing](const Touch& t) {
        Vec2 p = canvasPoint(canvas, t.getLocation());
        paint(canvas, lastDab_, p, spacing);
        lastDab_ = p;
    };
    l.ended = [this](const Touch&) {
        log("[test scene] stroke painted (%d dabs)", dabs_);
        dabs_ = 0;
    };
    l.cancelled = [this](const Touch&) { dabs_ = 0; };
    Director::getInstance().addTouchListener(canvas, std::move(l));
}

// Dabs evenly spaced from one point to the next, so a quick stroke stays unbroken.
void TestScene::paint(RenderTexture* canvas, Vec2 from, Vec2 to, float spacing) {
    if (!brush_) return;
    Vec2 d = to - from;
    float len = std::sqrt(d.x * d.x + d.y * d.y);
    // Rounding up keeps the gaps at or below the spacing: 20 pixels at spacing 6 give 4 dabs, 5
    // pixels apart. The lower limit of 1 on the spacing avoids a division by zero.
    int n = std::max(1, int(std::ceil(len / std::max(spacing, 1.f))));
    canvas->begin();
    // Starts at 1 because the point from was already dabbed by the previous segment; the last dab
    // lands exactly on to.
    for (int i = 1; i <= n; ++i) {
        brush_->setPosition(from + d * (float(i) / float(n)));
        canvas->visitInto(brush_.get());
        ++dabs_;
    }
    canvas->end();
    Director::getInstance().setNeedsRedraw();
}

// Reads the visible size once and lays everything out from it, so the Director must know its size
// before this runs.
void TestScene::build() {
    using T = TestSceneTags;
    auto& d = Director::getInstance();
    Size vis = d.getVisibleSize();
    // A 960x640 area gives u = 1 and a 480x320 area u = 0.5, so fonts, textures and speeds shrink
    // with the shorter side.
    float u = std::min(vis.width, vis.height) / 640.f; // layout unit

    auto bg = ColorLayer::create(Color4B{255, 244, 214, 255}, vis.width, vis.height);
    addChild(bg, -10, T::kBackground);

    auto title = Label::create("Engine test scene", "DejaVu Sans", 36 * u);
    if (title) {
        title->setColor({110, 50, 30});
        title->setPosition(vis.width / 2, vis.height - 50 * u);
        addChild(title, 1, T::kLabel);
    }

    // A sprite, scaled and turning.
    if (auto sprite = Sprite::createWithTexture(badgeTexture(int(160 * u)))) {
        sprite->setPosition(vis.width * 0.27f, vis.height * 0.62f);
        sprite->setScale(1.14f);
        sprite->runAction(RepeatForever::create(RotateBy::create(4, 360)));
        addChild(sprite, 1, T::kSprite);
    }

    // Particles rising from the lower left.
    ParticleConfig cfg;
    // The total equals the rate times the longest life: 40 * (2.5 + 0.5) = 120.
    cfg.totalParticles = 120;
    cfg.emissionRate = 40;
    cfg.life = 2.5f;
    cfg.lifeVar = 0.5f;
    cfg.angle = 90;
    cfg.angleVar = 25;
    cfg.speed = 110 * u;
    cfg.speedVar = 30 * u;
    cfg.gravity = {0, -20 * u};
    cfg.startSize = 28 * u;
    cfg.startSizeVar = 8 * u;
    cfg.endSize = 6 * u;
    cfg.startColor = {1, 0.45f, 0.6f, 1};
    cfg.endColor = {1, 0.85f, 0.3f, 0.2f};
    cfg.posVar = {30 * u, 0};
    cfg.blend = BlendFunc::ADDITIVE;
    // Additive particles glow over a dark panel (over the cream background they would wash out).
    float pw = 300 * u, ph = vis.height * 0.42f;
    auto night = ColorLayer::create(Color4B{40, 30, 70, 255}, pw, ph);
    night->setPosition(vis.width * 0.27f - pw / 2, vis.height * 0.04f);
    addChild(night, 0, T::kParticlePanel);
    if (auto ps = ParticleSystem::createWithConfig(cfg)) {
        ps->setPosition(vis.width * 0.27f, vis.height * 0.08f);
        addChild(ps, 2, T::kParticles);
    }

    // A render texture painted into: a ring of dabs, then whatever a finger draws on it.
    int cw = int(240 * u), ch = int(240 * u);
    if (auto canvas = RenderTexture::create(cw, ch)) {
        canvas->setPosition(vis.width * 0.73f, vis.height * 0.62f);
        auto dot = Sprite::createWithTexture(dotTexture(int(36 * u)));
        // The canvas is cleared to opaque white and drawn into between this call and end();
        // paint() later opens it again without clearing, so strokes add up.
        canvas->beginWithClear(1, 1, 1, 1);
        for (int i = 0; dot && i < 24; ++i) {
            // Steps of 15 degrees on a circle of 0.35 times the canvas size. With 240 pixels the
            // radius is 84: i = 0 lands at (204, 120), i = 6 at (120, 204).
            float a = float(i) * 2 * float(M_PI) / 24;
            dot->setPosition(cw / 2.f + std::cos(a) * cw * 0.35f, ch / 2.f + std::sin(a) * ch * 0.35f);
            canvas->visitInto(dot.get());
        }
        canvas->end();
        addChild(canvas, 1, T::kCanvas);
        brush_ = Sprite::createWithTexture(dotTexture(int(20 * u), 240, 70, 140));
        listenForPainting(canvas.get(), 6 * u);
    }

    // A button that logs its taps.
    float bw = 260 * u, bh = 80 * u;
    auto button = ColorLayer::create(Color4B{90, 170, 90, 255}, bw, bh);
    // The layer is placed by its lower left corner, so half its size is taken off to centre it.
    button->setPosition(vis.width * 0.73f - bw / 2, vis.height * 0.18f - bh / 2);
    addChild(button, 3, T::kButton);
    if (auto text = Label::create("Tap me", "DejaVu Sans", 30 * u)) {
        text->setColor({255, 255, 255});
        text->setPosition(bw / 2, bh / 2);
        button->addChild(text, 1, T::kButtonLabel);
    }
    auto mark = Label::create("taps: 0", "DejaVu Sans", 24 * u);
    if (mark) {
        mark->setColor({60, 60, 60});
        mark->setPosition(vis.width * 0.73f, vis.height * 0.18f + bh);
        mark->setVisible(false);
        addChild(mark, 3, T::kTapMark);
    }
    Node* btn = button.get();
    Node* markNode = mark.get();
    TouchListener l;
    l.began = [btn](const Touch& t) {
        Vec2 p = btn->convertToNodeSpace(t.getLocation());
        Size s = btn->getContentSize();
        return p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height;
    };
    // The release point is not tested: a touch that began on the button counts wherever it ends.
    l.ended = [this, btn, markNode](const Touch& t) {
        ++taps_;
        log("[test scene] button tapped (%d) at %.0f,%.0f", taps_, t.getLocation().x, t.getLocation().y);
        // A quick second tap may arrive in mid-animation; stopping it and resetting the scale lets
        // each press start from full size.
        btn->stopAllActions();
        btn->setScale(1);
        btn->runAction(Sequence::make(ScaleTo::create(0.08f, 0.92f), ScaleTo::create(0.12f, 1.f)));
        // The cast gives null when the label could not be created, and the tap is then just
        // counted and logged.
        if (auto* m = dynamic_cast<Label*>(markNode)) {
            m->setString("taps: " + std::to_string(taps_));
            m->setVisible(true);
        }
    };
    d.addTouchListener(btn, std::move(l));
    d.addKeyListener(this, [](KeyCode k) { log("[test scene] key %s", k == KeyCode::Back ? "back" : "menu"); });
    log("[test scene] built for %.0fx%.0f", vis.width, vis.height);
}

} // namespace

// create() alone gives an empty scene; build() adds the nodes and listeners and so must run before
// the scene is handed out.
Ref<Scene> createTestScene() {
    auto s = TestScene::create();
    s->build();
    return s;
}

} // namespace eng::backend
