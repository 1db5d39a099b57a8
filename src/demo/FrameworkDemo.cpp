// A scene that shows the layer framework on its own, with art drawn in code: a bench of colour
// buttons and an eraser, a pencil sub-tool that paints onto a scratch layer, a button that
// clears it, and a scroll of pages. Registered as "demo_framework".
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/ColorLayer.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "framework/BenchLayer.h"
#include "framework/ButtonLayer.h"
#include "framework/SceneRegistry.h"
#include "framework/ScratchLayer.h"
#include "framework/ScratchStroke.h"
#include "framework/ScrollLayer.h"
#include "framework/ToolLayer.h"
#include "native/Global.h"

using namespace eng;

namespace {

// Straight colour to a premultiplied pixel.
uint32_t premul(Color4B c) {
    auto m = [&](uint8_t v) { return uint32_t((v * c.a + 127) / 255); };
    return uint32_t(c.a) << 24 | m(c.r) << 16 | m(c.g) << 8 | m(c.b);
}

// A picture drawn pixel by pixel; f gets (x, y) with y up and answers a straight colour.
template <class F> Ref<Sprite> picture(int w, int h, F f) {
    auto t = Texture::create(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) t->data()[size_t(h - 1 - y) * w + x] = premul(f(x, y));
    t->markChanged();
    return Sprite::createWithTexture(t);
}

Color4B mix(Color4B a, Color4B b, float k) {
    auto l = [&](uint8_t u, uint8_t v) { return uint8_t(std::lround(u + (v - u) * std::clamp(k, 0.f, 1.f))); };
    return {l(a.r, b.r), l(a.g, b.g), l(a.b, b.b), l(a.a, b.a)};
}

// A rounded box with a darker rim.
Ref<Sprite> roundedBox(int w, int h, Color4B fill, float radius = 12) {
    return picture(w, h, [=](int x, int y) {
        float dx = std::max({radius - (x + 0.5f), (x + 0.5f) - (w - radius), 0.f});
        float dy = std::max({radius - (y + 0.5f), (y + 0.5f) - (h - radius), 0.f});
        float d = std::sqrt(dx * dx + dy * dy);
        if (d > radius) return Color4B{0, 0, 0, 0};
        if (d > radius - 3 || x < 3 || y < 3 || x >= w - 3 || y >= h - 3)
            return mix(fill, Color4B{0, 0, 0, 255}, 0.35f);
        return fill;
    });
}

// The painted picture: soft vertical bands of one hue, so a stroke shows its texture.
Ref<Sprite> paintPicture(int w, int h, Color4B hue) {
    return picture(w, h, [=](int x, int y) {
        float k = 0.5f + 0.5f * std::sin(x * 0.09f + y * 0.03f);
        return mix(hue, Color4B{255, 255, 255, 255}, 0.35f * k);
    });
}

// A round brush with a soft rim.
Ref<Sprite> brushDot(int d) {
    return picture(d, d, [=](int x, int y) {
        float r = std::hypot(x + 0.5f - d / 2.f, y + 0.5f - d / 2.f) / (d / 2.f);
        uint8_t a = r >= 1 ? 0 : r < 0.7f ? 255 : uint8_t(std::lround(255 * (1 - r) / 0.3f));
        return Color4B{255, 255, 255, a};
    });
}

// A pencil pointing down: body, wooden cone, coloured tip at the bottom middle.
Ref<Sprite> pencil(Color4B lead) {
    constexpr int w = 40, h = 130;
    return picture(w, h, [=](int x, int y) {
        float cx = w / 2.f, fx = std::fabs(x + 0.5f - cx);
        if (y < 34) { // the cone: its half width grows from 0 at the tip
            float half = (y + 0.5f) * (cx - 4) / 34;
            if (fx > half) return Color4B{0, 0, 0, 0};
            return y < 12 ? lead : Color4B{236, 200, 150, 255};
        }
        if (fx > cx - 4) return Color4B{0, 0, 0, 0};
        if (y > h - 14) return Color4B{240, 150, 170, 255}; // the eraser end
        return fx < 4 ? mix(lead, Color4B{255, 255, 255, 255}, 0.4f) : lead;
    });
}

constexpr Color4B kColours[] = {
    {230, 60, 110, 255}, {60, 120, 230, 255}, {250, 170, 30, 255}, {60, 180, 90, 255},
    {150, 80, 210, 255}, {30, 190, 200, 255}, {220, 90, 40, 255},  {120, 120, 120, 255},
};

class FrameworkDemoScene : public Scene {
  public:
    static Ref<Scene> create() {
        Ref<FrameworkDemoScene> s(new FrameworkDemoScene);
        s->build();
        return s;
    }

