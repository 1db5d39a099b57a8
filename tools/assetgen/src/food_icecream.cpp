// The ice cream page: a sundae glass, two scoops, jam over the top scoop, fruit and biscuits
// in front of and behind the scoops. The glass lies over everything, so it is clear glass.
#include "food.h"

#include <cstring>

#include <algorithm>

namespace ag {

namespace {

constexpr double kX = slot::kDishX;
// The sundae stands low and narrow enough that on a phone it keeps clear of the bench and
// reset (the canvas's first 120 columns, page x 180) and of the menu row (page y 845 on the
// small phone), whose corners the parts' canvases are laid out from.
// The glass's bowl: rim and bottom.
constexpr double kRimY = 590, kRimRx = 138, kBowlBottom = 418;
// The two scoops: the wide lower one sits on the rim, the dome on it carries the jam.
constexpr double kScoopY = 610, kScoopRx = 134, kScoopRy = 52;
constexpr double kDomeY = 706, kDomeRx = 114, kDomeRy = 90;
// A little scoop on the dome's right shoulder: the back fruit, whose canvas starts at y 802,
// nestles behind it.
constexpr double kBudX = 412, kBudY = 790, kBudRx = 42, kBudRy = 38;

// Builds the bowl as two mirrored curves closed by a straight line at the rim. The inset pulls
// each side in by its own amount but lifts the bottom 3.2 times as far: inset 8 gives a half-width
// of 138 and a bottom at 443.6, just above the lower edge of slot::icecream at 441. Inset 0 is the
// glass itself.
void bowlPath(cairo_t* cr, double inset) {
    const double rx = kRimRx - inset, b = kBowlBottom + inset * 3.2;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, kX - rx, kRimY);
    cairo_curve_to(cr, kX - rx, kRimY - 90, kX - rx * 0.62, b, kX, b);
    cairo_curve_to(cr, kX + rx * 0.62, b, kX + rx, kRimY - 90, kX + rx, kRimY);
    cairo_close_path(cr);
}

// The low colour paints the bowl's filling and the wide scoop, the top colour the dome alone, so a
// flavour with two different values comes out two-toned. The texture number picks the case in
// texture() and applies to all three areas.
struct Flavour {
    uint32_t low, top;
    int texture; // 0 plain, 1 chips, 2 sprinkles, 3 swirl, 4 cookie bits
};
// Item numbers start at 1, so item 1 reads entry 0. The length must stay equal to the 11 in the
// modulo of drawIcecream.
const Flavour kFlavours[11] = {
    {0xF7A8C4, 0xF7A8C4, 0}, {0x8B5A3C, 0x8B5A3C, 3}, {0xFFF3D0, 0xFFF3D0, 0}, {0xA8E6C8, 0xA8E6C8, 1},
    {0x9AA8F0, 0xB7C2FA, 0}, {0xFFC15E, 0xFFD98A, 3}, {0xC6DE8E, 0xC6DE8E, 1}, {0xE2E2EC, 0xE2E2EC, 4},
    {0x9ED6F2, 0xFFB3D6, 2}, {0xF7DC3A, 0xF7DC3A, 3}, {0x8B5A3C, 0xF7A8C4, 2},
};

// Scatters or streaks decoration over an ellipse with centre (cx, cy) and radii rx, ry. It does
// not clip, and it builds paths of its own, so callers set a clip first and use insidePath when
// they still need their outline afterwards. The seed selects the scatter pattern; the swirl
// ignores it.
void texture(cairo_t* cr, int t, Rgb c, double cx, double cy, double rx, double ry, int seed) {
    switch (t) {
    case 1:
    case 4:
        for (int k = 0; k < 26; ++k) {
            // The square root spreads the bits evenly over the ellipse's area; a plain random
            // radius would crowd them at the centre. The offset of 40 keeps the radius keys apart
            // from the angle keys, as k stays below 40.
            double a = 2 * M_PI * rnd(seed, k), r = std::sqrt(rnd(seed, k + 40));
            ellipse(cr, cx + rx * r * std::cos(a), cy + ry * r * std::sin(a), t == 1 ? 5 : 8, t == 1 ? 3.5 : 5);
            fill(cr, t == 1 ? hex(0x4A2A18) : hex(0x2E2A30), 0.9);
        }
        break;
    case 2:
        for (int k = 0; k < 34; ++k) {
            double a = 2 * M_PI * rnd(seed, k), r = std::sqrt(rnd(seed, k + 40));
            // (x, y) is the middle of the sprinkle and d its direction, so each one is 10 units
            // long before its caps. Keys from 80 up do not meet the 0 to 33 and 40 to 73 used for
            // angle and radius.
            double x = cx + rx * r * std::cos(a), y = cy + ry * r * std::sin(a), d = 2 * M_PI * rnd(seed, k + 80);
            cairo_move_to(cr, x - 5 * std::cos(d), y - 5 * std::sin(d));
            cairo_line_to(cr, x + 5 * std::cos(d), y + 5 * std::sin(d));
            line(cr, itemColor(k, 0.7, 0.95), 4);
        }
        break;
    case 3:
        // Four streaks, each 0.42 ry above the last, with left ends running from -0.6 ry to 0.66
        // ry. On the dome, where ry arrives as about 61, they lie some 26 units apart.
        for (int k = 0; k < 4; ++k) {
            cairo_move_to(cr, cx - rx * 0.8, cy - ry * 0.6 + k * ry * 0.42);
            cairo_curve_to(cr, cx - rx * 0.3, cy - ry * 0.3 + k * ry * 0.42, cx + rx * 0.3, cy - ry * 0.8 + k * ry * 0.42,
                           cx + rx * 0.8, cy - ry * 0.5 + k * ry * 0.42);
            line(cr, lighter(c, 0.45), 5, 0.8);
        }
        break;
    default: break;
    }
}

// Expects the shape as the current path and leaves it there, which drawIcecream relies on to clip
// and outline the same shape without building it again. With y up, the light falls at the upper
// left and the shade at the lower right.
void shaded(cairo_t* cr, Rgb c, double cx, double cy, double rx, double ry) {
    set(cr, c);
    // The path must survive this fill, because insidePath copies it for both its clip and the path
    // it puts back.
    cairo_fill_preserve(cr);
    insidePath(cr, [&] {
        radialBlob(cr, cx - rx * 0.35, cy + ry * 0.45, rx * 0.4, ry * 0.35, {1, 1, 1}, 0.5);
        radialBlob(cr, cx + rx * 0.4, cy - ry * 0.3, rx * 0.8, ry * 0.6, darker(c, 0.7), 0.3);
    });
}

// ---- fruit ----

void leaves(cairo_t* cr, double x, double y, double r) {
    // Three leaves fan out from (x, y) at -0.7, 0 and 0.7 radians. Each is shifted by r * 0.25
    // along its own turned axis, so they share a base instead of a centre.
    for (int k = -1; k <= 1; ++k) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, k * 0.7);
        ellipse(cr, 0, r * 0.25, r * 0.18, r * 0.3);
        cairo_restore(cr);
        fillLine(cr, hex(0x5DAE3A), 2.5);
    }
}

