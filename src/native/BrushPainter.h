#pragma once
// Paints dabs of a picture into a render target under a brush footprint, or erases under it.
// Writes the target's pixels directly; successive dabs of one stroke are joined so a fast
// finger still draws a continuous line.
#include <cstdint>
#include <optional>
#include <vector>

#include "engine/RenderTexture.h"
#include "engine/Sprite.h"

class BrushPainter : public eng::RefCounted {
  public:
    enum class BrushType { Brush, Eraser };

    // The painter keeps the brush node; its opacity (0..255) is the opacity of the next dab,
    // its content size times its scale the footprint.
    static eng::Ref<BrushPainter> create(const eng::Ref<eng::Sprite>& brush);

    eng::Sprite* getBrush() const { return brush_.get(); }
    void setBrushType(BrushType type, bool keepCanvas);
    BrushType getBrushType() const { return type_; }
    bool keepsCanvas() const { return keepCanvas_; }

    // One dab centred on a world point: the part of image under the footprint is drawn over the
    // target (Brush), or coverage is removed from the target (Eraser), masked by brush alpha x
    // opacity. Gaps to the previous dab of the same stroke are filled at a quarter of the
    // footprint width.
    void paint(eng::Sprite* image, eng::RenderTexture* target, eng::Vec2 worldPoint);
    // Keeps a copy of the target for the rest of the stroke: while it is kept, brush dabs lay
    // the stroke over that copy at one uniform opacity instead of building up where dabs overlap.
    void saveCanvas(eng::RenderTexture* target);
    bool hasSavedCanvas() const { return !canvas_.empty(); }
    // Forgets the previous dab point (the next dab starts a new line).
    void breakLine() { last_.reset(); }

  private:
    explicit BrushPainter(const eng::Ref<eng::Sprite>& brush) : brush_(brush) {}
    struct Mask {
        int w = 0, h = 0;
        std::vector<uint8_t> alpha; // full-opacity brush alpha at footprint size
        const eng::Texture* tex = nullptr;
        uint64_t version = 0;
        float fw = 0, fh = 0;
    };
    const Mask* footprint();
    void dab(eng::Sprite* image, eng::RenderTexture* target, eng::Vec2 p, uint8_t opacity);

    eng::Ref<eng::Sprite> brush_;
    BrushType type_ = BrushType::Brush;
    bool keepCanvas_ = false;
    Mask mask_;
    // Mask x opacity, made again only when the footprint or the opacity changes (a stroke's
    // joining dabs all share one).
    std::vector<uint8_t> scaled_;
    uint64_t maskSerial_ = 0, scaledSerial_ = 0;
    int scaledOpacity_ = -1;
    // Previous dab of the stroke, in target pixels (y down).
    struct Last {
        const eng::RenderTexture* target;
        BrushType type;
        eng::Vec2 p;
    };
    std::optional<Last> last_;
    // Saved canvas and the stroke's coverage since it was saved.
    const eng::RenderTexture* canvasTarget_ = nullptr;
    std::vector<uint32_t> canvas_;
    std::vector<uint8_t> coverage_;
};
