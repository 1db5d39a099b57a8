#pragma once
// An off-screen target whose pixels are shown by its sprite.
//
// Space: one target pixel is one design unit. A node visited into the target is placed by its
// own node-to-parent transform in the target's space (lower-left (0,0), y up), as if the target
// were its parent: a node at (x, y) lands at (x, y) of the target, whatever its real parent.
// The displayed sprite is centred on the render texture's position (its anchor is the middle).
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/Sprite.h"

namespace eng {

class Renderer;

enum class PixelFormat { RGBA8888, RGB565 };

class RenderTexture : public Node {
  public:
    // The depth-stencil flag is accepted and ignored. Null when the size is not positive.
    static Ref<RenderTexture> create(int w, int h, PixelFormat fmt = PixelFormat::RGBA8888,
                                     bool depthStencil = false);
    ~RenderTexture() override;

    // Drawing pass: nodes visited between begin and end are drawn into the target.
    void begin();
    void beginWithClear(float r, float g, float b, float a);
    // Ends the pass; an RGB565 target is quantised to 5-6-5 and made opaque here.
    void end();
    // Straight colour components 0..1; works inside and outside a pass.
    void clear(float r, float g, float b, float a);
    // Draws node (with children) into the target; only between begin and end (else logged, ignored).
    void visitInto(Node* node);
    bool isInPass() const { return inPass_; }
    // The pass's renderer (null outside a pass), for drawing that is not a node.
    Renderer* getRenderer() const { return renderer_.get(); }

    Sprite* getSprite() const { return sprite_.get(); }
    Texture* getTexture() const { return texture_.get(); }
    int getPixelsWide() const;
    int getPixelsHigh() const;
    PixelFormat getPixelFormat() const { return format_; }

    // Saves a JPEG under the writable folder (name relative, without "..") or at an absolute path.
    bool saveToFile(const std::string& name, int quality = 90);
    // The same, encoded and written off the frame thread (background::run); done learns whether
    // it worked on a later frame. A target handed over with its last reference is read where it
    // is and released on the frame thread once written; a shared one is copied first.
    static void saveInBackground(Ref<RenderTexture> target, const std::string& name, int quality,
                                 std::function<void(bool)> done);
    // Premultiplied ARGB32 copy of the pixels, y down.
    std::vector<uint32_t> readPixels() const;
    // Share of pixels whose alpha <= threshold * 255, over every pixel (0..1).
    float getPercentageTransparent(float threshold = 0.1f) const;

    void draw(Renderer& r, const DrawState& s) override;

  protected:
    RenderTexture();
    void quantise565();
    Ref<Texture> texture_;
    Ref<Sprite> sprite_;
    PixelFormat format_ = PixelFormat::RGBA8888;
    bool inPass_ = false;
    std::unique_ptr<Renderer> renderer_;
};

} // namespace eng