void roundFruit(cairo_t* cr, double x, double y, double r, Rgb c) {
    ellipse(cr, x, y, r, r);
    fillLine(cr, c, 3);
    ellipse(cr, x - r * 0.35, y + r * 0.35, r * 0.28, r * 0.2);
    fill(cr, {1, 1, 1}, 0.6);
}

// Draws the rind as a full disc with the flesh at 0.84 r over it, leaving the rind as a ring. Kind
// 0 does not use the seeds colour, which is why the orange passes an empty one.
void slice(cairo_t* cr, double x, double y, double r, Rgb rind, Rgb flesh, Rgb seeds, int kind) {
    ellipse(cr, x, y, r, r);
    fillLine(cr, rind, 3);
    ellipse(cr, x, y, r * 0.84, r * 0.84);
    fill(cr, flesh);
    if (kind == 0) // citrus segments
        for (int k = 0; k < 8; ++k) {
            // Eight spokes from the centre, 45 degrees apart, stop at 0.8 r and so stay inside the
            // flesh at 0.84 r.
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + r * 0.8 * std::cos(k * M_PI / 4), y + r * 0.8 * std::sin(k * M_PI / 4));
            line(cr, lighter(flesh, 0.6), 3);
        }
    else { // kiwi
        ellipse(cr, x, y, r * 0.3, r * 0.3);
        fill(cr, hex(0xF4F7D8));
        // Twelve seeds, 30 degrees apart, form a ring at 0.48 r, between the pale core at 0.3 r
        // and the edge of the flesh.
        for (int k = 0; k < 12; ++k) {
            double a = k * M_PI / 6;
            ellipse(cr, x + r * 0.48 * std::cos(a), y + r * 0.48 * std::sin(a), 2.5, 2.5);
            fill(cr, seeds);
        }
    }
}

