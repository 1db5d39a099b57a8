/*
 * Shows a replaceable picture in a layer and moves that layer with the finger. A source is
 * resolved to a sprite node, then installed by the class-wide function if there is one, otherwise
 * by setSpriteDefault. Dragging works in the parent's coordinates: onTouchBegan stores the grip
 * and the place to return to, onTouchMoved applies them within the bounds, and onTouchEnded may
 * send the layer back.
 */
#include "framework/SpriteLayer.h"

#include "engine/Log.h"

using namespace eng;

namespace {
// A static inside the function exists from its first use, so the override can be installed even
// from another file's static initialiser.
SpriteLayer::SetSpriteFunc& setSpriteFunc() {
    static SpriteLayer::SetSpriteFunc f;
    return f;
}
} // namespace

Ref<Sprite> SpriteSource::resolve() const {
    // A given node wins over a path; a path makes a new sprite at each call.
    if (sprite) return sprite;
    if (path && !path->empty()) return Sprite::create(*path);
    return nullptr;
}

SpriteLayer::SpriteLayer() {
    setAnchorPoint({0.5f, 0.5f});
    // The layer draws nothing itself: its tint (press dimming, a layout colour) and its fades
    // are seen only on its pictures.
    setCascadeColorEnabled(true);
    setCascadeOpacityEnabled(true);
}

Ref<SpriteLayer> SpriteLayer::create() { return Ref<SpriteLayer>(new SpriteLayer); }

Ref<SpriteLayer> SpriteLayer::create(const SpriteSource& sprite) {
    Ref<SpriteLayer> l(new SpriteLayer);
    if (!sprite.empty()) {
        l->setSprite(sprite);
        l->emptyBoxWithoutSprite();
    }
    return l;
}

// autosize stays on, so the first sprite set replaces this size with its own; switch it off first
// to keep the box.
Ref<SpriteLayer> SpriteLayer::create(float width, float height) {
    Ref<SpriteLayer> l(new SpriteLayer);
    l->setContentSize(Size(width, height));
    return l;
}

void SpriteLayer::setSetSpriteFunc(SetSpriteFunc f) { setSpriteFunc() = std::move(f); }

void SpriteLayer::setSprite(const SpriteSource& src) {
    Ref<Sprite> sp = src.resolve();
    if (!sp) {
        eng::log("SpriteLayer.setSprite: no sprite for \"%s\"; the old one stays",
                 src.path ? src.path->c_str() : "");
        return;
    }
    installSprite(sp);
}

void SpriteLayer::installSprite(const Ref<Sprite>& sp) {
    // The override does the whole job. It may call setSpriteDefault, but calling setSprite from it
    // would come back here without end.
    if (auto& f = setSpriteFunc()) f(this, sp);
    else setSpriteDefault(sp);
}

void SpriteLayer::setSpriteDefault(const Ref<Sprite>& sp) {
    if (!sp) return;
    // A replacement takes the old picture's position and leaves the layer's size alone; only a
    // first picture sizes the layer and is centred in it.
    if (sprite_) {
        Vec2 pos = sprite_->getPosition();
        if (sprite_->getParent() == this) removeChild(sprite_.get());
        sp->setPosition(pos);
    } else {
        if (autosize) setContentSize(sp->getContentSize());
        Size s = getContentSize();
        sp->setPosition(s.width / 2, s.height / 2);
    }
    // Taken from its former parent without cleanup, so its running actions survive the move.
    if (sp->getParent() && sp->getParent() != this) sp->removeFromParentAndCleanup(false);
    if (sp->getParent() != this) addChild(sp, 0, kSpriteTag);
    else reorderChild(sp.get(), 0);
    sprite_ = sp;
}

// Where the layer goes for a touch at t. Auto-centred, with a centre offset of 10 and a scale of
// 2, a touch at x = 100 gives 80. Otherwise the grip is kept: a layer at 100 touched at 110 goes
// to 120 when the finger reaches 130.
Vec2 SpriteLayer::dragTarget(Vec2 t) const {
    if (moveOnTouchAutoCenter)
        return {t.x - moveOnTouchCenterOffset.x * getScaleX(), t.y - moveOnTouchCenterOffset.y * getScaleY()};
    return t - touchOffset;
}

static Vec2 toParent(const Node* n, Vec2 world) {
    return n->getParent() ? n->getParent()->convertToNodeSpace(world) : world;
}

bool SpriteLayer::onTouchBegan(float x, float y) {
    if (moveOnTouch) {
        Vec2 t = toParent(this, {x, y});
        // Saved before auto-centring moves the layer, or it would return to the finger's position.
        if (restoreOnTouchEnded) originalPosition = getPosition();
        if (moveOnTouchAutoCenter) setPosition(dragTarget(t));
        else touchOffset = t - getPosition();
    }
    return Layer::onTouchBegan(x, y);
}

void SpriteLayer::onTouchMoved(float x, float y) {
    if (moveOnTouch) {
        Vec2 target = dragTarget(toParent(this, {x, y}));
        if (moveBounds) {
            // Converted at each move, so the limits hold even if the parent moves or scales during
            // the drag.
            Vec2 ll = toParent(this, moveBounds->origin);
            Vec2 ur = toParent(this, {moveBounds->getMaxX(), moveBounds->getMaxY()});
            Size s = getContentSize();
            float hw = s.width / 2, hh = s.height / 2;
            // Keeps the edges inside, taking the position as the centre and the size unscaled:
            // bounds from 0 to 300 and a width of 100 allow 50 to 250. If the layer is wider than
            // the bounds, a target past the lower limit is corrected to that side only.
            if (target.x - hw < ll.x) target.x = ll.x + hw;
            else if (target.x + hw > ur.x) target.x = ur.x - hw;
            if (target.y - hh < ll.y) target.y = ll.y + hh;
            else if (target.y + hh > ur.y) target.y = ur.y - hh;
        }
        setPosition(target);
    }
    Layer::onTouchMoved(x, y);
}

void SpriteLayer::onTouchEnded(float x, float y) {
    if (moveOnTouch && restoreOnTouchEnded) runActionSafe(MoveTo::create(0.2f, originalPosition));
    Layer::onTouchEnded(x, y);
}

bool SpriteLayer::setAttribute(const std::string& name, const AttributeValue& v) {
    if (name == "autosize") return assignAttribute(name, v, autosize);
    if (name == "moveOnTouch") return assignAttribute(name, v, moveOnTouch);
    if (name == "moveOnTouchAutoCenter") return assignAttribute(name, v, moveOnTouchAutoCenter);
    if (name == "restoreOnTouchEnded") return assignAttribute(name, v, restoreOnTouchEnded);
    if (name == "moveOnTouchCenterOffset") return assignAttribute(name, v, moveOnTouchCenterOffset);
    if (name == "moveBounds") {
        // A value that does not convert leaves the former bounds, and the name still counts as
        // handled.
        if (auto r = attributeAs<Rect>(name, v)) moveBounds = *r;
        return true;
    }
    return Layer::setAttribute(name, v);
}
