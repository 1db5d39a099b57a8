// Frame time of a reference scene: a full-screen background, 40 sprites of 120-320 x 150-420
// design units at scale 1.14 (every fourth rotated) and a running particle system, composed at
// 768 x 1024 and 1536 x 2048 pixels the way the application composes a frame.
//
// In the same run the scene is also drawn the naive way (cairo, bilinear, every sprite
// transformed from scratch every frame) and one frame is copied with memcpy; the counters give
// the compositor's median against both. An idle frame (nothing changed) is measured against a
// full one.
//
// Damage: frames in which only a little changes (a dragged tool, a pulsing button, sparkles, a
// painting drag) composed the way a window composes them, recomposing only where they differ
// from the frame before, side by side with the full recomposition of the same frames.
#include <benchmark/benchmark.h>

#include "bench_support.h"
#include <cairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <random>
#include <vector>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Action.h"
#include "engine/ParticleSystem.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/render/Renderer.h"

using namespace eng;
using namespace benchsupport;

namespace {

constexpr float kDt = 1.f / 60;
constexpr Size kDesign{768, 1024};
constexpr int kSamples = 41; // odd: the median is one sample

// Opaque art with a soft diagonal gradient and some texture noise.
Ref<Texture> background(int w, int h) {
    auto t = Texture::create(w, h);
    std::mt19937 rng(7);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint32_t n = rng() & 15;
            uint32_t r = 180 + (x * 60 / w) + n, g = 140 + (y * 80 / h), b = 200 - (y * 60 / h) + n;
            t->data()[size_t(y) * w + x] = 0xff000000u | std::min(r, 255u) << 16 | std::min(g, 255u) << 8 |
                                           std::min(b, 255u);
        }
    t->markChanged();
    return t;
}

// A cut-out like the game's items: an opaque ellipse with an anti-aliased edge on transparency.
Ref<Texture> item(int w, int h, uint32_t seed) {
    auto t = Texture::create(w, h);
    std::mt19937 rng(seed);
    uint32_t base = rng();
    float cx = w / 2.f, cy = h / 2.f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float dx = (x + 0.5f - cx) / cx, dy = (y + 0.5f - cy) / cy;
            float d = std::sqrt(dx * dx + dy * dy);
            float a = std::clamp((1 - d) * std::min(cx, cy), 0.f, 1.f);
            uint32_t A = uint32_t(a * 255 + 0.5f);
            auto ch = [&](int shift) { return ((base >> shift) & 0xff) * A / 255; };
            t->data()[size_t(y) * w + x] = A << 24 | ch(16) << 16 | ch(8) << 8 | ch(0);
        }
    t->markChanged();
    return t;
}

struct RefScene {
    Ref<Scene> scene;
    std::vector<Ref<Sprite>> sprites; // background first
    Ref<ParticleSystem> particles;

    explicit RefScene(Size frame, bool withParticles) {
        setLogToStderr(false);
        Director::reset();
        auto& d = Director::getInstance();
        d.setDesignResolutionSize(kDesign);
        d.setFrameSize(frame);
        scene = Scene::create();
        d.runScene(scene);
        Size vis = d.getVisibleSize();
        auto bg = Sprite::createWithTexture(background(int(vis.width), int(vis.height)));
        bg->setPosition(vis.width / 2, vis.height / 2);
        scene->addChild(bg);
        sprites.push_back(bg);
        std::mt19937 rng(2026);
        for (int i = 0; i < 40; ++i) {
            int w = 120 + int(rng() % 201), h = 150 + int(rng() % 271);
            auto s = Sprite::createWithTexture(item(w, h, rng()));
            s->setScale(1.14f);
            if (i % 4 == 3) s->setRotation(float(10 + rng() % 70));
            s->setPosition(float(60 + rng() % 650), float(80 + rng() % 870));
            scene->addChild(s, 1 + i % 3);
            sprites.push_back(s);
        }
        if (withParticles) {
            ParticleConfig cfg;
            cfg.totalParticles = 200;
            cfg.emissionRate = 60;
            cfg.life = 3;
            cfg.lifeVar = 0.5f;
            cfg.angle = 90;
            cfg.angleVar = 40;
            cfg.speed = 180;
            cfg.speedVar = 60;
            cfg.gravity = {0, -60};
            cfg.startSize = 40;
            cfg.startSizeVar = 20;
            cfg.endSize = 10;
            cfg.startSpinVar = 180;
            cfg.endSpinVar = 180;
            cfg.posVar = {300, 20};
            cfg.startColor = {1, 0.8f, 0.4f, 1};
            cfg.endColor = {1, 0.3f, 0.6f, 0};
            cfg.blend = BlendFunc::ADDITIVE;
            particles = ParticleSystem::createWithConfig(cfg);
            particles->setPosition(vis.width / 2, 100);
            scene->addChild(particles, 10);
            for (int i = 0; i < 240; ++i) d.step(kDt); // let the emitter fill up
        } else {
            d.step(kDt);
        }
    }
    ~RefScene() {
        Renderer::clearCache();
        Director::reset();
    }
};