// Centres the fruit on (x, y), with r as a nominal size that some parts exceed: the cherry's stem
// reaches 1.3 r above the centre. At the front that is 642 + 60 = 702, below the slot's top at
// 708, so a larger r needs a check against the slot. Items below 1 count as 1, and item 12 wraps
// round to the strawberry.
void fruitShape(cairo_t* cr, int i, double x, double y, double r) {
    switch ((std::max(i, 1) - 1) % 11) {
    case 0: { // strawberry
        cairo_new_sub_path(cr);
        cairo_move_to(cr, x, y - r);
        cairo_curve_to(cr, x - r * 1.1, y - r * 0.2, x - r * 1.1, y + r * 0.9, x, y + r * 0.75);
        cairo_curve_to(cr, x + r * 1.1, y + r * 0.9, x + r * 1.1, y - r * 0.2, x, y - r);
        fillLine(cr, hex(0xE8283C), 3);
        for (int k = 0; k < 9; ++k) {
            ellipse(cr, x - r * 0.5 + r * rnd(3, k), y - r * 0.55 + r * 1.1 * rnd(5, k), 2, 3);
            fill(cr, hex(0xFFE27A));
        }
        leaves(cr, x, y + r * 0.7, r);
        break;
    }
    case 1: // cherry with its stem
        // The stem goes first so that the fruit covers its lower end.
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + r * 0.1, y + r * 0.8, x + r * 0.5, y + r * 1.2, x + r * 0.8, y + r * 1.3);
        line(cr, hex(0x6B8E23), 5);
        roundFruit(cr, x, y - r * 0.1, r * 0.75, hex(0xC8102E));
        break;
    case 2: slice(cr, x, y, r, hex(0xF39C12), hex(0xFFC04D), {}, 0); break;
    case 3: slice(cr, x, y, r, hex(0x8D6E3F), hex(0x8BC34A), hex(0x222222), 1); break;
    case 4: // banana slices
        for (int k = 0; k < 2; ++k) {
            ellipse(cr, x - r * 0.35 + k * r * 0.7, y + (k ? r * 0.2 : -r * 0.2), r * 0.55, r * 0.5);
            fillLine(cr, hex(0xFFF3B0), 3, 1, 0.75);
            ellipse(cr, x - r * 0.35 + k * r * 0.7, y + (k ? r * 0.2 : -r * 0.2), r * 0.15, r * 0.13);
            fill(cr, hex(0xC9B26A));
        }
        break;
    case 5: // blueberries
        for (int k = 0; k < 3; ++k) roundFruit(cr, x + (k - 1) * r * 0.6, y + (k == 1 ? r * 0.45 : -r * 0.1), r * 0.42, hex(0x3F51B5));
        break;
    case 6: // grapes
        // The offsets form rows of three, two and one from the top down. Later grapes overlap
        // earlier ones, so the order of the table decides which lie in front.
        for (int k = 0; k < 6; ++k) {
            const double gx[] = {-0.5, 0, 0.5, -0.25, 0.25, 0}, gy[] = {0.45, 0.5, 0.45, 0, 0, -0.45};
            roundFruit(cr, x + gx[k] * r, y + gy[k] * r, r * 0.34, hex(0x8E44AD));
        }
        leaves(cr, x, y + r * 0.8, r * 0.7);
        break;
    case 7: // watermelon wedge
        cairo_move_to(cr, x, y - r);
        cairo_line_to(cr, x - r, y + r * 0.6);
        cairo_curve_to(cr, x - r * 0.4, y + r * 0.95, x + r * 0.4, y + r * 0.95, x + r, y + r * 0.6);
        cairo_close_path(cr);
        fillLine(cr, hex(0xFF4F5E), 3);
        // Traces the wedge's upper curve once more, on its own, so that the thick green stroke
        // marks only the rind and not the two straight sides. Both copies of the curve must keep
        // the same points.
        cairo_move_to(cr, x - r, y + r * 0.6);
        cairo_curve_to(cr, x - r * 0.4, y + r * 0.95, x + r * 0.4, y + r * 0.95, x + r, y + r * 0.6);
        line(cr, hex(0x2E8B3A), 10);
        for (int k = 0; k < 5; ++k) {
            ellipse(cr, x - r * 0.45 + k * r * 0.22, y + r * 0.2 - (k % 2) * r * 0.3, 3, 5);
            fill(cr, hex(0x222222));
        }
        break;
    case 8: // pineapple wedge
        cairo_move_to(cr, x - r * 0.9, y - r * 0.7);
        cairo_line_to(cr, x + r * 0.9, y - r * 0.7);
        cairo_line_to(cr, x, y + r * 0.8);
        cairo_close_path(cr);
        fillLine(cr, hex(0xFFD23F), 3);
        cairo_move_to(cr, x - r * 0.9, y - r * 0.7);
        cairo_line_to(cr, x + r * 0.9, y - r * 0.7);
        line(cr, hex(0xC98A1A), 9);
        leaves(cr, x, y + r * 0.7, r);
        break;
    case 9: // peach
        roundFruit(cr, x, y, r * 0.9, hex(0xFFA77A));
        cairo_move_to(cr, x, y + r * 0.85);
        cairo_curve_to(cr, x - r * 0.2, y + r * 0.3, x - r * 0.2, y - r * 0.3, x, y - r * 0.8);
        line(cr, hex(0xE5735A), 3);
        leaves(cr, x + r * 0.1, y + r * 0.8, r * 0.8);
        break;
    default: // raspberry
        for (int k = 0; k < 10; ++k) {
            double a = k * 2 * M_PI / 10;
            ellipse(cr, x + r * 0.55 * std::cos(a), y + r * 0.6 * std::sin(a), r * 0.3, r * 0.3);
            fillLine(cr, hex(0xE0306A), 2);
        }
        // Drawn last to close the middle of the ring, over the inner edges of the ten outer beads.
        ellipse(cr, x, y, r * 0.32, r * 0.32);
        fillLine(cr, hex(0xE0306A), 2);
        break;
    }
}

