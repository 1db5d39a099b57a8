// Cost of one brush dab, a 100-point stroke and a transparent-share query on a blusher-sized
// (341 x 320) scratch target with a 30 x 30 round brush.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>

#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "native/BrushPainter.h"

using namespace eng;

namespace {

Ref<Sprite> solid(int w, int h, uint32_t argb) {
    auto t = Texture::create(w, h);
    std::fill(t->data(), t->data() + size_t(w) * h, argb);
    t->markChanged();
    return Sprite::createWithTexture(t);
}

Ref<Sprite> roundBrush(int d) {
    auto t = Texture::create(d, d);
    for (int y = 0; y < d; ++y)
        for (int x = 0; x < d; ++x) {
            float r = std::hypot(x + 0.5f - d / 2.f, y + 0.5f - d / 2.f);
            t->data()[size_t(y) * d + x] = r <= d / 2.f ? 0xffffffffu : 0;
        }
    t->markChanged();
    return Sprite::createWithTexture(t);
}

// The target is not in a scene: world (0, 0) is its centre, where its picture is shown.
struct Setup {
    Ref<Sprite> image = solid(341, 320, 0xffcc3366u);
    Ref<RenderTexture> target = RenderTexture::create(341, 320);
    Ref<BrushPainter> painter = BrushPainter::create(roundBrush(30));
    explicit Setup(BrushPainter::BrushType type = BrushPainter::BrushType::Brush, bool keepCanvas = false,
                   uint8_t opacity = 255) {
        painter->getBrush()->setOpacity(opacity);
        painter->setBrushType(type, keepCanvas);
        if (keepCanvas) painter->saveCanvas(target.get());
    }
    // A 100-point stroke of a finger moving 3.6 points per event, corner to corner.
    void stroke() {
        painter->breakLine();
        for (int i = 0; i < 100; ++i) painter->paint(image.get(), target.get(), Vec2(-150 + i * 3.0f, -100 + i * 2.0f));
    }
};

// One dab at the middle of the target, as a brush, a brush over a kept canvas, or an eraser.
void BM_Dab(benchmark::State& state, BrushPainter::BrushType type, bool keepCanvas, uint8_t opacity) {
    Setup s(type, keepCanvas, opacity);
    for (auto _ : state) {
        s.painter->breakLine();
        s.painter->paint(s.image.get(), s.target.get(), Vec2(0, 0));
    }
}
BENCHMARK_CAPTURE(BM_Dab, brush, BrushPainter::BrushType::Brush, false, 255);
BENCHMARK_CAPTURE(BM_Dab, keep_canvas, BrushPainter::BrushType::Brush, true, 230);
BENCHMARK_CAPTURE(BM_Dab, eraser, BrushPainter::BrushType::Eraser, false, 230);

void BM_Stroke100(benchmark::State& state) {
    Setup s;
    for (auto _ : state) s.stroke();
}
BENCHMARK(BM_Stroke100);

void BM_TransparentShare(benchmark::State& state) {
    Setup s;
    s.stroke();
    for (auto _ : state) benchmark::DoNotOptimize(s.target->getPercentageTransparent(0.1f));
}
BENCHMARK(BM_TransparentShare);

} // namespace

BENCHMARK_MAIN();
