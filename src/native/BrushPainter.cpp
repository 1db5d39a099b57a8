/*
 * Paints or erases along a stroke by changing a render target's pixels in memory. paint refreshes
 * the brush's alpha mask through footprint, turns the world point into target pixels and calls dab
 * for the points between the previous position and the new one. dab then takes one of two paths:
 * it recomposes the stroke over the copy made by saveCanvas, or it lets pixman blend or erase
 * straight on the target. For the first path, saveCanvas must have been called for the same target
 * and setBrushType given keepCanvas.
 */
#include "native/BrushPainter.h"

#include <pixman.h>

#include <algorithm>
#include <cmath>
#include <cstring>

using namespace eng;

namespace {
// Rounded v / 255 for v <= 255 * 255.
inline uint32_t div255(uint32_t v) {
    // For 255 * 128 = 32640 this gives 32768, and (32768 + 128) >> 8 = 128, without a division.
    v += 128;
    return (v + (v >> 8)) >> 8;
}
// Each channel of a premultiplied pixel times a / 255, rounded; two channels per multiply.
inline uint32_t mulPixel(uint32_t p, uint32_t a) {
    // Two channels sit in separate 16-bit lanes. The largest value, 255 * 255 + 128 = 65153, still
    // fits, so no carry reaches the neighbour.
    uint32_t rb = (p & 0x00ff00ffu) * a + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00ff00ffu)) >> 8) & 0x00ff00ffu;
    uint32_t ag = ((p >> 8) & 0x00ff00ffu) * a + 0x00800080u;
    // No final shift here: alpha and green belong in the high byte of their lanes.
    ag = (ag + ((ag >> 8) & 0x00ff00ffu)) & 0xff00ff00u;
    return rb | ag;
}
} // namespace

Ref<BrushPainter> BrushPainter::create(const Ref<Sprite>& brush) { return Ref<BrushPainter>(new BrushPainter(brush)); }

void BrushPainter::setBrushType(BrushType type, bool keepCanvas) {
    type_ = type;
    keepCanvas_ = keepCanvas;
}

// Returns the brush alpha scaled to the footprint, or null without a brush, a texture or a size of
// at least one pixel. A mirrored brush (negative scale) counts by its absolute size, and its mask
// is not mirrored.
const BrushPainter::Mask* BrushPainter::footprint() {
    if (!brush_) return nullptr;
    const Texture* tex = brush_->getTexture();
    Size cs = brush_->getContentSize();
    float fw = cs.width * std::fabs(brush_->getScaleX()), fh = cs.height * std::fabs(brush_->getScaleY());
    int w = int(std::lround(fw)), h = int(std::lround(fh));
    if (!tex || w <= 0 || h <= 0) return nullptr;
    // The unrounded size is compared, so going from 10.2 to 10.4 rebuilds the mask although both
    // round to 10.
    if (mask_.tex == tex && mask_.version == tex->getVersion() && mask_.fw == fw && mask_.fh == fh) return &mask_;
    // Bilinear resample of the brush's texture rect to the footprint.
    Rect r = brush_->getTextureRect();
    if (r.size.width <= 0 || r.size.height <= 0) r = Rect(0, 0, float(tex->getPixelsWide()), float(tex->getPixelsHigh()));
    mask_ = Mask{w, h, std::vector<uint8_t>(size_t(w) * h), tex, tex->getVersion(), fw, fh};
    // Tells dab that its opacity-scaled copy no longer matches the mask.
    ++maskSerial_;
    // Source pixels per mask pixel. A 64 wide rect on a 16 wide mask gives sx = 4, and column 0
    // samples at 0.5 * 4 - 0.5 = 1.5, halfway between pixels 1 and 2.
    float sx = r.size.width / w, sy = r.size.height / h;
    // Samples are clamped to the brush's own rect: its edge pixels are not faded by what lies
    // outside it (nothing, or the neighbours in a sprite sheet).
    const float minU = r.origin.x, maxU = r.origin.x + r.size.width - 1;
    const float minV = r.origin.y, maxV = r.origin.y + r.size.height - 1;
    for (int y = 0; y < h; ++y) {
        float v = std::clamp(r.origin.y + (y + 0.5f) * sy - 0.5f, minV, maxV);
        int y0 = int(std::floor(v)), y1 = std::min(y0 + 1, int(maxV));
        float fy = v - y0;
        for (int x = 0; x < w; ++x) {
            float u = std::clamp(r.origin.x + (x + 0.5f) * sx - 0.5f, minU, maxU);
            int x0 = int(std::floor(u)), x1 = std::min(x0 + 1, int(maxU));
            float fx = u - x0;
            float a = (tex->alphaAt(x0, y0) * (1 - fx) + tex->alphaAt(x1, y0) * fx) * (1 - fy) +
                      (tex->alphaAt(x0, y1) * (1 - fx) + tex->alphaAt(x1, y1) * fx) * fy;
            mask_.alpha[size_t(y) * w + x] = uint8_t(std::clamp(std::lround(a), 0L, 255L));
        }
    }
    return &mask_;
}