// ---- biscuits, drawn along an axis from a (stuck in the ice cream) to b ----

void stick(cairo_t* cr, double ax, double ay, double bx, double by, double w, Rgb c) {
    // Strokes the same line twice, the dark one 6 units wider, which leaves a 3-unit outline on
    // either side. The copied path lets the second stroke follow exactly the same line.
    cairo_move_to(cr, ax, ay);
    cairo_line_to(cr, bx, by);
    cairo_path_t* p = cairo_copy_path(cr);
    line(cr, darker(c, 0.6), w + 6);
    cairo_append_path(cr, p);
    line(cr, c, w);
    cairo_path_destroy(p);
}

// Some types are drawn in page coordinates through along(), others in a frame moved to a and
// turned by ang, where x runs from 0 at a to len at b. The front biscuit, from (404, 774) to (456,
// 890), has a len of about 127 and an angle of about 66 degrees.
void biscuitShape(cairo_t* cr, int i, double ax, double ay, double bx, double by, double w) {
    const double len = std::hypot(bx - ax, by - ay), ang = std::atan2(by - ay, bx - ax);
    const Rgb tan = hex(0xE8B56A), choc = hex(0x5A3322);
    const int type = (std::max(i, 1) - 1) % 11;
    // Maps t = 0 to a and t = 1 to b, without limiting t to that range.
    auto along = [&](double t, double& x, double& y) { x = ax + (bx - ax) * t, y = ay + (by - ay) * t; };
    double ex, ey;
    switch (type) {
    case 0: // rolled wafer
        stick(cr, ax, ay, bx, by, w, tan);
        for (int k = 1; k < 8; ++k) {
            double x, y;
            along(k / 8.0, x, y);
            // One end lies half a width to the left of the axis and 5 units back, the other half a
            // width to the right and 5 units forward, so each band slants by 10 units whatever the
            // biscuit's angle.
            cairo_move_to(cr, x - std::sin(ang) * w * 0.5 - std::cos(ang) * 5, y + std::cos(ang) * w * 0.5 - std::sin(ang) * 5);
            cairo_line_to(cr, x + std::sin(ang) * w * 0.5 + std::cos(ang) * 5, y - std::cos(ang) * w * 0.5 + std::sin(ang) * 5);
            line(cr, darker(tan, 0.75), 3);
        }
        break;
    case 1: // chocolate-dipped stick
    case 8: // strawberry-dipped stick
        stick(cr, ax, ay, bx, by, w * 0.6, tan);
        along(0.35, ex, ey);
        // The coating covers the stick from 0.35 of its length to b and is wider, 0.8 w against
        // 0.6 w, so it hides the base there. The drops below start at 0.45, inside the coating.
        stick(cr, ex, ey, bx, by, w * 0.8, type == 1 ? choc : hex(0xF48FB1));
        for (int k = 0; k < 4; ++k) {
            double x, y;
            along(0.45 + k * 0.14, x, y);
            ellipse(cr, x + 3, y - 2, 3, 2);
            fill(cr, type == 1 ? hex(0xFFFFFF) : hex(0xE91E63));
        }
        break;
    case 2: { // wafer fan
        cairo_save(cr);
        cairo_translate(cr, ax, ay);
        cairo_rotate(cr, ang);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, len * 0.94, -len * 0.22);
        cairo_curve_to(cr, len * 1.02, -len * 0.08, len * 1.02, len * 0.08, len * 0.94, len * 0.22);
        cairo_close_path(cr);
        fillLine(cr, tan, 3.5);
        cairo_move_to(cr, 0, 0);
        // Five ribs start a little way out from the point and spread to 0.18 len either side of
        // the axis, within the fan's 0.22.
        for (int k = -2; k <= 2; ++k) {
            cairo_move_to(cr, len * 0.15, 0);
            cairo_line_to(cr, len * 0.98, k * len * 0.09);
        }
        line(cr, darker(tan, 0.72), 3);
        cairo_restore(cr);
        break;
    }
    case 3: // chocolate-chip cookie
    case 4: // heart cookie
    case 5: // star cookie
    case 7: { // cream sandwich cookie
        along(0.62, ex, ey);
        // The smaller limit wins: at the front 0.33 len is about 42 and 1.7 w is 40.8, so the
        // width decides. The length limit keeps a round cookie's far edge within 0.62 + 0.33 =
        // 0.95 of the way to b.
        const double r = std::min(len * 0.33, w * 1.7);
        stick(cr, ax, ay, ex, ey, w * 0.45, tan);
        if (type == 4) {
            heart(cr, ex, ey - r * 0.2, r);
            fillLine(cr, hex(0xF4C27A), 3);
            heart(cr, ex, ey - r * 0.12, r * 0.6);
            fill(cr, hex(0xFF7FA8));
        } else if (type == 5) {
            star(cr, ex, ey, r, r * 0.5, 5, ang);
            fillLine(cr, hex(0xF4C27A), 3);
            star(cr, ex, ey, r * 0.55, r * 0.28, 5, ang);
            fill(cr, hex(0xFFE066));
        } else if (type == 7) {
            ellipse(cr, ex, ey, r, r);
            fillLine(cr, hex(0x3B2A26), 3);
            ellipse(cr, ex, ey, r * 0.92, r * 0.18);
            fill(cr, hex(0xFFFDF4));
        } else {
            ellipse(cr, ex, ey, r, r);
            fillLine(cr, hex(0xE3A65C), 3);
            for (int k = 0; k < 7; ++k) {
                // With rnd from 0 to 1, the chips fall in a square of 0.6 r either side of the
                // centre. Its corners lie at about 0.85 r, so the centres of the chips stay on the
                // cookie.
                ellipse(cr, ex + r * 0.6 * (rnd(i, k) * 2 - 1), ey + r * 0.6 * (rnd(i, k + 9) * 2 - 1), 5, 4);
                fill(cr, choc);
            }
        }
        break;
    }
    case 6: // salted pretzel stick
        stick(cr, ax, ay, bx, by, w * 0.6, hex(0x9A5B2A));
        for (int k = 0; k < 8; ++k) {
            double x, y;
            along(0.2 + k * 0.1, x, y);
            cairo_rectangle(cr, x + (k % 2 ? 3 : -5), y, 3, 3);
            fill(cr, {1, 1, 1});
        }
        break;
    case 9: // candy cane stripes
        stick(cr, ax, ay, bx, by, w * 0.7, hex(0xFFFFFF));
        for (int k = 0; k < 8; ++k) { // square-ended bands, as many as the gaps
            double x0, y0, x1, y1;
            along(k / 8.0 + 0.03, x0, y0);
            along(k / 8.0 + 0.09, x1, y1);
            cairo_move_to(cr, x0, y0);
            cairo_line_to(cr, x1, y1);
            set(cr, hex(0xE53935));
            cairo_set_line_width(cr, w * 0.62);
            // Round caps would add half the line width at each end. For w = 24 that is about 7.4
            // units, twice that per gap, while a gap on the front biscuit is only about 8.3 units
            // long, so the red bands would run together.
            cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
            cairo_stroke(cr);
        }
        break;
    default: { // a wafer bar, its grid pressed in
        cairo_save(cr);
        cairo_translate(cr, ax, ay);
        cairo_rotate(cr, ang);
        // bw is half the bar's width, so the bar is 1.6 w across, and bl stops short of b.
        const double bw = w * 0.8, bl = len * 0.9;
        roundRect(cr, 0, -bw, bl, 2 * bw, 5);
        fillLine(cr, tan, 3);
        // The - 2 drops the sixth line, which would fall on the far edge, even when rounding
        // leaves t just under bl. Five cross lines remain; with a bl of about 114 they are 19
        // units apart.
        for (double t = bl / 6; t < bl - 2; t += bl / 6) {
            cairo_move_to(cr, t, -bw);
            cairo_line_to(cr, t, bw);
        }
        for (int k = -1; k <= 1; ++k) {
            cairo_move_to(cr, 0, k * bw * 0.5);
            cairo_line_to(cr, bl, k * bw * 0.5);
        }
        line(cr, darker(tan, 0.75), 2.5);
        cairo_restore(cr);
        break;
    }
    }
}

