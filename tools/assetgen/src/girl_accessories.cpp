// Accessories of the dress girl (dress units, y up): bracelets on the hanging wrist, things
// carried on the raised hand, the necklace on her chest, and glasses over the makeup layer's eyes.
#include "painters.h"

namespace ag {

using namespace body;

void pBracelet(cairo_t* cr, const Job& j) {
    // Fifteen bracelets, each its own: five kinds, and within a kind a different material,
    // colour and trimming, so that no two look alike on the wrist or in the sidebar.
    const int i = j.i;
    const Rgb gold = hex(0xF2C94C), silver = hex(0xD9DEE8), rose = hex(0xE8A49A);
    cairo_save(cr);
    // Across the forearm just above the hand.
    cairo_translate(cr, kRW.x, kRW.y);
    cairo_rotate(cr, std::atan2(kRW.y - kRE.y, kRW.x - kRE.x) + M_PI / 2);
    const double rx = 10.5, ry = 4.2;
    const int v = (std::max(i, 1) - 1) / 5; // the variant within its kind: 0, 1, 2
    switch (i % 5) {
    case 1: { // beads: rainbow, pearls, or big dark berries
        const int n = v == 2 ? 7 : 9;
        const double r = v == 0 ? 2.6 : v == 1 ? 3 : 3.4;
        for (int k = 0; k < n; ++k) {
            const double a = k * 2 * M_PI / n;
            ellipse(cr, rx * std::cos(a), ry * std::sin(a), r, r);
            const Rgb bead = v == 0 ? hsv(k / double(n), 0.75, 0.95) : v == 1 ? hex(0xFBF6EC) : hex(k % 2 ? 0x4B2A7B : 0x2E3F9E);
            fillLine(cr, bead, 0.6);
        }
        break;
    }
    case 2: { // a chain with charms: gold and a pink heart, silver and a blue star, rose and three
        const Rgb metal = v == 0 ? gold : v == 1 ? silver : rose;
        ellipse(cr, 0, 0, rx, ry);
        line(cr, darker(metal, 0.75), 1.8);
        if (v < 2) {
            cairo_move_to(cr, 4, -ry);
            cairo_line_to(cr, 6, -ry - 4);
            line(cr, metal, 1);
            if (v == 0)
                heart(cr, 6, -ry - 8, 4.5);
            else
                star(cr, 6, -ry - 8, 5.5, 2.4, 5);
            fillLine(cr, v == 0 ? hex(0xF06FD0) : hex(0x3D7BE0), 0.7);
        } else {
            const Rgb charm[3] = {hex(0xE03C3C), hex(0x3CB371), hex(0xF5A623)};
            for (int k = 0; k < 3; ++k) {
                const double x = -6 + 6 * k;
                ellipse(cr, x, -ry - 3.6, 2.4, 2.4);
                fillLine(cr, charm[k], 0.6);
            }
        }
        break;
    }
    case 3: { // a watch: mint band and silver, pink band and gold, navy band and a red face
        const Rgb band = v == 0 ? hex(0x3CC8A0) : v == 1 ? hex(0xF27AAE) : hex(0x23306E);
        const Rgb cas = v == 1 ? gold : silver;
        ellipse(cr, 0, 0, rx, ry);
        line(cr, band, 3.6);
        ellipse(cr, 0, -ry, 5.2, 5.2);
        fillLine(cr, cas, 0.9);
        ellipse(cr, 0, -ry, 3.8, 3.8);
        fill(cr, v == 2 ? hex(0xE8453C) : hex(0xFFFFFF));
        cairo_move_to(cr, 0, -ry);
        cairo_line_to(cr, 0, -ry + 2.8);
        cairo_move_to(cr, 0, -ry);
        cairo_line_to(cr, 2, -ry);
        line(cr, v == 2 ? hex(0xFFFFFF) : hex(0x303030), 0.7);
        break;
    }
    case 4: { // a scrunchie: orange, yellow with white dots, or a violet ribbon tied in a bow
        if (v < 2) {
            for (int k = 0; k < 12; ++k) {
                const double a = k * 2 * M_PI / 12;
                ellipse(cr, rx * std::cos(a), ry * std::sin(a), 3.4, 2.8);
            }
            fillLine(cr, v == 0 ? hex(0xE0782E) : hex(0xF5D23C), 0.6, 1, 0.75);
            if (v == 1)
                for (int k = 0; k < 12; k += 2) {
                    const double a = k * 2 * M_PI / 12;
                    ellipse(cr, rx * std::cos(a), ry * std::sin(a), 1.1, 1.1);
                    fill(cr, {1, 1, 1});
                }
        } else {
            const Rgb ribbon = hex(0x9B51E0);
            ellipse(cr, 0, 0, rx, ry);
            line(cr, ribbon, 2.6);
            for (double s : {-1.0, 1.0}) {
                cairo_move_to(cr, 0, -ry);
                cairo_line_to(cr, s * 7, -ry - 5);
                cairo_line_to(cr, s * 7, -ry + 3);
                cairo_close_path(cr);
                fillLine(cr, ribbon, 0.6);
            }
            ellipse(cr, 0, -ry, 1.8, 1.8);
            fill(cr, darker(ribbon, 0.7));
        }
        break;
    }
    default: // a bangle: gold, silver, or a wide turquoise cuff set with gems
        if (v < 2) {
            const Rgb metal = v == 0 ? gold : silver;
            ellipse(cr, 0, 0, rx, ry);
            line(cr, darker(metal, 0.7), 4.2);
            ellipse(cr, 0, 0, rx, ry);
            line(cr, metal, 2.6);
        } else {
            ellipse(cr, 0, 0, rx, ry);
            line(cr, darker(hex(0x2BB5B0), 0.7), 6.4);
            ellipse(cr, 0, 0, rx, ry);
            line(cr, hex(0x2BB5B0), 4.6);
            const Rgb gem[3] = {hex(0xE8453C), hex(0xFFFFFF), hex(0x3D7BE0)};
            for (int k = 0; k < 3; ++k) {
                const double a = M_PI * (1.25 + 0.25 * k);
                ellipse(cr, rx * std::cos(a), ry * std::sin(a), 1.7, 1.7);
                fill(cr, gem[k]);
            }
        }
        break;
    }
    cairo_restore(cr);
}

namespace {

// Everything she carries is something to serve the show scene's dishes on: its top face is a
// flat shape of half-width kTrayRx about (kTrayX, kTopY), seen from the front and a little
// above like the food maker's board, and its upper edge lies where the tray's does, so every
// dish stands on every item. Outline shapes are drawn in the face's unit square (-1..1).
constexpr double kTrayX = 200, kTrayRx = 92, kTrayRy = 13, kTopY = kLH.y + 14;

enum class Face { Oval, Board, Heart, Scallop, Star, Flower, Hexagon };

void facePath(cairo_t* cr, Face f, double cx, double cy, double rx, double ry) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, rx, ry);
    cairo_new_sub_path(cr);
    const int steps = 144;
    for (int k = 0; k <= steps; ++k) {
        const double t = 2 * M_PI * k / steps, c = std::cos(t), s = std::sin(t);
        double r = 1;
        double x = c, y = s;
        switch (f) {
        case Face::Board: // a rounded rectangle (superellipse)
            x = (c < 0 ? -1 : 1) * std::pow(std::abs(c), 0.35);
            y = (s < 0 ? -1 : 1) * std::pow(std::abs(s), 0.35);
            break;
        case Face::Heart: { // point towards the viewer
            const double hx = std::pow(std::sin(t), 3), hy = (13 * std::cos(t) - 5 * std::cos(2 * t) - 2 * std::cos(3 * t) - std::cos(4 * t)) / 16;
            x = hx, y = (hy + 0.2) * 1.05;
            break;
        }
        case Face::Scallop: r = 0.94 + 0.06 * std::cos(t * 18); break;
        case Face::Star: r = 0.72 + 0.28 * std::cos(t * 5 + M_PI / 2); break;
        case Face::Flower: r = 0.84 + 0.16 * std::abs(std::cos(t * 4)); break;
        case Face::Hexagon: {
            const double seg = M_PI / 3, a = std::fmod(t + seg / 2, seg) - seg / 2;
            r = std::cos(seg / 2) / std::cos(a);
            break;
        }
        default: break;
        }
        k == 0 ? cairo_move_to(cr, r * x, r * y) : cairo_line_to(cr, r * x, r * y);
    }
    cairo_close_path(cr);
    cairo_restore(cr);
}

