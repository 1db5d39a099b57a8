#pragma once
// Shared by the rendering tests: solid textures, a target in design space, pixel access.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/ColorLayer.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/ScrollView.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/TextureCache.h"
#include "engine/render/Renderer.h"

namespace rendertest {

inline uint32_t argb(uint8_t a, uint8_t r, uint8_t g, uint8_t b) {
    return uint32_t(a) << 24 | uint32_t(r) << 16 | uint32_t(g) << 8 | b;
}
constexpr uint32_t kRed = 0xffff0000u, kGreen = 0xff00ff00u, kBlue = 0xff0000ffu, kClear = 0;

inline uint8_t chA(uint32_t p) { return uint8_t(p >> 24); }
inline uint8_t chR(uint32_t p) { return uint8_t(p >> 16); }
inline uint8_t chG(uint32_t p) { return uint8_t(p >> 8); }
inline uint8_t chB(uint32_t p) { return uint8_t(p); }

// A texture whose pixels are given row by row (y down), premultiplied ARGB.
inline eng::Ref<eng::Texture> textureOf(int w, int h, const std::vector<uint32_t>& px) {
    auto t = eng::Texture::create(w, h);
    std::copy(px.begin(), px.end(), t->data());
    t->markChanged();
    return t;
}
inline eng::Ref<eng::Texture> solid(int w, int h, uint32_t p) {
    return textureOf(w, h, std::vector<uint32_t>(size_t(w) * h, p));
}

class RenderTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Tests of other fixtures may leave pictures cached; counts here start from none.
        eng::TextureCache::getInstance().removeAllTextures();
        eng::Director::reset();
        eng::Renderer::clearCache();
        logId_ = eng::addLogObserver([this](const std::string& l) { logLines.push_back(l); });
    }
    void TearDown() override {
        eng::removeLogObserver(logId_);
        eng::TextureCache::getInstance().removeAllTextures();
        eng::Renderer::clearCache();
        eng::Director::reset();
    }
    // Draws the node (with children) into a fresh target of the given size, in the target's
    // design space (lower-left origin, y up, one pixel per unit), over a background.
    eng::Ref<eng::Texture> render(eng::Node* node, int w, int h, uint32_t background = kClear) {
        auto target = eng::Texture::create(w, h);
        std::fill(target->data(), target->data() + size_t(w) * h, background);
        renderInto(*target, node);
        return target;
    }
    void renderInto(eng::Texture& target, eng::Node* node) {
        eng::Renderer r(target);
        node->visit(r, designRoot(target));
    }
    // The root draw state of a target's design space (lower-left origin, y up).
    static eng::DrawState designRoot(const eng::Texture& target) {
        eng::DrawState root;
        root.toTarget = eng::AffineTransform{1, 0, 0, -1, 0, float(target.getPixelsHigh())};
        return root;
    }
    // Pixel at design coordinates' cell (x, y), y up.
    static uint32_t at(const eng::Texture& t, int x, int yUp) { return t.pixelAt(x, t.getPixelsHigh() - 1 - yUp); }
    int countLines(const std::string& text) const {
        int n = 0;
        for (auto& l : logLines) n += l.find(text) != std::string::npos;
        return n;
    }
    std::vector<std::string> logLines;

  private:
    int logId_ = 0;
};

// A fresh resource root in the temporary folder (named after the fixture and the process),
// with the file lookup's root and search paths restored afterwards.
class ResourceRootTest : public RenderTest {
  protected:
    explicit ResourceRootTest(std::string name) : name_(std::move(name)) {}
    void SetUp() override {
        RenderTest::SetUp();
        auto& fu = eng::FileUtils::getInstance();
        savedRoot_ = fu.getResourceRoot();
        savedPaths_ = fu.getSearchPaths();
        root = std::filesystem::temp_directory_path() / ("cafe-" + name_ + "-" + std::to_string(::getpid()));
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root);
        fu.setResourceRoot(root.string());
    }
    void TearDown() override {
        auto& fu = eng::FileUtils::getInstance();
        fu.setResourceRoot(savedRoot_);
        fu.setSearchPaths(savedPaths_);
        std::filesystem::remove_all(root);
        RenderTest::TearDown();
    }
    // Writes a file under the root (folders must exist).
    void write(const std::string& rel, const std::string& text) {
        std::ofstream(root / rel, std::ios::binary) << text;
    }
    std::filesystem::path root;

  private:
    std::string name_, savedRoot_;
    std::vector<std::string> savedPaths_;
};

// A 200 x 300 scene of everything the compositor draws: a fill, scaled, rotated, tinted and
// faded sprites, a rotated bar, a clipping scroll view, additive particles (kept in keep[0]) and
// a translucent veil over it all.
inline eng::Ref<eng::Scene> busyScene(std::vector<eng::Ref<eng::Node>>& keep) {
    auto scene = eng::Scene::create();
    auto bg = eng::ColorLayer::create(eng::Color4B{20, 40, 60, 255}, 200, 300);
    scene->addChild(bg);
    for (int i = 0; i < 12; ++i) {
        auto s =
            eng::Sprite::createWithTexture(textureOf(3, 2, {kRed, kGreen, kBlue, 0x80808080u, kClear, 0xff102030u}));
        s->setScale(6 + i);
        s->setRotation(i % 3 == 0 ? 0.f : 17.f * i);
        s->setPosition(15 + 14 * i, 20 + 22 * i);
        if (i % 4 == 1) s->setColor(eng::Color3B{200, 90, 30});
        if (i % 5 == 2) s->setOpacity(140);
        scene->addChild(s, i % 3);
    }
    auto bar = eng::ColorLayer::create(eng::Color4B{250, 250, 0, 200}, 150, 12);
    bar->setPosition(30, 140);
    bar->setRotation(-25);
    scene->addChild(bar, 4);
    auto view = eng::ScrollView::create({120, 90});
    view->setPosition(40, 180);
    auto inside = eng::Sprite::createWithTexture(solid(10, 10, kGreen));
    inside->setScale(20);
    view->getContainer()->addChild(inside);
    scene->addChild(view, 5);
    eng::ParticleConfig cfg;
    cfg.totalParticles = 60;
    cfg.emissionRate = 60;
    cfg.life = 2;
    cfg.speed = 60;
    cfg.angleVar = 180;
    cfg.startSize = 18;
    cfg.startSpinVar = 90;
    cfg.startColor = {1, 0.5f, 0.2f, 0.8f};
    cfg.endColor = {0.2f, 0.5f, 1, 0.4f};
    cfg.blend = eng::BlendFunc::ADDITIVE;
    auto ps = eng::ParticleSystem::createWithConfig(cfg);
    ps->setPosition(100, 150);
    scene->addChild(ps, 6);
    keep.push_back(ps);
    // A straight fill over everything, after sprites were composed (a dialog's backdrop).
    auto veil = eng::ColorLayer::create(eng::Color4B{0, 0, 0, 100}, 180, 260);
    veil->setPosition(10, 20);
    scene->addChild(veil, 7);
    return scene;
}

} // namespace rendertest
