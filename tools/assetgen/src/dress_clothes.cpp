// Clothes of the dress girl (dress units, y up): dresses, tops, bottoms, coats and shoes. Each
// number picks a colour, a print and a cut, so neighbouring items differ at a glance; every
// garment hugs the body landmarks of girl.h, so any top fits any bottom.
#include "painters.h"

#include <algorithm>

namespace ag {

using namespace body;

namespace {

bool inList(int i, std::initializer_list<int> l) { return std::find(l.begin(), l.end(), i) != l.end(); }

// Tops that are tucked into the bottom; the game lays them under it.
bool tuckedTop(int i) { return inList(i, {2, 4, 6, 10, 12, 14, 18, 20, 22}); }
// Bottoms that lie under every top: leggings.
bool leggings(int i) { return inList(i, {6, 14, 22}); }

// Dress colours: a set of clear, friendly shades (10 and 23 are girls 1 and 2's own dresses).
Rgb dressColor(int i) {
    static const uint32_t k[24] = {0xF7A1C4, 0xB39DDB, 0xFFD166, 0x80CBC4, 0xFF8A65, 0x9FA8DA, 0xAED581, 0xF48FB1,
                                   0x26C6A0, 0x7EC8F0, 0xCE93D8, 0xFFB74D, 0x81C784, 0xE57373, 0x64B5F6, 0xFFF176,
                                   0xBA68C8, 0x4DB6AC, 0xF06292, 0xA1887F, 0x90CAF9, 0xDCE775, 0xFF8FA3, 0x7986CB};
    // Items count from 1: number 1 takes the first shade, 24 the last, and 25 starts over. Zero
    // and negative numbers fall back to the first.
    return hex(k[(std::max(i, 1) - 1) % 24]);
}

// Odd numbers get a print lighter than the cloth, even ones a darker print.
Rgb printColor(Rgb c, int i) { return i % 2 ? lighter(c, 0.75) : darker(c, 0.72); }

// A skirt from the waist line down: edge 0 smooth, 1 scalloped, 2 ruffled; bulge > 0 for full skirts.
void skirtPath(cairo_t* cr, double top, double bottom, double wTop, double wBot, int edge, double bulge) {
    // Only builds the path: down the left side, along the hem from left to right, then up the
    // right side. With y up, top must be the larger number.
    const double h = top - bottom;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, kCX - wTop, top);
    // A bulge of 0.35 puts the upper control point at half of the flare and pushes the lower one 7
    // units past the hem. The closing curve below repeats the same numbers on the other side, so
    // change both together.
    cairo_curve_to(cr, kCX - wTop - (wBot - wTop) * (0.15 + bulge), top - h * 0.35, kCX - wBot - bulge * 20,
                   bottom + h * 0.3, kCX - wBot, bottom);
    const int n = edge == 0 ? 1 : (edge == 1 ? 7 : 12);
    for (int k = 0; k < n; ++k) {
        double x0 = kCX - wBot + 2 * wBot * k / n, x1 = kCX - wBot + 2 * wBot * (k + 1) / n;
        // The curve reaches three quarters of the way to its control points, so the smooth hem
        // dips 6 units below bottom, scallops 6.75 and ruffles 3.75.
        double sag = edge == 0 ? 8 : (edge == 1 ? 9 : 5);
        cairo_curve_to(cr, x0 + (x1 - x0) * 0.2, bottom - sag, x0 + (x1 - x0) * 0.8, bottom - sag, x1, bottom);
    }
    cairo_curve_to(cr, kCX + wBot + bulge * 20, bottom + h * 0.3, kCX + wTop + (wBot - wTop) * (0.15 + bulge),
                   top - h * 0.35, kCX + wTop, top);
    cairo_close_path(cr);
}

// Seam lines across a skirt (tiers) and pleats down it.
void skirtLines(cairo_t* cr, double top, double bottom, double wTop, double wBot, Rgb c, int tiers, int pleats) {
    // Starts at 1 because the waist is no seam, so tiers = 1 draws none. Three tiers from 594 to
    // 408 give seams at 532 and 470, each as wide as a straight-sided skirt would be there.
    for (int t = 1; t < tiers; ++t) {
        double y = top - (top - bottom) * t / tiers, w = wTop + (wBot - wTop) * t / tiers;
        for (int k = 0; k < 8; ++k) {
            double x0 = kCX - w + 2 * w * k / 8, x1 = kCX - w + 2 * w * (k + 1) / 8;
            cairo_move_to(cr, x0, y);
            cairo_curve_to(cr, x0 + (x1 - x0) * 0.2, y - 6, x0 + (x1 - x0) * 0.8, y - 6, x1, y);
        }
        line(cr, darker(c, 0.7), 1.2, 0.8);
    }
    // Seven pleats mean six lines, at sevenths of the width, fanning out from waist to hem; 0 or 1
    // draws none.
    for (int k = 1; k < pleats; ++k) {
        double t = k / double(pleats);
        cairo_move_to(cr, kCX - wTop + 2 * wTop * t, top - 4);
        cairo_line_to(cr, kCX - wBot + 2 * wBot * t, bottom + 2);
        line(cr, darker(c, 0.75), 1, 0.55);
    }
}

void buttons(cairo_t* cr, double x, double y0, double y1, int n, Rgb c) {
    for (int k = 0; k < n; ++k) {
        // The max avoids dividing by zero for a single button, which then sits at y0. Four buttons
        // from 707 to 610 are about 32 apart.
        double y = y0 + (y1 - y0) * k / std::max(1, n - 1);
        ellipse(cr, x, y, 2.6, 2.6);
        fillLine(cr, c, 0.7, 1, 0.6);
    }
}

void collar(cairo_t* cr, Rgb c, int kind) {
    // Draws the left half, then its mirror image. fillLine() clears the path, so each half is
    // outlined by itself and the two meet at kCX.
    for (int s : {-1, 1}) {
        double x = kCX + s * 9;
        if (kind == 0) { // rounded
            cairo_move_to(cr, kCX, 737);
            cairo_curve_to(cr, x + s * 4, 755, x + s * 16, 749, x + s * 15, 741);
            cairo_curve_to(cr, x + s * 12, 729, x, 727, kCX, 737);
        } else { // pointed sailor
            cairo_move_to(cr, kCX, 731);
            cairo_line_to(cr, x + s * 20, 753);
            cairo_line_to(cr, x + s * 22, 733);
        }
        cairo_close_path(cr);
        fillLine(cr, c, 0.9, 1, 0.7);
    }
}

// Skin showing above a low neckline is part of the body; only the cloth is drawn here.
void bodice(std::vector<Shape>& parts, double g, double bottom, int neck, bool straps) {
    // Neckline 1 is the deep one (26), 2 is wide and shallow (20 by 10), and other values give the
    // plain 13 by 6.
    double nh = neck == 2 ? 20 : 13, depth = neck == 1 ? 26 : (neck == 2 ? 10 : 6);
    if (straps) {
        // The strapped cloth stops at 707 instead of 741; strapLines() starts its straps at 705,
        // just inside that edge. The lambdas capture by value because parts outlives this call.
        parts.push_back([=](cairo_t* cr) { torso(cr, g, 707, bottom, hw(707) + g - 6, 8); });
        return;
    }
    parts.push_back([=](cairo_t* cr) { torso(cr, g, 741, bottom, nh, depth); });
}

void strapLines(cairo_t* cr, Rgb c) {
    for (int s : {-1, 1}) {
        cairo_move_to(cr, kCX + s * 24, 705);
        cairo_line_to(cr, kCX + s * 30, 735);
        line(cr, darker(c, 0.62), 4.4);
        // The path is built again because line() cleared it. The narrower stroke on top leaves a
        // dark rim of 0.9 on either side.
        cairo_move_to(cr, kCX + s * 24, 705);
        cairo_line_to(cr, kCX + s * 30, 735);
        line(cr, c, 2.6);
    }
}

} // namespace