// Indexed by item number less one, like the flavours, so the length must match the modulo in
// drawJam. That function also treats entries 7 and 10 by position, so reordering the table means
// changing its tests too.
const uint32_t kJams[11] = {0xE2314B, 0x5A3220, 0xD88A2E, 0x4B4FB0, 0x8CC43C, 0xF7A520,
                            0xE0457B, 0xFFF6E0, 0xF2C14E, 0x7E3C8F, 0xFFFFFF};

} // namespace

// Works from the foot up and ends with the rim, all in part-transparent paint, since drawDish and
// pServedIcon draw it over the ice cream. The foot's lower outline reaches about 279.5, right at
// the slot's bottom edge of 279.
void drawGlass(cairo_t* cr) {
    const Rgb glass = hex(0xCFEFFF), edge = hex(0x7FB8D8);
    // Foot and stem.
    ellipse(cr, kX, 292, 88, 11);
    fillLine(cr, glass, 3, 0.7, 0.7);
    // The stem starts inside the foot and ends 4 units above the bowl's bottom, so no gap shows at
    // either joint.
    cairo_move_to(cr, kX - 10, 296);
    cairo_curve_to(cr, kX - 8, 340, kX - 8, 370, kX - 14, kBowlBottom + 4);
    cairo_line_to(cr, kX + 14, kBowlBottom + 4);
    cairo_curve_to(cr, kX + 8, 370, kX + 8, 340, kX + 10, 296);
    cairo_close_path(cr);
    fillLine(cr, glass, 3, 0.75, 0.7);
    ellipse(cr, kX, 400, 22, 8);
    fillLine(cr, glass, 3, 0.8, 0.7);
    // The bowl: a light tint, its outline and the light on it.
    bowlPath(cr, 0);
    // Kept much fainter than the foot and stem because this fill covers the ice cream in the bowl.
    fill(cr, glass, 0.2);
    bowlPath(cr, 0);
    set(cr, edge, 0.9);
    cairo_set_line_width(cr, 4);
    cairo_stroke(cr);
    cairo_move_to(cr, kX - kRimRx + 22, kRimY - 12);
    cairo_curve_to(cr, kX - kRimRx + 20, kRimY - 80, kX - 80, kBowlBottom + 30, kX - 40, kBowlBottom + 14);
    line(cr, {1, 1, 1}, 10, 0.6);
    cairo_move_to(cr, kX + kRimRx - 26, kRimY - 30);
    cairo_curve_to(cr, kX + kRimRx - 30, kRimY - 70, kX + 100, kBowlBottom + 60, kX + 80, kBowlBottom + 40);
    line(cr, {1, 1, 1}, 5, 0.45);
    // Only the front of the rim: the back lies behind the ice cream.
    cairo_save(cr);
    cairo_translate(cr, kX, kRimY);
    cairo_scale(cr, kRimRx, 14);
    // With y up, the angles from pi to 2 pi trace the lower half of the ellipse, from (174, 590)
    // through (320, 576) to (466, 590).
    cairo_arc(cr, 0, 0, 1, M_PI, 2 * M_PI);
    // The scale is undone before stroking because cairo stretches the pen with it: a 4-unit line
    // would become 584 wide by 56 high. The path keeps its shape, as restoring does not touch it.
    cairo_restore(cr);
    line(cr, edge, 4, 0.9);
    cairo_save(cr);
    cairo_translate(cr, kX, kRimY - 1);
    cairo_scale(cr, kRimRx - 8, 10);
    cairo_arc(cr, 0, 0, 1, M_PI * 1.15, M_PI * 1.5);
    cairo_restore(cr);
    line(cr, {1, 1, 1}, 4, 0.8);
}

