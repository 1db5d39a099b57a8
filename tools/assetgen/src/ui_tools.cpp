// Tools and icons: bench buttons, the sub-tools the player drags, sidebar icons, brush dots
// and particle textures.
#include "painters.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ag {

namespace {

// The box of pixels whose alpha is above a trace, or false for an empty surface.
bool alphaBox(cairo_surface_t* s, int& x0, int& y0, int& x1, int& y1, int xLimit = 1 << 30) {
    cairo_surface_flush(s);
    const int w = std::min(cairo_image_surface_get_width(s), xLimit), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    const unsigned char* d = cairo_image_surface_get_data(s);
    x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = reinterpret_cast<const uint32_t*>(d + size_t(y) * stride);
        for (int x = 0; x < w; ++x)
            if ((row[x] >> 24) > 8) {
                x0 = std::min(x0, x), x1 = std::max(x1, x);
                y0 = std::min(y0, y), y1 = std::max(y1, y);
            }
    }
    return x1 >= x0;
}

// Draw a path along a straight tool from p0 (tip) to p1: the frame's x runs along the tool.
void toolFrame(cairo_t* cr, double x0, double y0, double x1, double y1, double& len) {
    // The transform stays on the context after the return, so the caller needs a save and restore
    // around it; drawToolPic supplies them. For the pencil, (5, 5) to (50, 136) gives a length of
    // about 138.5 and a turn of about 71 degrees.
    len = std::hypot(x1 - x0, y1 - y0);
    // Translating first makes the tip both the origin and the pivot of the rotation. In the other
    // order the tip would swing away from its place.
    cairo_translate(cr, x0, y0);
    cairo_rotate(cr, std::atan2(y1 - y0, x1 - x0));
}

// Parts are laid out by distance from the tip and painted so that later ones hide the seams. With
// L near 138.5 the barrel runs from 24 to 126.5 and the end cap from 124.5 to 136.5, covering the
// barrel's last 2 units.
void paintPencil(cairo_t* cr, Rgb c) { // 60 x 140, tip (5, 5)
    double L;
    toolFrame(cr, 5, 5, 50, 136, L);
    const double r = 8;
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 24, -r);
    cairo_line_to(cr, 24, r);
    cairo_close_path(cr);
    fillLine(cr, hex(0xf3c99a), 1.5);
    // At x = 9 the wooden cone is 3 units to each side of the axis; the lead uses 3.2, so no wood
    // shows beside it.
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 9, -3.2);
    cairo_line_to(cr, 9, 3.2);
    cairo_close_path(cr);
    fill(cr, darker(c, 0.8));
    roundRect(cr, 24, -r, L - 36, 2 * r, 2);
    fillLine(cr, c, 1.5);
    cairo_rectangle(cr, 26, -r + 3, L - 40, 3);
    fill(cr, lighter(c, 0.5), 0.7);
    roundRect(cr, L - 14, -r, 12, 2 * r, 3);
    fillLine(cr, hex(0xd8d8e0), 1.5);
}

// The pad reaches from -1 to 27 along the axis and the handle starts at 24, so the pad is painted
// after the handle to cover the joint.
void paintApplicator(cairo_t* cr, Rgb c) { // 72 x 115, tip (20, 5)
    double L;
    toolFrame(cr, 20, 5, 64, 110, L);
    roundRect(cr, 24, -4, L - 24, 8, 4);
    fillLine(cr, hex(0x6a4a8a), 1.5);
    ellipse(cr, 13, 0, 14, 9);
    fillLine(cr, c, 1.5);
    ellipse(cr, 9, -3, 5, 3);
    fill(cr, lighter(c, 0.6), 0.8);
}

void paintLiner(cairo_t* cr, Rgb tip, Rgb body) { // 48 x 145, tip (0, 5)
    double L;
    toolFrame(cr, 1, 5, 38, 140, L);
    cairo_move_to(cr, 0, 0);
    cairo_line_to(cr, 18, -4);
    cairo_line_to(cr, 18, 4);
    cairo_close_path(cr);
    fillLine(cr, tip, 1.2); // edged: a white or silver tip shows on pale skin
    roundRect(cr, 18, -6, 22, 12, 2);
    fillLine(cr, hex(0xc8a040), 1.2);
    roundRect(cr, 40, -7, L - 42, 14, 5);
    fillLine(cr, body, 1.5);
    cairo_rectangle(cr, 46, -4, L - 56, 2.5);
    fill(cr, {1, 1, 1}, 0.35);
}

