/*
 * Fills one rectangle with the colour and opacity kept in the node itself. The create overloads
 * all end in the three-argument one, which sets colour first and size second.
 */
#include "engine/ColorLayer.h"

#include "engine/Director.h"
#include "engine/render/Renderer.h"

namespace eng {

// Opacity 0 keeps a new layer invisible until setColor4B or setOpacity raises it.
ColorLayer::ColorLayer() {
    color_ = Color3B::BLACK;
    opacity_ = 0;
}

Ref<ColorLayer> ColorLayer::create() {
    Size vis = Director::getInstance().getVisibleSize();
    return create(Color4B{0, 0, 0, 0}, vis.width, vis.height);
}

Ref<ColorLayer> ColorLayer::create(Color4B color) {
    Size vis = Director::getInstance().getVisibleSize();
    return create(color, vis.width, vis.height);
}

Ref<ColorLayer> ColorLayer::create(Color4B color, float width, float height) {
    Ref<ColorLayer> l(new ColorLayer);
    l->setColor4B(color);
    l->setContentSize({width, height});
    return l;
}

void ColorLayer::setColor4B(Color4B c) {
    setColor({c.r, c.g, c.b});
    setOpacity(c.a);
}

void ColorLayer::setBlendFunc(BlendFunc b) {
    blend_ = b;
    markDirty();
}

// Filled with plain white, because s already holds the tint; passing color_ here would apply it
// twice.
void ColorLayer::draw(Renderer& r, const DrawState& s) {
    // The state already carries this node's colour and opacity (times any cascaded ones).
    r.fillRect(Rect(0, 0, size_.width, size_.height), Color4B{255, 255, 255, 255}, s, blend_);
}

} // namespace eng
