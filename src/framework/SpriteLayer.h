#pragma once
// A layer that shows one sprite and can be dragged by the finger. Positioned by its centre.
#include <optional>
#include <string>

#include "framework/Layer.h"

// A sprite given as an image path, a sprite node, or nothing.
struct SpriteSource {
    SpriteSource() = default;
    SpriteSource(std::nullptr_t) {}
    SpriteSource(const char* p) : path(p ? std::optional<std::string>(p) : std::nullopt) {}
    SpriteSource(std::string p) : path(std::move(p)) {}
    template <class T>
        requires std::derived_from<T, eng::Sprite>
    SpriteSource(const eng::Ref<T>& s) : sprite(s) {}
    bool empty() const { return !path && !sprite; }
    // The sprite: the given node, or one made from the path (null when it cannot be loaded).
    eng::Ref<eng::Sprite> resolve() const;

    std::optional<std::string> path;
    eng::Ref<eng::Sprite> sprite;
};

class SpriteLayer : public Layer {
  public:
    static constexpr int kSpriteTag = 10086;

    static eng::Ref<SpriteLayer> create();
    static eng::Ref<SpriteLayer> create(const SpriteSource& sprite);
    static eng::Ref<SpriteLayer> create(float width, float height);

    // --- fields -----------------------------------------------------------------------
    bool autosize = true;
    bool moveOnTouch = false;
    bool moveOnTouchAutoCenter = false;
    eng::Vec2 moveOnTouchCenterOffset;
    bool restoreOnTouchEnded = false;
    std::optional<eng::Rect> moveBounds; // world coordinates
    eng::Vec2 originalPosition;
    eng::Vec2 touchOffset;

    // Replaces the sprite (through the class-wide override when one is installed).
    void setSprite(const SpriteSource& sprite);
    // The ordinary replacement, whatever override is installed.
    void setSpriteDefault(const eng::Ref<eng::Sprite>& sprite);
    eng::Sprite* getSprite() const { return sprite_.get(); }

    // Class-wide replacement of setSprite (the desktop layout-debugging overlay installs one).
    using SetSpriteFunc = std::function<void(SpriteLayer*, const eng::Ref<eng::Sprite>&)>;
    static void setSetSpriteFunc(SetSpriteFunc f);

    bool onTouchBegan(float x, float y) override;
    void onTouchMoved(float x, float y) override;
    void onTouchEnded(float x, float y) override;
    bool setAttribute(const std::string& name, const AttributeValue& value) override;

  protected:
    SpriteLayer();
    void applyLayoutSprite(const eng::Ref<eng::Sprite>& sprite) override { setSprite(sprite); }
    eng::Vec2 dragTarget(eng::Vec2 touchInParent) const;
    // After a picture was asked for at creation: one that could not be made leaves an empty
    // box, not an invisible one as large as the window that would take every touch below it.
    void emptyBoxWithoutSprite() {
        if (!sprite_) setContentSize(eng::Size());
    }
    // setSprite of a resolved sprite: the class-wide override when one is installed.
    void installSprite(const eng::Ref<eng::Sprite>& sprite);

    eng::Ref<eng::Sprite> sprite_;
};