void paintMascara(cairo_t* cr, Rgb lash, Rgb tubeTop, Rgb tube) { // 56 x 145, tip (25, 5)
    // Spiral brush at the top, thin stem, round cap as the handle.
    for (int k = 0; k < 9; ++k) {
        const double y = 6 + k * 4.2, hw = 9 - std::abs(k - 4) * 0.9;
        cairo_move_to(cr, 25 - hw, y);
        cairo_line_to(cr, 25 + hw, y + 2);
    }
    line(cr, lash, 2.4);
    cairo_move_to(cr, 25, 5);
    cairo_line_to(cr, 25, 70);
    line(cr, hex(0x808080), 3);
    roundRect(cr, 12, 66, 26, 10, 3);
    fillLine(cr, hex(0xd0a84a), 1.2);
    roundRect(cr, 10, 76, 30, 66, 10);
    fillVGrad(cr, 76, tubeTop, 142, tube);
    roundRect(cr, 10, 76, 30, 66, 10);
    line(cr, darker(tube, 0.62), 1.5);
    cairo_rectangle(cr, 15, 82, 4, 52);
    fill(cr, {1, 1, 1}, 0.4);
}

void paintBlushBrush(cairo_t* cr, Rgb c) { // 110 x 85, tip (20, 5)
    double L;
    toolFrame(cr, 20, 5, 106, 80, L);
    roundRect(cr, 44, -6, L - 44, 12, 6);
    fillLine(cr, hex(0x8a5a44), 1.5);
    roundRect(cr, 34, -9, 14, 18, 3);
    fillLine(cr, hex(0xd8d8e0), 1.5);
    cairo_move_to(cr, 36, -8);
    cairo_curve_to(cr, 18, -22, -2, -12, 0, 0);
    cairo_curve_to(cr, -2, 12, 18, 22, 36, 8);
    cairo_close_path(cr);
    fillLine(cr, hex(0xf6e0c8), 1.5);
    // The powder it carries, over the end of the bristles.
    ellipse(cr, 8, 0, 9, 11);
    fill(cr, c);
}

void paintDye(cairo_t* cr, Rgb c) { // 80 x 155, tip (30, 5)
    double L;
    toolFrame(cr, 30, 5, 62, 150, L);
    roundRect(cr, 40, -6, L - 40, 12, 6);
    fillLine(cr, hex(0x4a90c8), 1.5);
    roundRect(cr, 28, -14, 14, 28, 3);
    fillLine(cr, hex(0xe0e0e8), 1.5);
    cairo_move_to(cr, 28, -14);
    cairo_line_to(cr, 2, -16);
    cairo_curve_to(cr, -2, -8, -2, 8, 2, 16);
    cairo_line_to(cr, 28, 14);
    cairo_close_path(cr);
    // The bristles carry the colour the brush paints.
    fillLine(cr, c, 1.5, 1, 0.55);
    cairo_move_to(cr, 10, -15);
    cairo_curve_to(cr, -3, -8, -3, 8, 10, 15);
    cairo_line_to(cr, 2, 15);
    cairo_curve_to(cr, -4, 8, -4, -8, 2, -15);
    cairo_close_path(cr);
    fill(cr, darker(c, 0.8));
}

// This one is drawn upright in canvas coordinates, without toolFrame, so its numbers are plain
// positions in the 50 x 115 picture.
void paintLipstick(cairo_t* cr, Rgb c) { // 50 x 115, tip (10, 5)
    cairo_move_to(cr, 10, 5);
    cairo_curve_to(cr, 22, 3, 36, 10, 40, 20);
    cairo_line_to(cr, 40, 44);
    cairo_line_to(cr, 10, 44);
    cairo_close_path(cr);
    fillLine(cr, c, 1.5);
    cairo_move_to(cr, 14, 12);
    cairo_line_to(cr, 14, 40);
    line(cr, lighter(c, 0.6), 3, 0.7);
    roundRect(cr, 6, 44, 38, 12, 2);
    fillVGrad(cr, 44, hex(0xfbe38a), 56, hex(0xc09030));
    roundRect(cr, 4, 56, 42, 56, 5);
    fillVGrad(cr, 56, hex(0x3a2a4a), 112, hex(0x1a1024));
    roundRect(cr, 4, 56, 42, 56, 5);
    line(cr, hex(0xd0a84a), 2);
    cairo_rectangle(cr, 10, 62, 5, 44);
    fill(cr, {1, 1, 1}, 0.25);
}