// Cut, sleeve, print and neckline come from different divisions of the number, so they change out
// of step. Dress 10, for example, has cut 2, sleeve 2, print 3 and neckline 1, with no bow,
// collar, buttons or heart. The cloth goes down first as one union of parts, and the trimmings are
// drawn over it.
void pDress(cairo_t* cr, const Job& j) {
    const int i = j.i;
    const Rgb c = dressColor(i), pc = printColor(c, i);
    const int cut = i % 4, sleeve = (i / 4) % 4, print = i % 7;
    const bool straps = sleeve == 0;
    // Both tables are indexed by cut. With y up a smaller hem is a longer skirt, so cut 2 (400) is
    // the longest and widest.
    const double hem[4] = {425, 440, 400, 408}, wHem[4] = {84, 112, 120, 100};
    const double bulge = cut == 1 ? 0.35 : 0;
    std::vector<Shape> parts;
    bodice(parts, 2.2, 582, i % 3, straps);
    // The skirt starts at 594 while the bodice reaches down to 582, and this overlap of 12 keeps a
    // gap from opening at the waist.
    parts.push_back([=](cairo_t* cr) { skirtPath(cr, 594, hem[cut], hw(594) + 2.2, wHem[cut], cut == 3 ? 2 : cut == 1 ? 1 : 0, bulge); });
    sleeves(parts, sleeve, 2);
    paintUnion(cr, parts, c, 1.1, [&] {
        pattern(cr, print, pc, 240, 380, 500, 760, 1);
        if (cut == 3) skirtLines(cr, 594, hem[cut], hw(594), wHem[cut], c, 3, 0);
        if (cut == 0) skirtLines(cr, 594, hem[cut], hw(594), wHem[cut], c, 1, 7);
        // A trim band along the hem.
        cairo_rectangle(cr, 240, hem[cut] - 12, 260, 16 + (cut == 2 ? 10 : 0));
        // Even dresses get alpha 0 and so show no band, but the fill must still run to clear the
        // rectangle from the path.
        fill(cr, lighter(c, 0.55), i % 2 ? 0.9 : 0.0);
    });
    if (straps) strapLines(cr, c);
    // Sash at the waist, with a bow on every third dress.
    Rgb sash = i % 3 == 0 ? lighter(c, 0.7) : darker(c, 0.8);
    // Reaches 2.5 past the body on each side, slightly more than the 2.2 used for the cloth.
    cairo_rectangle(cr, kCX - hw(590) - 2.5, 584, 2 * (hw(590) + 2.5), 10);
    fillLine(cr, sash, 0.8, 1, 0.7);
    if (i % 3 == 0) bow(cr, kCX + (i % 2 ? 0 : 14), 589, 1.1, sash);
    // Strapped dresses are left out because their cloth ends at 707, well below the collar. Dress
    // 6 gets the rounded kind and dress 11 the pointed one.
    if (i % 5 == 1 && !straps) collar(cr, hex(0xFFFFFF), i % 2);
    if (i % 5 == 2) buttons(cr, kCX, 707, 610, 4, lighter(c, 0.7));
    if (i % 5 == 4 && !straps) {
        heart(cr, kCX, 660, 9);
        fillLine(cr, lighter(c, 0.65), 1);
    }
}

