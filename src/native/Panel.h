#pragma once
// A filled rectangle the size of its content (the native views' backgrounds and buttons).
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

} // namespace overlay
