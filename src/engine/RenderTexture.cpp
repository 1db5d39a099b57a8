#include "engine/RenderTexture.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <optional>

#include "engine/BackgroundWork.h"
#include "engine/FileUtils.h"
#include "engine/ImageIO.h"
#include "engine/Log.h"
#include "engine/render/Renderer.h"

namespace eng {

RenderTexture::RenderTexture() = default;

RenderTexture::~RenderTexture() = default;

Ref<RenderTexture> RenderTexture::create(int w, int h, PixelFormat fmt, bool) {
    auto tex = Texture::create(w, h);
    if (!tex) {
        log("[engine] render texture of size %d x %d refused", w, h);
        return nullptr;
    }
    Ref<RenderTexture> rt(new RenderTexture);
    rt->texture_ = tex;
    rt->format_ = fmt;
    rt->sprite_ = Sprite::createWithTexture(tex);
    // Forces alpha to 255 from the start, so the target is opaque even before its first pass.
    if (fmt == PixelFormat::RGB565) rt->quantise565();
    return rt;
}

int RenderTexture::getPixelsWide() const { return texture_->getPixelsWide(); }
int RenderTexture::getPixelsHigh() const { return texture_->getPixelsHigh(); }

// Passes do not nest: a second begin joins the open pass, and the first end closes it. The
// renderer exists exactly while inPass_ is true, which clear and visitInto rely on.
void RenderTexture::begin() {
    if (inPass_) return;
    inPass_ = true;
    renderer_ = std::make_unique<Renderer>(*texture_);
}

void RenderTexture::beginWithClear(float r, float g, float b, float a) {
    begin();
    clear(r, g, b, a);
}

void RenderTexture::end() {
    if (!inPass_) return;
    // The renderer goes first, so the pixels are rewritten only after drawing is over.
    renderer_.reset();
    inPass_ = false;
    if (format_ == PixelFormat::RGB565) quantise565();
    texture_->markChanged();
}

void RenderTexture::clear(float r, float g, float b, float a) {
    // Non-finite components become 0, infinity included; 0.5 gives 127.5, which rounds to 128.
    auto u8 = [](float v) { return uint8_t(std::lround(std::clamp(std::isfinite(v) ? v : 0.f, 0.f, 1.f) * 255)); };
    Color4B c{u8(r), u8(g), u8(b), u8(a)};
    if (inPass_) {
        renderer_->clear(c);
        return;
    }
    texture_->fill(c);
    // No end follows a clear outside a pass, so the reduction happens at once.
    if (format_ == PixelFormat::RGB565) quantise565();
}

void RenderTexture::visitInto(Node* node) {
    if (!node) return;
    if (!inPass_) {
        log("[engine] render texture visit outside begin/end ignored");
        return;
    }
    // With a target 100 pixels high, the point (10, 30) lands at column 10, row 70.
    DrawState root;
    // The target's space: y up, lower-left (0,0); the node's own parent transform is applied by visit.
    root.toTarget = AffineTransform{1, 0, 0, -1, 0, float(texture_->getPixelsHigh())};
    // Composed in strips like a frame (photos are frame-sized); the pixels are complete on return.
    Renderer::Batch batch(*renderer_);
    node->visit(*renderer_, root);
}

void RenderTexture::quantise565() {
    uint32_t* p = texture_->data();
    size_t n = size_t(texture_->getPixelsWide()) * texture_->getPixelsHigh();
    for (size_t i = 0; i < n; ++i) {
        uint32_t v = p[i];
        // A red of 100 becomes level 12 and expands to 99; a green of 100 becomes level 25 and
        // expands to 101. 0 and 255 come back unchanged, and a colour already reduced stays the
        // same, so repeated passes do not drift.
        uint32_t r = (v >> 16) & 0xff, g = (v >> 8) & 0xff, b = v & 0xff;
        // Round to the nearest 5/6/5 level, then expand back by bit replication.
        uint32_t r5 = (r * 31 + 127) / 255, g6 = (g * 63 + 127) / 255, b5 = (b * 31 + 127) / 255;
        r = (r5 << 3) | (r5 >> 2);
        g = (g6 << 2) | (g6 >> 4);
        b = (b5 << 3) | (b5 >> 2);
        p[i] = 0xff000000u | r << 16 | g << 8 | b;
    }
    texture_->markChanged();
}

namespace {
// The file a save writes: a relative name is a file of the writable folder, never a way out of it.
std::optional<std::string> savePath(const std::string& name) {
    if (name.empty()) {
        log("[engine] render texture save: empty file name");
        return std::nullopt;
    }
    if (name.front() != '/') {
        for (const auto& part : std::filesystem::path(name))
            if (part == "..") {
                log("[engine] render texture save: name leaves the writable folder: %s", name.c_str());
                return std::nullopt;
            }
    }
    return name.front() == '/' ? name : FileUtils::getInstance().getWritablePath() + name;
}
} // namespace

bool RenderTexture::saveToFile(const std::string& name, int quality) {
    const std::optional<std::string> path = savePath(name);
    if (!path) return false;
    bool ok = imageio::writeJpeg(*path, texture_->data(), texture_->getPixelsWide(), texture_->getPixelsHigh(),
                                 texture_->stride(), quality);
    if (!ok) log("[engine] render texture save failed: %s", path->c_str());
    return ok;
}

void RenderTexture::saveInBackground(Ref<RenderTexture> target, const std::string& name, int quality,
                                     std::function<void(bool)> done) {
    const std::optional<std::string> path = target ? savePath(name) : std::nullopt;
    auto ok = std::make_shared<bool>(false);
    std::function<void()> work;
    if (path) {
        const int w = target->getPixelsWide(), h = target->getPixelsHigh();
        if (target->getReferenceCount() == 1) {
            // Handed over: nothing else reaches these pixels; the finish keeps them until the
            // worker is done and lets go of them on the frame thread.
            work = [ok, file = *path, pixels = static_cast<const uint32_t*>(target->texture_->data()), w, h, quality] {
                *ok = imageio::writeJpeg(file, pixels, w, h, w * 4, quality);
            };
        } else {
            // Still shared: the worker gets its own copy, the target may be drawn into at once.
            work = [ok, file = *path, pixels = target->readPixels(), w, h, quality] {
                *ok = imageio::writeJpeg(file, pixels.data(), w, h, w * 4, quality);
            };
        }
    }
    background::run(std::move(work), [ok, file = path.value_or(""), target, done = std::move(done)] {
        if (!*ok && !file.empty()) log("[engine] render texture save failed: %s", file.c_str());
        if (done) done(*ok);
    });
}

// Copies the pixels as one run, which relies on rows without padding, as do quantise565 and
// getPercentageTransparent.
std::vector<uint32_t> RenderTexture::readPixels() const {
    const uint32_t* p = texture_->data();
    return std::vector<uint32_t>(p, p + size_t(texture_->getPixelsWide()) * texture_->getPixelsHigh());
}

float RenderTexture::getPercentageTransparent(float threshold) const {
    size_t n = size_t(texture_->getPixelsWide()) * texture_->getPixelsHigh();
    if (n == 0) return 0;
    float t = std::isfinite(threshold) ? std::clamp(threshold, 0.f, 1.f) : 0.1f;
    // A threshold of 0.1 gives 25.5 and so a limit of 25: alpha 25 counts, alpha 26 does not. The
    // small addend keeps a product that falls just under a whole number from losing a level.
    uint32_t limit = uint32_t(std::floor(t * 255.f + 1e-4f));
    const uint32_t* p = texture_->data();
    size_t count = 0;
    for (size_t i = 0; i < n; ++i) count += (p[i] >> 24) <= limit;
    return float(double(count) / double(n));
}

void RenderTexture::draw(Renderer& r, const DrawState& s) {
    // The sprite is not a child (it is the texture's display), so it is drawn in this node's space.
    sprite_->visit(r, s);
}

} // namespace eng
