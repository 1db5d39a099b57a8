// The tray and the tea page: teapot, cup with saucer, spoon and the tea in the cup.
#include "food.h"

#include <algorithm>
#include <utility>

namespace ag {

namespace {

// The cup stands left of the pot, its handle clear of the bench on phones; the pot, the larger
// of the two, stands behind it on the right with its spout over the cup.
constexpr double kTeapotX = 404;
// The cup stands 6 right of its tea's canvas centre, so that its saucer keeps off the board's
// slanted left edge.
constexpr double kCupX = slot::tea.x + slot::tea.w / 2.0 + 6, kCupRx = 62;
// The spout's tip was drawn for a cup at x 246; it follows the cup.
constexpr double kSpoutDx = kCupX - 246;
constexpr double kRimY = slot::tea.y + slot::tea.h / 2.0; // the tea lies at the cup's rim

// Pastel china, one colour per item number, none of them close to white.
Rgb china(int i) {
    // Callers add offsets to the item number to get a second colour. An offset that is not a
    // multiple of 11 yields another entry: item 1 is the first colour, and item 1 + 4 the fifth.
    static const uint32_t k[] = {0xF59AC0, 0x7DC4F0, 0x86DDB0, 0xB79AF0, 0xFFB482, 0xF7D65A,
                                 0xFF8A8A, 0x5FD0CC, 0xD6A2E8, 0xA8D86A, 0xE0B070};
    return hex(k[(std::max(i, 1) - 1) % 11]);
}

// Five petals around a centre, reaching about 1.07 r from the middle. Adjacent petals overlap, and
// the centre goes on last to cover where they meet.
void smallFlower(cairo_t* cr, double x, double y, double r, Rgb petal, Rgb heart) {
    for (int k = 0; k < 5; ++k) {
        double a = k * 2 * M_PI / 5;
        ellipse(cr, x + std::cos(a) * r * 0.62, y + std::sin(a) * r * 0.62, r * 0.45, r * 0.45);
        fill(cr, petal, 0.95);
    }
    ellipse(cr, x, y, r * 0.32, r * 0.32);
    fill(cr, heart);
}

// Decoration of a piece of china, drawn inside its clip.
void chinaPattern(cairo_t* cr, int pattern, double x0, double y0, double x1, double y1, Rgb accent, int seed) {
    const Rgb white{1, 1, 1};
    switch (pattern) {
    case 0: // polka dots
        // Every second row is shifted by half the spacing. The row number comes from the height: y
        // - y0 = 16 gives row 0 and 56 gives row 1, which starts at 30 instead of 10.
        for (double y = y0 + 16; y < y1; y += 40)
            for (double x = x0 + (int((y - y0) / 40) % 2 ? 30 : 10); x < x1; x += 40) {
                ellipse(cr, x, y, 7, 7);
                fill(cr, white, 0.85);
            }
        break;
    case 1: // two bands
        for (double t : {0.3, 0.62}) {
            cairo_rectangle(cr, x0, y0 + (y1 - y0) * t, x1 - x0, 14);
            fill(cr, accent, 0.9);
            cairo_rectangle(cr, x0, y0 + (y1 - y0) * t + 18, x1 - x0, 4);
            fill(cr, white, 0.9);
        }
        break;
    case 2: // hearts
        for (double y = y0 + 20; y < y1; y += 42)
            for (double x = x0 + (int((y - y0) / 42) % 2 ? 34 : 12); x < x1; x += 44) {
                heart(cr, x, y + 6, 10);
                fill(cr, accent, 0.9);
            }
        break;
    case 3: // little flowers
        for (int k = 0; k < 9; ++k) {
            // The flowers keep to the middle 70% of the height, away from the foot and the rim.
            double x = x0 + (x1 - x0) * rnd(seed, k), y = y0 + (y1 - y0) * (0.15 + 0.7 * rnd(seed, k + 20));
            smallFlower(cr, x, y, 13, white, accent);
        }
        break;
    default: // vertical stripes
        for (double x = x0; x < x1; x += 26) {
            cairo_rectangle(cr, x, y0, 11, y1 - y0);
            fill(cr, white, 0.55);
        }
        break;
    }
}

// Builds a symmetrical belly from its base width, its widest width at height hm and its top width.
// The control points next to the widest point share its x, so the lower and upper curves meet
// there without a kink.
void potBody(cairo_t* cr, double cx, double y0, double h, double hm, double wB, double wM, double wT) {
    const double b = wB / 2, m = wM / 2, t = wT / 2;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx - b, y0);
    cairo_line_to(cr, cx + b, y0);
    cairo_curve_to(cr, cx + b + (m - b) * 0.9, y0, cx + m, y0 + hm * 0.45, cx + m, y0 + hm);
    cairo_curve_to(cr, cx + m, y0 + hm + (h - hm) * 0.6, cx + t + (m - t) * 0.3, y0 + h, cx + t, y0 + h);
    cairo_line_to(cr, cx - t, y0 + h);
    cairo_curve_to(cr, cx - t - (m - t) * 0.3, y0 + h, cx - m, y0 + hm + (h - hm) * 0.6, cx - m, y0 + hm);
    cairo_curve_to(cr, cx - m, y0 + hm * 0.45, cx - b - (m - b) * 0.9, y0, cx - b, y0);
    cairo_close_path(cr);
}

// Thick rounded stroke with an outline: handles of pots and cups.
void tube(cairo_t* cr, Rgb c, double w) {
    // Strokes the caller's current path twice, first 6 units wider in a dark shade, which leaves a
    // rim of 3 at either side. The first stroke uses up the path, hence the copy.
    cairo_path_t* p = cairo_copy_path(cr);
    line(cr, darker(c, 0.62), w + 6);
    cairo_append_path(cr, p);
    line(cr, c, w);
    cairo_path_destroy(p);
}

void cupBody(cairo_t* cr, int shape, double cx, double rimY, double rx, double bottomY) {
    const double f = rx / 92; // the shapes were drawn for a rim of 92
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx - rx, rimY);
    switch (shape) {
    case 0: // round bowl
        cairo_curve_to(cr, cx - rx, rimY - 70, cx - 66 * f, bottomY + 4, cx - 46 * f, bottomY);
        cairo_line_to(cr, cx + 46 * f, bottomY);
        cairo_curve_to(cr, cx + 66 * f, bottomY + 4, cx + rx, rimY - 70, cx + rx, rimY);
        break;
    case 1: // straight mug
        cairo_line_to(cr, cx - rx + 12, bottomY + 8);
        cairo_curve_to(cr, cx - rx + 14, bottomY, cx - rx + 20, bottomY, cx - rx + 26, bottomY);
        cairo_line_to(cr, cx + rx - 26, bottomY);
        cairo_curve_to(cr, cx + rx - 20, bottomY, cx + rx - 14, bottomY, cx + rx - 12, bottomY + 8);
        cairo_line_to(cr, cx + rx, rimY);
        break;
    default: // tulip
        cairo_curve_to(cr, cx - rx - 14 * f, rimY - 60, cx - 74 * f, bottomY + 10, cx - 40 * f, bottomY);
        cairo_line_to(cr, cx + 40 * f, bottomY);
        cairo_curve_to(cr, cx + 74 * f, bottomY + 10, cx + rx + 14 * f, rimY - 60, cx + rx, rimY);
        break;
    }
    // The top edge follows the front of the rim.
    cairo_save(cr);
    cairo_translate(cr, cx, rimY);
    cairo_scale(cr, rx, 19);
    cairo_arc(cr, 0, 0, 1, 0, M_PI);
    cairo_restore(cr);
    cairo_close_path(cr);
}

} // namespace

