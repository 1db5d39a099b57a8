#include "engine/Texture.h"

#include <pixman.h>

#include <fstream>
#include <iterator>

#include "engine/ImageIO.h"
#include "engine/Node.h"

namespace eng {

namespace {
uint64_t nextVersion() {
    static uint64_t counter = 0;
    return ++counter;
}
} // namespace

Texture::Texture(int w, int h) : width_(w), height_(h), pixels_(size_t(w) * size_t(h), 0u), version_(nextVersion()) {
    data_ = pixels_.data();
    image_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, data_, w * 4);
}

Texture::Texture(uint32_t* pixels, int w, int h) : width_(w), height_(h), data_(pixels), version_(nextVersion()) {
    image_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, w, h, data_, w * 4);
}

Texture::~Texture() {
    if (image_) pixman_image_unref(image_);
}

Ref<Texture> Texture::create(int width, int height) {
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
    auto t = create(img.width, img.height);
    if (!t) return nullptr;
    t->pixels_ = std::move(img.pixels);
    t->data_ = t->pixels_.data();
    // The vector's storage moved; point the pixman image at it again.
    pixman_image_unref(t->image_);
    t->image_ = pixman_image_create_bits(PIXMAN_a8r8g8b8, t->width_, t->height_, t->data_, t->width_ * 4);
    if (!t->image_) return nullptr;
    return t;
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
    return uint8_t(data_[size_t(y) * width_ + x] >> 24);
}

uint32_t Texture::pixelAt(int x, int y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return data_[size_t(y) * width_ + x];
}

uint32_t Texture::premultiply(Color4B c) {
    auto mul = [&](uint8_t v) { return uint32_t((v * c.a + 127) / 255); };
    return uint32_t(c.a) << 24 | mul(c.r) << 16 | mul(c.g) << 8 | mul(c.b);
}

void Texture::fill(Color4B c) {
    std::fill(data_, data_ + size_t(width_) * size_t(height_), premultiply(c));
    markChanged();
}

void Texture::setSmooth(bool on) {
    if (smooth_ == on) return;
    smooth_ = on;
    markChanged();
}

void Texture::markChanged() {
    version_ = nextVersion();
    Node::markDirty();
}

} // namespace eng