// Coverage restarts at zero with the new copy, so call this at the start of a stroke. Without a
// target or texture the earlier copy stays.
void BrushPainter::saveCanvas(RenderTexture* target) {
    if (!target || !target->getTexture()) return;
    Texture* t = target->getTexture();
    canvasTarget_ = target;
    canvas_.assign(t->data(), t->data() + size_t(t->getPixelsWide()) * t->getPixelsHigh());
    coverage_.assign(canvas_.size(), 0);
}

void BrushPainter::paint(Sprite* image, RenderTexture* target, Vec2 worldPoint) {
    if (!target || !target->getTexture() || !brush_) return;
    uint8_t opacity = brush_->getOpacity();
    // A dab at zero opacity changes nothing; it must not break the line either.
    if (opacity == 0) return;
    const Mask* m = footprint();
    if (!m) return;
    Texture* t = target->getTexture();
    // The target shows its pixels through its sprite, which is placed by its anchor in the
    // target's own space (centred on the target's position): pixel (0,0) is that sprite's
    // upper-left corner.
    Vec2 local = target->convertToNodeSpace(worldPoint);
    if (Sprite* shown = target->getSprite()) {
        Size ss = shown->getContentSize();
        Vec2 a = shown->getAnchorPoint();
        local = local - shown->getPosition() + Vec2(ss.width * a.x, ss.height * a.y);
    }
    // Node space has y going up, pixel rows go down: with a height of 512, y = 500 becomes row 12.
    Vec2 p(local.x, float(t->getPixelsHigh()) - local.y);

    // The minimum of one pixel keeps narrow brushes from stepping by fractions of a pixel.
    float spacing = std::max(1.0f, m->w / 4.0f);
    if (last_ && last_->target == target && last_->type == type_) {
        Vec2 from = last_->p;
        float dist = from.distance(p);
        // With spacing 10 and distance 35, dabs fall at 10, 20 and 30, and the one after the loop
        // lands at 35. At distance 30 the third step has k = 1 and is left to that last dab.
        // Distance 0 gives no steps, so k never divides by zero.
        int steps = int(dist / spacing);
        for (int i = 1; i <= steps; ++i) {
            float k = i * spacing / dist;
            if (k >= 1) break;
            dab(image, target, from + (p - from) * k, opacity);
        }
    }
    dab(image, target, p, opacity);
    last_ = Last{target, type_, p};
    t->markChanged();
}