// The order of the colours goes with the decorations in drawTea(), which also repeat after six:
// item 4 has the fourth colour and the lemon slice.
Rgb teaColor(int i) {
    static const uint32_t k[] = {0xB8692A, 0x9DBE3C, 0xD8A878, 0xC2382E, 0x4F78D8, 0xE66A9C};
    return hex(k[(std::max(i, 1) - 1) % 6]);
}

void drawTray(cairo_t* cr) {
    const Rgb wood = hex(0xE7B27C), top = hex(0xF7DDB8), rim = hex(0xFFF6EA);
    auto trap = [&](double inset, double yb, double yt) {
        // Clear of the bench and whole on the screen on phones, where the page is shifted 60 left.
        const double xb0 = 178 + inset, xb1 = 636 - inset, xt0 = 208 + inset, xt1 = 606 - inset, r = 26;
        cairo_new_sub_path(cr);
        cairo_move_to(cr, xb0 + r, yb);
        cairo_line_to(cr, xb1 - r, yb);
        cairo_curve_to(cr, xb1, yb, xb1, yb, xb1 - 2, yb + r);
        cairo_line_to(cr, xt1 + 2, yt - r);
        cairo_curve_to(cr, xt1, yt, xt1, yt, xt1 - r, yt);
        cairo_line_to(cr, xt0 + r, yt);
        cairo_curve_to(cr, xt0, yt, xt0, yt, xt0 - 2, yt - r);
        cairo_line_to(cr, xb0 + 2, yb + r);
        cairo_curve_to(cr, xb0, yb, xb0, yb, xb0 + r, yb);
        cairo_close_path(cr);
    };
    // Shadow and the front face of the rim.
    trap(-2, 190, 408);
    fill(cr, hex(0x8A5A3C), 0.25);
    trap(0, 196, 418);
    fillLine(cr, darker(wood, 0.85), 4);
    trap(0, 210, 418);
    fillLine(cr, wood, 4);
    trap(16, 226, 404);
    set(cr, top);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    for (int k = 0; k < 7; ++k) { // planks
        double y = 236 + k * 26;
        cairo_move_to(cr, 178, y);
        cairo_line_to(cr, 636, y + 3);
        line(cr, darker(top, 0.9), 2, 0.7);
    }
    radialBlob(cr, 407, 320, 210, 90, rim, 0.35);
    cairo_restore(cr);
    // Handle holes at both ends.
    for (double x : {230.0, 584.0}) {
        roundRect(cr, x - 26, 300, 52, 18, 9);
        fillLine(cr, darker(wood, 0.55), 3);
    }
    trap(4, 214, 414);
    line(cr, rim, 3, 0.8);
}