void pTop(cairo_t* cr, const Job& j) {
    const int i = j.i;
    // The i + 1 flips the parity, so odd tops get the darker print, the reverse of dresses.
    const Rgb c = itemColor(i + 7, 0.6, 0.93), pc = printColor(c, i + 1);
    const bool tucked = tuckedTop(i);
    // Even a tucked top reaches 24 units below 596, where the bottoms begin, so no gap shows at
    // the waist.
    const double bottom = tucked ? 572 : 544;
    // Sleeve 0 means straps, which falls to tops 3, 9, 15 and so on.
    static const int kSleeve[6] = {2, 3, 1, 0, 4, 3};
    const int sleeve = kSleeve[i % 6], print = (i + 2) % 7, neck = i % 3;
    std::vector<Shape> parts;
    bodice(parts, 2.4, bottom, neck, sleeve == 0);
    if (!tucked && i % 4 == 1) // peplum
        parts.push_back([](cairo_t* cr) { skirtPath(cr, 584, 548, hw(584) + 2.4, 58, 1, 0); });
    sleeves(parts, sleeve, 2.4, 538); // long sleeves end above the top's lower edge
    paintUnion(cr, parts, c, 1.1, [&] {
        pattern(cr, print, pc, 228, 536, 514, 766, 1);
        // Peplum tops skip this band, since their scalloped edge already finishes the hem.
        if (!tucked && i % 4 != 1) {
            cairo_rectangle(cr, 226, bottom, 290, 9);
            fill(cr, darker(c, 0.85), 0.8);
        }
    });
    if (sleeve == 0) strapLines(cr, c);
    if (i % 6 == 0) bow(cr, kCX, 723, 1.0, lighter(c, 0.7));
    // Stops 14 above the lower edge: top 2 gets four buttons between 719 and 586.
    if (i % 4 == 2) buttons(cr, kCX, 719, bottom + 14, tucked ? 4 : 5, lighter(c, 0.75));
    // Top 9 matches the remainder but has straps, so it goes without a collar.
    if (i % 5 == 4 && sleeve != 0) collar(cr, hex(0xFFFFFF), 1);
    if (i % 6 == 3) { // pocket
        roundRect(cr, kCX + 10, 640, 18, 16, 3);
        fillLine(cr, lighter(c, 0.4), 0.9);
    }
    if (i % 7 == 5) { // star on the chest
        star(cr, kCX, 660, 14, 6, 5);
        fillLine(cr, hex(0xFFE066), 1);
    }
}

