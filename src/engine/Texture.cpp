#include "engine/Texture.h"

#include <pixman.h>

#include <algorithm>
#include <fstream>
#include <iterator>
#include <mutex>

#include "engine/ImageIO.h"
#include "engine/Log.h"
#include "engine/Node.h"

namespace eng {

namespace {
uint64_t nextVersion() {
    static uint64_t counter = 0;
    return ++counter;
}

// The pixels of the last large texture let go (a photo written on the worker thread drops its
// target there), for the next texture of that size: pixels never touched cost their page
// faults, about 8 ms for a tablet's frame (the photo's target, a fade's copy of the screen),
// against 1 ms to clear pixels already there.
struct SparePixels {
    std::mutex m;
    std::vector<uint32_t> pixels;
};
SparePixels& spare() {
    static auto* s = new SparePixels; // never destroyed: textures may outlive static destruction
    return *s;
}

std::vector<uint32_t> clearedPixels(size_t n) {
    if (n >= Texture::kSparePixelsFrom) {
        std::vector<uint32_t> v;
        {
            std::lock_guard<std::mutex> lock(spare().m);
            if (spare().pixels.size() == n) v.swap(spare().pixels);
        }
        if (v.size() == n) {
            std::fill(v.begin(), v.end(), 0u);
            return v;
        }
    }
    return std::vector<uint32_t>(n, 0u);
}
} // namespace

Texture::Texture(int w, int h) : width_(w), height_(h), pixels_(clearedPixels(size_t(w) * size_t(h))), version_(nextVersion()) {
    data_ = pixels_.data();
    image_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, data_, w * 4);
}

Texture::Texture(uint32_t* pixels, int w, int h) : width_(w), height_(h), data_(pixels), version_(nextVersion()) {
    if (pixels) image_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, data_, w * 4);
}

Texture::~Texture() {
    if (image_) pixman_image_unref(image_);
    if (pixels_.size() >= kSparePixelsFrom) {
        std::lock_guard<std::mutex> lock(spare().m);
        spare().pixels.swap(pixels_); // the one held before is freed with this texture's vector
    }
}

Ref<Texture> Texture::create(int width, int height) {
    // The product is widened first: 65536 x 65536 would overflow an int and could slip under the
    // limit.
    if (width <= 0 || height <= 0 || (long long)width * height > kMaxPixels) return nullptr;
    Ref<Texture> t(new Texture(width, height));
    if (!t->image_) return nullptr;
    return t;
}

Ref<Texture> Texture::wrap(uint32_t* pixels, int width, int height) {
    if (!pixels || width <= 0 || height <= 0 || (long long)width * height > kMaxPixels) return nullptr;
    Ref<Texture> t(new Texture(pixels, width, height));
    if (!t->image_) return nullptr;
    return t;
}

Ref<Texture> Texture::createFromPngData(const uint8_t* data, size_t size) {
    imageio::Image img;
    if (!imageio::decodePng(data, size, img)) return nullptr;
    return fromImage(img);
}

Ref<Texture> Texture::createFromImageData(const uint8_t* data, size_t size) {
    imageio::Image img;
    if (!imageio::decodePicture(data, size, img)) return nullptr;
    return fromImage(img);
}

Ref<Texture> Texture::fromImage(imageio::Image& img) {
    if (img.width <= 0 || img.height <= 0 || (long long)img.width * img.height > kMaxPixels) return nullptr;
    // The decoded pixels are the texture's: no cleared ones made first.
    Ref<Texture> t(new Texture(nullptr, img.width, img.height));
    t->pixels_ = std::move(img.pixels);
    if (!t->adoptPixels()) return nullptr;
    return t;
}

bool Texture::adoptPixels() {
    data_ = pixels_.data();
    // The vector's storage changed; point the pixman image at it again.
    if (image_) pixman_image_unref(image_);
    image_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, width_, height_, data_, width_ * 4);
    return image_ != nullptr;
}

Ref<Texture> Texture::createDeferred(const std::string& fullPath, const std::string& name, int width, int height) {
    if (width <= 0 || height <= 0 || (long long)width * height > kMaxPixels) return nullptr;
    // Nothing is allocated until the pixels are decoded.
    Ref<Texture> t(new Texture(nullptr, width, height));
    t->path_ = fullPath;
    t->pending_ = std::make_unique<Pending>(Pending{fullPath, name});
    return t;
}

