// libFuzzer target for particle files and sprite sheets: any bytes must parse or fail cleanly;
// whatever parses is walked completely, decoded (embedded texture included), run as an emitter
// and drawn, and cut into sprite frames whose sprites are drawn.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Plist.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/render/Renderer.h"

using namespace eng;

namespace {

void walk(const plist::Value& v, int depth) {
    v.toNumber();
    v.toString();
    if (depth > 64) return;
    if (const plist::Dict* d = v.dict())
        for (auto& [k, child] : *d) walk(child, depth + 1);
    if (const plist::Array* a = v.array())
        for (auto& child : *a) walk(child, depth + 1);
}

void run(const plist::Dict& dict) {
    ParticleConfig cfg;
    if (!ParticleSystem::parseConfig(dict, cfg)) return;
    // Bounded so one input stays fast; the parser itself already refuses absurd budgets.
    cfg.totalParticles = std::min(cfg.totalParticles, 300u);
    Ref<Texture> tex;
    std::string data = plist::string(dict, "textureImageData");
    if (!data.empty())
        if (auto raw = plist::decodeBase64(data)) {
            auto png = plist::inflate(*raw, 1u << 20);
            const auto& bytes = png ? *png : *raw;
            tex = Texture::createFromPngData(bytes.data(), bytes.size());
        }
    auto scene = Scene::create();
    Director::getInstance().runScene(scene);
    auto ps = ParticleSystem::createWithConfig(cfg, tex);
    ps->setPosition(32, 32);
    scene->addChild(ps);
    auto target = Texture::create(64, 64);
    for (int i = 0; i < 20; ++i) {
        Director::getInstance().step(1.f / 30);
        if (i % 5 == 4) {
            Renderer r(*target);
            Director::getInstance().drawScene(r, AffineTransform{1, 0, 0, -1, 0, 64});
        }
    }
    ps->stopSystem();
    ps->resetSystem();
}

void cutFrames(const plist::Dict& dict) {
    static Ref<Texture> sheet = [] {
        auto t = Texture::create(32, 32);
        t->fill(Color4B{200, 100, 50, 255});
        return t;
    }();
    auto& cache = SpriteFrameCache::getInstance();
    if (!cache.addSpriteFramesWithDictionary(dict, sheet, "fuzz")) return;
    auto scene = Scene::create();
    Director::getInstance().runScene(scene);
    if (auto it = dict.find("frames"); it != dict.end() && it->second.dict())
        for (auto& [name, v] : *it->second.dict())
            if (auto s = Sprite::createWithSpriteFrameName(name)) {
                s->setPosition(16, 16);
                scene->addChild(s);
            }
    Director::getInstance().step(1.f / 30);
    auto target = Texture::create(32, 32);
    Renderer r(*target);
    Director::getInstance().drawScene(r, AffineTransform{1, 0, 0, -1, 0, 32});
    cache.removeSpriteFrames();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (setLogToStderr(false), Renderer::setBandCount(1), true);
    (void)quiet;
    std::string text(reinterpret_cast<const char*>(data), size);
    std::string why;
    auto doc = plist::parse(text, &why);
    if (!doc) return 0;
    walk(*doc, 0);
    if (const plist::Dict* d = doc->dict()) {
        run(*d);
        cutFrames(*d);
    }
    Director::reset();
    Renderer::clearCache();
    return 0;
}