// The hue walk comes back near its start every eight numbers, where the cut repeats too: two
// bottoms of one cut take shades of their own.
namespace {
Rgb bottomColor(int i) {
    if (i == 7) return hex(0xE8645A);
    if (i == 14) return hex(0xF0913C);
    if (i == 17) return hex(0xF5CF47);
    return itemColor(i + 2, 0.55, 0.85);
}
} // namespace

void pBottom(cairo_t* cr, const Job& j) {
    const int i = j.i;
    const Rgb c = bottomColor(i), pc = printColor(c, i);
    std::vector<Shape> parts;
    const double g = leggings(i) ? 1.2 : 2.8;
    const int kind = leggings(i) ? 5 : i % 5; // 0 trousers, 1 shorts, 2 mini, 3 knee skirt, 4 long skirt
    auto X = [](int s, double x) { return s < 0 ? x : 2 * kCX - x; };
    if (kind == 0 || kind == 1 || kind == 5) {
        // Shorts cover the hips down to the crotch: their legs start too narrow to hide the
        // underwear's sides there.
        const double seat = kind == 1 ? 470 : 515;
        parts.push_back([g, seat](cairo_t* cr) { torso(cr, g, 596, seat, hw(596) + g, 0); });
        for (int s : {-1, 1}) {
            const bool flare = kind == 0 && i % 2 == 1;
            if (kind == 1)
                parts.push_back([=](cairo_t* cr) { limb(cr, X(s, kHip.x), kHip.y, kHipR + g, X(s, kHip.x - 3), 436, kHipR + 4 + g); });
            else
                parts.push_back([=](cairo_t* cr) {
                    limb(cr, X(s, kHip.x), kHip.y + 25, kHipR + g + 5, X(s, kKnee.x), kKnee.y, kKneeR + g);
                    // The hem: a flat band over the leg's round end, inside the canvas.
                    const double r = (flare ? 16 : kAnkleR + 1) + g;
                    limb(cr, X(s, kKnee.x), kKnee.y, kKneeR + g, X(s, kAnkle.x), 198, r);
                    cairo_rectangle(cr, X(s, kAnkle.x) - r - 1, 180, 2 * r + 2, 18);
                });
        }
    } else {
        const double hem[5] = {0, 0, 456, 362, 206}, w[5] = {0, 0, 64, 80, 96};
        parts.push_back([=](cairo_t* cr) { skirtPath(cr, 596, hem[kind], hw(596) + g, w[kind], kind == 4 ? 1 : 0, kind == 4 ? 0.1 : 0); });
    }
    paintUnion(cr, parts, c, 1.1, [&] {
        if (kind == 2) skirtLines(cr, 596, 456, hw(596), 64, c, 1, 9);
        else if (kind == 4 && i % 3 == 0) skirtLines(cr, 596, 206, hw(596), 96, c, 3, 0);
        else if (kind == 0 && i % 3 == 1) { // denim seams
            for (int s : {-1, 1}) {
                cairo_move_to(cr, X(s, kHip.x) + s * 12, 470);
                cairo_line_to(cr, X(s, kAnkle.x) + s * 6, 190);
                line(cr, hex(0xF2C94C), 0.8, 0.8);
            }
        } else
            pattern(cr, (i + 3) % 7, pc, 256, 176, 486, 596, 1);
        if (kind == 5) pattern(cr, 2, lighter(c, 0.5), 256, 140, 486, 596, 0.8);
        if (kind != 2 && kind != 3 && kind != 4) { // the seam between the legs
            cairo_move_to(cr, kCX, 560);
            cairo_line_to(cr, kCX, kind == 1 ? 440 : 300);
            line(cr, darker(c, 0.6), 1.3);
        }
    });
    // Waistband, with a belt buckle on trousers and shorts.
    cairo_rectangle(cr, kCX - hw(593) - g, 586, 2 * (hw(593) + g), 10);
    fillLine(cr, darker(c, 0.85), 0.8, 1, 0.7);
    if (kind <= 1) {
        roundRect(cr, kCX - 5, 587, 10, 8, 2);
        fillLine(cr, hex(0xE8C55A), 0.8);
    }
    if (kind == 3 && i % 2) bow(cr, kCX - 16, 591, 0.9, lighter(c, 0.6));
}

