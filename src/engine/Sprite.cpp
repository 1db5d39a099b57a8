/*
 * Shows a rectangle of a texture as a node. The factories and texture setters all end in
 * setTextureRect, which makes the node as large as the rectangle; draw then fits the rectangle to
 * the node's current size. file_ remembers the image or sprite frame name the texture came from.
 */
#include "engine/Sprite.h"

#include "engine/Log.h"
#include "engine/SpriteFrameCache.h"
#include "engine/TextureCache.h"
#include "engine/render/Renderer.h"

namespace eng {

Sprite::Sprite() { anchor_ = {0.5f, 0.5f}; }

Ref<Sprite> Sprite::create() { return Ref<Sprite>(new Sprite); }

Ref<Sprite> Sprite::create(const std::string& file) {
    auto tex = TextureCache::getInstance().addImage(file);
    if (!tex) return nullptr;
    auto s = createWithTexture(tex);
    // Set after the texture, because setTexture clears the name.
    s->file_ = file;
    return s;
}

Ref<Sprite> Sprite::createWithTexture(const Ref<Texture>& tex) {
    auto s = create();
    s->setTexture(tex);
    return s;
}

Ref<Sprite> Sprite::createWithTexture(const Ref<Texture>& tex, const Rect& rectInPixels) {
    auto s = create();
    s->texture_ = tex;
    s->setTextureRect(rectInPixels);
    return s;
}

Ref<Sprite> Sprite::createWithSpriteFrameName(const std::string& name) {
    const SpriteFrame* f = SpriteFrameCache::getInstance().getSpriteFrame(name);
    if (!f) {
        log("[engine] sprite frame not found: %s", name.c_str());
        return nullptr;
    }
    auto s = createWithTexture(f->texture, f->rect);
    s->file_ = name;
    return s;
}

void Sprite::setTexture(const Ref<Texture>& tex) {
    texture_ = tex;
    file_.clear();
    // A null texture leaves an empty rectangle and a zero size.
    setTextureRect(tex ? Rect(0, 0, float(tex->getPixelsWide()), float(tex->getPixelsHigh())) : Rect());
}

void Sprite::setTexture(const std::string& file) {
    auto tex = TextureCache::getInstance().addImage(file);
    // A failed load keeps the current texture, rectangle and name.
    if (!tex) return;
    setTexture(tex);
    file_ = file;
}

// One texture pixel becomes one node unit: a 64 x 32 rectangle at (128, 0) gives a 64 x 32 node.
// Any size set earlier is replaced.
void Sprite::setTextureRect(const Rect& rectInPixels) {
    rect_ = rectInPixels;
    setContentSize(rectInPixels.size);
    markDirty();
}

void Sprite::setFlippedX(bool f) {
    flipX_ = f;
    markDirty();
}

void Sprite::setFlippedY(bool f) {
    flipY_ = f;
    markDirty();
}

void Sprite::setBlendFunc(BlendFunc b) {
    blend_ = b;
    markDirty();
}

void Sprite::draw(Renderer& r, const DrawState& s) {
    if (!texture_) return;
    r.drawTexture(*texture_, rect_, size_, s, blend_, this, flipX_, flipY_);
}

} // namespace eng