void paintEye(cairo_t* cr) { // 100 x 100 pictogram
    cairo_move_to(cr, 10, 50);
    cairo_curve_to(cr, 30, 18, 70, 18, 90, 50);
    cairo_curve_to(cr, 70, 80, 30, 80, 10, 50);
    fillLine(cr, {1, 1, 1}, 3);
    ellipse(cr, 50, 50, 20, 20);
    fill(cr, hex(0x4a9ad8));
    ellipse(cr, 50, 50, 10, 10);
    fill(cr, hex(0x102030));
    ellipse(cr, 56, 43, 5, 5);
    fill(cr, {1, 1, 1});
    for (int k = 0; k < 5; ++k) {
        // Angles run from 1.15 pi to 1.85 pi, which points upwards because y grows downwards. The
        // middle lash, k = 2, goes from (50, 16) to (50, 6), clear of the lid's top at y = 26.
        const double a = M_PI * (1.15 + 0.175 * k);
        cairo_move_to(cr, 50 + 42 * std::cos(a), 58 + 42 * std::sin(a));
        cairo_line_to(cr, 50 + 52 * std::cos(a), 58 + 52 * std::sin(a));
    }
    line(cr, hex(0x202020), 3);
}

void paintPalette(cairo_t* cr) { // 100 x 100
    roundRect(cr, 8, 20, 84, 62, 12);
    fillLine(cr, hex(0x3a2a4a), 2);
    for (int k = 0; k < 4; ++k) {
        // k % 2 picks the column and k / 2 the row, giving centres at x 26 or 74 and y 38 or 64.
        ellipse(cr, 26 + (k % 2) * 48, 38 + (k / 2) * 26, 15, 10);
        fill(cr, itemColor(k * 3 + 2, 0.55, 0.95));
    }
}

void paintCompact(cairo_t* cr) { // 100 x 100
    ellipse(cr, 50, 56, 40, 34);
    fillLine(cr, hex(0xf4c0d8), 2);
    ellipse(cr, 50, 56, 28, 23);
    fill(cr, hex(0xff7fa8));
    ellipse(cr, 42, 50, 8, 5);
    fill(cr, {1, 1, 1}, 0.5);
}

void paintComb(cairo_t* cr) { // 100 x 100
    roundRect(cr, 12, 28, 76, 18, 6);
    fillLine(cr, hex(0xff9ec4), 2);
    // The teeth gather in one path and are filled by a single call. The last starts at 81 and ends
    // at 84.2, inside the spine's right end at 88.
    for (int k = 0; k < 12; ++k) {
        cairo_rectangle(cr, 15 + k * 6, 46, 3.2, 30);
    }
    fill(cr, hex(0xe070a0));
}

void paintEarring(cairo_t* cr) { // 100 x 100: one dangling earring, large enough to read on a button
    cairo_move_to(cr, 50, 10);
    cairo_curve_to(cr, 62, 10, 62, 26, 50, 28);
    line(cr, hex(0xc8a040), 4);
    ellipse(cr, 50, 38, 10, 10);
    fillLine(cr, hex(0xf6d27a), 2.5);
    cairo_move_to(cr, 50, 48);
    cairo_line_to(cr, 50, 56);
    line(cr, hex(0xc8a040), 3);
    cairo_move_to(cr, 50, 56);
    cairo_curve_to(cr, 74, 70, 66, 92, 50, 94);
    cairo_curve_to(cr, 34, 92, 26, 70, 50, 56);
    fillLine(cr, hex(0x6ab8ff), 2.5);
    ellipse(cr, 44, 74, 5, 8);
    fill(cr, {1, 1, 1}, 0.7);
}

} // namespace