namespace {
// The teapots' china: the palette, with indigo for the lilac that stood beside a purple pot of
// the same pattern.
Rgb teapotChina(int i) {
    static const uint32_t k[11] = {0xF59AC0, 0x7DC4F0, 0x86DDB0, 0xB79AF0, 0xFFB482, 0xF7D65A,
                                   0xFF8A8A, 0x5FD0CC, 0x5C6BC0, 0xA8D86A, 0xE0B070};
    return hex(k[(std::max(i, 1) - 1) % 11]);
}
} // namespace

void drawTeapot(cairo_t* cr, int i) {
    const Rgb c = teapotChina(i), accent = darker(china(i + 4), 0.85);
    const int shape = (i - 1) % 4, pattern = (i - 1) % 5;
    const double cx = kTeapotX, y0 = 252;
    struct {
        double h, hm, wB, wM, wT;
    } const k[4] = {{190, 80, 130, 220, 110}, {215, 108, 118, 178, 96}, {160, 62, 170, 226, 126},
                    {200, 40, 204, 208, 88}};
    const auto& s = k[shape];
    const double m = s.wM / 2;
    // Handle, behind the body.
    cairo_move_to(cr, cx + m - 14, y0 + s.h * 0.8);
    cairo_curve_to(cr, cx + m + 40, y0 + s.h * 0.86, cx + m + 40, y0 + s.h * 0.22, cx + m - 14, y0 + s.h * 0.26);
    tube(cr, c, 14);
    // Spout, an S from the body's flank up over the cup.
    const double bx = cx - m + 22;
    cairo_move_to(cr, bx, y0 + s.h * 0.18);
    const double d = kSpoutDx;
    cairo_curve_to(cr, bx - 60, y0 + s.h * 0.2, 222 + d, y0 + s.h * 0.5, 200 + d, y0 + s.h * 0.9);
    cairo_curve_to(cr, 204 + d, y0 + s.h * 0.97, 214 + d, y0 + s.h * 1.0, 222 + d, y0 + s.h * 0.98);
    cairo_curve_to(cr, 240 + d, y0 + s.h * 0.66, bx - 24, y0 + s.h * 0.55, bx, y0 + s.h * 0.6);
    cairo_close_path(cr);
    fillLine(cr, c, 4);
    ellipse(cr, 211 + d, y0 + s.h * 0.96, 10, 5);
    fill(cr, darker(c, 0.6));
    // Foot and body.
    ellipse(cr, cx, y0 + 2, s.wB / 2 - 4, 8);
    fillLine(cr, darker(c, 0.85), 3);
    potBody(cr, cx, y0, s.h, s.hm, s.wB, s.wM, s.wT);
    set(cr, c);
    cairo_fill_preserve(cr);
    insidePath(cr, [&] {
        chinaPattern(cr, pattern, cx - m, y0, cx + m, y0 + s.h, accent, i * 7);
        radialBlob(cr, cx - m * 0.45, y0 + s.h * 0.7, m * 0.3, s.h * 0.16, {1, 1, 1}, 0.55);
        radialBlob(cr, cx + m * 0.3, y0 + s.h * 0.1, m * 0.9, s.h * 0.25, darker(c, 0.6), 0.25);
    });
    line(cr, darker(c, 0.62), 4);
    // Lid with its knob.
    const double ty = y0 + s.h;
    ellipse(cr, cx, ty + 24, s.wT / 2 - 6, 30);
    cairo_rectangle(cr, cx - s.wT / 2, ty - 30, s.wT, 54);
    cairo_save(cr);
    cairo_clip(cr);
    ellipse(cr, cx, ty + 2, s.wT / 2 - 6, 32);
    fillLine(cr, lighter(c, 0.2), 4);
    cairo_restore(cr);
    ellipse(cr, cx, ty, s.wT / 2 + 10, 11);
    fillLine(cr, accent, 4);
    ellipse(cr, cx, ty + 44, 13, 13);
    fillLine(cr, accent, 4);
    ellipse(cr, cx - 4, ty + 48, 4, 4);
    fill(cr, {1, 1, 1}, 0.8);
}

