#pragma once
// A filled rectangle the size of its content (the native views' backgrounds and buttons).
#include <vector>

#include "engine/Director.h"
#include "engine/Node.h"
#include "engine/render/Renderer.h"

namespace overlay {

// Fonts of the native views: families the game installs with it (fonts-dejavu-core).
inline constexpr const char* kFont = "DejaVu Sans";
inline constexpr const char* kBoldFont = "DejaVu Sans Bold";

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

// A native view (dialog, full-screen ad) that takes every touch and key while it is up and
// answers a tap that begins and ends on the same one of its buttons.
class ModalView : public eng::Node {
  public:
    void onExit() override {
        auto& d = eng::Director::getInstance();
        d.removeListenersForNode(this);
        d.popModal(this);
        eng::Node::onExit();
    }

  protected:
    // The button at an index was tapped; the view may be removed and freed inside.
    virtual void onButton(int index) = 0;
    virtual void onKey(eng::KeyCode key) = 0;

    // Called from onEnter: the view becomes the modal receiver of touches and keys.
    void takeInput() {
        auto& d = eng::Director::getInstance();
        d.pushModal(this);
        eng::TouchListener l;
        l.began = [this](const eng::Touch& t) {
            pressed_ = buttonAt(t.getLocation());
            return true; // a modal view swallows every touch
        };
        // Nothing of the view is touched after onButton: it may be gone.
        l.ended = [this](const eng::Touch& t) {
            const int b = buttonAt(t.getLocation()), pressed = pressed_;
            pressed_ = -1;
            if (b >= 0 && b == pressed) onButton(b);
        };
        l.cancelled = [this](const eng::Touch&) { pressed_ = -1; };
        d.addTouchListener(this, l);
        d.addKeyListener(this, [this](eng::KeyCode k) { onKey(k); });
    }
    void registerButton(eng::Node* button) { buttons_.push_back(button); }
    size_t buttonCount() const { return buttons_.size(); }

  private:
    // Index of the button under a point in world space (its content rectangle), -1 when none.
    int buttonAt(eng::Vec2 world) const {
        for (size_t i = 0; i < buttons_.size(); ++i) {
            eng::Vec2 p = buttons_[i]->convertToNodeSpace(world);
            eng::Size s = buttons_[i]->getContentSize();
            if (p.x >= 0 && p.y >= 0 && p.x <= s.width && p.y <= s.height) return int(i);
        }
        return -1;
    }
    std::vector<eng::Node*> buttons_;
    int pressed_ = -1;
};

} // namespace overlay