// The naive way: every quad transformed and filtered by cairo, every frame, nothing cached.
struct NaiveCairo {
    cairo_surface_t* target = nullptr;
    std::vector<cairo_surface_t*> images;
    std::vector<Texture*> textures;

    explicit NaiveCairo(Texture& frame) {
        target = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(frame.data()),
                                                     CAIRO_FORMAT_ARGB32, frame.getPixelsWide(),
                                                     frame.getPixelsHigh(), frame.stride());
    }
    ~NaiveCairo() {
        for (auto* s : images) cairo_surface_destroy(s);
        cairo_surface_destroy(target);
    }
    // Wraps the texture's pixels (same premultiplied ARGB32 layout); no copy.
    cairo_surface_t* imageOf(Texture* t) {
        for (size_t i = 0; i < textures.size(); ++i)
            if (textures[i] == t) return images[i];
        auto* s = cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(t->data()),
                                                      CAIRO_FORMAT_ARGB32, t->getPixelsWide(), t->getPixelsHigh(),
                                                      t->stride());
        textures.push_back(t);
        images.push_back(s);
        return s;
    }
    // m maps node units (y up) to target pixels; the quad is size units with the texture over it.
    void quad(cairo_t* cr, Texture* tex, const AffineTransform& m, Size size, double alpha,
              cairo_operator_t op) {
        float kx = size.width / float(tex->getPixelsWide()), ky = size.height / float(tex->getPixelsHigh());
        AffineTransform full = m * AffineTransform{kx, 0, 0, -ky, 0, size.height};
        cairo_matrix_t cm;
        cairo_matrix_init(&cm, full.a, full.b, full.c, full.d, full.tx, full.ty);
        cairo_save(cr);
        cairo_transform(cr, &cm);
        cairo_set_operator(cr, op);
        cairo_set_source_surface(cr, imageOf(tex), 0, 0);
        cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BILINEAR);
        cairo_rectangle(cr, 0, 0, tex->getPixelsWide(), tex->getPixelsHigh());
        cairo_clip(cr);
        if (alpha >= 1) cairo_paint(cr);
        else cairo_paint_with_alpha(cr, alpha);
        cairo_restore(cr);
    }
    void particles(cairo_t* cr, ParticleSystem* ps, const AffineTransform& root) {
        AffineTransform node = root * ps->getNodeToWorldTransform();
        Texture* tex = ps->getTexture();
        cairo_pattern_t* mask = cairo_pattern_create_for_surface(imageOf(tex));
        cairo_pattern_set_filter(mask, CAIRO_FILTER_BILINEAR);
        for (auto& p : ps->getParticles()) {
            if (p.size <= 0 || p.color.a <= 0) continue;
            Vec2 at = ps->particleDrawPosition(p);
            float rad = -p.rotation * float(M_PI) / 180, cs = std::cos(rad), sn = std::sin(rad);
            Size q(p.size, p.size);
            AffineTransform m{cs, sn, -sn, cs, 0, 0};
            m.tx = at.x - (m.a * q.width + m.c * q.height) / 2;
            m.ty = at.y - (m.b * q.width + m.d * q.height) / 2;
            float kx = q.width / float(tex->getPixelsWide()), ky = q.height / float(tex->getPixelsHigh());
            AffineTransform full = node * m * AffineTransform{kx, 0, 0, -ky, 0, q.height};
            cairo_matrix_t cm;
            cairo_matrix_init(&cm, full.a, full.b, full.c, full.d, full.tx, full.ty);
            cairo_save(cr);
            cairo_transform(cr, &cm);
            cairo_set_operator(cr, CAIRO_OPERATOR_ADD);
            // The particle's colour through the texture: the tint the compositor applies.
            auto c01 = [](float v) { return std::clamp(double(v), 0.0, 1.0); };
            cairo_set_source_rgba(cr, c01(p.color.r), c01(p.color.g), c01(p.color.b), c01(p.color.a));
            cairo_rectangle(cr, 0, 0, tex->getPixelsWide(), tex->getPixelsHigh());
            cairo_clip(cr);
            cairo_mask(cr, mask);
            cairo_restore(cr);
        }
        cairo_pattern_destroy(mask);
    }
    // Walks the scene's children in drawing order (z, then insertion), as the compositor does.
    void draw(const RefScene& s, int w, int h) {
        auto& d = Director::getInstance();
        AffineTransform root = d.designToTarget(w, h);
        cairo_t* cr = cairo_create(target);
        cairo_set_source_rgb(cr, 0, 0, 0);
        cairo_paint(cr);
        for (auto& child : s.scene->getChildren()) {
            if (auto* ps = dynamic_cast<ParticleSystem*>(child.get())) particles(cr, ps, root);
            else if (auto* sp = dynamic_cast<Sprite*>(child.get()))
                quad(cr, sp->getTexture(), root * sp->getNodeToWorldTransform(), sp->getContentSize(), 1,
                     CAIRO_OPERATOR_OVER);
        }
        cairo_destroy(cr);
        cairo_surface_flush(target);
    }
};

