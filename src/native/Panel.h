#pragma once
// A filled rectangle the size of its content (the native views' backgrounds and buttons).
#include <vector>

#include "engine/Node.h"
#include "engine/render/Renderer.h"

namespace overlay {

class Panel : public eng::Node {
  public:
    static eng::Ref<Panel> create(eng::Size size, eng::Color4B fill) {
        eng::Ref<Panel> p(new Panel);
        p->setContentSize(size);
        p->fill_ = fill;
        return p;
    }
    eng::Color4B getFill() const { return fill_; }
    void draw(eng::Renderer& r, const eng::DrawState& s) override {
        r.fillRect(eng::Rect(eng::Vec2(), getContentSize()), fill_, s);
    }

  private:
    Panel() = default;
    eng::Color4B fill_;
};

// Index of the button under a point in world space (its content rectangle), -1 when none.
inline int buttonAt(const std::vector<eng::Node*>& buttons, eng::Vec2 world) {
    for (size_t i = 0; i < buttons.size(); ++i) {
        eng::Vec2 p = buttons[i]->convertToNodeSpace(world);
        eng::Size s = buttons[i]->getContentSize();
        if (p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height) return int(i);
    }
    return -1;
}

} // namespace overlay