// Uses mask_ as it stands, so footprint must have succeeded first, as paint ensures.
void BrushPainter::dab(Sprite* image, RenderTexture* target, Vec2 centre, uint8_t opacity) {
    const Mask& m = mask_;
    Texture* t = target->getTexture();
    const int tw = t->getPixelsWide(), th = t->getPixelsHigh();
    // The footprint's upper-left corner may be negative. A 20 wide mask centred at 5 gives dx =
    // -5, so target columns 0 to 14 read mask columns 5 to 19.
    const int dx = int(std::lround(centre.x - m.w / 2.0f)), dy = int(std::lround(centre.y - m.h / 2.0f));
    const int x0 = std::max(0, dx), y0 = std::max(0, dy);
    const int x1 = std::min(tw, dx + m.w), y1 = std::min(th, dy + m.h);
    if (x0 >= x1 || y0 >= y1) return;

    Texture* src = image ? image->getTexture() : nullptr;
    // The picture is read at the target's own coordinates plus this origin, so a dab uncovers the
    // picture in place instead of stamping it at the brush.
    Vec2 srcOrigin = image ? image->getTextureRect().origin : Vec2();

    if (type_ == BrushType::Brush && keepCanvas_ && canvasTarget_ == target && !canvas_.empty() &&
        canvas_.size() == size_t(tw) * th) {
        // Uniform-opacity stroke: coverage grows, the footprint is recomposed over the copy.
        if (!src) return;
        const int sw = src->getPixelsWide(), sh = src->getPixelsHigh();
        const int ox = int(srcOrigin.x), oy = int(srcOrigin.y);
        for (int y = y0; y < y1; ++y) {
            const int sy = y + oy;
            const bool rowInSrc = sy >= 0 && sy < sh;
            const uint8_t* mrow = m.alpha.data() + size_t(y - dy) * m.w;
            uint8_t* crow = &coverage_[size_t(y) * tw];
            const uint32_t* drow = &canvas_[size_t(y) * tw];
            uint32_t* out = t->data() + size_t(y) * tw;
            const uint32_t* srow = rowInSrc ? src->data() + size_t(sy) * sw : nullptr;
            for (int x = x0; x < x1; ++x) {
                uint32_t c = crow[x];
                // Fills a share of what is still uncovered, so c cannot pass 255: two dabs of mask
                // 128 give 128, then 128 + 64 = 192. Opacity is applied afterwards and therefore
                // caps the whole stroke.
                c += div255(mrow[x - dx] * (255 - c));
                crow[x] = uint8_t(c);
                const uint32_t cov = div255(c * opacity);
                const int sx = x + ox;
                // Outside the picture the source is transparent, which gives back the saved pixel
                // unchanged.
                const uint32_t sp = srow && sx >= 0 && sx < sw ? srow[sx] : 0;
                // Premultiplied OVER: the sum of the two terms cannot pass 255 per channel.
                const uint32_t sa = div255((sp >> 24) * cov);
                out[x] = mulPixel(sp, cov) + mulPixel(drow[x], 255 - sa);
            }
        }
        return;
    }

    // a8 rows are padded to 4 bytes for pixman.
    const int stride = (m.w + 3) & ~3;
    if (scaledSerial_ != maskSerial_ || scaledOpacity_ != opacity) {
        scaled_.assign(size_t(stride) * m.h, 0);
        for (int y = 0; y < m.h; ++y)
            for (int x = 0; x < m.w; ++x)
                scaled_[size_t(y) * stride + x] = uint8_t((m.alpha[size_t(y) * m.w + x] * opacity + 127) / 255);
        scaledSerial_ = maskSerial_;
        scaledOpacity_ = opacity;
    }
    // Pixman works on scaled_ directly, so the vector must not be resized before the unref.
    pixman_image_t* mask =
        pixman_image_create_bits(PIXMAN_a8, m.w, m.h, reinterpret_cast<uint32_t*>(scaled_.data()), stride);
    if (!mask) return;
    if (type_ == BrushType::Eraser) {
        pixman_color_t white{0xffff, 0xffff, 0xffff, 0xffff};
        pixman_image_t* solid = pixman_image_create_solid_fill(&white);
        // Multiplies the target by one minus the mask: 255 clears a pixel, 0 leaves it. Pixman
        // clips at the target's edges, so dx and dy may be negative.
        pixman_image_composite32(PIXMAN_OP_OUT_REVERSE, solid, mask, t->image(), 0, 0, 0, 0, dx, dy, m.w, m.h);
        pixman_image_unref(solid);
    } else if (src) {
        pixman_image_composite32(PIXMAN_OP_OVER, src->image(), mask, t->image(), dx + int(srcOrigin.x),
                                 dy + int(srcOrigin.y), 0, 0, dx, dy, m.w, m.h);
    }
    pixman_image_unref(mask);
}