namespace {
// The cups' china: the palette from its seventh colour on, with indigo and cocoa where its
// purple and peach would stand beside a lilac, a tan and a coral cup of the same look.
Rgb cupChina(int i) {
    static const uint32_t k[11] = {0xFF8A8A, 0x5FD0CC, 0xD6A2E8, 0xA8D86A, 0xE0B070, 0xF59AC0,
                                   0x7DC4F0, 0x86DDB0, 0x5C6BC0, 0x8D6E63, 0xF7D65A};
    return hex(k[(std::max(i, 1) - 1) % 11]);
}
} // namespace

void drawCup(cairo_t* cr, int i) {
    const Rgb c = cupChina(i), accent = darker(china(i + 2), 0.85);
    const int shape = (i - 1) % 3, pattern = (i + 1) % 5;
    const double cx = kCupX, rimY = kRimY, rx = kCupRx, bottomY = 234;
    // Saucer: on the board's top, clear of its front face and its side.
    ellipse(cr, cx, 238, rx + 8, 17);
    fillLine(cr, lighter(c, 0.35), 4);
    ellipse(cr, cx, 240, rx * 0.7, 10);
    fill(cr, darker(lighter(c, 0.35), 0.88));
    // Handle on the free side.
    cairo_move_to(cr, cx - rx + 6, rimY - 26);
    cairo_curve_to(cr, cx - rx - 18, rimY - 26, cx - rx - 16, 262, cx - rx + 20, 258);
    tube(cr, c, 10);
    // Body with its decoration.
    cupBody(cr, shape, cx, rimY, rx, bottomY);
    set(cr, c);
    cairo_fill_preserve(cr);
    insidePath(cr, [&] {
        chinaPattern(cr, pattern, cx - rx, bottomY, cx + rx, rimY, accent, i * 11);
        radialBlob(cr, cx - rx * 0.52, rimY - 50, 12, 40, {1, 1, 1}, 0.55);
    });
    line(cr, darker(c, 0.62), 4);
    // The inside, seen over the rim.
    ellipse(cr, cx, rimY, rx, 19);
    set(cr, lighter(c, 0.55));
    cairo_fill_preserve(cr);
    line(cr, darker(c, 0.62), 4);
    ellipse(cr, cx, rimY - 3, rx - 10, 12);
    fill(cr, darker(lighter(c, 0.55), 0.9), 0.6);
    cairo_move_to(cr, cx - rx + 4, rimY - 4);
    cairo_curve_to(cr, cx - rx * 0.43, rimY - 26, cx + rx * 0.43, rimY - 26, cx + rx - 4, rimY - 4);
    line(cr, accent, 3, 0.9);
}

