#pragma once
// A CPU texture: premultiplied ARGB32 pixels (pixman a8r8g8b8 layout, native endian), y down.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

typedef union pixman_image pixman_image_t;

namespace eng {
namespace imageio {
struct Image;
class PngRows;
}

class Texture : public RefCounted {
  public:
    // Larger textures are refused rather than risking a failed allocation on bad input; a frame
    // (and a photo) is one texture, so no frame may be larger either.
    static constexpr long long kMaxPixels = 8192LL * 8192LL;
    // Transparent texture of the given pixel size (null when the size is not positive or huge).
    static Ref<Texture> create(int width, int height);
    // A texture over rows of pixels it does not own (a window's own surface, rows of width * 4
    // bytes), which must outlive it; null for a size create() refuses.
    static Ref<Texture> wrap(uint32_t* pixels, int width, int height);
    // Decodes a PNG or JPEG file, PNG or JPEG bytes, or PNG bytes only; null when missing or
    // corrupt. These do not log: callers know the name the game used (the texture cache writes
    // the line).
    static Ref<Texture> createFromFile(const std::string& fullPath);
    static Ref<Texture> createFromImageData(const uint8_t* data, size_t size);
    static Ref<Texture> createFromPngData(const uint8_t* data, size_t size);
    // A texture of a picture file's declared size whose pixels are decoded when first needed
    // (any pixel access) or by decode(): its making costs no decoding. A file that cannot be
    // decoded then shows the stand-in picture (drawStandIn) and logs
    // "[engine] image unreadable: NAME" with the name the game used. Null for a size create()
    // refuses.
    static Ref<Texture> createDeferred(const std::string& fullPath, const std::string& name, int width, int height);
    ~Texture() override;

    // True until a deferred texture's pixels are decoded.
    bool isPending() const { return pending_ != nullptr; }
    // Decodes a deferred texture's pixels now (nothing for any other); false when its file could
    // not be decoded (it shows the stand-in picture).
    bool decode() const;
    // Decodes part of a deferred texture's pixels: a PNG row by row, at least one row and about
    // `pixels` pixels in all (another picture whole). Answers the pixels decoded; the texture
    // stays pending until its last row.
    long long decodeSome(long long pixels) const;
    // The pixels a deferred texture has still to decode (0 for any other).
    long long pixelsToDecode() const {
        return pending_ ? (long long)width_ * std::max(0, height_ - pending_->rowsRead) : 0;
    }
    // A deferred texture's file read and decoded whole, to be finished by the next decodeSome
    // (or decode) on the frame thread: the part that may run on another thread, one thread per
    // texture, while nothing else uses this texture.
    void decodeApart() const;
    // True when decoding gave the stand-in picture instead of the file's.
    bool decodeFailed() const { return decodeFailed_; }
    // Paints the stand-in picture shown where a picture cannot be: light grey with a dark frame,
    // seen on light and dark backgrounds alike.
    void drawStandIn();

    int getPixelsWide() const { return width_; }
    int getPixelsHigh() const { return height_; }
    Size getContentSize() const { return Size(float(width_), float(height_)); }
    uint32_t* data() {
        if (pending_) decode();
        return data_;
    }
    const uint32_t* data() const {
        if (pending_) decode();
        return data_;
    }
    int stride() const { return width_ * 4; }
    size_t bytes() const { return size_t(width_) * size_t(height_) * 4; }
    // Premultiplied alpha (0..255) of the pixel at (x, y), y down; 0 outside.
    uint8_t alphaAt(int x, int y) const;
    // Premultiplied ARGB of the pixel at (x, y), y down; 0 outside.
    uint32_t pixelAt(int x, int y) const;
    // Sets every pixel to the straight colour (premultiplied here) and marks the change.
    void fill(Color4B c);
    pixman_image_t* image() const {
        if (pending_) decode();
        return image_;
    }

    // Linear (smooth) or nearest filtering when drawn transformed.
    void setAntiAliasTexParameters() { setSmooth(true); }
    void setAliasTexParameters() { setSmooth(false); }
    void setSmooth(bool on);
    bool isSmooth() const { return smooth_; }

    // Kept decoded by the texture cache because it is shown again and again (the loading
    // screen's pictures): its cached rasterisations are shared by every node that draws it the
    // same way and outlive those nodes, so a new node showing it rasterises nothing.
    void setKept(bool on) { kept_ = on; }
    bool isKept() const { return kept_; }

    // Call after changing pixels so caches and the idle-frame test see the change.
    void markChanged();
    // Unique across all textures and changes, so (texture, version) names one content.
    uint64_t getVersion() const { return version_; }
    const std::string& getPath() const { return path_; }
    void setPath(std::string p) { path_ = std::move(p); }

    // Textures of at least this many pixels hand their pixels, when destroyed, to the next
    // texture made of the same size (one set kept at a time).
    static constexpr size_t kSparePixelsFrom = size_t(1) << 20;

    // Premultiplies a straight colour into ARGB32.
    static uint32_t premultiply(Color4B c);

  private:
    Texture(int w, int h);
    Texture(uint32_t* pixels, int w, int h);
    static Ref<Texture> fromImage(imageio::Image& img);
    // Points data_ and image_ at the owned pixels.
    bool adoptPixels();
    struct Pending {
        std::string fullPath, name;
        std::unique_ptr<imageio::PngRows> rows; // once decoding has begun
        int rowsRead = 0;
        bool ended = false, ok = true; // read to its end (or failed), not yet finished
    };
    // decodeSome's reading, up to `pixels` pixels; sets Pending::ended at the end.
    long long readSome(long long pixels) const;
    int width_, height_;
    // Decoding a deferred texture fills these in from a const accessor: what the pixels are
    // never changes, only when they are read.
    mutable std::vector<uint32_t> pixels_; // owned pixels (empty when wrapping others)
    mutable uint32_t* data_ = nullptr;
    mutable pixman_image_t* image_ = nullptr;
    mutable std::unique_ptr<Pending> pending_;
    mutable bool decodeFailed_ = false;
    bool smooth_ = true;
    bool kept_ = false;
    uint64_t version_;
    std::string path_;
};

} // namespace eng