// The face's decoration, painted clipped to the face.
enum class Deco { Shine, Grain, Weave, Stripes, Checks, Dots, Rim, Lace, Chalk, Rings };

struct Carrier {
    Face face;
    Rgb top, side;
    Deco deco;
    Rgb ink;          // colour of the decoration
    double depth;     // thickness of the side under the face
    bool pedestal;    // a cake stand's foot under the plate
    bool handles;     // handles at both ends, level with the face
};

void decorate(cairo_t* cr, const Carrier& k, double cx, double cy, double rx, double ry, int seed) {
    switch (k.deco) {
    case Deco::Shine: break;
    case Deco::Grain:
        for (int n = -3; n <= 3; ++n) {
            cairo_move_to(cr, cx - rx, cy + n * ry * 0.28);
            cairo_curve_to(cr, cx - rx * 0.3, cy + n * ry * 0.28 + 3, cx + rx * 0.3, cy + n * ry * 0.28 - 3, cx + rx, cy + n * ry * 0.28);
        }
        line(cr, k.ink, 1.1, 0.8);
        ellipse(cr, cx + rx * 0.35, cy + ry * 0.1, 6, 2.2);
        line(cr, k.ink, 1, 0.8);
        break;
    case Deco::Weave:
        for (double x = cx - rx; x < cx + rx; x += 9)
            for (int n = -3; n <= 3; ++n) {
                ellipse(cr, x + (n % 2 ? 4.5 : 0), cy + n * ry * 0.3, 4, 1.8);
                line(cr, k.ink, 1, 0.9);
            }
        break;
    case Deco::Stripes:
        for (int n = 0; n < 7; ++n) {
            cairo_rectangle(cr, cx - rx + n * 2 * rx / 7, cy - ry * 1.2, 2 * rx / 7, ry * 2.4);
            fill(cr, itemColor(n * 2 + 1, 0.55, 1.0));
        }
        break;
    case Deco::Checks:
        for (int a = 0; a < 12; ++a)
            for (int b = 0; b < 4; ++b)
                if ((a + b) % 2) {
                    cairo_rectangle(cr, cx - rx + a * rx / 6, cy - ry * 1.2 + b * ry * 0.6, rx / 6, ry * 0.6);
                    fill(cr, k.ink, 0.85);
                }
        break;
    case Deco::Dots:
        for (int n = 0; n < 22; ++n) {
            ellipse(cr, cx - rx + 2 * rx * rnd(seed, n), cy - ry + 2 * ry * rnd(seed, n + 30), 3.2, 1.6);
            fill(cr, k.ink);
        }
        break;
    case Deco::Rim:
        facePath(cr, k.face, cx, cy + 0.5, rx * 0.84, ry * 0.7);
        line(cr, k.ink, 2.6);
        for (int n = 0; n < 6; ++n) {
            const double a = n * M_PI / 3;
            ellipse(cr, cx + rx * 0.92 * std::cos(a), cy + ry * 0.85 * std::sin(a), 3.5, 1.6);
            fill(cr, k.ink);
        }
        break;
    case Deco::Lace:
        facePath(cr, Face::Scallop, cx, cy + 0.5, rx * 0.8, ry * 0.72);
        fill(cr, {1, 1, 1}, 0.95);
        for (int n = 0; n < 16; ++n) {
            const double a = n * M_PI / 8;
            ellipse(cr, cx + rx * 0.68 * std::cos(a), cy + 0.5 + ry * 0.6 * std::sin(a), 2.2, 1);
            fill(cr, k.ink, 0.7);
        }
        break;
    case Deco::Chalk:
        for (int n = 0; n < 3; ++n) {
            cairo_move_to(cr, cx - rx * 0.7 + n * rx * 0.5, cy - ry * 0.4);
            cairo_curve_to(cr, cx - rx * 0.5 + n * rx * 0.5, cy + ry * 0.5, cx - rx * 0.3 + n * rx * 0.5, cy - ry * 0.5,
                           cx - rx * 0.2 + n * rx * 0.5, cy + ry * 0.3);
        }
        line(cr, k.ink, 1.4, 0.85);
        break;
    case Deco::Rings:
        for (int n = 1; n <= 3; ++n) {
            facePath(cr, k.face, cx, cy + 0.5, rx * (1 - n * 0.22), ry * (1 - n * 0.22));
            line(cr, k.ink, 2, 0.9);
        }
        break;
    }
}