// The coat is two mirrored front panels and long sleeves, with an open front that leaves the
// clothes beneath visible. Length follows i % 3, while prints, lapels, belt and trim follow other
// remainders.
void pCoat(cairo_t* cr, const Job& j) {
    const int i = j.i;
    const Rgb c = itemColor(i + 4, 0.5, 0.85);
    const int len = i % 3; // 0 cropped, 1 hip, 2 long
    const double hem = len == 0 ? 566 : (len == 1 ? 506 : 396);
    // A cropped coat follows the body at its hem; the hip and long ones use fixed half-widths of
    // 50 and 120.
    const double wHem = len == 0 ? hw(566) + 4 : (len == 1 ? 50 : 120);
    auto panel = [=](cairo_t* cr, int s) {
        auto X = [s](double x) { return s < 0 ? x : 2 * kCX - x; };
        cairo_new_sub_path(cr);
        cairo_move_to(cr, X(kCX - 13), 745);
        cairo_line_to(cr, X(kCX - 52), 735);
        // Traces the body's side every 6 units, from 727 down to 595, with 3.5 of ease; below that
        // a single curve leads out to the hem.
        for (double y = 727; y > 590; y -= 6) cairo_line_to(cr, X(kCX - hw(y) - 3.5), y);
        cairo_curve_to(cr, X(kCX - hw(590) - 5), 560, X(kCX - wHem), hem + (590 - hem) * 0.4, X(kCX - wHem), hem);
        // The front edge stays clear of kCX, which leaves an opening 10 wide at the hem and 26 at
        // the neck.
        cairo_line_to(cr, X(kCX - 5), hem - 3);
        cairo_line_to(cr, X(kCX - 6), 640);
        cairo_line_to(cr, X(kCX - 13), 745);
        cairo_close_path(cr);
    };
    std::vector<Shape> parts;
    parts.push_back([=](cairo_t* cr) { panel(cr, -1); });
    parts.push_back([=](cairo_t* cr) { panel(cr, 1); });
    sleeves(parts, 3, 3.6);
    paintUnion(cr, parts, c, 1.2, [&] {
        // Only remainders 3 and 1 carry a print; the other coats stay plain.
        if (i % 5 == 3) pattern(cr, 5, darker(c, 0.6), 237, 371, 505, 767, 1.1);
        if (i % 5 == 1) pattern(cr, 1, lighter(c, 0.6), 237, 371, 505, 767, 1.2);
    });
    // Lapels.
    for (int s : {-1, 1}) {
        auto X = [s](double x) { return s < 0 ? x : 2 * kCX - x; };
        cairo_move_to(cr, X(kCX - 13), 745);
        cairo_line_to(cr, X(kCX - 30), 723);
        cairo_line_to(cr, X(kCX - 20), i % 2 ? 707 : 713);
        // The points at 745 and 640 match the panel's front edge, so move them together or the
        // lapel will leave the opening.
        cairo_line_to(cr, X(kCX - 6), 640);
        cairo_close_path(cr);
        fillLine(cr, i % 4 == 0 ? hex(0xFFFFFF) : darker(c, 0.82), 0.9, 1, 0.65);
    }
    // The row stops 14 above a cropped hem (580) and at 560 on longer coats, where five buttons
    // stand 17 apart. It sits on one panel only, clear of the opening.
    buttons(cr, kCX - 12, 628, std::max(hem + 14, 560.0), len == 2 ? 5 : 3, lighter(c, 0.6));
    if (len == 2 && i % 4 == 2) { // belt
        cairo_rectangle(cr, kCX - hw(590) - 6, 582, 2 * (hw(590) + 6), 10);
        fillLine(cr, darker(c, 0.7), 0.9);
    }
    if (i % 5 == 0) { // fur trim on the cuffs and the hem
        // Nine tufts from one end of the hem to the other, the middle one on kCX. On a hip-length
        // coat they are 12.5 apart and 12 wide, so they almost touch.
        for (double t = 0; t <= 1.0001; t += 0.125) {
            ellipse(cr, kCX - wHem + 2 * wHem * t, hem + 1, 6, 5);
            fillLine(cr, hex(0xFFFFFF), 0.7, 1, 0.8);
        }
    }
}

