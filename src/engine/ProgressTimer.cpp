/*
 * Draws a chosen share of a sprite as one textured rectangle. The setters clamp and store the
 * settings, getVisibleRect turns them into a rectangle in node units, and draw maps that rectangle
 * onto the sprite's texture. The sprite is not made a child: its texture, flips, colour, opacity
 * and blending are read afresh on every draw, while its size is copied only in setSprite.
 */
#include "engine/ProgressTimer.h"

#include <algorithm>
#include <tuple>
#include <utility>

#include "engine/Log.h"
#include "engine/render/Renderer.h"

namespace eng {

Ref<ProgressTimer> ProgressTimer::create(const Ref<Sprite>& sprite) {
    Ref<ProgressTimer> p(new ProgressTimer);
    p->setSprite(sprite);
    return p;
}

// Call this again when the sprite's size changes, since the fractions are measured against the
// copied size. A null sprite leaves a zero size and draw returns early.
void ProgressTimer::setSprite(const Ref<Sprite>& sprite) {
    sprite_ = sprite;
    setContentSize(sprite ? sprite->getContentSize() : Size());
    if (!sprite) log("[engine] progress timer without a sprite shows nothing");
}

void ProgressTimer::setType(Type t) {
    if (t == Type::RADIAL) {
        // Static, so the message appears once per process however many timers ask for it.
        static bool told = false;
        if (!told) log("[engine] progress timer: radial type not supported, drawn as a bar");
        told = true;
    }
    type_ = t;
    markDirty();
}

void ProgressTimer::setMidpoint(Vec2 m) {
    midpoint_ = {std::clamp(m.x, 0.f, 1.f), std::clamp(m.y, 0.f, 1.f)};
    markDirty();
}

void ProgressTimer::setBarChangeRate(Vec2 r) {
    rate_ = {std::clamp(r.x, 0.f, 1.f), std::clamp(r.y, 0.f, 1.f)};
    markDirty();
}

void ProgressTimer::setReverseDirection(bool reverse) {
    reverse_ = reverse;
    markDirty();
}

void ProgressTimer::setPercentage(float p) {
    p = std::clamp(p, 0.f, 100.f);
    // An unchanged value after clamping marks nothing dirty, so it can be set every frame.
    if (p == percentage_) return;
    percentage_ = p;
    markDirty();
}

// For 25 %, midpoint (0, 0.5) and rate (1, 0) on a 200 x 40 node, x starts as -0.125..0.125 and is
// pushed to 0..0.25, while y spans 0..1. The result is (0, 0, 50, 40).
Rect ProgressTimer::getVisibleRect() const {
    // Along an axis with rate 1 the shown share is the percentage, with rate 0 it is all of it;
    // the share is centred on the midpoint and pushed back inside the sprite at the edges.
    float alpha = percentage_ / 100.f;
    auto axis = [alpha](float mid, float rate, float& lo, float& hi) {
        float half = ((1 - rate) + alpha * rate) / 2;
        lo = mid - half;
        hi = mid + half;
        if (lo < 0) { hi -= lo; lo = 0; }
        if (hi > 1) { lo -= hi - 1; hi = 1; }
        // A full span shifted at both ends can land a rounding error below zero.
        lo = std::max(lo, 0.f);
    };
    float x0, x1, y0, y1;
    axis(midpoint_.x, rate_.x, x0, x1);
    axis(midpoint_.y, rate_.y, y0, y1);
    if (reverse_) {
        // Reversed bars grow from the opposite side.
        float nx0 = 1 - x1, ny0 = 1 - y1;
        // The far ends need the old x0 and y0, so those are overwritten last.
        x1 = 1 - x0; y1 = 1 - y0;
        x0 = nx0; y0 = ny0;
    }
    Size cs = size_;
    return Rect(x0 * cs.width, y0 * cs.height, (x1 - x0) * cs.width, (y1 - y0) * cs.height);
}

void ProgressTimer::draw(Renderer& r, const DrawState& s) {
    if (!sprite_ || !sprite_->getTexture()) return;
    Rect vis = getVisibleRect();
    // Also guards the divisions by the node size below.
    if (vis.size.width <= 0 || vis.size.height <= 0 || size_.width <= 0 || size_.height <= 0) return;
    Rect tr = sprite_->getTextureRect();
    float fx0 = vis.getMinX() / size_.width, fx1 = vis.getMaxX() / size_.width;
    float fy0 = vis.getMinY() / size_.height, fy1 = vis.getMaxY() / size_.height;
    // A flipped sprite shows the mirrored part of its texture in the same place.
    if (sprite_->isFlippedX()) std::tie(fx0, fx1) = std::pair(1 - fx1, 1 - fx0);
    // The pair holds copies, so both ends can be exchanged without one overwriting the other's
    // input. This is done before the conversion to texture rows, while the fractions still run
    // upwards.
    if (sprite_->isFlippedY()) std::tie(fy0, fy1) = std::pair(1 - fy1, 1 - fy0);
    // Texture rows run downwards while node space runs upwards.
    Rect src(tr.origin.x + fx0 * tr.size.width, tr.origin.y + (1 - fy1) * tr.size.height,
             (fx1 - fx0) * tr.size.width, (fy1 - fy0) * tr.size.height);
    DrawState ds = s;
    // The draw call takes only a size, so the transform moves its origin to the lower-left corner
    // of the visible part.
    AffineTransform shift;
    shift.tx = vis.origin.x;
    shift.ty = vis.origin.y;
    ds.toTarget = s.toTarget * shift;
    Color3B c = sprite_->getColor();
    // The sprite is not visited, so its tint is multiplied in by hand: 255 leaves a channel as it
    // is, 128 with 128 gives 64.
    ds.color = {uint8_t(s.color.r * c.r / 255), uint8_t(s.color.g * c.g / 255), uint8_t(s.color.b * c.b / 255)};
    ds.opacity = s.opacity * (sprite_->getOpacity() / 255.f);
    r.drawTexture(*sprite_->getTexture(), src, vis.size, ds, sprite_->getBlendFunc(), this, sprite_->isFlippedX(),
                  sprite_->isFlippedY());
}

} // namespace eng
