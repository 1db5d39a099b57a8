#pragma once
// Shared by the framework tests: a fresh Director with a running scene, the debug log captured,
// pictures made in code, and touch helpers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioEngine.h"
#include "framework/Layer.h"
#include "native/Global.h"

namespace fwtest {

constexpr float kFrame = 1.f / 60;

// A solid picture of one premultiplied ARGB colour; transparent where the predicate says so.
inline eng::Ref<eng::Texture> solidTexture(int w, int h, uint32_t argb) {
    auto t = eng::Texture::create(w, h);
    std::fill(t->data(), t->data() + size_t(w) * h, argb);
    t->markChanged();
    return t;
}
inline eng::Ref<eng::Sprite> solidSprite(int w, int h, uint32_t argb = 0xffff0000u) {
    return eng::Sprite::createWithTexture(solidTexture(w, h, argb));
}

class FrameworkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Director::reset();
        eng::AudioEngine::install(nullptr);
        G::isAndroid = false;
        G::isBackground = false;
        G::isIPAD = false;
        G::isIPHONE5 = false;
        G::isDesktop = true;
        Layer::setGlobalTouchIntercepted(false);
        scene = eng::Scene::create();
        director().runScene(scene);
        logId = eng::addLogObserver([this](const std::string& l) { logLines.push_back(l); });
    }
    void TearDown() override {
        eng::removeLogObserver(logId);
        scene = nullptr;
        eng::Director::reset();
    }
    eng::Director& director() { return eng::Director::getInstance(); }
    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) director().step(dt);
    }
    int countLog(const std::string& line) const { return int(std::count(logLines.begin(), logLines.end(), line)); }
    bool logHas(const std::string& part) const {
        return std::any_of(logLines.begin(), logLines.end(),
                           [&](const std::string& l) { return l.find(part) != std::string::npos; });
    }
    std::vector<std::string> playedEffects() const {
        std::vector<std::string> out;
        if (auto* a = dynamic_cast<eng::NullAudioEngine*>(&eng::AudioEngine::getInstance()))
            for (auto& c : a->calls())
                if (c.op == "playEffect") out.push_back(c.file);
        return out;
    }
    // A layer of a given size whose lower-left sits at (x, y) of its parent.
    static eng::Ref<Layer> box(float x, float y, float w, float h) {
        auto l = Layer::create();
        l->setContentSize(eng::Size(w, h));
        l->setPosition(x, y);
        return l;
    }

    eng::Ref<eng::Scene> scene;
    std::vector<std::string> logLines;
    int logId = 0;
};

} // namespace fwtest
