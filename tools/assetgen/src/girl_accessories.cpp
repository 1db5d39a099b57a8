// Accessories of the dress girl (dress units, y up): bracelets on the hanging wrist, things
// carried on the raised hand, the necklace on her chest, and glasses over the makeup layer's eyes.
#include "painters.h"

namespace ag {

using namespace body;

// The item number is read several ways: i % 5 picks the kind, other remainders pick the metal or
// the charm within a kind, and numbers above 10 gain a stone. Number 12, for instance, is a chain
// (12 % 5 = 2) with a star charm (12 % 3 = 0) and a stone.
void pBracelet(cairo_t* cr, const Job& j) {
    const int i = j.i;
    const Rgb c = itemColor(i + 1, 0.7, 0.95), gold = hex(0xF2C94C), silver = hex(0xD9DEE8);
    cairo_save(cr);
    // Across the forearm just above the hand.
    cairo_translate(cr, kRW.x, kRW.y);
    // Lays the local x axis across the forearm. Elbow to wrist runs (17, -105), about -81 degrees,
    // so the bracelet tilts by about 9 degrees. Local negative y then points towards the hand,
    // which is why the charm and the watch face are placed at -ry.
    cairo_rotate(cr, std::atan2(kRW.y - kRE.y, kRW.x - kRE.x) + M_PI / 2);
    const double rx = 10.5, ry = 4.2;
    switch (i % 5) {
    case 0: // bangle
        ellipse(cr, 0, 0, rx, ry);
        // The wide dark stroke goes first, so the 2.6 stroke over it leaves a rim of 0.8 on each
        // side. Bangle numbers are multiples of 5: 5 comes out gold, 10 silver.
        line(cr, darker(i % 2 ? gold : silver, 0.7), 4.2);
        ellipse(cr, 0, 0, rx, ry);
        line(cr, i % 2 ? gold : silver, 2.6);
        break;
    case 1: // beads
        for (int k = 0; k < 9; ++k) {
            double a = k * 2 * M_PI / 9;
            ellipse(cr, rx * std::cos(a), ry * std::sin(a), 2.6, 2.6);
            fillLine(cr, k % 2 ? c : lighter(c, 0.6), 0.6);
        }
        break;
    case 2: // chain with a charm
        ellipse(cr, 0, 0, rx, ry);
        line(cr, gold, 1.6);
        cairo_move_to(cr, 4, -ry);
        cairo_line_to(cr, 6, -ry - 4);
        line(cr, gold, 1);
        if (i % 3)
            heart(cr, 6, -ry - 8, 4.5);
        else
            star(cr, 6, -ry - 8, 5, 2.2, 5);
        fillLine(cr, c, 0.7);
        break;
    case 3: // watch
        ellipse(cr, 0, 0, rx, ry);
        line(cr, darker(c, 0.8), 3.6);
        ellipse(cr, 0, -ry, 5.2, 5.2);
        fillLine(cr, silver, 0.9);
        ellipse(cr, 0, -ry, 3.8, 3.8);
        fill(cr, {1, 1, 1});
        cairo_move_to(cr, 0, -ry);
        cairo_line_to(cr, 0, -ry + 2.8);
        cairo_move_to(cr, 0, -ry);
        cairo_line_to(cr, 2, -ry);
        line(cr, hex(0x303030), 0.7);
        break;
    default: // scrunchie
        for (int k = 0; k < 12; ++k) {
            double a = k * 2 * M_PI / 12;
            ellipse(cr, rx * std::cos(a), ry * std::sin(a), 3.4, 2.8);
        }
        // One call paints the whole ring of lumps as a single path; the beads above need a call
        // each because their colours alternate.
        fillLine(cr, c, 0.6, 1, 0.75);
        break;
    }
    if (i > 10) { // a sparkle stone on the later ones
        // With these radii the stone lands at (-5.25, -3.36), just inside the ring's edge on the
        // hand side, so it sits on the band.
        ellipse(cr, -rx * 0.5, -ry * 0.8, 2, 2);
        fill(cr, {1, 1, 1}, 0.9);
    }
    // Drops the wrist's shift and turn, so whatever is painted next is back in dress units.
    cairo_restore(cr);
}

namespace {

// Runs from the raised hand to (x1, y1). The darker stroke is 1.2 wider and lies underneath, which
// leaves a 0.6 edge along each side of the stick. Callers draw the stick before the thing on its
// end, so that thing covers the join.
void stick(cairo_t* cr, double x1, double y1, Rgb c, double w = 2.4) {
    cairo_move_to(cr, kLH.x, kLH.y);
    cairo_line_to(cr, x1, y1);
    line(cr, darker(c, 0.7), w + 1.2);
    cairo_move_to(cr, kLH.x, kLH.y);
    cairo_line_to(cr, x1, y1);
    line(cr, c, w);
}

void balloonString(cairo_t* cr, double x1, double y1) {
    cairo_move_to(cr, kLH.x, kLH.y);
    // The first control point is above the hand and the second below the end point, so the string
    // leaves the hand upwards and meets the balloon from underneath.
    cairo_curve_to(cr, kLH.x - 10, kLH.y + 50, x1 + 12, y1 - 60, x1, y1);
    line(cr, hex(0x7A7A8A), 1.6);
}

// Petal centres stand 0.6 r from the middle with a radius of 0.5 r, so the flower reaches 1.1 r:
// 16.5 units for r = 15. Allow for that when spacing flowers.
void flower(cairo_t* cr, double x, double y, double r, Rgb c) {
    for (int p = 0; p < 5; ++p) {
        double a = p * 2 * M_PI / 5;
        ellipse(cr, x + r * 0.6 * std::cos(a), y + r * 0.6 * std::sin(a), r * 0.5, r * 0.5);
    }
    fillLine(cr, c, 0.8, 1, 0.7);
    ellipse(cr, x, y, r * 0.3, r * 0.3);
    fill(cr, hex(0xFFD54A));
}

// The order matters: ears and feet are painted after the body but before the head, so the head
// hides the roots of the ears. Body and head overlap between y + 44 and y + 46, and the bow at y +
// 43 covers that neck. The flag changes only the ears.
void plush(cairo_t* cr, double x, double y, Rgb c, bool bunny) {
    // Sitting on the palm: body, head and ears.
    ellipse(cr, x, y + 24, 20, 22);
    fillLine(cr, c, 1.2, 1, 0.6);
    for (int s : {-1, 1}) {
        if (bunny) ellipse(cr, x + s * 8, y + 88, 5.5, 17);
        else ellipse(cr, x + s * 14, y + 74, 7, 7);
        fillLine(cr, c, 1.2, 1, 0.6);
        ellipse(cr, x + s * 14, y + 12, 7, 6);
        fillLine(cr, c, 1, 1, 0.6);
    }
    ellipse(cr, x, y + 60, 18, 16);
    fillLine(cr, c, 1.2, 1, 0.6);
    ellipse(cr, x, y + 54, 7, 5);
    fill(cr, lighter(c, 0.6));
    for (int s : {-1, 1}) {
        ellipse(cr, x + s * 6.5, y + 63, 1.8, 2.2);
        fill(cr, hex(0x201818));
    }
    ellipse(cr, x, y + 56, 2, 1.5);
    fill(cr, hex(0x402020));
    bow(cr, x, y + 43, 0.7, hex(0xFF6F9C));
}

} // namespace

// Things are placed either relative to the hand (hx, hy) or at fixed dress coordinates, so moving
// kLH shifts the first kind whole but only the lower end of sticks and strings of the second. A
// number without its own case, 0 included, gets the basket, so a caller wanting empty hands must
// not call this at all.
void pHolding(cairo_t* cr, const Job& j) {
    const int i = j.i;
    const Rgb c = itemColor(i + 3, 0.65, 0.95);
    const double hx = kLH.x, hy = kLH.y;
    switch (i) {
    case 1: { // serving tray, carried flat on the palm
        const Rgb metal = hex(0xD7DCE6);
        // Two equal ellipses 4 units apart make the thickness: the darker lower one shows as the
        // tray's edge. The tray spans x from 108 to 292, so the hand at 252 is under its right
        // part, not its middle.
        ellipse(cr, 200, hy + 10, 92, 13);
        fillLine(cr, darker(metal, 0.8), 1.4, 1, 0.7);
        ellipse(cr, 200, hy + 14, 92, 13);
        fillLine(cr, metal, 1.4, 1, 0.7);
        ellipse(cr, 200, hy + 15, 77, 9);
        fill(cr, lighter(metal, 0.5));
        radialBlob(cr, 170, hy + 17, 30, 4, {1, 1, 1}, 0.8);
        break;
    }
    case 2: // heart balloon
        balloonString(cr, 214, 846);
        heart(cr, 212, 874, 30);
        fillLine(cr, c, 1.4);
        radialBlob(cr, 202, 884, 9, 6, {1, 1, 1}, 0.7);
        break;
    case 3: { // bouquet
        // Stems go first, then the flowers, then the paper cone that hides where the stems gather.
        // Flowers 0 to 2 form the lower row from hx - 40; flowers 3 to 5 sit 24 higher and start
        // at hx - 34, half a step across, to fill the gaps.
        for (int k = 0; k < 5; ++k) stick(cr, hx - 30 + k * 8, hy + 70 + (k % 2) * 6, hex(0x4CAF50), 1.4);
        for (int k = 0; k < 6; ++k)
            flower(cr, hx - 40 + 12 * k - (k > 2 ? 30 : 0), hy + 84 + (k > 2 ? 24 : 0) + 6 * rnd(i, k), 15,
                   itemColor(k * 2 + 1, 0.5, 1.0));
        cairo_move_to(cr, hx - 6, hy - 4);
        cairo_line_to(cr, hx - 40, hy + 76);
        cairo_line_to(cr, hx + 26, hy + 72);
        cairo_close_path(cr);
        fillLine(cr, hex(0xFFF2F6), 1.2, 1, 0.7);
        bow(cr, hx - 2, hy + 10, 0.9, c);
        break;
    }
    case 4: { // parasol
        const double top = 850;
        stick(cr, 196, top + 16, hex(0x9A6B3F));
        cairo_move_to(cr, 106, top);
        cairo_curve_to(cr, 110, top + 80, 282, top + 80, 286, top);
        // The arch has just ended at the right tip, x = 286, so the six scallops are counted down
        // to bring the path back to 106 in steps of 30. Counting up would draw a line across the
        // canopy.
        for (int k = 6; k > 0; --k) {
            double x0 = 106 + 30 * k, x1 = 106 + 30 * (k - 1);
            cairo_curve_to(cr, x0 - 6, top + 8, x1 + 6, top + 8, x1, top);
        }
        cairo_close_path(cr);
        fillLine(cr, c, 1.4);
        // The ribs end at the five inner joints of the scallops, so their step of 30 has to match
        // the hem's.
        for (int k = 1; k < 6; ++k) {
            cairo_move_to(cr, 196, top + 54);
            cairo_line_to(cr, 106 + 30 * k, top + 2);
            line(cr, lighter(c, 0.55), 1.2);
        }
        ellipse(cr, 196, top + 58, 4, 4);
        fill(cr, darker(c, 0.6));
        break;
    }
    case 5: plush(cr, hx - 8, hy - 2, hex(0xC58B55), false); break;
    case 6: // lollipop
        stick(cr, 236, 818, {1, 1, 1}, 3);
        ellipse(cr, 232, 842, 32, 32);
        fillLine(cr, c, 1.4);
        for (int k = 0; k < 3; ++k) {
            ellipse(cr, 232, 842, 24 - k * 8, 24 - k * 8);
            line(cr, {1, 1, 1}, 3, 0.8);
        }
        break;
    case 7: // star wand
        stick(cr, 228, 826, hex(0xE8C55A), 2.4);
        star(cr, 226, 848, 28, 12, 5);
        fillLine(cr, hex(0xFFE066), 1.4);
        for (int k = 0; k < 4; ++k) {
            star(cr, 186 + 26 * k, 890 - 14 * (k % 2), 6, 1.6, 4);
            fill(cr, c);
        }
        break;
    case 8: { // ice cream cone
        cairo_move_to(cr, hx, hy - 8);
        cairo_line_to(cr, hx - 16, hy + 50);
        cairo_line_to(cr, hx + 16, hy + 50);
        cairo_close_path(cr);
        fillLine(cr, hex(0xE8B56A), 1.2);
        // The scoops overlap what is below them: the first reaches down to hy + 45, under the
        // cone's rim at hy + 50, and the second to hy + 71, under the first one's top at hy + 79.
        for (int k = 0; k < 2; ++k) {
            ellipse(cr, hx, hy + 62 + k * 26, 20, 17);
            fillLine(cr, itemColor(k * 3 + i, 0.45, 1.0), 1.2, 1, 0.7);
        }
        ellipse(cr, hx + 2, hy + 108, 5, 5);
        fill(cr, hex(0xE0303A));
        break;
    }
    case 9: // pinwheel
        stick(cr, 228, 836, hex(0x6FB1E8), 2.2);
        // Blades start a quarter turn (about 1.57) apart and each is 0.8 wide, so nearly half of
        // every quarter stays open between them.
        for (int k = 0; k < 4; ++k) {
            double a = k * M_PI / 2 + 0.3;
            cairo_move_to(cr, 228, 836);
            cairo_line_to(cr, 228 + 34 * std::cos(a), 836 + 34 * std::sin(a));
            cairo_line_to(cr, 228 + 34 * std::cos(a + 0.8), 836 + 34 * std::sin(a + 0.8));
            cairo_close_path(cr);
            fillLine(cr, itemColor(k + 2, 0.65, 1.0), 1.1);
        }
        ellipse(cr, 228, 836, 3.5, 3.5);
        fill(cr, hex(0xFFD54A));
        break;
    case 10: // folding fan
        for (int k = 0; k <= 8; ++k) {
            double a = M_PI * (0.12 + 0.76 * k / 8);
            cairo_move_to(cr, hx - 12, hy + 4);
            cairo_line_to(cr, hx - 12 + 62 * std::cos(a), hy + 4 + 62 * std::sin(a));
            cairo_line_to(cr, hx - 12 + 62 * std::cos(a + 0.095), hy + 4 + 62 * std::sin(a + 0.095));
            cairo_close_path(cr);
            fillLine(cr, k % 2 ? c : lighter(c, 0.5), 0.9);
        }
        flower(cr, hx - 12, hy + 46, 10, lighter(c, 0.6));
        break;
    case 11: // a bunch of balloons
        for (int k = 0; k < 3; ++k) {
            double bx = 184 + 36 * k, by = 850 + 30 * (k % 2);
            // The string stops at by - 24, 2 units inside the balloon's lower edge, and the
            // balloon painted next covers its end.
            balloonString(cr, bx, by - 24);
            ellipse(cr, bx, by, 22, 26);
            fillLine(cr, itemColor(k * 4 + 1, 0.65, 1.0), 1.2);
            radialBlob(cr, bx - 7, by + 9, 6, 8, {1, 1, 1}, 0.7);
        }
        break;
    case 12: { // an open book on the palm
        for (int s : {-1, 1}) {
            cairo_move_to(cr, hx - 4, hy + 4);
            cairo_curve_to(cr, hx - 4 + s * 20, hy + 12, hx - 4 + s * 40, hy + 10, hx - 4 + s * 54, hy + 6);
            cairo_line_to(cr, hx - 4 + s * 54, hy + 60);
            cairo_curve_to(cr, hx - 4 + s * 40, hy + 64, hx - 4 + s * 20, hy + 66, hx - 4, hy + 58);
            cairo_close_path(cr);
            fillLine(cr, hex(0xFFFDF6), 1.1, 1, 0.7);
            for (int k = 0; k < 4; ++k) {
                cairo_move_to(cr, hx - 4 + s * 10, hy + 20 + k * 9);
                cairo_line_to(cr, hx - 4 + s * 44, hy + 18 + k * 9);
                line(cr, hex(0xB0B0C0), 1);
            }
        }
        // The strip is centred on hx - 4, the line where the two mirrored pages meet, and comes
        // last to cover their seam.
        cairo_rectangle(cr, hx - 6, hy + 2, 4, 58);
        fill(cr, c);
        break;
    }
    case 13: // hand mirror
        stick(cr, 238, 790, c, 4.5);
        ellipse(cr, 232, 832, 32, 40);
        fillLine(cr, c, 1.4);
        // The glass is 7 smaller than the disc in both radii, which leaves an even frame around
        // it.
        ellipse(cr, 232, 832, 25, 33);
        fill(cr, hex(0xCFEFFF));
        cairo_move_to(cr, 218, 816);
        cairo_line_to(cr, 240, 852);
        line(cr, {1, 1, 1}, 3, 0.8);
        break;
    case 14: plush(cr, hx - 8, hy - 2, hex(0xF4F0F4), true); break;
    default: { // basket of flowers
        const double bx = hx - 12;
        // Flowers come before the basket, whose front then hides their lower halves: their centres
        // are at or just above the rim at hy + 44.
        for (int k = 0; k < 6; ++k) flower(cr, bx - 40 + 16 * k, hy + 44 + 8 * (k % 2), 12, itemColor(k * 3, 0.5, 1.0));
        cairo_move_to(cr, bx - 52, hy + 44);
        cairo_line_to(cr, bx + 46, hy + 44);
        cairo_line_to(cr, bx + 34, hy + 2);
        cairo_line_to(cr, bx - 40, hy + 2);
        cairo_close_path(cr);
        fillLine(cr, hex(0xC99A5B), 1.2);
        // Each band is 10 lower and 3 shorter at both ends than the one before, following the
        // sides, which close in by 12 over a height of 42.
        for (int k = 0; k < 4; ++k) {
            cairo_move_to(cr, bx - 48 + k * 3, hy + 34 - k * 10);
            cairo_line_to(cr, bx + 42 - k * 3, hy + 34 - k * 10);
            line(cr, hex(0x9A6B3F), 1);
        }
        // A unit half circle is stretched to 46 by 52 to make the handle. The scale is undone
        // before the stroke because cairo keeps the path but applies the current matrix to the
        // pen, which would otherwise vary in width.
        cairo_save(cr);
        cairo_translate(cr, bx - 3, hy + 44);
        cairo_scale(cr, 46, 52);
        cairo_arc(cr, 0, 0, 1, 0, M_PI);
        cairo_restore(cr);
        line(cr, hex(0x9A6B3F), 3);
        break;
    }
    }
}

// The chain starts 16 units either side of the centre line at y = 751, where the neck's own
// half-width is 12.
void pNecklaceDr(cairo_t* cr, const Job& j) {
    // The makeup scene's necklace design, sized to the dress girl's neck and chest.
    necklaceDesign(cr, j.i, kCX, 751, 16, 30, 0.3);
}

// The caller has to set up the makeup layer's transform first, as these coordinates are not dress
// units. Shape follows i % 4 and lens tint i % 3, so they combine independently: number 9 is a
// heart with blue lenses.
void pGlasses(cairo_t* cr, const Job& j) {
    // Makeup-layer units: the frames sit on the eyes of the face.
    const int i = j.i;
    const Rgb c = itemColor(i, 0.7, 0.8);
    // The second centre mirrors the first about the face's centre line: 2 * 386 - 306 = 466, the
    // same as kEyeR.
    for (double ex : {double(kEyeL), 2 * kFaceX - kEyeL}) {
        switch (i % 4) {
        case 0: ellipse(cr, ex, kEyeY, 64, 52); break;
        case 1: heart(cr, ex, kEyeY - 8, 58); break;
        case 2: star(cr, ex, kEyeY, 74, 46, 5); break;
        default: roundRect(cr, ex - 66, kEyeY - 46, 132, 92, 22); break;
        }
        set(cr, i % 3 == 0 ? hex(0x50B0E0) : hex(0xFFFFFF), i % 3 == 0 ? 0.35 : 0.18);
        // Keeps the lens path alive so that the rim below is stroked along exactly the same shape.
        // The low alpha of the fill lets the eyes show through.
        cairo_fill_preserve(cr);
        line(cr, c, 10);
    }
    // The bridge runs from x = 368 to 404; an oval lens reaches 370, so the ends tuck into the
    // rims.
    cairo_move_to(cr, kEyeL + 62, kEyeY + 8);
    cairo_curve_to(cr, kFaceX - 10, kEyeY + 24, kFaceX + 10, kEyeY + 24, 2 * kFaceX - kEyeL - 62, kEyeY + 8);
    line(cr, c, 9);
}

} // namespace ag