void drawToolPic(cairo_t* cr, ToolPic kind, double x, double y, double w, double h, Rgb tint, bool loaded) {
    // Native canvas of each picture; buttons scale it into their box.
    double cw = 100, ch = 100;
    switch (kind) {
    case ToolPic::Pencil: cw = 60, ch = 140; break;
    case ToolPic::Brush: cw = 72, ch = 115; break;
    case ToolPic::Liner: cw = 48, ch = 145; break;
    case ToolPic::Mascara: cw = 56, ch = 145; break;
    case ToolPic::BlushBrush: cw = 110, ch = 85; break;
    case ToolPic::Lipstick: cw = 50, ch = 115; break;
    case ToolPic::Dye: cw = 80, ch = 155; break;
    default: break;
    }
    const double s = std::min(w / cw, h / ch);
    cairo_save(cr);
    cairo_translate(cr, x + (w - cw * s) / 2, y + (h - ch * s) / 2);
    cairo_scale(cr, s, s);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    switch (kind) {
    case ToolPic::Eye: paintEye(cr); break;
    case ToolPic::Pencil: paintPencil(cr, tint); break;
    case ToolPic::Palette: paintPalette(cr); break;
    case ToolPic::Liner:
        if (loaded) paintLiner(cr, tint, tint);
        else paintLiner(cr, hex(0x151515), hex(0x2a2a3a));
        break;
    case ToolPic::Mascara:
        if (loaded) paintMascara(cr, tint, lighter(tint, 0.3), tint);
        else paintMascara(cr, hex(0x101010), hex(0xff7fb0), hex(0xc04080));
        break;
    case ToolPic::Compact: paintCompact(cr); break;
    case ToolPic::Lipstick: paintLipstick(cr, tint); break;
    case ToolPic::Comb: paintComb(cr); break;
    case ToolPic::Dye: paintDye(cr, tint); break;
    case ToolPic::Brush: paintApplicator(cr, tint); break;
    case ToolPic::BlushBrush: paintBlushBrush(cr, tint); break;
    case ToolPic::Earring: paintEarring(cr); break;
    }
    cairo_restore(cr);
}

