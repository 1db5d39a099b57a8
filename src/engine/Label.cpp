/*
 * Lays out text with pango and rasterises it in white into a texture sized in real pixels, while
 * the node keeps its size in design units. The setters compare the new value with the stored one
 * and call render() if it differs, so render() is the one place that rebuilds texture_, rect_ and
 * the content size together. draw() compares the frame's current scale with the one last used and
 * renders again before drawing when they differ, so glyphs stay sharp after a window resize.
 */
#include "engine/Label.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <set>
#include <vector>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/render/Renderer.h"

namespace eng {

namespace {

std::string lower(std::string s) {
    for (auto& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

PangoFontMap* fontMap() { return pango_cairo_font_map_get_default(); }

// The set is built from the font map on first use and kept for the run, so a font added to the map
// later is not found. Names are stored in lower case and must be looked up that way.
const std::set<std::string>& knownFamilies() {
    static const std::set<std::string> names = [] {
        std::set<std::string> out;
        PangoFontFamily** families = nullptr;
        int n = 0;
        pango_font_map_list_families(fontMap(), &families, &n);
        for (int i = 0; i < n; ++i) out.insert(lower(pango_font_family_get_name(families[i])));
        // Only the array belongs to the caller; the family objects stay with the font map.
        g_free(families);
        return out;
    }();
    return names;
}

// Families are checked once; the log line appears once per missing name for the whole run. The
// style words of the name ("Bold") are kept on the fallback family too.
std::string resolveFamily(const std::string& font) {
    // An empty name takes the fallback without a log line.
    if (font.empty()) return Label::fallbackFamily();
    PangoFontDescription* desc = pango_font_description_from_string(font.c_str());
    const char* family = pango_font_description_get_family(desc);
    std::string out = font;
    if (!family || !Label::hasFontFamily(family)) {
        static std::set<std::string> reported;
        if (reported.insert(font).second) log("[engine] font not found: %s, using fallback", font.c_str());
        // Replacing just the family keeps the other parsed fields, so an unknown "Nosuch Bold"
        // becomes "Sans Bold".
        pango_font_description_set_family(desc, Label::fallbackFamily());
        char* text = pango_font_description_to_string(desc);
        out = text;
        g_free(text);
    }
    pango_font_description_free(desc);
    return out;
}

// Peeking lets a label be made before a Director exists, at scale 1. The negated test also catches
// NaN, which std::clamp would pass through. The limits bound the texture size: a scale of 10
// renders at 8.
float currentScale() {
    float s = 1;
    if (auto* d = Director::peekInstance()) s = d->getContentScale();
    if (!(s > 0)) s = 1;
    return std::clamp(s, 0.25f, 8.f);
}

} // namespace

bool Label::hasFontFamily(const std::string& family) { return knownFamilies().count(lower(family)) > 0; }
const char* Label::fallbackFamily() { return "Sans"; }

Ref<Label> Label::create(const std::string& text, const std::string& fontFamily, float fontSize) {
    return create(text, fontFamily, fontSize, Size(), TextHAlignment::LEFT, TextVAlignment::TOP);
}

Ref<Label> Label::create(const std::string& text, const std::string& fontFamily, float fontSize, Size box,
                         TextHAlignment h, TextVAlignment v) {
    Ref<Label> l(new Label);
    l->text_ = text;
    l->family_ = fontFamily;
    l->resolvedFamily_ = resolveFamily(fontFamily);
    // A zero, negative or NaN size becomes 12 here, whereas setFontSize() keeps the old size and
    // logs.
    l->fontSize_ = fontSize > 0 ? fontSize : 12;
    l->box_ = Size(std::max(0.f, box.width), std::max(0.f, box.height));
    l->hAlign_ = h;
    l->vAlign_ = v;
    l->render();
    return l;
}

void Label::setString(const std::string& text) {
    if (text == text_) return;
    text_ = text;
    render();
}

void Label::setSystemFontName(const std::string& family) {
    // The requested name is compared, not the resolved one, so two unknown names still count as a
    // change.
    if (family == family_) return;
    family_ = family;
    resolvedFamily_ = resolveFamily(family);
    render();
}

void Label::setFontSize(float size) {
    if (!(size > 0)) {
        log("[engine] label font size %g ignored", double(size));
        return;
    }
    if (size == fontSize_) return;
    fontSize_ = size;
    render();
}

void Label::setDimensions(float width, float height) {
    Size b(std::max(0.f, width), std::max(0.f, height));
    if (b == box_) return;
    box_ = b;
    render();
}

void Label::setAlignment(TextHAlignment h) { setAlignment(h, vAlign_); }

void Label::setAlignment(TextHAlignment h, TextVAlignment v) {
    if (h == hAlign_ && v == vAlign_) return;
    hAlign_ = h;
    vAlign_ = v;
    render();
}

void Label::render() {
    ++renders_;
    renderScale_ = currentScale();
    const float s = renderScale_;

    PangoContext* ctx = pango_font_map_create_context(fontMap());
    cairo_font_options_t* fo = cairo_font_options_create();
    // With hinting off, glyph shapes and advances grow in proportion to the scale, so line breaks
    // stay nearly the same at different window sizes.
    cairo_font_options_set_antialias(fo, CAIRO_ANTIALIAS_GRAY);
    cairo_font_options_set_hint_style(fo, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(fo, CAIRO_HINT_METRICS_OFF);
    pango_cairo_context_set_font_options(ctx, fo);
    cairo_font_options_destroy(fo);

    PangoLayout* layout = pango_layout_new(ctx);
    PangoFontDescription* desc = pango_font_description_from_string(resolvedFamily_.c_str());
    // An absolute size is in device units and bypasses the font map's resolution. Size 20 at scale
    // 1.5 gives 30 pixels, passed as 30 * PANGO_SCALE.
    pango_font_description_set_absolute_size(desc, double(fontSize_) * s * PANGO_SCALE);
    pango_layout_set_font_description(layout, desc);
    pango_font_description_free(desc);
    // Invalid UTF-8 would make pango warn and drop the text; show it with replacement marks.
    gchar* valid = g_utf8_make_valid(text_.c_str(), gssize(text_.size()));
    pango_layout_set_text(layout, valid, -1);
    g_free(valid);
    // Without a width pango does not wrap, and the lines break at newlines alone.
    if (box_.width > 0) {
        pango_layout_set_width(layout, int(std::lround(box_.width * s * PANGO_SCALE)));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    }
    pango_layout_set_alignment(layout, hAlign_ == TextHAlignment::CENTER  ? PANGO_ALIGN_CENTER
                                       : hAlign_ == TextHAlignment::RIGHT ? PANGO_ALIGN_RIGHT
                                                                          : PANGO_ALIGN_LEFT);
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);

    // Adding logical.x keeps the right edge of text that does not start at zero inside the
    // texture.
    const float textW = float(logical.x + logical.width), textH = float(logical.height);
    Size units(box_.width > 0 ? box_.width : textW / s, box_.height > 0 ? box_.height : textH / s);
    // The small allowance absorbs float error from dividing by s and multiplying back: 45.00001
    // must give 45 pixels, not 46.
    int pw = int(std::ceil(units.width * s - 0.01f)), ph = int(std::ceil(units.height * s - 0.01f));

    // Empty text leaves no texture and draw() then does nothing, but the content size below is
    // still set.
    texture_.reset();
    if (pw > 0 && ph > 0 && !text_.empty()) {
        Ref<Texture> tex = Texture::create(pw, ph);
        if (tex) {
            float y = 0;
            if (box_.height > 0) {
                // The offset is from the top in pixels. With ph 60 and textH 20, CENTER gives 20
                // and BOTTOM 40. Text taller than its box gives a negative offset, so its top is
                // cut off.
                if (vAlign_ == TextVAlignment::CENTER) y = (float(ph) - textH) / 2;
                else if (vAlign_ == TextVAlignment::BOTTOM) y = float(ph) - textH;
            }
            // Cairo draws straight into the texture's memory, so tex must outlive the surface, and
            // markChanged() comes after the surface is flushed and destroyed.
            cairo_surface_t* surf = cairo_image_surface_create_for_data(
                reinterpret_cast<unsigned char*>(tex->data()), CAIRO_FORMAT_ARGB32, pw, ph, tex->stride());
            cairo_t* cr = cairo_create(surf);
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_move_to(cr, 0, std::round(y));
            pango_cairo_show_layout(cr, layout);
            cairo_destroy(cr);
            cairo_surface_flush(surf);
            cairo_surface_destroy(surf);
            tex->markChanged();
            texture_ = tex;
        }
    }
    // rect_ is in texture pixels and the content size in design units; draw() passes both to map
    // one onto the other.
    rect_ = Rect(0, 0, float(pw), float(ph));
    g_object_unref(layout);
    g_object_unref(ctx);
    setContentSize(units);
}

void Label::draw(Renderer& r, const DrawState& s) {
    // Both sides are clamped values, so a scale outside the limits does not cause a render per
    // frame.
    if (std::fabs(currentScale() - renderScale_) > 1e-3f) render();
    if (!texture_) return;
    r.drawTexture(*texture_, rect_, size_, s, blend_, this, flipX_, flipY_);
}

} // namespace eng
