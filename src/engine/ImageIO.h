#pragma once
// Image files: PNG (through cairo) and JPEG decoding, and PNG / JPEG writing of ARGB32 pixels.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace eng::imageio {

struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // premultiplied ARGB32, y down, tightly packed
};

// As large as a decoded picture may be: 16 times the largest picture of the game (a 1136 x 1136
// background), so that a file declaring a huge size is refused before it costs gigabytes.
inline constexpr uint64_t kMaxDecodedPixels = 4096ull * 4096ull;

// False when the bytes are not a readable PNG.
bool decodePng(const uint8_t* data, size_t size, Image& out);
// False when the bytes are not a whole, readable JPEG (a damaged one is refused, never half-read)
// or declare more than maxPixels.
bool decodeJpeg(const uint8_t* data, size_t size, Image& out, uint64_t maxPixels = kMaxDecodedPixels);
// A PNG or a JPEG, told apart by their signatures.
bool decodePicture(const uint8_t* data, size_t size, Image& out);
// Pixels are premultiplied ARGB32 with the given stride in bytes. Both write to a temporary
// name and rename, so a failed write never leaves a truncated file; false on failure.
bool writePng(const std::string& path, const uint32_t* pixels, int width, int height, int stride);
// Opaque ARGB32 pixels of a JPEG file (photos: up to a texture's size); false when it cannot be
// read as one.
bool readJpeg(const std::string& path, Image& out);
// The JPEG holds the premultiplied colour (transparent areas come out black).
bool writeJpeg(const std::string& path, const uint32_t* pixels, int width, int height, int stride, int quality);
// The temporary name the writers use for path (a run killed while writing leaves it).
std::string tempNameFor(const std::string& path);

} // namespace eng::imageio