Size frameOf(const benchmark::State& state) { return {float(state.range(0)), float(state.range(1))}; }

// Median of the composed frame, with the naive cairo path and one memcpy measured alongside.
void BM_Frame(benchmark::State& state) {
    Size fs = frameOf(state);
    Renderer::setBandCount(unsigned(state.range(2)));
    RefScene s(fs, true);
    int w = int(fs.width), h = int(fs.height);
    auto frame = Texture::create(w, h);
    auto& d = Director::getInstance();
    compose(*frame); // builds the cached rasterisations once, as the first frame of a scene does
    std::vector<double> times;
    for (auto _ : state) {
        d.step(kDt);
        auto t0 = Clock::now();
        compose(*frame);
        auto t1 = Clock::now();
        benchmark::DoNotOptimize(frame->data());
        state.SetIterationTime(seconds(t0, t1));
        times.push_back(seconds(t0, t1));
    }
    std::vector<double> naive, copy;
    {
        NaiveCairo nc(*frame);
        for (int i = 0; i < kSamples / 2 + 1; ++i) {
            d.step(kDt);
            auto t0 = Clock::now();
            nc.draw(s, w, h);
            naive.push_back(seconds(t0, Clock::now()));
        }
    }
    std::vector<uint32_t> dst(size_t(w) * h);
    for (int i = 0; i < kSamples; ++i) {
        auto t0 = Clock::now();
        std::memcpy(dst.data(), frame->data(), frame->bytes());
        benchmark::ClobberMemory();
        copy.push_back(seconds(t0, Clock::now()));
    }
    double f = median(times), n = median(naive), c = median(copy);
    state.counters["frame_ms"] = f * 1e3;
    state.counters["naive_cairo_ms"] = n * 1e3;
    state.counters["memcpy_ms"] = c * 1e3;
    state.counters["x_naive_cairo"] = n > 0 ? f / n : 0;
    state.counters["x_memcpy"] = c > 0 ? f / c : 0;
    state.counters["particles"] = double(s.particles->getParticleCount());
}
// Third argument: bands composed in parallel (1 = one thread).
BENCHMARK(BM_Frame)->ArgsProduct({{768}, {1024}, {1, 4}})->ArgsProduct({{1536}, {2048}, {1, 4}})->UseManualTime()->Unit(benchmark::kMillisecond)
    ->Iterations(kSamples);

