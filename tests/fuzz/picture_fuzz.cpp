// libFuzzer target for picture decoding, PNG and JPEG, through the entry points the game uses:
// bytes in memory (embedded pictures), a file read as a texture (the resources and downloaded
// icons) and a photo read back. Whatever decodes must have the size it declares, within limits.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "FuzzResources.h"
#include "engine/ImageIO.h"
#include "engine/Log.h"
#include "engine/Texture.h"

using namespace eng;

namespace {
void checkImage(const imageio::Image& img, uint64_t limit) {
    if (img.width <= 0 || img.height <= 0) __builtin_trap();
    if (uint64_t(img.width) * uint64_t(img.height) > limit) __builtin_trap();
    if (img.pixels.size() != size_t(img.width) * size_t(img.height)) __builtin_trap();
}
void checkTexture(const Ref<Texture>& t) {
    if (!t) return;
    if (t->getPixelsWide() <= 0 || t->getPixelsHigh() <= 0) __builtin_trap();
    if (uint64_t(t->getPixelsWide()) * uint64_t(t->getPixelsHigh()) > imageio::kMaxDecodedPixels) __builtin_trap();
    // Every pixel can be read.
    uint32_t sum = 0;
    for (int y = 0; y < t->getPixelsHigh(); y += 7)
        for (int x = 0; x < t->getPixelsWide(); x += 7) sum += t->pixelAt(x, y);
    (void)sum;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (setLogToStderr(false), true);
    static FuzzResources res;
    (void)quiet;
    imageio::Image img;
    const bool png = imageio::decodePng(data, size, img);
    if (png) checkImage(img, imageio::kMaxDecodedPixels);
    imageio::Image jpeg;
    const bool jpg = imageio::decodeJpeg(data, size, jpeg);
    if (jpg) checkImage(jpeg, imageio::kMaxDecodedPixels);
    if (png && jpg) __builtin_trap(); // the signatures exclude each other
    imageio::Image either;
    if (imageio::decodePicture(data, size, either) != (png || jpg)) __builtin_trap();

    // Row by row (a picture decoded over frames), a few rows at a time: the same pixels as whole.
    imageio::PngRows rows;
    if (rows.open(std::string(reinterpret_cast<const char*>(data), size))) {
        std::vector<uint32_t> px(size_t(rows.width()) * size_t(rows.height()));
        bool ok = true;
        while (ok && !rows.done()) ok = rows.read(3, px.data());
        if (ok != png) __builtin_trap();
        if (ok && (rows.width() != img.width || rows.height() != img.height || px != img.pixels)) __builtin_trap();
    }

    checkTexture(Texture::createFromPngData(data, size));
    checkTexture(Texture::createFromImageData(data, size));
    const std::string file = res.root() + "/" + res.write("fuzz.img", data, size);
    Ref<Texture> t = Texture::createFromFile(file);
    checkTexture(t);
    if (bool(t) != (png || jpg)) __builtin_trap();
    imageio::Image photo;
    if (imageio::readJpeg(file, photo)) checkImage(photo, uint64_t(Texture::kMaxPixels));
    return 0;
}
