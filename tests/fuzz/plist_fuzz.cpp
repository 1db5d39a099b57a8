// libFuzzer target for particle files and sprite sheets, through the entry points the game uses:
// the bytes become a description file in a resource folder, read by ParticleSystem::create and
// SpriteFrameCache::addSpriteFramesWithFile (lookup, size limit, texture names kept inside the
// resources, embedded textures); whatever loads is run as an emitter and drawn, and cut into
// sprites that are drawn.
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzResources.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/Plist.h"
#include "engine/Sprite.h"
#include "engine/SpriteFrameCache.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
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

void drawFrames(const Ref<Scene>& scene, int frames, int size) {
    auto target = Texture::create(size, size);
    for (int i = 0; i < frames; ++i) {
        Director::getInstance().step(1.f / 30);
        if (i % 5 == frames % 5) {
            Renderer r(*target);
            Director::getInstance().drawScene(r, AffineTransform{1, 0, 0, -1, 0, float(size)});
        }
    }
    (void)scene;
}

void runEmitter(const FuzzResources& res, const std::string& file) {
    auto ps = ParticleSystem::create(file);
    if (!ps) return;
    res.checkInside(ps->getTexture());
    // Bounded so one input stays fast; the reader itself refuses absurd budgets.
    if (ps->getTotalParticles() > 300) ps->setTotalParticles(300);
    auto scene = Scene::create();
    Director::getInstance().runScene(scene);
    ps->setPosition(32, 32);
    scene->addChild(ps);
    drawFrames(scene, 20, 64);
    ps->stopSystem();
    ps->resetSystem();
}

void cutFrames(const FuzzResources& res, const std::string& file, const plist::Dict* dict) {
    auto& cache = SpriteFrameCache::getInstance();
    if (!cache.addSpriteFramesWithFile(file) || !dict) return;
    auto scene = Scene::create();
    Director::getInstance().runScene(scene);
    if (auto it = dict->find("frames"); it != dict->end() && it->second.dict())
        for (auto& [name, v] : *it->second.dict())
            if (auto s = Sprite::createWithSpriteFrameName(name)) {
                res.checkInside(s->getTexture());
                s->setPosition(16, 16);
                scene->addChild(s);
            }
    drawFrames(scene, 1, 32);
    cache.removeSpriteFrames();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (setLogToStderr(false), Renderer::setBandCount(1), true);
    static FuzzResources res;
    (void)quiet;
    std::string file = res.write("fuzz.plist", data, size);
    std::string text(reinterpret_cast<const char*>(data), size);
    auto doc = plist::parse(text);
    const plist::Dict* dict = doc ? doc->dict() : nullptr;
    if (doc) walk(*doc, 0);
    if (dict) ParticleSystem::textureFromEmbeddedData(plist::string(*dict, "textureImageData"));
    runEmitter(res, file);
    cutFrames(res, file, dict);
    Director::reset();
    TextureCache::getInstance().removeAllTextures();
    Renderer::clearCache();
    return 0;
}
