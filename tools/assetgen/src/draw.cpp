/*
 * Builds cairo paths and paints them, from plain shapes up to text that shrinks to its box. Shape
 * functions only append a closed path in the caller's coordinates; the paint functions then set a
 * source and use that path up, except fillGradPreserve, which keeps it for an outline. Text goes
 * through a Pango layout that is measured, turned into a path and inked by inkText, which also
 * releases the layout. While a TextBoxes object lives, a file-wide pointer to it makes text and
 * fitText record where their ink lands in device space.
 */
#include "draw.h"

#include <pango/pangocairo.h>

#include <algorithm>

namespace ag {

Rgb hsv(double h, double s, double v) {
    // Wraps any hue into one turn, negative ones included: -0.25 becomes 0.75.
    h = h - std::floor(h);
    double i = std::floor(h * 6), f = h * 6 - i;
    double p = v * (1 - s), q = v * (1 - f * s), t = v * (1 - (1 - f) * s);
    // Each sixth of the turn has one channel at v, one at p and one moving between them. hsv(0.5,
    // 0.5, 0.8) gives i = 3, f = 0, p = 0.4, q = 0.8, so {0.4, 0.8, 0.8}. The remainder matters
    // when a tiny negative hue rounds up to exactly 1: sector 6 is then sector 0 again.
    switch (int(i) % 6) {
    case 0: return {v, t, p};
    case 1: return {q, v, p};
    case 2: return {p, v, t};
    case 3: return {p, q, v};
    case 4: return {t, p, v};
    default: return {v, p, q};
    }
}

Rgb itemColor(int i, double s, double v) {
    double h = 0.97 + i * 0.618034;
    // Alternate saturation and value a little so that items far apart in hue still differ.
    double ss = s * (i % 3 == 0 ? 0.75 : 1.0);
    // With the default s and v, item 5 has hue 4.06017, wrapped to 0.06017, full saturation 0.62
    // and value 0.92 * 0.82 = 0.7544.
    double vv = v * (i % 4 == 1 ? 0.82 : 1.0);
    return hsv(h, ss, vv);
}

double rnd(int seed, int k) {
    // Unsigned arithmetic wraps by definition, so negative seeds work too and the same pair gives
    // the same number on every run.
    uint32_t x = uint32_t(seed) * 2654435761u ^ uint32_t(k) * 2246822519u;
    x ^= x >> 15;
    x *= 2246822519u;
    x ^= x >> 13;
    x *= 3266489917u;
    x ^= x >> 16;
    // Only 24 bits are kept and divided by 2^24, so the result stays below 1.
    return (x & 0xffffff) / double(0x1000000);
}

void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry) {
    // A zero scale would put the cairo context into an error state that stops all later drawing.
    // Nothing is added to the path in this case.
    if (rx <= 0 || ry <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_close_path(cr);
    // Restoring the matrix does not touch the path, so a later stroke has an even width instead of
    // one stretched by rx and ry.
    cairo_restore(cr);
}

void roundRect(cairo_t* cr, double x, double y, double w, double h, double r) {
    // Keeps opposite corners from overlapping: a 40 x 16 box asked for r = 18 gets r = 8 and round
    // ends.
    r = std::min(r, std::min(w, h) / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void star(cairo_t* cr, double cx, double cy, double r1, double r2, int n, double rot) {
    cairo_new_sub_path(cr);
    for (int k = 0; k < 2 * n; ++k) {
        // Points alternate between r1 and r2, pi / n apart, starting with an r1 point in the +y
        // direction when rot is 0. For n = 5 that is ten points, 36 degrees apart.
        double a = rot + M_PI / 2 + k * M_PI / n;
        double r = k % 2 ? r2 : r1;
        if (k == 0)
            cairo_move_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
        else
            cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    cairo_close_path(cr);
}

void heart(cairo_t* cr, double cx, double cy, double s) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx, cy - s);
    // Runs from the point up the left side to the notch at cy + 0.45 * s; the next curve mirrors
    // it back down.
    cairo_curve_to(cr, cx - 1.6 * s, cy - 0.1 * s, cx - 0.9 * s, cy + 1.1 * s, cx, cy + 0.45 * s);
    cairo_curve_to(cr, cx + 0.9 * s, cy + 1.1 * s, cx + 1.6 * s, cy - 0.1 * s, cx, cy - s);
    cairo_close_path(cr);
}

void fill(cairo_t* cr, Rgb c, double a) {
    set(cr, c, a);
    cairo_fill(cr);
}

void line(cairo_t* cr, Rgb c, double lw, double a) {
    set(cr, c, a);
    cairo_set_line_width(cr, lw);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_stroke(cr);
}

void fillLine(cairo_t* cr, Rgb c, double lw, double a, double lineShade) {
    set(cr, c, a);
    // The path must survive the fill because line() strokes it; the stroke is centred on the edge,
    // so half its width covers the fill.
    cairo_fill_preserve(cr);
    line(cr, darker(c, lineShade), lw, a);
}

void fillVGrad(cairo_t* cr, double y0, Rgb c0, double y1, Rgb c1, double a) {
    cairo_pattern_t* p = cairo_pattern_create_linear(0, y0, 0, y1);
    cairo_pattern_add_color_stop_rgba(p, 0, c0.r, c0.g, c0.b, a);
    cairo_pattern_add_color_stop_rgba(p, 1, c1.r, c1.g, c1.b, a);
    cairo_set_source(cr, p);
    cairo_fill(cr);
    // The context holds its own reference to the source, so dropping ours here is right. Beyond y0
    // and y1 the end colours continue.
    cairo_pattern_destroy(p);
}

// Takes over the caller's reference to p, which should come without colour stops, as both are
// added here.
void fillGradPreserve(cairo_t* cr, cairo_pattern_t* p, Rgb c0, Rgb c1) {
    cairo_pattern_add_color_stop_rgb(p, 0, c0.r, c0.g, c0.b);
    cairo_pattern_add_color_stop_rgb(p, 1, c1.r, c1.g, c1.b);
    cairo_set_source(cr, p);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(p);
}

// The gradient is made on a unit circle and stretched by the scale, so a0 sits at the centre and
// a1 on the rim of the ellipse. Both radii must be non-zero, and no path may be pending, since the
// arc would join it and be filled with it.
void radialBlob(cairo_t* cr, double cx, double cy, double rx, double ry, Rgb c, double a0, double a1) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_pattern_t* p = cairo_pattern_create_radial(0, 0, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(p, 0, c.r, c.g, c.b, a0);
    cairo_pattern_add_color_stop_rgba(p, 1, c.r, c.g, c.b, a1);
    cairo_set_source(cr, p);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_pattern_destroy(p);
    cairo_restore(cr);
}

namespace {

// Not owned; null means nothing is recorded, so callers test it before noteTextBox, which does
// not.
TextBoxes* g_textBoxes = nullptr;

PangoLayout* textLayout(cairo_t* cr, const std::string& s, double size, bool bold) {
    PangoLayout* layout = pango_cairo_create_layout(cr);
    PangoFontDescription* fd = pango_font_description_from_string(bold ? "DejaVu Sans Bold" : "DejaVu Sans");
    // An absolute size is in user units rather than points, so the screen resolution has no
    // effect. The caller must release the returned layout.
    pango_font_description_set_absolute_size(fd, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, fd);
    pango_font_description_free(fd);
    pango_layout_set_text(layout, s.c_str(), -1);
    return layout;
}

InkBox deviceBox(cairo_t* cr, double x0, double y0, double x1, double y1) {
    // Starts inside out so that the first corner sets all four sides. All corners are needed
    // because the matrix may flip or rotate the box.
    InkBox b{1e18, 1e18, -1e18, -1e18};
    for (double x : {x0, x1})
        for (double y : {y0, y1}) {
            double dx = x, dy = y;
            cairo_user_to_device(cr, &dx, &dy);
            b = {std::min(b.x0, dx), std::min(b.y0, dy), std::max(b.x1, dx), std::max(b.y1, dy)};
        }
    return b;
}

// Notes the ink box of the current text path, outline included, and returns it.
InkBox noteTextBox(cairo_t* cr, double outline) {
    double x0, y0, x1, y1;
    cairo_fill_extents(cr, &x0, &y0, &x1, &y1);
    // A stroke reaches half its width beyond the path.
    g_textBoxes->boxes.push_back(deviceBox(cr, x0 - outline / 2, y0 - outline / 2, x1 + outline / 2, y1 + outline / 2));
    return g_textBoxes->boxes.back();
}


// The box a layout's ink and logical extents take together, from its origin: bold glyphs and
// outlines may stand out of the logical box.
struct Extent {
    double x0, y0, x1, y1;
    double w() const { return x1 - x0; }
    double h() const { return y1 - y0; }
};
Extent extentOf(PangoLayout* layout) {
    PangoRectangle ink, logical;
    pango_layout_get_pixel_extents(layout, &ink, &logical);
    return {double(std::min(ink.x, logical.x)), double(std::min(ink.y, logical.y)),
            double(std::max(ink.x + ink.width, logical.x + logical.width)),
            double(std::max(ink.y + ink.height, logical.y + logical.height))};
}

void setSize(PangoLayout* layout, double size) {
    // The layout's own description is read-only, so a copy is changed and set back.
    PangoFontDescription* fd = pango_font_description_copy(pango_layout_get_font_description(layout));
    pango_font_description_set_absolute_size(fd, size * PANGO_SCALE);
    pango_layout_set_font_description(layout, fd);
    pango_font_description_free(fd);
}

} // namespace

// Fills the text path laid out by `layout`, under an outline when one is asked, and lets the layout go.
static void inkText(cairo_t* cr, PangoLayout* layout, Rgb c, double outline, Rgb outlineColor) {
    // The outline goes first and the fill covers its inner half, leaving outline / 2 visible
    // around the glyphs.
    if (outline > 0) {
        set(cr, outlineColor);
        cairo_set_line_width(cr, outline);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
        cairo_stroke_preserve(cr);
    }
    set(cr, c);
    cairo_fill(cr);
    g_object_unref(layout);
}

double fitText(cairo_t* cr, const std::string& s, double x, double y, double w, double h, double size, Rgb c,
               bool bold, int lines, double outline, Rgb outlineColor, int align) {
    // Room for the text without its outline, at least 1 so that the sizes below stay positive.
    const double aw = std::max(1.0, w - outline), ah = std::max(1.0, h - outline);
    PangoLayout* layout = textLayout(cr, s, size, bold);
    Extent e = extentOf(layout);
    double used = size;
    if (e.w() > aw || e.h() > ah) {
        bool wrapped = false;
        if (lines > 1 && s.find(' ') != std::string::npos) {
            pango_layout_set_width(layout, int(aw * PANGO_SCALE));
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD);
            pango_layout_set_alignment(layout, align == 0 ? PANGO_ALIGN_CENTER : PANGO_ALIGN_LEFT);
            // Tries six sizes, for example 20, 19, 18, 17, 16 and 15; the 1e-9 keeps rounding from
            // losing the last one.
            for (double sz = size; sz >= size * 0.75 - 1e-9 && !wrapped; sz -= size * 0.05) {
                setSize(layout, sz);
                const Extent we = extentOf(layout);
                // Wrapping never splits a word, so one wider than the box shows up here as ink
                // beyond its sides.
                if (pango_layout_get_line_count(layout) <= lines && we.h() <= ah && we.x0 >= 0 && we.x1 <= aw) {
                    wrapped = true;
                    used = sz;
                }
            }
            if (!wrapped) {
                // Back to one unwrapped line, or the shrinking below would measure wrapped text.
                pango_layout_set_width(layout, -1);
                pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
            }
        }
        if (!wrapped) {
            // The ink does not grow quite in proportion (hinting): shrink until it fits.
            used = size * std::min(aw / e.w(), ah / e.h());
            for (int k = 0; k < 8; ++k) {
                setSize(layout, used);
                const Extent se = extentOf(layout);
                if (se.w() <= aw && se.h() <= ah) break;
                used *= 0.97;
            }
        }
        e = extentOf(layout);
    }
    // Centred in the box, or from its left edge; the outline's half-width stays inside.
    const double ox = align == 0 ? x + (w - e.w()) / 2.0 : x + outline / 2;
    // The extent may not start at the layout's origin, so its offset is taken off: with x0 = -1
    // the origin moves 1 right and the ink begins at ox.
    cairo_move_to(cr, ox - e.x0, y + (h - e.h()) / 2.0 - e.y0);
    pango_cairo_layout_path(cr, layout);
    if (g_textBoxes) {
        // Has to come before inkText, whose fill clears the path being measured.
        const InkBox ink = noteTextBox(cr, outline);
        g_textBoxes->fits.push_back({s, ink, deviceBox(cr, x, y, x + w, y + h), size, used});
    }
    inkText(cr, layout, c, outline, outlineColor);
    return used;
}

TextBoxes::TextBoxes() { g_textBoxes = this; }
// Clears the pointer instead of bringing back an earlier one, so a nested recorder would end the
// outer one's recording as well.
TextBoxes::~TextBoxes() { g_textBoxes = nullptr; }

double textWidth(cairo_t* cr, const std::string& s, double size, bool bold) {
    PangoLayout* layout = textLayout(cr, s, size, bold);
    int tw, th;
    // The logical width, the same measure text() centres by; ink standing out of it and outlines
    // are not counted.
    pango_layout_get_pixel_size(layout, &tw, &th);
    g_object_unref(layout);
    return tw;
}

double textHeight(cairo_t* cr, const std::string& s, double size, bool bold) {
    PangoLayout* layout = textLayout(cr, s, size, bold);
    // Uses the same extent as fitText, so a box must be this high plus the outline to keep the
    // size.
    const double h = extentOf(layout).h();
    g_object_unref(layout);
    return h;
}

void text(cairo_t* cr, const std::string& s, double x, double y, double size, Rgb c, bool bold, int align,
          double outline, Rgb outlineColor) {
    PangoLayout* layout = textLayout(cr, s, size, bold);
    int tw, th;
    pango_layout_get_pixel_size(layout, &tw, &th);
    // Centres on the logical box, not the ink, and never shrinks or wraps. Align affects x alone;
    // y is the middle either way.
    double ox = align == 0 ? x - tw / 2.0 : x;
    cairo_move_to(cr, ox, y - th / 2.0);
    pango_cairo_layout_path(cr, layout);
    if (g_textBoxes) noteTextBox(cr, outline);
    inkText(cr, layout, c, outline, outlineColor);
}

void tile(cairo_t* cr, double w, double h, Rgb c, double r) {
    // The inset of 4 leaves room for the border: its outer half of 2.5 ends 1.5 inside the canvas.
    roundRect(cr, 4, 4, w - 8, h - 8, r);
    fillGradPreserve(cr, cairo_pattern_create_linear(0, 4, 0, h - 4), lighter(c, 0.55), lighter(c, 0.15));
    set(cr, {1, 1, 1});
    cairo_set_line_width(cr, 5);
    cairo_stroke(cr);
}

} // namespace ag