void drawIcecream(cairo_t* cr, int i) {
    const Flavour& f = kFlavours[(std::max(i, 1) - 1) % 11];
    const Rgb low = hex(f.low), top = hex(f.top);
    // Ice cream filling the bowl up to the rim.
    bowlPath(cr, 8);
    shaded(cr, low, kX, 520, 130, 80);
    cairo_save(cr);
    cairo_clip(cr);
    texture(cr, f.texture, low, kX, 520, 110, 60, i);
    cairo_restore(cr);
    // The wide scoop on the rim, the ball on top and a little one on its shoulder; each has the
    // ruffled lip a scoop gets.
    const struct {
        double cy, rx, ry;
        Rgb c;
        int seed;
        double cx = kX;
    } scoops[3] = {{kScoopY, kScoopRx, kScoopRy, low, 50}, {kDomeY, kDomeRx, kDomeRy, top, 90},
                   {kBudY, kBudRx, kBudRy, top, 130, kBudX}};
    for (const auto& b : scoops) {
        const double x = b.cx;
        ellipse(cr, x, b.cy, b.rx, b.ry);
        shaded(cr, b.c, x, b.cy, b.rx, b.ry);
        insidePath(cr, [&] {
            texture(cr, f.texture, b.c, x, b.cy + b.ry * 0.1, b.rx * 0.8, b.ry * 0.65, i + b.seed);
        });
        line(cr, darker(b.c, 0.68), 4);
        // The lip: a scalloped band along the lower edge.
        const double ly = b.cy - b.ry * 0.55, lw = b.rx * std::sqrt(1 - 0.55 * 0.55) + 10;
        const int bumps = b.rx > 120 ? 8 : b.rx > 60 ? 6 : 4;
        cairo_new_sub_path(cr);
        cairo_move_to(cr, x - lw, ly + 10);
        cairo_curve_to(cr, x - lw * 0.5, ly + 24, x + lw * 0.5, ly + 24, x + lw, ly + 10);
        for (int k = 0; k < bumps; ++k) {
            const double xa = x + lw - 2 * lw * k / bumps, xb = x + lw - 2 * lw * (k + 1) / bumps;
            cairo_curve_to(cr, xa, ly - 16, xb, ly - 16, xb, ly + 10);
        }
        cairo_close_path(cr);
        fillLine(cr, darker(b.c, 0.93), 3.5, 1, 0.73);
    }
}

