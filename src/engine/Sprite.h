#pragma once
// A textured rectangle. Anchor (0.5, 0.5); content size = texture rect size.
#include <string>

#include "engine/Node.h"
#include "engine/Texture.h"

namespace eng {

// Premultiplied blending as factor pairs (GL names kept for familiarity with particle files).
enum class BlendFactor { Zero, One, SrcAlpha, OneMinusSrcAlpha, DstAlpha, OneMinusDstAlpha };
struct BlendFunc {
    BlendFactor src = BlendFactor::One, dst = BlendFactor::OneMinusSrcAlpha;
    bool operator==(const BlendFunc&) const = default;
    static const BlendFunc ALPHA_PREMULTIPLIED, ALPHA_NON_PREMULTIPLIED, ADDITIVE, DISABLE, ERASE;
};
inline constexpr BlendFunc BlendFunc::ALPHA_PREMULTIPLIED{BlendFactor::One, BlendFactor::OneMinusSrcAlpha};
inline constexpr BlendFunc BlendFunc::ALPHA_NON_PREMULTIPLIED{BlendFactor::SrcAlpha, BlendFactor::OneMinusSrcAlpha};
inline constexpr BlendFunc BlendFunc::ADDITIVE{BlendFactor::SrcAlpha, BlendFactor::One};
inline constexpr BlendFunc BlendFunc::DISABLE{BlendFactor::One, BlendFactor::Zero};
inline constexpr BlendFunc BlendFunc::ERASE{BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha};

class Sprite : public Node {
  public:
    // Null (with the texture cache's log line) when the image is missing or corrupt.
    static Ref<Sprite> create(const std::string& file);
    // An empty sprite (no texture, zero size).
    static Ref<Sprite> create();
    static Ref<Sprite> createWithTexture(const Ref<Texture>& tex);
    static Ref<Sprite> createWithTexture(const Ref<Texture>& tex, const Rect& rectInPixels);
    // From a frame of the sprite frame cache; null (logged) when no frame has the name.
    static Ref<Sprite> createWithSpriteFrameName(const std::string& name);

    void setTexture(const Ref<Texture>& tex); // whole texture; content size follows
    void setTexture(const std::string& file); // through the texture cache; ignored (logged) when missing
    Texture* getTexture() const { return texture_.get(); }
    void setTextureRect(const Rect& rectInPixels);
    Rect getTextureRect() const { return rect_; }
    void setFlippedX(bool f);
    void setFlippedY(bool f);
    bool isFlippedX() const { return flipX_; }
    bool isFlippedY() const { return flipY_; }
    void setBlendFunc(BlendFunc b);
    BlendFunc getBlendFunc() const { return blend_; }
    const std::string& getFileName() const { return file_; }

    void draw(Renderer& r, const DrawState& s) override;

  protected:
    Sprite();
    Ref<Texture> texture_;
    Rect rect_;
    bool flipX_ = false, flipY_ = false;
    BlendFunc blend_;
    std::string file_;
};

} // namespace eng
