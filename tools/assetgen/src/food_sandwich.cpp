// The sandwich page: lower and upper bread, meat, vegetables, the sauce and its bottles.
// The sandwich is seen from the front and a little above: each layer is a slab whose top
// face is squashed, so the layers stack upwards on the page.
#include "food.h"

#include <algorithm>

namespace ag {

namespace {

constexpr double kX = slot::kDishX;
// Half the sandwich's width: it stands on the board clear of the bench on phones.
constexpr double kHalf = 120;
// The top of the leaves, where the sauce goes: inside the sauce's canvas (its corner
// (231, 410)), under the upper bread.
constexpr double kVegTopY = 440, kVegTopRx = 100, kVegTopRy = 30;

// One kind of bread. The crumb colours the cut face; the crust colours the side of the slab and
// the domed top of a round bun.
struct Bread {
    uint32_t crumb, crust;
    int shape; // 0 slice with a domed back, 1 round bun, 2 rounded square
    int deco;  // 0 none, 1 seeds, 2 toast marks, 3 sesame on the top bun, 4 hearts
};
// Item numbers count from 1, so item 5 is entry 4: shape 1 with deco 3, a round bun with sesame.
const Bread kBreads[7] = {
    {0xFFF3D8, 0xD9964A, 0, 0}, {0xE4C49C, 0xA66D38, 0, 1}, {0xBE8E62, 0x6E4428, 2, 1}, {0xF8D68C, 0xC4762C, 0, 2},
    {0xFBE3B4, 0xD08A3A, 1, 3}, {0xFFD5DF, 0xE28BA3, 2, 4}, {0xA4735A, 0x5A3624, 1, 3},
};
// Maps any item number to an entry. Zero and negative numbers give the first bread, and numbers
// past the end wrap round: item 8 gives (8 - 1) % 7 = 0, the first bread again.
const Bread& bread(int i) { return kBreads[(std::max(i, 1) - 1) % 7]; }

// Outline of a face of the given shape, spanning x in [cx - hw, cx + hw] and y in [y0, y1].
void facePath(cairo_t* cr, int shape, double cx, double y0, double y1, double hw) {
    const double h = y1 - y0;
    // slab() chains several outlines into one path; starting a fresh sub-path keeps cairo from
    // drawing a joining line from the previous one.
    cairo_new_sub_path(cr);
    switch (shape) {
    case 1: ellipse(cr, cx, (y0 + y1) / 2, hw, h / 2); break;
    case 2: roundRect(cr, cx - hw, y0, 2 * hw, h, h * 0.3); break;
    default: // a slice of bread: straight front, a domed back with two shoulders
        // The outline runs along the front edge, up the right side, over the back and down the
        // left side. The fixed offsets of up to 18 units assume a half width well above that.
        cairo_move_to(cr, cx - hw + 18, y0);
        cairo_line_to(cr, cx + hw - 18, y0);
        cairo_curve_to(cr, cx + hw - 4, y0, cx + hw, y0 + 6, cx + hw, y0 + h * 0.3);
        cairo_line_to(cr, cx + hw - 6, y0 + h * 0.62);
        // The side pinches in by 6 at 62% of the height and then swells into the shoulder. The
        // control point lies 8 units outside the width, yet the curve itself stays within cx + hw,
        // so the slab's rectangle is still the widest part.
        cairo_curve_to(cr, cx + hw + 8, y0 + h * 0.8, cx + hw - 8, y1, cx + hw * 0.55, y1);
        // Between the shoulders the back edge dips to y1 - 6 in the middle, so y1 is reached at
        // 0.55 of the half width on either side and not at the centre.
        cairo_curve_to(cr, cx + hw * 0.3, y1, cx + hw * 0.15, y1 - 6, cx, y1 - 6);
        cairo_curve_to(cr, cx - hw * 0.15, y1 - 6, cx - hw * 0.3, y1, cx - hw * 0.55, y1);
        cairo_curve_to(cr, cx - hw + 8, y1, cx - hw - 8, y0 + h * 0.8, cx - hw + 6, y0 + h * 0.62);
        cairo_line_to(cr, cx - hw, y0 + h * 0.3);
        cairo_curve_to(cr, cx - hw, y0 + 6, cx - hw + 4, y0, cx - hw + 18, y0);
        cairo_close_path(cr);
        break;
    }
}

// A slab: the face lifted by `t` over its own front side. Outline first, fills over it, so
// only the outline of the whole slab shows.
template <class Face> void slab(cairo_t* cr, Face face, double t, double hw, double ymid, Rgb side, double lw) {
    // Builds one path out of three overlapping parts: the face moved down by the thickness, a
    // rectangle joining the two, and the face in place. cairo_restore() undoes the translation but
    // leaves the path, so the moved copy stays where it was put.
    auto pieces = [&] {
        cairo_save(cr);
        cairo_translate(cr, 0, -t);
        face();
        cairo_restore(cr);
        // Bridges the two faces at the height given by ymid, from ymid - t to ymid. Without it the
        // slab would show notches at its left and right where the outlines curve away from each
        // other.
        cairo_rectangle(cr, kX - hw, ymid - t, 2 * hw, t);
        face();
    };
    // The path is built twice because stroking uses it up; the fill needs it again.
    pieces();
    // Half of a stroke falls inside the shape and is hidden by the fill that follows, hence the
    // doubled width: lw = 2 strokes 4 units and leaves 2 showing. The seams between the three
    // parts vanish in the same way.
    line(cr, darker(side, 0.62), 2 * lw);
    pieces();
    set(cr, side);
    // The parts overlap, and the even-odd rule would leave holes where two of them cover the same
    // spot.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
}

// Scatters 60 faint specks over the given box without regard to the bread's shape, so the caller
// has to clip to the face first. The index offsets of 100 exceed the 60 specks, which keeps
// position and size from sharing a random value.
void pores(cairo_t* cr, Rgb crumb, double x0, double y0, double x1, double y1, int seed) {
    for (int k = 0; k < 60; ++k) {
        double x = x0 + (x1 - x0) * rnd(seed, k), y = y0 + (y1 - y0) * rnd(seed, k + 100);
        ellipse(cr, x, y, 2 + 3 * rnd(seed, k + 200), 1.5 + 1.5 * rnd(seed, k + 300));
        fill(cr, darker(crumb, 0.88), 0.7);
    }
}

// Draws the bread's marks over the face between y0 and y1. Seeds near the edge may stick out of
// the face, so this too relies on the clip set by drawBread().
void breadDeco(cairo_t* cr, const Bread& b, double y0, double y1, double hw, int seed, bool top) {
    const Rgb crumb = hex(b.crumb), crust = hex(b.crust);
    switch (b.deco) {
    case 1:
        for (int k = 0; k < 22; ++k) {
            double x = kX - hw + 2 * hw * rnd(seed, k), y = y0 + (y1 - y0) * rnd(seed, k + 50);
            ellipse(cr, x, y, 4, 2.2);
            fill(cr, darker(crust, 0.7));
        }
        break;
    case 2:
        // Five parallel slanted marks 46 units apart, each leaning 60 units to the right. They are
        // collected in one path and stroked once, so the translucent colour is laid down in a
        // single pass.
        for (int k = -2; k <= 2; ++k) {
            cairo_move_to(cr, kX + k * 46 - 30, y0 + 12);
            cairo_line_to(cr, kX + k * 46 + 30, y1 - 12);
        }
        line(cr, darker(crust, 0.85), 7, 0.55);
        break;
    case 3:
        // The lower half of a sesame bun stays plain. On the top one the seeds keep to 80% of the
        // half width and 12 units off the front and back, away from the rounded rim.
        if (top)
            for (int k = 0; k < 26; ++k) {
                double x = kX - hw * 0.8 + 1.6 * hw * rnd(seed, k), y = y0 + 12 + (y1 - y0 - 24) * rnd(seed, k + 50);
                ellipse(cr, x, y, 4.5, 2.5);
                fillLine(cr, hex(0xFFF7E0), 1);
            }
        break;
    case 4:
        // Hearts run from -0.6 to +0.6 of the half width in steps of 0.3, with the odd ones 20
        // units higher than the even ones.
        for (int k = 0; k < 5; ++k) {
            heart(cr, kX - hw * 0.6 + k * hw * 0.3, (y0 + y1) / 2 + (k % 2 ? 12 : -8), 9);
            fill(cr, darker(crumb, 0.8), 0.8);
        }
        break;
    default: break;
    }
}

// Draws the slab in crust colour first, then the face over it, then pores, marks and a highlight
// clipped to that face. The whole bread spans yb to yt, with the lowest t units forming its
// visible front side.
void drawBread(cairo_t* cr, int i, double yb, double yt, double hw, double t, bool top) {
    const Bread& b = bread(i);
    const Rgb crumb = hex(b.crumb), crust = hex(b.crust);
    const double y0 = yb + t;
    auto face = [&] { facePath(cr, b.shape, kX, y0, yt, hw); };
    slab(cr, face, t, hw, (y0 + yt) / 2, crust, 2);
    const bool domed = top && b.shape == 1; // the top of a bun is its brown crust
    // The face is shrunk about its own centre so that a band of crust remains round the crumb. The
    // transform is needed just while the outline is built; after the restore the path keeps its
    // smaller size.
    cairo_save(cr);
    cairo_translate(cr, kX, (y0 + yt) / 2);
    // Leaves 9 units of crust at either side and 6 at front and back. For the lower bread the face
    // is 100 tall, so the factor is 88 / 100 = 0.88. A domed bun keeps its full size because its
    // face is crust already.
    cairo_scale(cr, domed ? 1 : (hw - 9) / hw, domed ? 1 : (yt - y0 - 12) / (yt - y0));
    cairo_translate(cr, -kX, -(y0 + yt) / 2);
    facePath(cr, b.shape, kX, y0, yt, hw);
    cairo_restore(cr);
    set(cr, domed ? lighter(crust, 0.15) : crumb);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    // The seed depends on the item and on which half is drawn, so the two halves differ: item 2
    // uses 26 for the lower bread and 33 for the top. A domed crust gets no pores.
    if (!domed) pores(cr, crumb, kX - hw, y0, kX + hw, yt, i * 13 + (top ? 7 : 0));
    breadDeco(cr, b, y0, yt, hw, i * 17 + (top ? 3 : 0), top);
    radialBlob(cr, kX - hw * 0.3, yt - (yt - y0) * 0.3, hw * 0.45, (yt - y0) * 0.25, {1, 1, 1}, domed ? 0.45 : 0.3);
    cairo_restore(cr);
}

// One filling. The kind picks the outline and drawing method in drawMeat(); the mark adds surface
// detail, and only the sheets and discs look at it.
struct Meat {
    uint32_t c;
    int kind; // 0 sheet, 1 discs, 2 strips, 3 patty, 4 cheese, 5 egg
    int mark; // 0 none, 1 fat rim, 2 grill, 3 lines, 4 dots, 5 flakes, 6 skin ring
};
// Entries follow the item numbers from 1: item 7 is entry 6, discs with a skin ring, and item 9 is
// entry 8, the cheese.
const Meat kMeats[11] = {
    {0xF4A0AA, 0, 1}, {0xC8384A, 1, 4}, {0xD2505A, 2, 1}, {0xE9C48C, 0, 2}, {0x8A4B2C, 3, 0}, {0xF59A6A, 0, 3},
    {0xD9895A, 1, 6}, {0xE8B48C, 0, 3}, {0xF9D54A, 4, 0}, {0xFFFFFF, 5, 0}, {0xD98E7E, 0, 5},
};

// The wavy outline of a slice lying on the bread: a rounded square (a superellipse), so it
// covers the bread's corners, with a rippled rim.
void sheetPath(cairo_t* cr, double x0, double x1, double y0, double y1, double wave, int seed) {
    // The half sizes are reduced by the wave so that the rippled rim stays inside the box. The
    // ripple reaches at most half the wave: with wave = 8 the box shrinks by 8 and the ripple adds
    // back up to 4.
    const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, a = (x1 - x0) / 2 - wave, b = (y1 - y0) / 2 - wave;
    const int steps = 120;
    cairo_new_sub_path(cr);
    for (int k = 0; k <= steps; ++k) {
        const double t = 2 * M_PI * k / steps, c = std::cos(t), s = std::sin(t);
        // Eleven ripples go round the rim. The count must stay whole, or the last point would not
        // meet the first one; the seed just turns the ripple's phase.
        const double r = 1 + 0.5 * wave / std::max(a, b) * std::sin(t * 11 + seed);
        // The exponent 2 / 3.2 pushes the corners outwards: at 45 degrees the cosine 0.707 becomes
        // about 0.805. The power is taken of the absolute value and the sign put back, since a
        // negative base with a fractional exponent gives NaN.
        const double x = cx + a * r * (c < 0 ? -1 : 1) * std::pow(std::abs(c), 2.0 / 3.2);
        const double y = cy + b * r * (s < 0 ? -1 : 1) * std::pow(std::abs(s), 2.0 / 3.2);
        k == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
}

// A round slice seen at an angle: a darker ellipse sits slightly lower and shows as the edge under
// the main one. With r = 44 and flatten = 0.55 the drop is 44 * 0.55 * 0.3, about 7 units.
void disc(cairo_t* cr, double x, double y, double r, Rgb c, double flatten = 0.55) {
    ellipse(cr, x, y - r * flatten * 0.3, r, r * flatten);
    fillLine(cr, darker(c, 0.85), 3);
    ellipse(cr, x, y, r, r * flatten);
    fillLine(cr, c, 3);
}

struct Veg {
    uint32_t leaf;
    int top; // 0 tomato, 1 cucumber, 2 onion, 3 red pepper, 4 yellow pepper, 5 none, 6 avocado, 7 olives,
             // 8 corn, 9 carrot, 10 radish
};
// Each number its own leaf, the top of the heap being mostly leaf.
const Veg kVegs[11] = {{0x7CC444, 0}, {0xA6D86A, 1}, {0xBFE39A, 2}, {0x3F8F3A, 3}, {0x96C93D, 4}, {0x9B5AAE, 5},
                       {0x6DB33F, 6}, {0x4E9C5A, 7}, {0xC3D94E, 8}, {0x5DBE7A, 9}, {0x8FD8A0, 10}};

} // namespace

Rgb sauceColor(int i) {
    // Each far from every leaf's colour, so that it shows on every filling.
    static const uint32_t k[] = {0xD8262B, 0xF2BE22, 0xFFF1C8, 0x7A3B1F, 0x2C4A14, 0xF07DAE};
    return hex(k[(std::max(i, 1) - 1) % 6]);
}

void drawBreadLow(cairo_t* cr, int i) {
    const Slot& s = slot::breadLow;
    drawBread(cr, i, s.y + 5, s.y + 135, kHalf, 30, false);
}

void drawBreadTop(cairo_t* cr, int i) {
    const Slot& s = slot::breadTop;
    // Lifted a little above its canvas's lower edge, so the leaves show under it when closed.
    drawBread(cr, i, s.y + 20, s.y + 152, kHalf, 26, true);
}

void drawMeat(cairo_t* cr, int i) {
    const Meat& m = kMeats[(std::max(i, 1) - 1) % 11];
    const Rgb c = hex(m.c);
    const double x0 = kX - kHalf - 6, x1 = kX + kHalf + 6, y0 = slot::meat.y + 8, y1 = 404;
    switch (m.kind) {
    case 1: // round slices overlapping
        for (int row = 0; row < 2; ++row)
            for (int k = 0; k < 4; ++k) {
                double x = x0 + 38 + k * 58 + (row ? 0 : 29), y = row ? y0 + 34 : y0 + 76;
                if (!row && k == 3) continue;
                disc(cr, x, y, 44, c);
                if (m.mark == 6) { // a sausage's skin round a paler inside
                    ellipse(cr, x, y, 34, 34 * 0.55);
                    fill(cr, lighter(c, 0.45));
                }
                if (m.mark == 4)
                    for (int d = 0; d < 7; ++d) {
                        ellipse(cr, x - 26 + 52 * rnd(i * 5 + k, d), y - 12 + 24 * rnd(i * 3 + row, d), 4, 2.5);
                        fill(cr, hex(0xFFE9E0));
                    }
            }
        return;
    case 2: // bacon strips
        for (int k = 0; k < 3; ++k) {
            double y = y0 + 22 + k * 32;
            cairo_move_to(cr, x0 + 12, y);
            for (int w = 1; w <= 8; ++w) cairo_line_to(cr, x0 + 12 + (x1 - x0 - 24) * w / 8, y + (w % 2 ? 8 : -6));
            cairo_path_t* p = cairo_copy_path(cr);
            line(cr, darker(c, 0.6), 34);
            cairo_append_path(cr, p);
            line(cr, c, 28);
            cairo_append_path(cr, p);
            line(cr, hex(0xFBE3DA), 7);
            cairo_path_destroy(p);
        }
        return;
    case 3: // a patty
        disc(cr, kX, y0 + 64, kHalf + 6, c, 0.34);
        for (int k = 0; k < 40; ++k) {
            double a = 2 * M_PI * rnd(i, k), r = (kHalf - 10) * std::sqrt(rnd(i, k + 60));
            ellipse(cr, kX + r * std::cos(a), y0 + 64 + 0.3 * r * std::sin(a), 5, 3);
            fill(cr, darker(c, 0.7), 0.8);
        }
        return;
    case 4: { // a cheese square with drooping corners and holes
        cairo_new_sub_path(cr);
        cairo_move_to(cr, x0 + 10, y0 + 2);
        cairo_curve_to(cr, kX - 40, y0 + 30, kX + 40, y0 + 30, x1 - 10, y0 + 2);
        cairo_line_to(cr, x1 - 30, y1);
        cairo_line_to(cr, x0 + 30, y1);
        cairo_close_path(cr);
        fillLine(cr, c, 3.5);
        for (int k = 0; k < 8; ++k) {
            ellipse(cr, x0 + 50 + (x1 - x0 - 100) * rnd(i, k), y0 + 36 + 70 * rnd(i, k + 9), 9 + 5 * rnd(i, k + 3), 5);
            fill(cr, darker(c, 0.82));
        }
        return;
    }
    case 5: // a fried egg
        cairo_new_sub_path(cr);
        for (int k = 0; k <= 16; ++k) {
            double a = k * 2 * M_PI / 16, r = 1 + 0.09 * std::sin(k * 2.3);
            double x = kX + (kHalf - 4) * r * std::cos(a), y = y0 + 56 + 54 * r * std::sin(a);
            k == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
        }
        cairo_close_path(cr);
        fillLine(cr, c, 3, 1, 0.8);
        ellipse(cr, kX + 10, y0 + 60, 40, 22);
        fillLine(cr, hex(0xF8B41E), 3);
        ellipse(cr, kX - 2, y0 + 66, 12, 6);
        fill(cr, {1, 1, 1}, 0.7);
        return;
    default: break;
    }
    sheetPath(cr, x0, x1, y0, y1, 8, i);
    set(cr, c);
    cairo_fill_preserve(cr);
    insidePath(cr, [&] {
        switch (m.mark) {
        case 1: // fat rim along the edge
            cairo_path_t* p;
            p = cairo_copy_path(cr);
            line(cr, hex(0xFFE4E4), 14);
            cairo_append_path(cr, p);
            cairo_path_destroy(p);
            break;
        case 2:
            for (int k = -3; k <= 3; ++k) {
                cairo_move_to(cr, kX + k * 40 - 20, y0);
                cairo_line_to(cr, kX + k * 40 + 20, y1);
            }
            line(cr, darker(c, 0.55), 8, 0.8);
            break;
        case 3:
            for (int k = -4; k <= 4; ++k) {
                cairo_move_to(cr, kX + k * 34 - 30, y0);
                cairo_curve_to(cr, kX + k * 34, y0 + 40, kX + k * 34 - 10, y1 - 40, kX + k * 34 + 30, y1);
            }
            line(cr, lighter(c, 0.6), 4, 0.9);
            break;
        case 5:
            for (int k = 0; k < 30; ++k) {
                ellipse(cr, x0 + (x1 - x0) * rnd(i, k), y0 + (y1 - y0) * rnd(i, k + 40), 10, 4);
                fill(cr, lighter(c, 0.4), 0.8);
            }
            break;
        default: break;
        }
        radialBlob(cr, kX - 60, y1 - 30, 80, 20, {1, 1, 1}, 0.35);
    });
    line(cr, darker(c, 0.62), 3.5);
}

void drawVeg(cairo_t* cr, int i) {
    const Veg& v = kVegs[(std::max(i, 1) - 1) % 11];
    const Rgb leaf = hex(v.leaf);
    const double x0 = kX - kHalf + 2, x1 = kX + kHalf - 2;
    const double y0 = slot::vegetables.y + 4;
    // A ruffled leaf about (0, 0), with a light rib.
    auto leafAt = [&](double x, double y, double rx, double ry, double tilt, int n, Rgb c) {
        cairo_save(cr);
        cairo_translate(cr, x, y);
        cairo_rotate(cr, tilt);
        cairo_new_sub_path(cr);
        const int steps = 64;
        for (int k = 0; k <= steps; ++k) {
            const double a = 2 * M_PI * k / steps, r = 1 + 0.07 * std::sin(a * 13 + n);
            const double px = rx * r * std::cos(a), py = ry * r * std::sin(a);
            k == 0 ? cairo_move_to(cr, px, py) : cairo_line_to(cr, px, py);
        }
        cairo_close_path(cr);
        set(cr, c);
        cairo_fill_preserve(cr);
        insidePath(cr, [&] { radialBlob(cr, 0, ry * 0.2, rx * 0.7, ry * 0.6, lighter(leaf, 0.4), 0.4); });
        line(cr, darker(leaf, 0.62), 3);
        cairo_move_to(cr, -rx * 0.7, -ry * 0.1);
        cairo_curve_to(cr, -rx * 0.2, ry * 0.15, rx * 0.2, ry * 0.15, rx * 0.7, -ry * 0.05);
        line(cr, lighter(leaf, 0.45), 3);
        cairo_restore(cr);
    };
    // The top of the heap, a bed of leaves seen from above: the sauce's place.
    const double topY = kVegTopY, topRx = kVegTopRx, topRy = kVegTopRy;
    leafAt(kX, topY, topRx + 8, topRy + 8, 0, 0, leaf);
    for (int k = 0; k < 3; ++k) {
        cairo_move_to(cr, kX - topRx * 0.8, topY - topRy * 0.5 + k * topRy * 0.5);
        cairo_curve_to(cr, kX - topRx * 0.3, topY - topRy * 0.2 + k * topRy * 0.5, kX + topRx * 0.3,
                       topY - topRy * 0.7 + k * topRy * 0.5, kX + topRx * 0.8, topY - topRy * 0.4 + k * topRy * 0.5);
        line(cr, darker(leaf, 0.8), 2.5, 0.7);
    }
    // The leaves' ruffled front edge, curling over the meat in front of the heap; what lies on
    // the leaves lies over it, so that it shows whole.
    for (int k = 0; k < 5; ++k)
        leafAt(x0 + 36 + k * (x1 - x0 - 72) / 4, y0 + 34 + (k % 2) * 4, 44, 28, (k - 2) * 0.12, k + 3,
               k % 2 ? leaf : lighter(leaf, 0.15));
    // What lies on the leaves: along the heap's front edge, clear of the sauce's place.
    const double ty = y0 + 64;
    auto row = [&](int count, auto one) {
        for (int k = 0; k < count; ++k) one(x0 + 44 + k * (x1 - x0 - 88) / std::max(1, count - 1), ty + (k % 2 ? 10 : -6), k);
    };
    switch (v.top) {
    case 0:
        row(4, [&](double x, double y, int) {
            disc(cr, x, y, 30, hex(0xE5392F), 0.5);
            ellipse(cr, x, y, 20, 10);
            fill(cr, hex(0xFF8A70));
        });
        break;
    case 1:
        row(5, [&](double x, double y, int) {
            disc(cr, x, y, 25, hex(0x5FA83A), 0.5);
            ellipse(cr, x, y, 18, 8);
            fill(cr, hex(0xE8F7C8));
        });
        break;
    case 2:
        row(4, [&](double x, double y, int) {
            ellipse(cr, x, y, 28, 13);
            line(cr, hex(0xB05BB8), 6);
            ellipse(cr, x, y, 16, 7);
            line(cr, hex(0xD895DD), 5);
        });
        break;
    case 3:
        row(5, [&](double x, double y, int k) {
            cairo_move_to(cr, x - 24, y);
            cairo_curve_to(cr, x - 10, y + 16 + k, x + 12, y + 16, x + 24, y + 2);
            line(cr, hex(0xE53935), 10);
        });
        break;
    case 4: // yellow pepper rings, broad enough to tell from the tomato at icon size
        row(4, [&](double x, double y, int) {
            ellipse(cr, x, y, 28, 14);
            line(cr, hex(0xC99A00), 12);
            ellipse(cr, x, y, 28, 14);
            line(cr, hex(0xFFD21F), 8);
        });
        break;
    case 6: // egg slices: white with a large yolk
        row(4, [&](double x, double y, int) {
            ellipse(cr, x, y, 32, 16);
            fillLine(cr, hex(0xFBFAF2), 3);
            ellipse(cr, x, y, 18, 10);
            fill(cr, hex(0xFFB81C));
        });
        break;
    case 7:
        row(6, [&](double x, double y, int) {
            ellipse(cr, x, y, 14, 10);
            fillLine(cr, hex(0x3A3344), 3);
            ellipse(cr, x, y, 5, 3.5);
            fill(cr, hex(0xD6463A));
        });
        break;
    case 8:
        for (int k = 0; k < 40; ++k) {
            ellipse(cr, x0 + 30 + (x1 - x0 - 60) * rnd(i, k), y0 + 30 + 70 * rnd(i, k + 70), 6, 5);
            fillLine(cr, hex(0xFFD43B), 1.5);
        }
        break;
    case 9:
        for (int k = 0; k < 16; ++k) {
            double x = x0 + 30 + (x1 - x0 - 60) * rnd(i, k), y = y0 + 30 + 70 * rnd(i, k + 30);
            cairo_move_to(cr, x - 14, y - 4);
            cairo_line_to(cr, x + 14, y + 4);
        }
        line(cr, hex(0xF57C1F), 5);
        break;
    case 10:
        row(5, [&](double x, double y, int) {
            disc(cr, x, y, 22, hex(0xE0306A), 0.5);
            ellipse(cr, x, y, 15, 7);
            fill(cr, hex(0xFFF4F8));
        });
        break;
    default: // purple cabbage: shreds
        for (int k = 0; k < 14; ++k) {
            double x = x0 + 30 + (x1 - x0 - 60) * rnd(i, k), y = y0 + 30 + 70 * rnd(i, k + 30);
            cairo_move_to(cr, x - 24, y);
            cairo_curve_to(cr, x - 8, y + 8, x + 8, y + 8, x + 24, y);
        }
        line(cr, hex(0xE7D2F0), 3);
        break;
    }
}

void drawSauce(cairo_t* cr, int i) {
    const Rgb c = sauceColor(i);
    // Spread over the top of the leaves: wherever the bottle passes over the sandwich's top,
    // sauce shows. A wavy edge with drips at the front, a dark rim and gloss on it.
    const double cx = kX, cy = kVegTopY + 2, rx = kVegTopRx - 18, ry = kVegTopRy - 8;
    cairo_new_sub_path(cr);
    const int steps = 96;
    for (int k = 0; k <= steps; ++k) {
        const double a = 2 * M_PI * k / steps;
        double r = 1 + 0.05 * std::sin(a * 9 + i);
        if (std::sin(a) < -0.6) r += 0.1 * std::max(0.0, std::sin(a * 7 + i * 2)); // drips
        const double x = cx + rx * r * std::cos(a), y = cy + ry * r * std::sin(a);
        k == 0 ? cairo_move_to(cr, x, y) : cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    set(cr, c);
    cairo_fill_preserve(cr);
    insidePath(cr, [&] {
        for (int k = 0; k < 3; ++k) {
            cairo_move_to(cr, cx - rx * 0.6 + k * rx * 0.45, cy + ry * 0.35);
            cairo_curve_to(cr, cx - rx * 0.5 + k * rx * 0.45, cy + ry * 0.55, cx - rx * 0.3 + k * rx * 0.45, cy + ry * 0.5,
                           cx - rx * 0.25 + k * rx * 0.45, cy + ry * 0.3);
            line(cr, lighter(c, 0.7), 4, 0.75);
        }
    });
    line(cr, darker(c, 0.55), 4);
}

// These wrappers give the painters a common signature and pass on the item number alone.
void pBreadLow(cairo_t* cr, const Job& j) { drawBreadLow(cr, j.i); }
void pBreadTop(cairo_t* cr, const Job& j) { drawBreadTop(cr, j.i); }
void pMeat(cairo_t* cr, const Job& j) { drawMeat(cr, j.i); }
void pVeg(cairo_t* cr, const Job& j) { drawVeg(cr, j.i); }
void pSauce(cairo_t* cr, const Job& j) { drawSauce(cr, j.i); }

// Upside-down squeeze bottle (screen units, y down); the nozzle's tip is the tool point.
void pSauceBottle(cairo_t* cr, const Job& j) {
    // A job without an item number takes its sauce from the element's argument, raised to at least
    // 1.
    const int i = j.i ? j.i : std::max(1, j.e->arg);
    const Rgb c = sauceColor(i);
    // Measured down from the top: with h = 300 the tip is at 250 and the body ends at 194. The 50
    // units under the tip hold the drop, which ends 16 above the lower edge.
    const double w = j.e->w, h = j.e->h, cx = w / 2, tip = h - 50, body0 = 14, body1 = tip - 56;
    // A drop falling from the tip shows the colour where the sauce lands.
    cairo_move_to(cr, 50, tip + 8);
    cairo_curve_to(cr, 40, tip + 24, 40, tip + 34, 50, tip + 34);
    cairo_curve_to(cr, 60, tip + 34, 60, tip + 24, 50, tip + 8);
    fillLine(cr, c, 2.5);
    // Nozzle and cap.
    cairo_move_to(cr, cx - 26, body1 + 10);
    cairo_line_to(cr, cx + 26, body1 + 10);
    cairo_line_to(cr, cx + 5, tip);
    cairo_line_to(cr, cx - 5, tip);
    cairo_close_path(cr);
    fillLine(cr, hex(0xF4F4F4), 3.5, 1, 0.55);
    // The cap covers the wide base of the nozzle, and the body drawn next covers the cap's upper 6
    // units, so the order of the three matters.
    roundRect(cr, cx - 32, body1 - 6, 64, 20, 6);
    fillLine(cr, hex(0xFFFFFF), 3.5, 1, 0.55);
    // Body, squeezable and glossy.
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx - 30, body1);
    cairo_curve_to(cr, cx - 46, body1 - 10, cx - 44, body0 + 20, cx - 34, body0);
    cairo_line_to(cr, cx + 34, body0);
    cairo_curve_to(cr, cx + 44, body0 + 20, cx + 46, body1 - 10, cx + 30, body1);
    cairo_close_path(cr);
    set(cr, c);
    cairo_fill_preserve(cr);
    insidePath(cr, [&] {
        // The gloss strip starts 12 below the body's top and ends 18 above its bottom, which needs
        // a body taller than 30.
        cairo_rectangle(cr, cx - 24, body0 + 12, 12, body1 - body0 - 30);
        fill(cr, {1, 1, 1}, 0.35);
    });
    line(cr, darker(c, 0.55), 3.5);
    // Label with a drop of the sauce.
    roundRect(cr, cx - 28, body0 + 48, 56, 66, 12);
    fillLine(cr, hex(0xFFFFFF), 2.5, 1, 0.7);
    cairo_move_to(cr, cx, body0 + 60);
    cairo_curve_to(cr, cx - 16, body0 + 82, cx - 16, body0 + 102, cx, body0 + 102);
    cairo_curve_to(cr, cx + 16, body0 + 102, cx + 16, body0 + 82, cx, body0 + 60);
    fillLine(cr, c, 2.5);
}

} // namespace ag