  private:
    void build() {
        const Vec2 o = G::canvasOrigin;
        const Size cs = G::canvasSize;
        root_ = Layer::create();
        addChild(root_);
        root_->enableTouchDispatching(true);
        root_->enableKeypadHandling(true);
        root_->addChild(ColorLayer::create(Color4B{252, 244, 232, 255}, cs.width, cs.height), -10);
        root_->setPosition(o);

        // The scratch layer: a painting layer, empty until the pencil paints it.
        brush_ = brushDot(28);
        scratch_ = ScratchLayer::create();
        scratch_->scratchOut = false;
        scratch_->scratchSprite = paintPicture(400, 300, kColours[0]);
        scratch_->brushSprite = brush_;
        scratch_->setupScratch();
        scratch_->reset();
        scratch_->setPosition(520 + 200, 180 + 150);
        auto frame = roundedBox(412, 312, Color4B{255, 255, 255, 255}, 10);
        frame->setPosition(720, 330);
        root_->addChild(frame, 0);
        root_->addChild(scratch_, 1, 500);

        // The pencil: picked up from its rest, it paints at its tip and glides back.
        pencil_ = ToolLayer::create(pencil(kColours[0]), {{"toolPointLocal", Vec2(20, 4)}});
        pencil_->setPosition(470, 540);
        root_->addChild(pencil_, 5, 600);
        pencil_->setTouchPriority(31);
        root_->addToTouchResponders(pencil_.get());
        ScratchStroke{.layer = scratch_,
                      .brush = brush_,
                      .clearFirst = true,
                      .endCallback = [](float share) { eng::log("%.2f transparent of scratch layer", share); }}
            .attachTo(pencil_.get());

        // The bench: two pages of colour buttons that change what the pencil paints.
        bench_ = BenchLayer::create(460, 110, 2);
        bench_->setPosition(20 + 230, 20 + 55);
        root_->addChild(bench_, 3, 700);
        bench_->setTouchPriority(30);
        root_->addToTouchResponders(bench_.get());
        auto shelf = roundedBox(470, 120, Color4B{200, 170, 140, 255});
        shelf->setPosition(250, 75);
        root_->addChild(shelf, 2);
        for (int i = 0; i < 7; ++i) {
            int page = i / 4 + 1, place = i % 4 + 1;
            auto b = ToolLayer::create(roundedBox(80, 80, kColours[i], 20), {{"canPickUp", false}});
            b->addTouchBeganAction([this, i](ToolLayer*, float, float) { chooseColour(i); });
            bench_->addTool(b, 100 * page + place, page, 20 + 110.f * (place - 1), 18, 1,
                            roundedBox(80, 80, Color4B{0, 0, 0, 70}, 20), 26 + 110.f * (place - 1), 12);
        }
        // The last place of page 2: an eraser, picked up by dragging it out of the bench.
        eraser_ = ToolLayer::create(roundedBox(80, 60, Color4B{245, 160, 180, 255}, 14));
        ScratchStroke{.layer = scratch_,
                      .brushType = BrushPainter::BrushType::Eraser,
                      .brush = brush_,
                      .opacity = 1.0f,
                      .clearFirst = true,
                      .endCallback = [](float share) { eng::log("[demo_framework] erased: %.2f transparent", share); }}
            .attachTo(eraser_.get());
        bench_->addTool(eraser_, 204, 2, 20 + 330, 28, 1, roundedBox(80, 60, Color4B{0, 0, 0, 70}, 14), 356, 22);
        bench_->onPagingDone = [](ScrollLayer*, int now, int before) {
            eng::log("[demo_framework] bench page %d (from %d)", now, before);
        };

        // The button: clears the scratch layer. Its picture: a white cross on red.
        auto face = roundedBox(140, 60, Color4B{250, 110, 90, 255}, 16);
        Texture* ft = face->getTexture();
        for (int y = 14; y < 46; ++y)
            for (int x = 54; x < 86; ++x)
                if (std::abs((x - 54) - (y - 14)) < 4 || std::abs((x - 54) + (y - 14) - 31) < 4)
                    ft->data()[size_t(y) * 140 + x] = 0xffffffffu;
        ft->markChanged();
        auto clear = ButtonLayer::create(face);
        clear->setPosition(860, 580);
        clear->clickHandler = [this](ButtonLayer*) {
            ++clears_;
            scratch_->reset();
            eng::log("[demo_framework] cleared (%d)", clears_);
        };
        root_->addChild(clear, 4, 800);
        clear->setTouchPriority(20);
        root_->addToTouchResponders(clear.get());

        // The scroll: three pages of panels, each with as many dots as its number.
        pages_ = ScrollLayer::create();
        pages_->setContentSize(Size(400, 280));
        pages_->pages = 3;
        pages_->setupScroll();
        pages_->setPosition(20 + 200, 170 + 140);
        root_->addChild(pages_, 2, 900);
        pages_->setTouchPriority(10);
        root_->addToTouchResponders(pages_.get());
        for (int p = 0; p < 3; ++p) {
            auto panel = roundedBox(380, 260, mix(kColours[p + 3], Color4B{255, 255, 255, 255}, 0.55f), 24);
            panel->setPosition(400.f * p + 200, 140);
            pages_->container->addChild(panel);
            for (int d = 0; d <= p; ++d) {
                auto dot = roundedBox(60, 60, kColours[p + 3], 30);
                dot->setPosition(400.f * p + 200 + (d - p / 2.f) * 90, 140);
                pages_->container->addChild(dot, 1);
            }
        }
        pages_->onPagingDone = [](ScrollLayer*, int now, int before) {
            eng::log("[demo_framework] page %d (from %d)", now, before);
        };
        eng::log("[demo_framework] built: canvas origin %.0f,%.0f size %.0fx%.0f", o.x, o.y, cs.width, cs.height);
    }

    void chooseColour(int i) {
        // As a sidebar choice does: a new picture over what is painted, no reset.
        Ref<Sprite> pic = paintPicture(400, 300, kColours[i]);
        scratch_->scratchSprite = pic;
        scratch_->setupScratch();
        pencil_->setStateSprite(pencil(kColours[i]), "normal");
        eng::log("[demo_framework] colour %d", i + 1);
    }

    Ref<Layer> root_;
    Ref<Sprite> brush_;
    Ref<ScratchLayer> scratch_;
    Ref<ToolLayer> pencil_, eraser_;
    Ref<BenchLayer> bench_;
    Ref<ScrollLayer> pages_;
    int clears_ = 0;
};

SceneRegistration reg("demo_framework", [] { return FrameworkDemoScene::create(); });

} // namespace