void drawJam(cairo_t* cr, int i) {
    const int n = (std::max(i, 1) - 1) % 11;
    const Rgb c = hex(kJams[n]);
    // The cap above the dome's widest line, so that it stays inside the jam's canvas.
    const double rx = kDomeRx + 3, ry = kDomeRy + 3, edgeY = kDomeY + 46;
    const double t0 = std::asin((edgeY - kDomeY) / ry);
    // Over the top of the dome, then back along a wavy edge with drips.
    cairo_new_sub_path(cr);
    cairo_save(cr);
    cairo_translate(cr, kX, kDomeY);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, t0, M_PI - t0);
    cairo_restore(cr);
    const double xl = kX - rx * std::cos(t0), xr = kX + rx * std::cos(t0);
    const int drips = 4 + n % 3;
    for (int k = 0; k < drips; ++k) {
        const double xa = xl + (xr - xl) * k / drips, xb = xl + (xr - xl) * (k + 1) / drips, xm = (xa + xb) / 2;
        const double depth = 30 + 50 * rnd(i, k), half = (xb - xa) * 0.22;
        cairo_curve_to(cr, xa + 4, edgeY - 6, xm - half, edgeY - 4, xm - half, edgeY - depth * 0.6);
        cairo_curve_to(cr, xm - half, edgeY - depth - half, xm + half, edgeY - depth - half, xm + half, edgeY - depth * 0.6);
        cairo_curve_to(cr, xm + half, edgeY - 4, xb - 4, edgeY - 6, xb, edgeY + (k + 1 < drips ? 4 : 0));
    }
    cairo_close_path(cr);
    set(cr, c);
    cairo_fill_preserve(cr);
    insidePath(cr, [&] {
        radialBlob(cr, kX - 40, kDomeY + 64, 36, 16, {1, 1, 1}, 0.6);
        if (n == 10) texture(cr, 2, c, kX, kDomeY + 40, 80, 40, i);
    });
    line(cr, darker(c, n == 7 || n == 10 ? 0.8 : 0.62), 3.5);
}

