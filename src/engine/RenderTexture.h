#pragma once
// An off-screen target whose pixels are shown by its sprite.
#include <string>

#include "engine/Sprite.h"

namespace eng {

enum class PixelFormat { RGBA8888, RGB565 };

class RenderTexture : public Node {
  public:
    // The depth-stencil flag is accepted and ignored.
    static Ref<RenderTexture> create(int w, int h, PixelFormat fmt = PixelFormat::RGBA8888,
                                     bool depthStencil = false);

    // Drawing pass: nodes visited between begin and end are drawn into the target in the
    // target's own space (its lower-left is (0,0), one pixel per design unit).
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();
    void clear(float r, float g, float b, float a);
    // Draws node (with children) into the target with its current transform; only between begin/end.
    void visitInto(Node* node);

    Sprite* getSprite() const { return sprite_.get(); }
    Texture* getTexture() const { return texture_.get(); }
    int getPixelsWide() const;
    int getPixelsHigh() const;
    PixelFormat getPixelFormat() const { return format_; }

    // Saves a JPEG under the writable folder (name relative) or at an absolute path.
    bool saveToFile(const std::string& name, int quality = 90);
    // Premultiplied ARGB32 copy of the pixels, y down.
    std::vector<uint32_t> readPixels() const;
    // Share of pixels whose alpha <= threshold * 255, over every pixel (0..1).
    float getPercentageTransparent(float threshold = 0.1f) const;

    void visit(Renderer& r, const DrawState& parent) override;

  protected:
    RenderTexture();
    Ref<Texture> texture_;
    Ref<Sprite> sprite_;
    PixelFormat format_ = PixelFormat::RGBA8888;
    bool inPass_ = false;
};

} // namespace eng