bool drawFitted(cairo_t* cr, const char* src, int i, int j, double x, double y, double w, double h, double keepLeft) {
    const Entry* e = findEntry(src);
    if (!e || e->kind != Kind::Png || !e->paint) return false;
    Job job{e, i, j, expand(*e, i, j)};
    cairo_surface_t* s = render(job);
    int x0, y0, x1, y1;
    if (!alphaBox(s, x0, y0, x1, y1)) {
        cairo_surface_destroy(s);
        return false;
    }
    // The left share only: the box of what lies there.
    auto keep = [&] {
        int a0, b0, a1, b1;
        if (keepLeft < 1 && alphaBox(s, a0, b0, a1, b1, x0 + int((x1 - x0 + 1) * keepLeft)))
            x0 = a0, y0 = b0, x1 = a1, y1 = b1;
    };
    keep();
    double bw = x1 - x0 + 1, bh = y1 - y0 + 1, sc = std::min(w / bw, h / bh);
    if (sc > 1.25) {
        // Small items are drawn again larger instead of blowing up their pixels.
        const double z = std::min(sc, 4.0);
        cairo_surface_destroy(s);
        job.zoom = z;
        s = render(job);
        if (!alphaBox(s, x0, y0, x1, y1)) {
            cairo_surface_destroy(s);
            return false;
        }
        keep();
        bw = x1 - x0 + 1, bh = y1 - y0 + 1, sc = std::min(w / bw, h / bh);
    }
    cairo_save(cr);
    cairo_translate(cr, x + (w - bw * sc) / 2, y + (h - bh * sc) / 2);
    cairo_scale(cr, sc, sc);
    cairo_set_source_surface(cr, s, -x0, -y0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
    cairo_rectangle(cr, 0, 0, bw, bh);
    cairo_fill(cr);
    cairo_restore(cr);
    cairo_surface_destroy(s);
    return true;
}

// Tile colour by domain, so the benches and sidebars of one scene read as one set.
static Rgb domainTint(const std::string& name) {
    // Searching backwards from position 0 can match only at the start, which makes this a prefix
    // test.
    if (name.rfind("makeup/", 0) == 0) return hex(0xff9ec8);
    if (name.rfind("dress/", 0) == 0) return hex(0x9fdcc8);
    if (name.rfind("spa/", 0) == 0) return hex(0xffc48a);
    return hex(0xc9b5ff);
}

static void unknownItem(cairo_t* cr, double w, double h, int n) {
    // A domain that has not drawn this item yet: its number on a dashed circle.
    ellipse(cr, w / 2, h / 2, w * 0.3, h * 0.3);
    const double dash[] = {6, 5};
    cairo_set_dash(cr, dash, 2, 0);
    line(cr, hex(0x806080), 3);
    // Dashing is context state, so it is switched off again to keep later strokes solid.
    cairo_set_dash(cr, nullptr, 0, 0);
    text(cr, std::to_string(n), w / 2, h / 2, h * 0.28, hex(0x806080));
}

void pIcon(cairo_t* cr, const Job& j) {
    const double w = j.e->w, h = j.e->h;
    tile(cr, w, h, domainTint(j.name));
    // A margin of 14% on each side leaves the 72% used for the item.
    if (!drawFitted(cr, j.e->src, j.i, j.j, w * 0.14, h * 0.14, w * 0.72, h * 0.72)) unknownItem(cr, w, h, j.i);
}

void pPairIcon(cairo_t* cr, const Job& j) {
    // An icon shows its own number; a bench button (no number) the item its entry gives.
    const double w = j.e->w, h = j.e->h;
    const int n = j.i ? j.i : std::max(1, j.e->arg);
    tile(cr, w, h, domainTint(j.name), j.i ? 18 : 20);
    if (!drawFitted(cr, j.e->src, n, j.j, w * 0.14, h * 0.14, w * 0.72, h * 0.72, 0.45)) unknownItem(cr, w, h, n);
}

void pHairColorIcon(cairo_t* cr, const Job& j) {
    // Style i in colour j is hair image (i - 1) * 6 + j.
    const double w = j.e->w, h = j.e->h;
    tile(cr, w, h, domainTint(j.name));
    // With colours counted from 1 to 6 the numbers run on without gaps: style 1 covers 1 to 6, and
    // style 2 in colour 3 is 9.
    const int n = (j.i - 1) * 6 + j.j;
    if (!drawFitted(cr, j.e->src ? j.e->src : "dress/hairs/%d.png", n, 0, w * 0.14, h * 0.14, w * 0.72, h * 0.72))
        unknownItem(cr, w, h, n);
}

void pToolButton(cairo_t* cr, const Job& j) {
    const double w = j.e->w, h = j.e->h;
    tile(cr, w, h, domainTint(j.name), 20);
    if (j.e->src) {
        if (!drawFitted(cr, j.e->src, j.e->arg, 0, 16, kButtonItemTopMargin, w - 32, h - 2 * kButtonItemTopMargin))
            unknownItem(cr, w, h, j.e->arg);
        return;
    }
    const auto kind = ToolPic(j.e->arg);
    Rgb tint = kind == ToolPic::Pencil ? hex(0x6a4030) : hex(0xe0407a);
    if (kind == ToolPic::Dye) tint = hex(0xc060d0);
    drawToolPic(cr, kind, 14, 14, w - 28, h - 28, tint);
}

void pHairButton(cairo_t* cr, const Job& j) {
    // A hairdo with a comb: the button of hair styles.
    const double w = j.e->w, h = j.e->h;
    tile(cr, w, h, domainTint(j.name), 20);
    if (!drawFitted(cr, j.e->src, j.e->arg, 0, 14, 12, w - 28, h - 30)) unknownItem(cr, w, h, j.e->arg);
    // Drawn after the hairdo so that it overlaps the lower right part. The empty tint does not
    // matter, since the comb has fixed colours.
    drawToolPic(cr, ToolPic::Comb, w * 0.5, h * 0.56, w * 0.4, h * 0.34, {});
}

// Draws the bare tool without a tile or margin. When the entry has the picture's native size, the
// scale is 1 and the tip keeps the position used in its painter.
void pPencil(cairo_t* cr, const Job& j) {
    const auto kind = ToolPic(j.e->arg);
    Rgb tint = hex(0x6a4030);
    if (kind == ToolPic::Brush) tint = hex(0xb070e0);
    if (kind == ToolPic::BlushBrush) tint = hex(0xff7fa0);
    if (kind == ToolPic::Dye) tint = hex(0xc060d0);
    drawToolPic(cr, kind, 0, 0, j.e->w, j.e->h, tint);
}

void pHairBrush(cairo_t* cr, const Job& j) {
    // Loaded with the colour of hair number n (style (n - 1) / 6 + 1, colour (n - 1) % 6 + 1).
    const int n = std::max(j.i, 1) - 1;
    drawToolPic(cr, ToolPic::Dye, 0, 0, j.e->w, j.e->h, hairColor(n / 6 + 1, n % 6 + 1));
}

void pLoadedTool(cairo_t* cr, const Job& j) {
    // The bare tool's picture (the same canvas and tip) in the colour of item n.
    const auto kind = ToolPic(j.e->arg);
    const int n = std::max(j.i, 1);
    Rgb c = blushColor(n);
    if (kind == ToolPic::Pencil) c = browColor(n);
    if (kind == ToolPic::Brush) c = shadowColor(n);
    if (kind == ToolPic::Liner) c = linerColor(n);
    if (kind == ToolPic::Mascara) c = lashColor(n);
    drawToolPic(cr, kind, 0, 0, j.e->w, j.e->h, c, true);
}

void pLipstickTool(cairo_t* cr, const Job& j) {
    // The bare sub-tool shows a neutral rose; numbered ones the lipstick of that number.
    drawToolPic(cr, ToolPic::Lipstick, 0, 0, j.e->w, j.e->h, j.i > 0 ? lipColor(j.i) : hex(0xe0607a));
}

void pDot(cairo_t* cr, const Job& j) {
    // Brush dabs: opaque centre, soft rim (softer for the larger brushes).
    const double r = j.e->w / 2.0;
    cairo_pattern_t* p = cairo_pattern_create_radial(r, r, 0, r, r, r);
    // The core is the share of the radius that stays opaque. For a 40 pixel dab, 0.4 keeps 8
    // pixels solid and fades over the next 12, while 0.6 keeps 12 solid.
    const double core = j.e->arg == 2 ? 0.6 : 0.4;
    cairo_pattern_add_color_stop_rgba(p, 0, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, core, 1, 1, 1, 1);
    cairo_pattern_add_color_stop_rgba(p, 1, 1, 1, 1, 0);
    cairo_set_source(cr, p);
    // Painting covers the whole image, but beyond the last stop the gradient continues with its
    // transparent end value, so the corners stay clear.
    cairo_paint(cr);
    cairo_pattern_destroy(p);
}

void pParticleTex(cairo_t* cr, const Job& j) {
    const double w = j.e->w, c = w / 2;
    switch (j.e->arg) {
    case 0: // star with a glow
    case 3: // blink: four-point glint
        // Both shapes share this glow, which is painted first so that the solid star lies on top
        // of it.
        radialBlob(cr, c, c, c, c, {1, 1, 1}, 0.55, 0);
        if (j.e->arg == 0)
            star(cr, c, c, c * 0.8, c * 0.34, 5);
        else
            star(cr, c, c, c * 0.95, c * 0.16, 4);
        fill(cr, {1, 1, 1});
        break;
    // Here the order is reversed: the small glow goes over the star and softens its centre.
    case 1: star(cr, c, c, c * 0.95, c * 0.22, 4); fill(cr, {1, 1, 1});
        radialBlob(cr, c, c, c * 0.4, c * 0.4, {1, 1, 1}, 1, 0);
        break;
    default: // bubble: light rim and a highlight, tinted by the particle colour
        radialBlob(cr, c, c, c * 0.95, c * 0.95, {1, 1, 1}, 0.15, 0.75);
        ellipse(cr, c, c, c * 0.92, c * 0.92);
        line(cr, {1, 1, 1}, 2.5, 0.9);
        ellipse(cr, c * 0.7, c * 0.65, c * 0.22, c * 0.14);
        fill(cr, {1, 1, 1}, 0.95);
        break;
    }
}

} // namespace ag