void drawSpoon(cairo_t* cr, int i) {
    static const uint32_t metals[] = {0xD6DCE6, 0xF1CB5C, 0xF2B3C0};
    const Rgb metal = hex(metals[(i - 1) % 3]), coat = itemColor(i + 1, 0.55, 0.92);
    const int end = (i - 1) % 4;
    const bool coated = i > 3;
    // Its bowl on the saucer in front of the cup, the handle on the board.
    const double ax = kCupX + 6, ay = 232, ex = kCupX + 140, ey = 246;
    const double ang = std::atan2(ey - ay, ex - ax);
    // Shadow on the tray.
    cairo_move_to(cr, ax + 10, ay - 10);
    cairo_line_to(cr, ex + 6, ey - 12);
    line(cr, hex(0x6A4A30), 10, 0.18);
    // Handle: metal, with a coloured grip on most spoons; each runs to the handle's end with a
    // darker rim.
    auto bar = [&](double x0, double y0, Rgb c, double w) {
        for (auto [shade, width] : {std::pair{darker(c, 0.62), w + 5}, std::pair{c, w}}) {
            cairo_move_to(cr, x0, y0);
            cairo_line_to(cr, ex - 10, ey);
            line(cr, shade, width);
        }
    };
    bar(ax + 24, ay + 4, metal, 9);
    if (coated) bar(ax + 90, ay + 20, coat, 12);
    // Bowl: round on odd numbers, heart-shaped on even ones.
    cairo_save(cr);
    cairo_translate(cr, ax, ay);
    cairo_rotate(cr, ang);
    if (i % 2) {
        ellipse(cr, 0, 0, 30, 17);
    } else {
        cairo_rotate(cr, M_PI / 2); // the point towards the handle
        heart(cr, 0, -4, 24);
    }
    cairo_restore(cr);
    fillLine(cr, metal, 3.5);
    ellipse(cr, ax - 6, ay + 4, 12, 5);
    fill(cr, {1, 1, 1}, 0.7);
    // Ornament at the end of the handle.
    const Rgb orn = coated ? coat : metal;
    switch (end) {
    case 0: heart(cr, ex + 2, ey - 14, 14); break;
    case 1: star(cr, ex + 2, ey, 18, 8, 5); break;
    case 2: ellipse(cr, ex + 2, ey, 13, 13); break;
    default:
        for (int k = 0; k < 5; ++k) {
            double a = k * 2 * M_PI / 5;
            ellipse(cr, ex + 2 + std::cos(a) * 9, ey + std::sin(a) * 9, 8, 8);
        }
        break;
    }
    fillLine(cr, orn, 3);
}

void drawTea(cairo_t* cr, int i) {
    const Rgb c = teaColor(i);
    const double cx = kCupX, cy = kRimY - 1, rx = kCupRx - 8, ry = 13.5;
    ellipse(cr, cx, cy, rx, ry);
    fillGradPreserve(cr, cairo_pattern_create_radial(cx - 20, cy + 4, 4, cx, cy, rx), lighter(c, 0.3),
                     darker(c, 0.75));
    line(cr, darker(c, 0.6), 2);
    // Steam-free decoration on the surface, flattened like the surface itself.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 1, ry / rx * 1.6);
    const Rgb white{1, 1, 1};
    switch ((i - 1) % 6) {
    case 0: // a ring of light
        ellipse(cr, -30, 6, 22, 8);
        fill(cr, white, 0.45);
        break;
    case 1: // a tea leaf
        cairo_move_to(cr, -24, 0);
        cairo_curve_to(cr, -10, 18, 16, 18, 26, 0);
        cairo_curve_to(cr, 16, -18, -10, -18, -24, 0);
        fill(cr, hex(0x4E8A2A));
        cairo_move_to(cr, -22, 0);
        cairo_line_to(cr, 24, 0);
        line(cr, hex(0xBFE08A), 2);
        break;
    case 2: // milk foam heart
        heart(cr, 0, 10, 26);
        fill(cr, hex(0xFFF4E4), 0.95);
        break;
    case 3: // lemon slice
        ellipse(cr, 18, 0, 26, 26);
        fillLine(cr, hex(0xF7E463), 3);
        for (int k = 0; k < 6; ++k) {
            cairo_move_to(cr, 18, 0);
            cairo_line_to(cr, 18 + 22 * std::cos(k * M_PI / 3), 22 * std::sin(k * M_PI / 3));
        }
        line(cr, hex(0xFFFBD8), 2.5);
        break;
    case 4: // a floating flower
        smallFlower(cr, -10, 0, 26, hex(0xFFFFFF), hex(0xF4C542));
        break;
    default: // berries
        for (int k = 0; k < 3; ++k) {
            ellipse(cr, -26 + k * 24, (k % 2) * 8 - 4, 10, 10);
            fillLine(cr, hex(0xC2185B), 2);
        }
        break;
    }
    cairo_restore(cr);
}

// The tray has no variants, so its wrapper ignores the job; the others pass on the item number.
void pTray(cairo_t* cr, const Job&) { drawTray(cr); }
void pTeapot(cairo_t* cr, const Job& j) { drawTeapot(cr, j.i); }
void pCup(cairo_t* cr, const Job& j) { drawCup(cr, j.i); }
void pSpoon(cairo_t* cr, const Job& j) { drawSpoon(cr, j.i); }
void pTea(cairo_t* cr, const Job& j) { drawTea(cr, j.i); }

} // namespace ag