const Carrier kCarriers[15] = {
    {Face::Oval, hex(0xD7DCE6), hex(0xAEB5C2), Deco::Shine, {}, 4, false, false},                // silver tray
    {Face::Oval, hex(0xE2B27A), hex(0xA8733F), Deco::Grain, hex(0xB9834C), 7, false, true},      // wooden board, handles
    {Face::Oval, hex(0xFFC2D8), hex(0xE58FB0), Deco::Rim, hex(0xFFFFFF), 4, true, false},        // pink cake stand
    {Face::Oval, hex(0xE8C48C), hex(0xB98A4E), Deco::Weave, hex(0xA87A40), 10, false, false},    // wicker basket tray
    {Face::Board, hex(0x9FD8F2), hex(0x5FA8CC), Deco::Dots, hex(0xFFFFFF), 6, false, true},      // blue tray, white dots
    {Face::Heart, hex(0xFF6F8E), hex(0xC9405E), Deco::Shine, {}, 5, false, false},               // heart platter
    {Face::Scallop, hex(0xF4CF5C), hex(0xC89A28), Deco::Rim, hex(0xFFF3B8), 5, false, false},    // gold scalloped tray
    {Face::Oval, hex(0xFFFFFF), hex(0xC9D6EE), Deco::Rim, hex(0x3E62C4), 4, false, false},       // blue-and-white platter
    {Face::Board, hex(0x4A4E58), hex(0x2E3038), Deco::Chalk, hex(0xF4F4F4), 6, false, false},    // slate board
    {Face::Oval, hex(0xFFFFFF), hex(0xD0C8E0), Deco::Stripes, {}, 5, false, false},              // rainbow tray
    {Face::Flower, hex(0xFFF0A0), hex(0xE0B840), Deco::Rings, hex(0xF7A8C4), 4, false, false},   // flower plate
    {Face::Board, hex(0xFFFFFF), hex(0xC0392B), Deco::Checks, hex(0xE53935), 6, false, true},    // picnic tray
    {Face::Oval, hex(0xA8E6C8), hex(0x5FB890), Deco::Lace, hex(0x5FB890), 4, true, false},       // mint stand with a doily
    {Face::Hexagon, hex(0xC9A0E8), hex(0x8A5CB0), Deco::Rings, hex(0xFFFFFF), 6, false, false},  // lilac hexagon tray
    {Face::Star, hex(0xFFD54A), hex(0xE0A020), Deco::Dots, hex(0xFF8A3D), 5, false, false},      // star tray
};