void pShoes(cairo_t* cr, const Job& j) {
    const int i = j.i;
    // Shoes are small on the girl: each number has a colour far from every other's, so that a
    // pick always shows, the girls' defaults (7, 10 and 6) included.
    static const uint32_t kColours[15] = {0xFFB0C8, 0xE53935, 0xF06292, 0x26A69A, 0xFBC02D, 0x8E44AD, 0xF4F4F4, 0x8D5524,
                                          0x1E63D6, 0x2A2A2E, 0xFB8C00, 0x7FDBB6, 0xD2A679, 0xC9A0F0, 0x43A047};
    const Rgb c = hex(kColours[(std::max(i, 1) - 1) % 15]);
    const int kind = i % 5; // 0 mary jane, 1 ballet, 2 sneaker, 3 ankle boot, 4 tall boot
    for (int s : {-1, 1}) {
        cairo_save(cr);
        if (s > 0) {
            cairo_translate(cr, 2 * kCX, 0);
            cairo_scale(cr, -1, 1);
        }
        std::vector<Shape> parts;
        parts.push_back([](cairo_t* cr) { ellipse(cr, 352.5, 111, 12.2, 9.5); });
        if (kind >= 3) {
            const double top = kind == 3 ? 140 : 154;
            parts.push_back([top](cairo_t* cr) { limb(cr, kAnkle.x, 114, kAnkleR + 3.5, kAnkle.x, top - 6, kAnkleR + 2); });
        }
        paintUnion(cr, parts, c, 0.9, [&] {
            if (kind == 2) {
                cairo_rectangle(cr, 330, 90, 40, 11);
                fill(cr, i == 7 ? hex(0x3A7BD5) : Rgb{1, 1, 1});
            }
            if (i % 4 == 3) pattern(cr, 1, lighter(c, 0.7), 330, 95, 372, 165, 0.6);
        });
        // Sole.
        cairo_move_to(cr, 341, 106);
        cairo_curve_to(cr, 344, 101, 360, 100, 364, 104);
        line(cr, darker(c, 0.5), 1.6);
        if (i % 3 == 1) { // a small heel
            cairo_rectangle(cr, 359, 95.5, 6, 9);
            fillLine(cr, darker(c, 0.6), 0.7);
        }
        if (kind == 0) {
            cairo_move_to(cr, 343, 117);
            cairo_line_to(cr, 364, 120);
            line(cr, darker(c, 0.7), 2.2);
            ellipse(cr, 363, 120, 1.8, 1.8);
            fill(cr, hex(0xF2D25A));
        }
        if (kind == 1) bow(cr, 346, 115, 0.5, lighter(c, 0.6));
        if (kind == 2)
            for (int k = 0; k < 3; ++k) {
                cairo_move_to(cr, 344 + k * 4, 112 + k);
                cairo_line_to(cr, 350 + k * 4, 117 + k);
                line(cr, {1, 1, 1}, 1.2);
            }
        if (kind >= 3) {
            const double top = kind == 3 ? 140 : 154;
            cairo_rectangle(cr, 346, top - 10, 20, 5);
            fill(cr, i % 2 ? hex(0xFFFFFF) : lighter(c, 0.5), 0.9);
        }
        cairo_restore(cr);
    }
}

} // namespace ag
