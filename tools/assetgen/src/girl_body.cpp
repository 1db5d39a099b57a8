// The full-length girl of the dress scene, in dress-girl units (y up). Her head is the makeup
// layer's head seen through the makeup layer's own placement in the dress girl, so the face
// made in the makeup scene lands on it; the rest of her is drawn around fixed landmarks that
// every garment shares.
#include "painters.h"

namespace ag {

namespace body {

// Heights are listed from top to bottom and each width belongs to the height at the same index, so
// the tables must keep equal lengths and descending order. Every torso outline is built from this
// curve, so a changed knot reshapes the body and the clothes together.
double hw(double y) {
    // Half-width of the torso along its height; knots from the neck down to the crotch.
    static const double ky[] = {776, 751, 743, 733, 719, 696, 664, 620, 590, 560, 530, 495, 470};
    static const double kw[] = {10, 12, 31, 53, 54, 44, 41, 34, 30, 37, 48, 49, 45};
    constexpr int n = sizeof(ky) / sizeof(ky[0]);
    // Outside the table the end widths hold. These two returns also guarantee that the search
    // below stops before the last knot.
    if (y >= ky[0]) return kw[0];
    if (y <= ky[n - 1]) return kw[n - 1];
    int k = 0;
    while (ky[k + 1] > y) ++k;
    // Catmull-Rom between knots k and k+1 keeps the outline smooth.
    double t = (ky[k] - y) / (ky[k] - ky[k + 1]);
    // At either end of the table the missing neighbour is replaced by the end knot itself. For y =
    // 605, k is 7 and t is 0.5; widths 41, 34, 30 and 37 give 31.125.
    double p0 = kw[std::max(k - 1, 0)], p1 = kw[k], p2 = kw[k + 1], p3 = kw[std::min(k + 2, n - 1)];
    double t2 = t * t, t3 = t2 * t;
    return 0.5 * (2 * p1 + (-p0 + p2) * t + (2 * p0 - 5 * p1 + 4 * p2 - p3) * t2 + (-p0 + 3 * p1 - 3 * p2 + p3) * t3);
}

// Builds a tapered capsule: a half circle around each end, joined by straight sides. It only adds
// to the path, so a caller can chain several limbs and paint them at once.
void limb(cairo_t* cr, double x0, double y0, double r0, double x1, double y1, double r1) {
    double a = std::atan2(y1 - y0, x1 - x0);
    // Without a new subpath cairo_arc would draw a line from the previous point to the start of
    // this limb.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x1, y1, r1, a - M_PI / 2, a + M_PI / 2);
    cairo_arc(cr, x0, y0, r0, a + M_PI / 2, a + 3 * M_PI / 2);
    cairo_close_path(cr);
}

void torso(cairo_t* cr, double g, double yTop, double yBot, double neckHalf, double neckDepth) {
    // Left side from the shoulder seam down, across the bottom, right side up, then the neckline.
    cairo_new_sub_path(cr);
    const double step = 4;
    cairo_move_to(cr, kCX - neckHalf, yTop + 2);
    // Samples the side every 4 units. The loop stops above yBot, so the exact bottom corners are
    // added separately; from 743 to 472 the last sample is 475. yTop has to be above yBot.
    for (double y = yTop; y > yBot; y -= step) cairo_line_to(cr, kCX - hw(y) - g, y);
    cairo_line_to(cr, kCX - hw(yBot) - g, yBot);
    cairo_line_to(cr, kCX + hw(yBot) + g, yBot);
    for (double y = yBot + step; y < yTop; y += step) cairo_line_to(cr, kCX + hw(y) + g, y);
    cairo_line_to(cr, kCX + hw(yTop) + g, yTop);
    cairo_line_to(cr, kCX + neckHalf, yTop + 2);
    // The curve sinks three quarters of neckDepth: for yTop 707 and depth 14 the lowest point is
    // 709 - 10.5 = 698.5. A depth of 0 gives a straight edge.
    cairo_curve_to(cr, kCX + neckHalf * 0.6, yTop + 2 - neckDepth, kCX - neckHalf * 0.6, yTop + 2 - neckDepth,
                   kCX - neckHalf, yTop + 2);
    cairo_close_path(cr);
}

// Every piece is called three times, for outline, fill and mask, so a Shape must only build its
// path and give the same one each time.
void paintUnion(cairo_t* cr, const std::vector<Shape>& parts, Rgb c, double lw, const std::function<void()>& decor,
                double lineShade) {
    if (parts.empty()) return;
    // Outlines first, twice as wide, then the fills over them: the pieces read as one silhouette.
    for (const Shape& p : parts) {
        cairo_new_path(cr);
        p(cr);
        // Half of this stroke lies inside the piece and is covered by the fills, which leaves lw
        // visible. All strokes must precede all fills, or seams would show where pieces overlap.
        line(cr, darker(c, lineShade), lw * 2);
    }
    for (const Shape& p : parts) {
        cairo_new_path(cr);
        p(cr);
        fill(cr, c);
    }
    // Collects the silhouette in a separate group to serve as a mask. Only its alpha counts, so
    // the white is arbitrary.
    cairo_push_group(cr);
    for (const Shape& p : parts) {
        cairo_new_path(cr);
        p(cr);
        fill(cr, {1, 1, 1});
    }
    cairo_pattern_t* mask = cairo_pop_group(cr);
    // Decor and shading share this second group, so the mask trims both: a print may run past the
    // garment's edges without harm.
    cairo_push_group(cr);
    if (decor) decor();
    // Soft shading: darker towards the outer edges, a little light down the middle.
    cairo_pattern_t* g = cairo_pattern_create_linear(kCX - 140, 0, kCX + 140, 0);
    cairo_pattern_add_color_stop_rgba(g, 0.0, 0, 0, 0, 0.22);
    cairo_pattern_add_color_stop_rgba(g, 0.35, 0, 0, 0, 0.0);
    cairo_pattern_add_color_stop_rgba(g, 0.45, 1, 1, 1, 0.12);
    cairo_pattern_add_color_stop_rgba(g, 0.6, 0, 0, 0, 0.0);
    cairo_pattern_add_color_stop_rgba(g, 1.0, 0, 0, 0, 0.22);
    cairo_set_source(cr, g);
    cairo_paint(cr);
    cairo_pattern_destroy(g);
    cairo_pop_group_to_source(cr);
    cairo_mask(cr, mask);
    // The mask pattern came from cairo_pop_group, so this function owns it and may release it only
    // after cairo_mask has used it.
    cairo_pattern_destroy(mask);
}

// The box bounds the centres of the marks, not their edges, so marks can spill over it; paintUnion
// trims them when this runs as its decor. The scale s must be above 0, since the loops advance by
// it. Kind 0 and unknown kinds paint nothing.
void pattern(cairo_t* cr, int kind, Rgb c, double x0, double y0, double x1, double y1, double s) {
    switch (kind) {
    case 1: // polka dots
        // Odd rows start half a step to the right, giving a staggered grid: with s = 1, rows are
        // 14 apart and every second one begins at x0 + 7.
        for (double y = y0; y < y1; y += 14 * s)
            for (double x = x0 + (int((y - y0) / (14 * s)) % 2) * 7 * s; x < x1; x += 14 * s) {
                ellipse(cr, x, y, 3 * s, 3 * s);
                fill(cr, c, 0.9);
            }
        break;
    case 2: // stripes
        // Each stripe leans right by half the box height, so the first ones start left of x0 to
        // fill the upper left corner.
        for (double x = x0 - (y1 - y0); x < x1; x += 12 * s) {
            cairo_move_to(cr, x, y0);
            cairo_line_to(cr, x + (y1 - y0) * 0.5, y1);
            line(cr, c, 4 * s, 0.75);
        }
        break;
    case 3: // hearts
        for (double y = y0; y < y1; y += 18 * s)
            for (double x = x0 + (int((y - y0) / (18 * s)) % 2) * 9 * s; x < x1; x += 18 * s) {
                heart(cr, x, y, 4 * s);
                fill(cr, c, 0.9);
            }
        break;
    case 4: // stars
        for (double y = y0; y < y1; y += 20 * s)
            for (double x = x0 + (int((y - y0) / (20 * s)) % 2) * 10 * s; x < x1; x += 20 * s) {
                star(cr, x, y, 5 * s, 2.2 * s, 5);
                fill(cr, c, 0.9);
            }
        break;
    case 5: // checks
        // Translucent bands run both ways, 8 wide in every 16, and their crossings get two coats,
        // which makes the darker squares of the check.
        for (double x = x0; x < x1; x += 16 * s) {
            cairo_rectangle(cr, x, y0, 8 * s, y1 - y0);
            fill(cr, c, 0.35);
        }
        for (double y = y0; y < y1; y += 16 * s) {
            cairo_rectangle(cr, x0, y, x1 - x0, 8 * s);
            fill(cr, c, 0.35);
        }
        break;
    case 6: // little flowers
        for (double y = y0; y < y1; y += 22 * s)
            for (double x = x0 + (int((y - y0) / (22 * s)) % 2) * 11 * s; x < x1; x += 22 * s) {
                for (int p = 0; p < 5; ++p) {
                    double a = p * 2 * M_PI / 5;
                    ellipse(cr, x + 3.2 * s * std::cos(a), y + 3.2 * s * std::sin(a), 2.6 * s, 2.6 * s);
                }
                fill(cr, c, 0.95);
                ellipse(cr, x, y, 1.6 * s, 1.6 * s);
                fill(cr, hex(0xFFD54A));
            }
        break;
    default: break;
    }
}

// Everything scales with s, line widths included. The knot is painted last to cover the point
// where loops and tails meet.
void bow(cairo_t* cr, double x, double y, double s, Rgb c) {
    for (int side : {-1, 1}) {
        cairo_move_to(cr, x, y);
        cairo_curve_to(cr, x + side * 6 * s, y + 7 * s, x + side * 11 * s, y + 5 * s, x + side * 11 * s, y);
        cairo_curve_to(cr, x + side * 11 * s, y - 5 * s, x + side * 6 * s, y - 7 * s, x, y);
        fillLine(cr, c, 0.8 * s);
        cairo_move_to(cr, x - side * 1 * s, y - 1 * s);
        cairo_line_to(cr, x + side * 5 * s, y - 10 * s);
        line(cr, c, 2 * s);
    }
    ellipse(cr, x, y, 2.4 * s, 2.4 * s);
    fillLine(cr, darker(c, 0.85), 0.8 * s);
}

// Adds pieces to the caller's list, to be painted by paintUnion together with the garment so that
// no seam shows at the shoulder. The lambdas run after this function has returned, so they must
// capture by value. floorY affects only the hanging arm's long and three-quarter sleeves.
void sleeves(std::vector<Shape>& parts, int kind, double g, double floorY) {
    // 0 none, 1 puff, 2 short, 3 long, 4 three-quarter.
    if (kind == 1) {
        parts.push_back([g](cairo_t* cr) { ellipse(cr, kLS.x - 3, kLS.y - 8, 15 + g, 15 + g); });
        parts.push_back([g](cairo_t* cr) { ellipse(cr, kRS.x + 3, kRS.y - 8, 15 + g, 15 + g); });
        return;
    }
    if (kind == 0) return;
    auto along = [](Pt a, Pt b, double t) { return Pt{a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t}; };
    const double r = kShoulderR + g;
    if (kind == 2) {
        Pt l = along(kLS, kLE, 0.55), rr = along(kRS, kRE, 0.55);
        parts.push_back([=](cairo_t* cr) { limb(cr, kLS.x, kLS.y, r + 1, l.x, l.y, r); });
        parts.push_back([=](cairo_t* cr) { limb(cr, kRS.x, kRS.y, r + 1, rr.x, rr.y, r); });
        return;
    }
    Pt le = kLE, re = kRE;
    Pt lw = kind == 3 ? along(kLE, kLH, 0.82) : along(kLE, kLH, 0.45);
    Pt rw = kind == 3 ? Pt{kRW.x, kRW.y + 4} : along(kRE, kRW, 0.5);
    // Slides the cuff up the forearm until its centre is at floorY + r. With g = 2, r is 13; a
    // floor of 560 gives t = 53 / 105 and a cuff at y = 573. That height should not exceed the
    // elbow's 626, or t turns negative.
    if (rw.y - r < floorY) rw = along(kRE, kRW, (kRE.y - floorY - r) / (kRE.y - kRW.y));
    parts.push_back([=](cairo_t* cr) {
        limb(cr, kLS.x, kLS.y, r + 1, le.x, le.y, r - 1);
        limb(cr, le.x, le.y, r - 1, lw.x, lw.y, r - 2.5);
    });
    parts.push_back([=](cairo_t* cr) {
        limb(cr, kRS.x, kRS.y, r + 1, re.x, re.y, r - 1);
        limb(cr, re.x, re.y, r - 1, rw.x, rw.y, r - 2.5);
    });
}

} // namespace body

using namespace body;

// Maps x to 290.04 + 0.21 x and y to 693.5 + 0.21 y, so eyes at 530 land at 804.8. It alters the
// current matrix, so callers wrap it in save and restore. kCX repeats the same x numbers and must
// change with them.
void mkToDress(cairo_t* cr) {
    cairo_translate(cr, 290.04, 693.5);
    cairo_scale(cr, 0.21, 0.21);
}

void drawDressBody(cairo_t* cr, int girl) {
    const Look& lk = look(girl);
    Rgb skin = lk.skin;
    std::vector<Shape> parts;
    parts.push_back([](cairo_t* cr) { torso(cr, 0, 743, 472, 12, 0); });
    parts.push_back([](cairo_t* cr) { cairo_rectangle(cr, kCX - 11, 735, 22, 42); });
    for (int s : {-1, 1}) {
        // Mirrors the viewer's left leg about the centre line: the hip at 350 becomes 392.2. The
        // copy of s keeps each leg on its own side when the shape is painted later.
        auto X = [s](double x) { return s < 0 ? x : 2 * kCX - x; };
        parts.push_back([X](cairo_t* cr) {
            limb(cr, X(kHip.x), kHip.y, kHipR, X(kKnee.x), kKnee.y, kKneeR);
            limb(cr, X(kKnee.x), kKnee.y, kKneeR, X(kAnkle.x), kAnkle.y, kAnkleR);
            ellipse(cr, X(352.5), 115.5, 11.5, 8.5);
        });
    }
    parts.push_back([](cairo_t* cr) {
        limb(cr, kLS.x, kLS.y, kShoulderR, kLE.x, kLE.y, kElbowR);
        limb(cr, kLE.x, kLE.y, kElbowR, kLH.x + 5, kLH.y - 1, kWristR);
        ellipse(cr, kLH.x, kLH.y, 11, 7.5);
    });
    parts.push_back([](cairo_t* cr) {
        limb(cr, kRS.x, kRS.y, kShoulderR, kRE.x, kRE.y, kElbowR);
        limb(cr, kRE.x, kRE.y, kElbowR, kRW.x, kRW.y, kWristR);
        ellipse(cr, kRH.x, kRH.y, 9, 12.5);
        ellipse(cr, kRH.x - 7, kRH.y + 4, 3.5, 6.5); // thumb
    });
    // The whole body goes through one call, so neck, arms and legs join the torso without lines
    // between them.
    paintUnion(cr, parts, skin, 0.9, nullptr, 0.72);
    // Knees, fingers and the collar bones, lightly.
    Rgb edge = darker(skin, 0.72);
    for (int s : {-1, 1}) {
        double x = s < 0 ? kKnee.x : 2 * kCX - kKnee.x;
        cairo_move_to(cr, x - 5, 302);
        cairo_curve_to(cr, x - 2, 298, x + 2, 298, x + 5, 302);
        line(cr, edge, 0.9, 0.6);
    }
    for (int k = 0; k < 3; ++k) { // fingers of the carrying hand
        cairo_move_to(cr, kLH.x - 10 + k * 4, kLH.y + 4);
        cairo_line_to(cr, kLH.x - 8 + k * 4, kLH.y - 2);
    }
    line(cr, edge, 0.8, 0.7);
    cairo_move_to(cr, kRH.x - 3, kRH.y - 8);
    cairo_line_to(cr, kRH.x - 2, kRH.y - 2);
    line(cr, edge, 0.9, 0.7);
    // Plain underwear keeps the girl dressed under any choice of clothes.
    Rgb under = hex(0xFBEFF6);
    std::vector<Shape> uw;
    uw.push_back([](cairo_t* cr) { torso(cr, 0.6, 707, 632, 16, 14); });
    uw.push_back([](cairo_t* cr) { torso(cr, 0.6, 548, 470, 40, 0); });
    uw.push_back([](cairo_t* cr) {
        for (int s : {-1, 1}) {
            double x = s < 0 ? kHip.x : 2 * kCX - kHip.x;
            limb(cr, x, kHip.y - 2, kHipR + 1, x, 462, kHipR + 0.5);
        }
    });
    // A second union over the finished skin; its pieces are slightly larger than the body, so the
    // skin's outline does not show around them.
    paintUnion(cr, uw, under, 0.8, nullptr, 0.8);
    for (double x : {kCX - 22, kCX + 22}) {
        cairo_move_to(cr, x, 707);
        cairo_line_to(cr, x + (x < kCX ? -6 : 6), 733);
        line(cr, under, 2.2);
    }
    cairo_save(cr);
    mkToDress(cr);
    // The head has to follow the body: the neck rises to y = 777, above the mouth, which the
    // makeup transform puts at 773.3.
    drawHead(cr, lk, true);
    cairo_restore(cr);
}

void pDressBody(cairo_t* cr, const Job& j) { drawDressBody(cr, j.i); }

// Paints from the inside out, each layer covering the last: body, shoes, clothes, held thing, then
// makeup and hair.
void drawFullGirl(cairo_t* cr, int girl, int holding) {
    const Look& lk = look(girl);
    drawDressBody(cr, girl);
    paintNumber(cr, pShoes, lk.shoes);
    // A one-piece look ignores its top and bottom numbers. Otherwise the top follows the bottom
    // and lies over its waist.
    if (lk.onePiece) {
        paintNumber(cr, pDress, lk.dress);
    } else {
        paintNumber(cr, pBottom, lk.dressdown);
        paintNumber(cr, pTop, lk.dressup);
    }
    // Zero means empty hands; passed on, it would fall into pHolding's default case and paint the
    // basket.
    if (holding > 0) paintNumber(cr, pHolding, holding);
    cairo_save(cr);
    mkToDress(cr);
    // The face painters work in makeup-layer units, hence the transform. The finish comes last
    // because it includes the hair, which lies over the rest.
    paintNumber(cr, pEyeshadow, lk.eyeshadow);
    paintNumber(cr, pPupil, lk.pupil);
    drawLookFinish(cr, lk);
    cairo_restore(cr);
}

} // namespace ag