void carrier(cairo_t* cr, const Carrier& k, int seed, double cx = kTrayX, double cy = kTopY, double rx = kTrayRx,
             double ry = kTrayRy) {
    if (k.pedestal) { // a stem down into the palm and a foot under it
        cairo_rectangle(cr, cx - 7, cy - 34, 14, 34);
        fillLine(cr, k.side, 1.2, 1, 0.7);
        ellipse(cr, cx, cy - 36, 34, 7);
        fillLine(cr, k.side, 1.2, 1, 0.7);
    }
    if (k.handles)
        for (int s : {-1, 1}) {
            cairo_save(cr);
            cairo_translate(cr, cx + s * (rx - 1), cy - k.depth / 2);
            cairo_scale(cr, 10, 8);
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
            cairo_new_sub_path(cr);
            cairo_arc_negative(cr, s * 0.1, 0, 0.45, 2 * M_PI, 0);
            cairo_restore(cr);
            fillLine(cr, k.side, 1.2, 1, 0.7);
        }
    // The side: the face extruded down by the depth; outlined once round the whole of it.
    auto side = [&] {
        for (double d = k.depth; d > 0; d -= 1) facePath(cr, k.face, cx, cy - d, rx, ry);
    };
    side();
    set(cr, darker(k.side, 0.62));
    cairo_set_line_width(cr, 2.6);
    cairo_stroke(cr);
    side();
    set(cr, k.side);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_fill(cr);
    // The face, its decoration and a soft shine.
    facePath(cr, k.face, cx, cy, rx, ry);
    set(cr, k.top);
    cairo_fill_preserve(cr);
    insidePath(cr, [&] {
        decorate(cr, k, cx, cy, rx, ry, seed);
        radialBlob(cr, cx - rx * 0.35, cy + ry * 0.2, rx * 0.3, ry * 0.35, {1, 1, 1}, 0.6);
    });
    line(cr, darker(k.side, 0.7), 1.6);
}

} // namespace

