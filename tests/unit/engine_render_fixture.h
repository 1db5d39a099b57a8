#pragma once
// Shared by the rendering tests: solid textures, a target in design space, pixel access.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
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

} // namespace rendertest
