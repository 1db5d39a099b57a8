#pragma once
// Text drawn with pango into a texture, shown like a sprite. The text is rendered white and
// tinted by the node colour, so colour changes never re-render. A font is named as pango names
// one: a family, then optional style words ("DejaVu Sans Bold").
#include <string>

#include "engine/Sprite.h"

namespace eng {

enum class TextHAlignment { LEFT, CENTER, RIGHT };
enum class TextVAlignment { TOP, CENTER, BOTTOM };

class Label : public Sprite {
  public:
    // A single label that grows with its text (explicit newlines start new lines).
    static Ref<Label> create(const std::string& text, const std::string& fontFamily, float fontSize);
    // Text wrapped inside a box; a zero box width or height follows the text on that axis.
    static Ref<Label> create(const std::string& text, const std::string& fontFamily, float fontSize, Size box,
                             TextHAlignment h = TextHAlignment::LEFT, TextVAlignment v = TextVAlignment::TOP);
    static Ref<Label> createWithSystemFont(const std::string& text, const std::string& fontFamily, float fontSize,
                                           Size box = Size(), TextHAlignment h = TextHAlignment::LEFT,
                                           TextVAlignment v = TextVAlignment::TOP) {
        return create(text, fontFamily, fontSize, box, h, v);
    }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    void setSystemFontName(const std::string& family);
    const std::string& getSystemFontName() const { return family_; }
    void setSystemFontSize(float size) { setFontSize(size); }
    void setFontSize(float size);
    float getFontSize() const { return fontSize_; }
    float getSystemFontSize() const { return fontSize_; }
    void setDimensions(float width, float height);
    Size getDimensions() const { return box_; }
    void setWidth(float w) { setDimensions(w, box_.height); }
    void setAlignment(TextHAlignment h);
    void setAlignment(TextHAlignment h, TextVAlignment v);
    void setHorizontalAlignment(TextHAlignment h) { setAlignment(h, vAlign_); }
    void setVerticalAlignment(TextVAlignment v) { setAlignment(hAlign_, v); }
    TextHAlignment getHorizontalAlignment() const { return hAlign_; }
    TextVAlignment getVerticalAlignment() const { return vAlign_; }

    // Pixels rendered per design unit (the frame's scale when the label was last laid out).
    float getRenderScale() const { return renderScale_; }
    // Number of times the text was laid out and rasterised (changes that do not alter the
    // layout must not re-render).
    unsigned getRenderCount() const { return renders_; }

    void draw(Renderer& r, const DrawState& s) override;

    // Whether the font map knows the family (case-insensitive).
    static bool hasFontFamily(const std::string& family);
    static const char* fallbackFamily();

  protected:
    Label() { anchor_ = {0.5f, 0.5f}; }

  private:
    void render();
    std::string text_;
    std::string family_;
    std::string resolvedFamily_; // the font as pango reads it, family known or the fallback
    float fontSize_ = 12;
    Size box_;
    TextHAlignment hAlign_ = TextHAlignment::LEFT;
    TextVAlignment vAlign_ = TextVAlignment::TOP;
    float renderScale_ = 1;
    unsigned renders_ = 0;
};

} // namespace eng