void drawFruit(cairo_t* cr, int i, bool front) {
    if (front)
        fruitShape(cr, i, slot::fruitTop.x + 82, slot::fruitTop.y + 52, 42);
    else
        // Its lower part behind the little scoop, so it sits in it; small, as its canvas starts
        // just under the menu row of the small phone.
        fruitShape(cr, i, slot::fruitBack.x + 31, slot::fruitBack.y + 25, 23);
}

void drawBiscuit(cairo_t* cr, int i, bool front) {
    if (front)
        biscuitShape(cr, i, 402, 772, 440, 846, 22);
    else
        // Stuck into the dome; short and steep, so that its end stays clear of reset and back
        // on phones.
        biscuitShape(cr, i, 256, 712, 230, 810, 26);
}

void pGlass(cairo_t* cr, const Job&) { drawGlass(cr); }
void pIcecream(cairo_t* cr, const Job& j) { drawIcecream(cr, j.i); }
void pJam(cairo_t* cr, const Job& j) { drawJam(cr, j.i); }
void pFruitTop(cairo_t* cr, const Job& j) { drawFruit(cr, j.i, true); }
void pFruitBack(cairo_t* cr, const Job& j) { drawFruit(cr, j.i, false); }
void pBiscuitTop(cairo_t* cr, const Job& j) { drawBiscuit(cr, j.i, true); }
void pBiscuitBack(cairo_t* cr, const Job& j) { drawBiscuit(cr, j.i, false); }

void pBiscuitIcon(cairo_t* cr, const Job& j) {
    // Steep in the sundae, a biscuit's own box is tall and thin: on its tile it lies across,
    // from lower left to upper right, as wide as the ice cream, jam and fruit beside it. The
    // tile and margins are the other food icons' and buttons' (a button has no number).
    const bool button = !std::strstr(j.e->pattern, "%d");
    const double w = j.e->w, h = j.e->h, margin = button ? 16 : w * 0.14;
    tile(cr, w, h, hex(0xffc48a), button ? 20 : 18);
    cairo_save(cr);
    cairo_translate(cr, 0, h);
    cairo_scale(cr, 1, -1); // y up, as on the page
    biscuitShape(cr, button ? std::max(1, j.e->arg) : j.i, margin + w * 0.04, margin + h * 0.1, w - margin - w * 0.06,
                 h - margin - h * 0.12, w * (button ? 0.17 : 0.2));
    cairo_restore(cr);
}

} // namespace ag