// A frame where nothing changed: the application steps time, finds nothing to redraw and keeps
// the last picture. Compared with a full compose of the same scene.
void BM_IdleFrameVsFullRecompose(benchmark::State& state) {
    Size fs = frameOf(state);
    RefScene s(fs, false);
    auto frame = Texture::create(int(fs.width), int(fs.height));
    auto& d = Director::getInstance();
    compose(*frame);
    std::vector<double> full;
    for (int i = 0; i < kSamples; ++i) {
        d.setNeedsRedraw();
        auto t0 = Clock::now();
        d.step(kDt);
        if (d.needsRedraw()) compose(*frame);
        full.push_back(seconds(t0, Clock::now()));
    }
    std::vector<double> idle;
    unsigned long recomposed = 0;
    for (auto _ : state) {
        auto t0 = Clock::now();
        d.step(kDt);
        if (d.needsRedraw()) {
            compose(*frame);
            ++recomposed;
        }
        auto t1 = Clock::now();
        state.SetIterationTime(seconds(t0, t1));
        idle.push_back(seconds(t0, t1));
    }
    double i = median(idle), f = median(full);
    state.counters["idle_us"] = i * 1e6;
    state.counters["full_recompose_ms"] = f * 1e3;
    state.counters["x_full"] = f > 0 ? i / f : 0;
    state.counters["recomposed"] = double(recomposed);
}
BENCHMARK(BM_IdleFrameVsFullRecompose)->Args({768, 1024})->Args({1536, 2048})->UseManualTime()->Unit(benchmark::kMicrosecond)
    ->Iterations(1000);

// What changes between the frames of a damage case.
enum Change { kDrag, kPulse, kSparkles, kPaint };

