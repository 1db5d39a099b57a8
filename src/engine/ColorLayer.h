#pragma once
// A filled rectangle of its content size. The fill is the node's colour and opacity, so
// setColor / setOpacity (and actions that tint or fade) change it. Anchor (0,0), honoured for
// positioning.
#include "engine/Node.h"
#include "engine/Sprite.h"

namespace eng {

class ColorLayer : public Node {
  public:
    // Transparent black, the visible size.
    static Ref<ColorLayer> create();
    // The colour over the visible size.
    static Ref<ColorLayer> create(Color4B color);
    static Ref<ColorLayer> create(Color4B color, float width, float height);

    Color4B getColor4B() const { return {color_.r, color_.g, color_.b, opacity_}; }
    void setColor4B(Color4B c);
    void changeWidth(float w) { setContentSize({w, size_.height}); }
    void changeHeight(float h) { setContentSize({size_.width, h}); }
    void changeWidthAndHeight(float w, float h) { setContentSize({w, h}); }
    void setBlendFunc(BlendFunc b);
    BlendFunc getBlendFunc() const { return blend_; }

    void draw(Renderer& r, const DrawState& s) override;

  protected:
    ColorLayer();
    BlendFunc blend_;
};

} // namespace eng
