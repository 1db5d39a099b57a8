#pragma once
// Shows a share of a sprite. Bar type: the visible part grows from the midpoint along the axes
// whose change rate is 1 (midpoint (0, y), rate (1, 0) fills from the left).
#include "engine/Action.h"
#include "engine/Sprite.h"

namespace eng {

class ProgressTimer : public Node, public PercentageTarget {
  public:
    enum class Type { RADIAL, BAR };

    static Ref<ProgressTimer> create(const Ref<Sprite>& sprite);

    void setSprite(const Ref<Sprite>& sprite);
    Sprite* getSprite() const { return sprite_.get(); }
    void setType(Type t);
    Type getType() const { return type_; }
    void setMidpoint(Vec2 m);
    Vec2 getMidpoint() const { return midpoint_; }
    void setBarChangeRate(Vec2 r);
    Vec2 getBarChangeRate() const { return rate_; }
    void setReverseDirection(bool reverse);
    bool isReverseDirection() const { return reverse_; }

    // 0..100, clamped.
    void setPercentage(float p) override;
    float getPercentage() const override { return percentage_; }

    // The shown part in node units (lower-left origin); empty at 0 %.
    Rect getVisibleRect() const;

    void draw(Renderer& r, const DrawState& s) override;

  protected:
    ProgressTimer() { anchor_ = {0.5f, 0.5f}; }

  private:
    Ref<Sprite> sprite_;
    Type type_ = Type::RADIAL;
    Vec2 midpoint_{0.5f, 0.5f};
    Vec2 rate_{1, 1};
    bool reverse_ = false;
    float percentage_ = 0;
};

} // namespace eng