namespace {
std::string readFile(const std::string& path, bool& ok) {
    std::ifstream in(path, std::ios::binary);
    ok = bool(in);
    if (!ok) return {};
    return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}
} // namespace

bool Texture::decode() const {
    while (pending_) decodeSome(-1);
    return !decodeFailed_;
}

long long Texture::decodeSome(long long pixels) const {
    if (!pending_) return 0;
    const long long done = readSome(pixels);
    if (!pending_->ended) return done;
    const std::unique_ptr<Pending> finished = std::move(pending_);
    auto* self = const_cast<Texture*>(this);
    if (!finished->ok) {
        // Changed or damaged since its header was read: whatever shows it shows the stand-in.
        log("[engine] image unreadable: %s", finished->name.c_str());
        pixels_.assign(size_t(width_) * size_t(height_), 0u);
        decodeFailed_ = true;
    }
    if (!self->adoptPixels()) {
        decodeFailed_ = true;
        return done;
    }
    if (!finished->ok) self->drawStandIn();
    return done;
}

void Texture::decodeApart() const {
    if (pending_) readSome(-1);
}

long long Texture::readSome(long long pixels) const {
    Pending& p = *pending_;
    if (p.ended) return 0;
    const long long all = (long long)width_ * height_;
    bool ok = true;
    long long done = all;
    if (!p.rows) {
        std::string bytes = readFile(p.fullPath, ok);
        auto rows = std::make_unique<imageio::PngRows>();
        // Row by row only when asked for part of it: the whole-picture decoder is the faster.
        if (pixels >= 0 && ok && rows->open(bytes) && rows->width() == width_ && rows->height() == height_) {
            p.rows = std::move(rows);
            pixels_.resize(size_t(all));
        } else {
            // Not read row by row (wanted whole, another format, an interlaced PNG): whole, now.
            imageio::Image img;
            ok = ok && imageio::decodePicture(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), img) &&
                 img.width == width_ && img.height == height_;
            if (ok) pixels_ = std::move(img.pixels);
        }
    }
    if (ok && p.rows) {
        const int left = height_ - p.rowsRead;
        const int n = pixels < 0 ? left : int(std::clamp<long long>(pixels / width_, 1, left));
        ok = p.rows->read(n, pixels_.data());
        p.rowsRead += n;
        done = (long long)n * width_;
        if (ok && !p.rows->done()) return done;
    }
    p.rows.reset();
    p.ended = true;
    p.ok = ok;
    return done;
}

void Texture::drawStandIn() {
    const int w = width_, h = height_;
    const int frame = std::max(1, std::min(w, h) / 16);
    const uint32_t light = premultiply(Color4B{210, 210, 210, 255}), dark = premultiply(Color4B{90, 90, 90, 255});
    uint32_t* px = data();
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            px[size_t(y) * size_t(w) + size_t(x)] =
                x < frame || y < frame || x >= w - frame || y >= h - frame ? dark : light;
    markChanged();
}

Ref<Texture> Texture::createFromFile(const std::string& fullPath) {
    std::ifstream in(fullPath, std::ios::binary);
    if (!in) return nullptr;
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto t = createFromImageData(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    if (t) t->path_ = fullPath;
    return t;
}

uint8_t Texture::alphaAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return uint8_t(data()[size_t(y) * width_ + x] >> 24);
}

uint32_t Texture::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return data()[size_t(y) * width_ + x];
}

uint32_t Texture::premultiply(Color4B c) {
    // Adding 127 rounds to nearest: 255 at alpha 128 gives 32767 / 255 = 128, so no channel
    // exceeds its alpha.
    auto mul = [&](uint8_t v) { return uint32_t((v * c.a + 127) / 255); };
    return uint32_t(c.a) << 24 | mul(c.r) << 16 | mul(c.g) << 8 | mul(c.b);
}

void Texture::fill(Color4B c) {
    std::fill(data(), data() + size_t(width_) * size_t(height_), premultiply(c));
    markChanged();
}

void Texture::setSmooth(bool on) {
    // An unchanged setting keeps its version, so caches keyed on it stay valid.
    if (smooth_ == on) return;
    smooth_ = on;
    markChanged();
}

void Texture::markChanged() {
    version_ = nextVersion();
    Node::markDirty();
}

} // namespace eng