void pHolding(cairo_t* cr, const Job& j) {
    const int i = (std::max(j.i, 1) - 1) % 15;
    carrier(cr, kCarriers[i], i + 1);
}

void pHoldingIcon(cairo_t* cr, const Job& j) {
    // Seen from higher up than on her hand, so that the icon shows the face's shape and print.
    // An icon shows its own number; the bench button (no number) the item its entry gives.
    const double w = j.e->w, h = j.e->h;
    tile(cr, w, h, hex(0x9fdcc8), j.i ? 18 : 20); // the dress scene's tile colour
    const int i = (std::max(j.i ? j.i : j.e->arg, 1) - 1) % 15;
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, 1, -1); // the carrier is drawn y up
    carrier(cr, kCarriers[i], i + 1, 0, kCarriers[i].pedestal ? 8 : 2, w * 0.38, h * 0.24);
    cairo_restore(cr);
}

// The chain starts 16 units either side of the centre line at y = 751, where the neck's own
// half-width is 12.
void pNecklaceDr(cairo_t* cr, const Job& j) {
    // The makeup scene's necklace design, sized to the dress girl's neck and chest.
    necklaceDesign(cr, j.i, kCX, 751, 16, 30, 0.3);
}

void pGlasses(cairo_t* cr, const Job& j) {
    // Makeup-layer units: the frames sit on the eyes of the face.
    const int i = j.i;
    // Four shapes (number % 4), and in each the frames' colours far apart.
    static const uint32_t frames[15] = {0x3269A7, 0xAACC3D, 0xC661CC, 0x3DCC9A, 0xA75C32, 0x6861CC, 0x5DCC3D, 0xCC3D87,
                                        0xE0409A, 0xE8503A, 0xF08A24, 0x8B5A2B, 0xE0B020, 0x30B0B0, 0x303040};
    const Rgb c = hex(frames[(std::max(i, 1) - 1) % 15]);
    for (double ex : {double(kEyeL), 2 * kFaceX - kEyeL}) {
        switch (i % 4) {
        case 0: ellipse(cr, ex, kEyeY, 64, 52); break;
        case 1: heart(cr, ex, kEyeY - 8, 58); break;
        case 2: star(cr, ex, kEyeY, 74, 46, 5); break;
        default: roundRect(cr, ex - 66, kEyeY - 46, 132, 92, 22); break;
        }
        set(cr, i % 3 == 0 ? hex(0x50B0E0) : hex(0xFFFFFF), i % 3 == 0 ? 0.35 : 0.18);
        cairo_fill_preserve(cr);
        line(cr, c, 10);
    }
    cairo_move_to(cr, kEyeL + 62, kEyeY + 8);
    cairo_curve_to(cr, kFaceX - 10, kEyeY + 24, kFaceX + 10, kEyeY + 24, 2 * kFaceX - kEyeL - 62, kEyeY + 8);
    line(cr, c, 9);
}

} // namespace ag
