// Cost of one brush dab, a 100-point stroke and a transparent-share query on a blusher-sized
// (341 x 320) scratch target with a 30 x 30 brush.
#include <benchmark/benchmark.h>

#include "engine/Director.h"
#include "engine/RenderTexture.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "native/BrushPainter.h"

using namespace eng;

namespace {

Ref<Sprite> solid(int w, int h, uint32_t argb) {
    auto t = Texture::create(w, h);
    std::fill(t->data(), t->data() + size_t(w) * h, argb);
    return Sprite::createWithTexture(t);
}

struct Setup {
    Ref<Sprite> image = solid(341, 320, 0xffcc3366u);
    Ref<RenderTexture> target = RenderTexture::create(341, 320);
    Ref<BrushPainter> painter = BrushPainter::create(solid(30, 30, 0xffffffffu));
    Setup() {
        target->setAnchorPoint({0, 0});
        painter->getBrush()->setOpacity(255);
        painter->setBrushType(BrushPainter::BrushType::Brush, false);
    }
};

void BM_Dab(benchmark::State& state) {
    Setup s;
    for (auto _ : state) {
        s.painter->breakLine();
        s.painter->paint(s.image.get(), s.target.get(), Vec2(170, 160));
    }
}
BENCHMARK(BM_Dab);

void BM_Stroke100(benchmark::State& state) {
    Setup s;
    for (auto _ : state) {
        s.painter->breakLine();
        for (int i = 0; i < 100; ++i)
            s.painter->paint(s.image.get(), s.target.get(), Vec2(20 + i * 3.0f, 60 + i * 2.0f));
    }
}
BENCHMARK(BM_Stroke100);

void BM_TransparentShare(benchmark::State& state) {
    Setup s;
    for (int i = 0; i < 100; ++i) s.painter->paint(s.image.get(), s.target.get(), Vec2(20 + i * 3.0f, 60 + i * 2.0f));
    for (auto _ : state) benchmark::DoNotOptimize(s.target->getPercentageTransparent(0.1f));
}
BENCHMARK(BM_TransparentShare);

} // namespace

BENCHMARK_MAIN();
