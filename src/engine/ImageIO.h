#pragma once
// Image files: PNG (through cairo) and JPEG decoding, and PNG / JPEG writing of ARGB32 pixels.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace eng::imageio {

struct Image {
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // premultiplied ARGB32, y down, tightly packed
};

// As large as a decoded picture may be: 16 times the largest picture of the game (a 1136 x 1136
// background), so that a file declaring a huge size is refused before it costs gigabytes.
inline constexpr uint64_t kMaxDecodedPixels = 4096ull * 4096ull;

// The size a PNG's header declares (its first 24 bytes: the signature, then the IHDR chunk's
// width and height), read without decoding; none when they are not a PNG's or a side is 0.
std::optional<std::pair<uint32_t, uint32_t>> declaredPngSize(const uint8_t* data, size_t size);

// False when the bytes are not a readable PNG.
bool decodePng(const uint8_t* data, size_t size, Image& out);
// A PNG decoded a few rows at a time (a picture decoded over several frames), into the pixels
// decodePng gives.
class PngRows {
  public:
    PngRows();
    ~PngRows();
    PngRows(const PngRows&) = delete;
    PngRows& operator=(const PngRows&) = delete;
    // False when the bytes are not a PNG read row by row: damaged, too large, or interlaced
    // (its rows come in several passes: decodePng reads it whole).
    bool open(std::string bytes);
    int width() const { return width_; }
    int height() const { return height_; }
    // Decodes up to `rows` more rows into out (width x height pixels, y down); false when the
    // file turns out damaged (out is then incomplete).
    bool read(int rows, uint32_t* out);
    bool done() const { return row_ >= height_; }

  private:
    struct State;
    std::unique_ptr<State> s_;
    int width_ = 0, height_ = 0, row_ = 0;
};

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