// Frame by frame: the change, then the frame composed with its damage into the kept frame, and
// the same frame composed whole into another; medians of both.
void BM_DamageFrameVsFullRecompose(benchmark::State& state) {
    Size fs = frameOf(state);
    auto change = Change(state.range(2));
    Renderer::setBandCount(unsigned(state.range(3)));
    RefScene s(fs, false);
    auto& d = Director::getInstance();
    Size vis = d.getVisibleSize();
    const int w = int(fs.width), h = int(fs.height);
    Ref<Sprite> tool, button;
    Ref<ParticleSystem> sparkles;
    Ref<RenderTexture> canvas;
    Ref<Sprite> dab;
    Vec2 at{200, 300};
    switch (change) {
    case kDrag:
    case kPaint:
        tool = Sprite::createWithTexture(item(150, 150, 99));
        tool->setPosition(at);
        s.scene->addChild(tool, 20);
        if (change == kPaint) {
            // A canvas as large as a face, shown at the design scale, painted with round dabs.
            canvas = RenderTexture::create(600, 600);
            canvas->setPosition(vis.width / 2, vis.height / 2);
            s.scene->addChild(canvas, 15);
            dab = Sprite::createWithTexture(item(40, 40, 5));
        }
        break;
    case kPulse: {
        button = Sprite::createWithTexture(item(230, 230, 17));
        button->setPosition(563, 315);
        button->setScale(0.8f);
        s.scene->addChild(button, 20);
        button->runAction(RepeatForever::create(Sequence::make(ScaleTo::create(0.7f, 0.7f), DelayTime::create(0.01f),
                                                               ScaleTo::create(0.8f, 0.8f), DelayTime::create(0.01f))));
        break;
    }
    case kSparkles: {
        // Stars twinkling over the whole picture, a few at a time.
        ParticleConfig cfg;
        cfg.totalParticles = 30;
        cfg.emissionRate = 10;
        cfg.life = 2;
        cfg.lifeVar = 1;
        cfg.speed = 10;
        cfg.angleVar = 180;
        cfg.startSize = 30;
        cfg.startSizeVar = 15;
        cfg.endSize = 5;
        cfg.startSpinVar = 180;
        cfg.posVar = {vis.width / 2, vis.height / 2};
        cfg.startColor = {1, 1, 1, 1};
        cfg.endColor = {1, 1, 1, 0};
        cfg.blend = BlendFunc::ADDITIVE;
        sparkles = ParticleSystem::createWithConfig(cfg);
        sparkles->setPosition(vis.width / 2, vis.height / 2);
        s.scene->addChild(sparkles, 20);
        for (int i = 0; i < 180; ++i) d.step(kDt);
        break;
    }
    }
    auto kept = Texture::create(w, h), whole = Texture::create(w, h);
    FrameDamage damage;
    auto composeInto = [&](Texture& target, FrameDamage* dmg) {
        Renderer r(target);
        r.placeOnWholePixels(true);
        r.trackDamage(dmg);
        Renderer::Batch batch(r);
        r.clear(Color4B{0, 0, 0, 255});
        d.drawScene(r, d.designToTarget(w, h));
    };
    int frameNo = 0;
    auto next = [&] {
        ++frameNo;
        if (tool) {
            // Back and forth over the picture, a few units per frame like a finger; a finger in a
            // window is at whole pixels, and the frame is composed at the window's size.
            float t = float(frameNo % 120) / 120.f;
            float k = t < 0.5f ? t * 2 : 2 - t * 2;
            const float px = d.getVisibleSize().width / fs.width;
            at = Vec2(std::round((150 + 450 * k) / px) * px, std::round((250 + 500 * k) / px) * px);
            tool->setPosition(at);
        }
        if (canvas) {
            canvas->begin();
            dab->setPosition(at - canvas->getPosition() + Vec2(300, 300));
            canvas->visitInto(dab.get());
            canvas->end();
        }
        d.step(kDt);
    };
    composeInto(*kept, &damage);
    composeInto(*whole, nullptr);
    std::vector<double> partial, full;
    double share = 0;
    uint64_t builds0 = Renderer::cacheBuildCount();
    for (auto _ : state) {
        next();
        auto t0 = Clock::now();
        composeInto(*kept, &damage);
        auto t1 = Clock::now();
        composeInto(*whole, nullptr);
        auto t2 = Clock::now();
        state.SetIterationTime(seconds(t0, t1));
        partial.push_back(seconds(t0, t1));
        full.push_back(seconds(t1, t2));
        share += double(damage.area()) / (double(w) * h);
    }
    if (std::memcmp(kept->data(), whole->data(), kept->bytes()) != 0) state.SkipWithError("frames differ");
    double p = median(partial), f = median(full);
    state.counters["damage_ms"] = p * 1e3;
    state.counters["full_recompose_ms"] = f * 1e3;
    state.counters["x_full"] = f > 0 ? p / f : 0;
    state.counters["damaged_share"] = share / double(partial.size());
    state.counters["rasterisations"] = double(Renderer::cacheBuildCount() - builds0) / double(partial.size());
    Renderer::setBandCount(0);
}
// Third argument: 0 a dragged 150 x 150 tool, 1 a pulsing button, 2 sparkles, 3 a painting drag;
// fourth: threads.
BENCHMARK(BM_DamageFrameVsFullRecompose)->ArgsProduct({{1536}, {2048}, {kDrag, kPulse, kSparkles, kPaint}, {1, 4}})->UseManualTime()
    ->Unit(benchmark::kMillisecond)->Iterations(121);

} // namespace

BENCHMARK_MAIN();
