// The girl in makeup-layer units: bust, face pieces, hair and the head accessories.
// Every piece is drawn at its place on the shared face geometry, so whatever canvas an entry
// cuts out of this space, the pieces line up on the bust (and, through the makeup layer's
// placement, on the dress girl).
#include "painters.h"

namespace ag {

namespace {
// The values fill Look's fields in declaration order, so a field added or moved in Look shifts
// everything after it here. The numbers after the freckles flag start with hair, eyebrow, pupil
// and eyelash. A hair number packs style and colour: 36 is style 6 colour 6, 26 is style 5 colour
// 2 and 12 is style 2 colour 6, as drawHair unpacks them.
const Look kLooks[3] = {
    // skin, lips, iris, face rx, ry, chin, freckles, defaults ...
    {hex(0xFFE2D0), hex(0xE58C8F), hex(0x4A90E2), 172, 215, 0.42, false, 36, 8, 1, 21, 6, 12, 1, false, 10, 1, 1, 7,
     true},
    {hex(0xC48660), hex(0xB4575E), hex(0x7A4B2A), 180, 207, 0.52, false, 26, 14, 8, 20, 7, 1, 1, false, 23, 1, 1, 10,
     true},
    {hex(0xF5CCA9), hex(0xE2787C), hex(0x3FA66B), 166, 213, 0.30, true, 12, 6, 9, 20, 23, 8, 15, true, 1, 24, 16, 6,
     false},
};

// The makeup layer mirrors the left eye's pieces onto the right about the face's centre line.
template <class F> void bothSides(cairo_t* cr, F f) {
    // The callback runs twice and always draws in left-eye coordinates; its flag is true for the
    // mirrored run. A path left open by the first run survives into the second, because
    // cairo_restore brings back the matrix but leaves the path alone. pEyeshadow relies on this to
    // gather both eyes in one path.
    f(false);
    cairo_save(cr);
    // Shift and flip together send x to 772 - x, so the left eye at 306 lands on 466, which is
    // kEyeR. Moving kFaceX without kEyeL and kEyeR would break that match.
    cairo_translate(cr, 2 * kFaceX, 0);
    cairo_scale(cr, -1, 1);
    f(true);
    cairo_restore(cr);
}

// Traces the outline from the left cheek over the forehead, down the right side and round the
// chin. The widest points lie 20 above the centre. The chin factor sets how far the bottom control
// points reach, as a share of rx: 0.30 gives the third girl a narrow chin, 0.52 gives the second a
// broad one. With ry 215 the face spans y 305 to 735.
void facePath(cairo_t* cr, const Look& lk) {
    double cx = kFaceX, cy = kFaceY, rx = lk.rx, ry = lk.ry, k = lk.chin;
    cairo_new_sub_path(cr);
    cairo_move_to(cr, cx - rx, cy + 20);
    cairo_curve_to(cr, cx - rx, cy + 20 + ry * 0.62, cx - rx * 0.58, cy + ry, cx, cy + ry);
    cairo_curve_to(cr, cx + rx * 0.58, cy + ry, cx + rx, cy + 20 + ry * 0.62, cx + rx, cy + 20);
    cairo_curve_to(cr, cx + rx, cy - ry * 0.45, cx + rx * k, cy - ry, cx, cy - ry);
    cairo_curve_to(cr, cx - rx * k, cy - ry, cx - rx, cy - ry * 0.45, cx - rx, cy + 20);
    cairo_close_path(cr);
}

// Both lips as one outline; fullness scales them about the mouth's centre line.
void lipsPath(cairo_t* cr, double fullness = 1, double width = 1) {
    // The scale is about the mouth's centre (384.5, 379.5), so a fuller or wider mouth stays in
    // place: at fullness 0.92 the upper peaks drop from 398 to about 396.5. Cairo transforms
    // points as they are added, so after the restore the shape keeps its scale while a later
    // outline has an even width.
    cairo_save(cr);
    cairo_translate(cr, 384.5, 379.5);
    cairo_scale(cr, width, fullness);
    cairo_translate(cr, -384.5, -379.5);
    cairo_move_to(cr, 326.5, 381);
    cairo_curve_to(cr, 340, 388, 355, 398, 368, 398);
    cairo_curve_to(cr, 376, 398, 380, 392, 384.5, 391);
    cairo_curve_to(cr, 389, 392, 393, 398, 401, 398);
    cairo_curve_to(cr, 414, 398, 429, 388, 442.5, 381);
    cairo_curve_to(cr, 430, 367, 410, 358, 384.5, 358);
    cairo_curve_to(cr, 359, 358, 339, 367, 326.5, 381);
    cairo_close_path(cr);
    cairo_restore(cr);
}

// Point and tangent on the upper lid of the left eye (t = 0 outer corner, 1 inner corner).
void upperLid(double t, double& x, double& y, double& tx, double& ty) {
    // These four control points repeat the upper curve of eyeAlmond. Change both together, or the
    // lid line, liner and lashes will no longer sit on the edge of the eye. At t = 0.5 the point
    // is (305.25, 555), 25 above the eye's centre.
    const double ex = kEyeL, ey = kEyeY;
    double p0x = ex - 50, p0y = ey - 1, p1x = ex - 30, p1y = ey + 33, p2x = ex + 28, p2y = ey + 33, p3x = ex + 50,
           p3y = ey + 3;
    double u = 1 - t;
    x = u * u * u * p0x + 3 * u * u * t * p1x + 3 * u * t * t * p2x + t * t * t * p3x;
    y = u * u * u * p0y + 3 * u * u * t * p1y + 3 * u * t * t * p2y + t * t * t * p3y;
    // The tangent is the curve's derivative and isn't of unit length, so a caller that wants a
    // direction must divide by its length, as pEyelash does. It runs from the outer to the inner
    // corner.
    tx = 3 * u * u * (p1x - p0x) + 6 * u * t * (p2x - p1x) + 3 * t * t * (p3x - p2x);
    ty = 3 * u * u * (p1y - p0y) + 6 * u * t * (p2y - p1y) + 3 * t * t * (p3y - p2y);
}

// The upper lid of the left eye as a new open path of `steps` straight pieces.
void upperLidPath(cairo_t* cr, int steps) {
    // Clears whatever path was being built, then leaves the lid as the current path for the caller
    // to stroke. The step count must be at least 1, because it divides k.
    double x, y, tx, ty;
    cairo_new_path(cr);
    for (int k = 0; k <= steps; ++k) {
        upperLid(double(k) / steps, x, y, tx, ty);
        if (k == 0)
            cairo_move_to(cr, x, y);
        else
            cairo_line_to(cr, x, y);
    }
}

void sparkle(cairo_t* cr, double x, double y, double r, Rgb c, double a = 1) {
    star(cr, x, y, r, r * 0.28, 4);
    fill(cr, c, a);
}
} // namespace

// Numbers outside 1 to 3 are clamped, not wrapped: 0 gives the first girl and 9 the third. The
// reference points into the constant table, so it stays valid for the whole run.
const Look& look(int girl) { return kLooks[std::clamp(girl, 1, 3) - 1]; }

// Adds one closed sub-path and paints nothing, so callers can fill it, clip to it or combine it
// with other shapes. The eye is 100 units wide, and its upper edge must stay equal to the curve in
// upperLid.
void eyeAlmond(cairo_t* cr, double ex, double ey) {
    cairo_new_sub_path(cr);
    cairo_move_to(cr, ex - 50, ey - 1);
    cairo_curve_to(cr, ex - 30, ey + 33, ex + 28, ey + 33, ex + 50, ey + 3);
    cairo_curve_to(cr, ex + 30, ey - 24, ex - 28, ey - 24, ex - 50, ey - 1);
    cairo_close_path(cr);
}

// A style or colour below 1 counts as 1, and one above 6 wraps round, so the lookup stays inside
// the table for every input. Style 7 takes the first row again.
Rgb hairColor(int style, int colour) {
    // Every style has six colours of its own in one order: golden, dark, pink, caramel, a fairy
    // shade and a warm brown or red (the first girl's curls are auburn, the third's tails brown).
    static const uint32_t k[6][6] = {
        {0xF2C45A, 0x2F2731, 0xF497BF, 0xB0773F, 0xA58DE6, 0x7A4326},
        {0xF2C45A, 0x2F2731, 0xF497BF, 0xB0773F, 0x8FC9F0, 0x7A4326},
        {0xF6D27A, 0x3A2A3A, 0xFF8FB8, 0xC08A50, 0xA58DE6, 0xA0522D},
        {0xF2C45A, 0x2F2731, 0xF497BF, 0xB0773F, 0x8ED8B4, 0x8B3A2B},
        {0xF2C45A, 0x2F2731, 0xF497BF, 0xB0773F, 0xA58DE6, 0x6B3A24},
        {0xF2C45A, 0x2F2731, 0xF497BF, 0xB0773F, 0xA58DE6, 0x9A3A22},
    };
    return hex(k[(std::max(style, 1) - 1) % 6][(std::max(colour, 1) - 1) % 6]);
}
Rgb browColor(int i) {
    // Black, browns, blonde and auburn, and party colours, each clearly its own; 6, 8 and 14 are
    // the girls' own dark browns.
    static const uint32_t k[15] = {0xF2D27A, 0x101010, 0x8A5A30, 0xC99A55, 0xE0A030, 0x3C2A22, 0xC8402D, 0x4A3728,
                                   0x3FA66B, 0x8E8E8E, 0xD46A9A, 0x5B6FD6, 0x9B5BD0, 0x4B3621, 0xE85D5D};
    // Brow numbers count from 1, and 16 takes the first colour again.
    return hex(k[(i - 1) % 15]);
}
Rgb lashColor(int i) {
    // Black (21) and brown (20), the girls' own, then mascaras each clearly its own colour (lashes
    // of one colour differ only in a few strokes), none so pale that it fades on skin.
    static const uint32_t k[24] = {0x1F3A93, 0x6B3E26, 0x2E86DE, 0x8E44AD, 0x138D75, 0xC2185B, 0x27AE60, 0x5B2C6F,
                                   0xE67E22, 0x48C9F0, 0x922B21, 0x808000, 0x00695C, 0x1ABC9C, 0xB87333, 0x7F8C8D,
                                   0xD4AC0D, 0x9ACD32, 0xE74C3C, 0x3A2418, 0x151015, 0x2C3E50, 0xA98BE0, 0x556B2F};
    return hex(k[(std::max(i, 1) - 1) % 24]);
}
// Numbers past 23 wrap to the start, which pEyeshadow needs when it asks for a second colour seven
// places on: for shadow 20 it asks for 27 and gets the fourth entry.
Rgb shadowColor(int i) {
    static const uint32_t k[23] = {0xF7A8C8, 0xC8A2E8, 0x9FC5F8, 0xF2C98A, 0xFFB3A7, 0xB59BE0, 0xF0B27A, 0x8ED1C6,
                                   0xE89AC7, 0xA7C7E7, 0xD4AF37, 0xF5A3A3, 0x9D8CD8, 0x7FC8A9, 0xFFC1E3, 0xC39BD3,
                                   0x87B5E5, 0xE6B88A, 0xFF9EC4, 0xB8E0A8, 0xD7A1F0, 0x80D0E8, 0xF49AC2};
    return hex(k[(std::max(i, 1) - 1) % 23]);
}
Rgb lipColor(int i) {
    // Reds, pinks, corals, berries, plums, browns and nudes, with a few playful shades, each
    // clearly its own; 1, 8 and 12 are the girls' own roses.
    static const uint32_t k[24] = {0xE8576E, 0xD7263D, 0xFF7F9E, 0xF4978E, 0xB5315A, 0xFF2E93, 0x8B3A62, 0xE06377,
                                   0xFFD8B0, 0x9B2335, 0xE8743C, 0xE75480, 0xA8705A, 0x7A3B2E, 0xFFB6C1, 0x5C1F3A,
                                   0xFF6F61, 0xF08CC8, 0xC71585, 0xB06A8C, 0x9966CC, 0xFFA25C, 0xE0115F, 0xD9A0A8};
    return hex(k[(std::max(i, 1) - 1) % 24]);
}
Rgb blushColor(int i) {
    // Four shapes (number % 4; the round and the oval blush look alike): the numbers of one shape
    // differ clearly in colour, and so do neighbours; 15 is the third girl's own pink.
    static const uint32_t k[16] = {0xFF8FA3, 0xFF9E9E, 0xB07CE0, 0xFFB070, 0xC090F0, 0xF0A040, 0xE84848, 0x9050B0,
                                   0xF060C8, 0xC8386A, 0xFFB060, 0xFF6050, 0xC03060, 0xB090F0, 0xFF94B8, 0xF0B0E0};
    return hex(k[(std::max(i, 1) - 1) % 16]);
}
Rgb irisColor(int i) {
    static const uint32_t k[15] = {0x4A90E2, 0x3FA66B, 0x8B5A2B, 0x9B59B6, 0xE86FA8, 0x7F8C8D, 0xF0A030, 0x6B3E26,
                                   0x2E8B9A, 0x2C3E90, 0xD64545, 0x50C8E8, 0x8FBF3F, 0xB07CE8, 0x1E1E1E};
    return hex(k[(i - 1) % 15]);
}

// Paints from back to front: ears, skin, then the natural features. Without features it stops
// after the outlined skin, leaving a blank face.
void drawHead(cairo_t* cr, const Look& lk, bool features) {
    Rgb skin = lk.skin, edge = darker(skin, 0.72);
    // Ears first, behind the face.
    for (int s : {-1, 1}) {
        // The ear's centre lies 6 units inside the widest part of the face, so the face painted
        // next hides its inner half. For the three girls the left ear's centre falls at x 220, 212
        // and 226, which is why one fixed spot in pEarrings suits them all.
        ellipse(cr, kFaceX + s * (lk.rx - 6), 500, 26, 42);
        fillLine(cr, skin, 4, 1, 0.72);
    }
    facePath(cr, lk);
    cairo_pattern_t* p = cairo_pattern_create_radial(kFaceX - 40, kFaceY + 60, 40, kFaceX, kFaceY, lk.rx * 1.2);
    fillGradPreserve(cr, p, lighter(skin, 0.25), darker(skin, 0.93));
    line(cr, edge, 4.5);
    if (!features) return;
    // Natural cheeks, nose, lips and the bare eyes; the face pieces cover these.
    bothSides(cr, [&](bool) { radialBlob(cr, 296, 452, 52, 36, hex(0xFF8A8A), 0.18); });
    cairo_move_to(cr, 380, 468);
    cairo_curve_to(cr, 376, 452, 378, 444, 388, 443);
    line(cr, edge, 4);
    lipsPath(cr);
    fillLine(cr, mix(lk.lips, skin, 0.35), 2.5, 1, 0.8);
    cairo_move_to(cr, 330, 381);
    cairo_curve_to(cr, 350, 378, 370, 377, 384.5, 378);
    cairo_curve_to(cr, 400, 377, 420, 378, 439, 381);
    line(cr, darker(lk.lips, 0.6), 2.5, 0.8);
    bothSides(cr, [&](bool) {
        eyeAlmond(cr, kEyeL, kEyeY);
        fill(cr, {1, 1, 1});
        // A soft lid shadow keeps the white from looking pasted on.
        eyeAlmond(cr, kEyeL, kEyeY);
        // The shadow ellipse spans y 544 to 576 while the lid peaks at about 555, so the clip
        // leaves a thin band just under the lid. The clip must be dropped before the lid line and
        // crease are drawn, since it would cut away half of the line and the whole crease.
        cairo_save(cr);
        cairo_clip(cr);
        ellipse(cr, kEyeL, kEyeY + 30, 60, 16);
        fill(cr, darker(skin, 0.8), 0.35);
        cairo_restore(cr);
        upperLidPath(cr, 20);
        line(cr, hex(0x4A3030), 3);
        // Lid crease.
        cairo_move_to(cr, kEyeL - 40, kEyeY + 30);
        cairo_curve_to(cr, kEyeL - 20, kEyeY + 44, kEyeL + 20, kEyeY + 44, kEyeL + 40, kEyeY + 34);
        line(cr, edge, 2.5, 0.6);
    });
    if (lk.freckles)
        for (int k = 0; k < 14; ++k) {
            int side = k % 2 ? 1 : -1;
            // Even k go left and odd k right, seven to a cheek. The fixed offset of 70 from the
            // centre line keeps the freckles off the nose.
            double x = kFaceX + side * (70 + 40 * rnd(7, k)), y = 450 + 26 * rnd(9, k);
            ellipse(cr, x, y, 3.2, 3.2);
            fill(cr, darker(skin, 0.7), 0.6);
        }
}

// The neck goes first and its top edge at y 340 is hidden by the head, whose chin reaches down to
// between 305 and 313 depending on the girl. The shadow ellipse also runs up behind the chin, so
// only its lower part shows on the neck.
void drawBustBody(cairo_t* cr, const Look& lk) {
    Rgb skin = lk.skin;
    // Neck and shoulders.
    cairo_move_to(cr, 334, 340);
    cairo_line_to(cr, 334, 262);
    cairo_curve_to(cr, 250, 240, 160, 215, 110, 150);
    cairo_curve_to(cr, 85, 115, 72, 60, 70, 0);
    cairo_line_to(cr, 702, 0);
    // The right half repeats the left with x replaced by 772 - x (110 and 662, 334 and 438). An
    // edit to one side needs the same edit on the other.
    cairo_curve_to(cr, 700, 60, 687, 115, 662, 150);
    cairo_curve_to(cr, 612, 215, 522, 240, 438, 262);
    cairo_line_to(cr, 438, 340);
    cairo_close_path(cr);
    fillLine(cr, skin, 4.5, 1, 0.72);
    // Shadow under the chin.
    ellipse(cr, 386, 300, 60, 26);
    fill(cr, darker(skin, 0.82), 0.45);
    drawHead(cr, lk, true);
}

// This is the bare bust: natural face, neck and shoulders, without hair, underwear or makeup, so
// that the separate pieces can be laid over it. drawBust adds those for a finished picture.
void pBust(cairo_t* cr, const Job& j) { drawBustBody(cr, look(j.i)); }

void pBra(cairo_t* cr, const Job&) {
    Rgb c = hex(0xFFF4F8), lace = hex(0xF6A6C4);
    // The lower edge lies at y -14, below the bust's own end at 0, so the outline along the bottom
    // falls under the body's edge.
    cairo_move_to(cr, 178, -14);
    cairo_line_to(cr, 594, -14);
    cairo_curve_to(cr, 598, 60, 590, 130, 570, 178);
    cairo_curve_to(cr, 520, 196, 460, 186, 430, 160);
    cairo_curve_to(cr, 410, 145, 395, 140, 386, 150);
    cairo_curve_to(cr, 377, 140, 362, 145, 342, 160);
    cairo_curve_to(cr, 312, 186, 252, 196, 202, 178);
    cairo_curve_to(cr, 182, 130, 174, 60, 178, -14);
    cairo_close_path(cr);
    fillLine(cr, c, 4, 1, 0.8);
    for (int k = 0; k < 13; ++k) {
        double t = k / 12.0, x = 204 + t * 364;
        // The lace follows a sine dip of 36 units along the neckline. The three middle beads, k =
        // 5 to 7, drop 8 more into the notch, so the centre one sits at 178 - 36 - 8 = 134.
        double y = 178 - 36 * std::sin(t * M_PI) + (std::fabs(t - 0.5) < 0.12 ? -8 : 0);
        ellipse(cr, x, y, 13, 9);
        fill(cr, lace, 0.85);
    }
    for (double x : {300.0, 472.0}) {
        cairo_move_to(cr, x, 186);
        cairo_line_to(cr, x + (x < 386 ? 4 : -4), 252);
        line(cr, lace, 9);
    }
    heart(cr, 386, 128, 12);
    fill(cr, lace);
}

void pPupil(cairo_t* cr, const Job& j) {
    int i = j.i;
    Rgb c = irisColor(i);
    bothSides(cr, [&](bool right) {
        double ex = kEyeL, ey = kEyeY;
        cairo_save(cr);
        // Everything in the eye is clipped to the almond. The lower lid is about 18 units below
        // the centre, so an iris of radius 19.5 is cut slightly there, while the upper lid at 25
        // leaves some white above it.
        eyeAlmond(cr, kEyeL, kEyeY);
        cairo_clip(cr);
        double r = 19.5 + (i % 3 == 0 ? 1.2 : 0);
        // The light inner circle sits 6 units above the iris's centre and the dark stop is at the
        // rim, which makes the eye look lit from above. The pattern must be released for each eye,
        // as the callback creates a new one on both runs.
        cairo_pattern_t* p = cairo_pattern_create_radial(ex, ey + 6, 2, ex, ey, r);
        Rgb a = lighter(c, 0.35), b = darker(c, 0.55);
        cairo_pattern_add_color_stop_rgb(p, 0, a.r, a.g, a.b);
        cairo_pattern_add_color_stop_rgb(p, 1, b.r, b.g, b.b);
        ellipse(cr, ex, ey, r, r);
        cairo_set_source(cr, p);
        cairo_fill(cr);
        cairo_pattern_destroy(p);
        ellipse(cr, ex, ey, r, r);
        line(cr, darker(c, 0.35), 2.5);
        // Iris patterns by number: ring, rays, heart or star pupils.
        if (i % 5 == 2) {
            ellipse(cr, ex, ey, r * 0.7, r * 0.7);
            line(cr, lighter(c, 0.5), 2.5, 0.8);
        }
        if (i % 5 == 3)
            for (int k = 0; k < 12; ++k) {
                double a2 = k * M_PI / 6;
                cairo_move_to(cr, ex + 9 * std::cos(a2), ey + 9 * std::sin(a2));
                cairo_line_to(cr, ex + 18 * std::cos(a2), ey + 18 * std::sin(a2));
                line(cr, lighter(c, 0.45), 1.5, 0.8);
            }
        // Numbers 4, 9 and 14 have a heart pupil, 10 and 15 a star, and the others a round one,
        // including 5 and those with a ring or rays.
        Rgb pc = hex(0x140C12);
        if (i % 5 == 4) {
            heart(cr, ex, ey - 1, 8);
            fill(cr, pc);
        } else if (i == 10 || i == 15) {
            star(cr, ex, ey, 10, 4.5, 5);
            fill(cr, pc);
        } else {
            ellipse(cr, ex, ey, 9.5, 9.5);
            fill(cr, pc);
        }
        // The flag swaps the sign for the mirrored eye, so both highlights end up on the same side
        // on screen: 306 + 7 = 313 on the left, and 772 - (306 - 7) = 473 on the right, also 7
        // past its centre. Without the swap the light would seem to come from two directions.
        ellipse(cr, ex + (right ? -7 : 7), ey + 8, 6, 6);
        fill(cr, {1, 1, 1}, 0.95);
        ellipse(cr, ex + (right ? 6 : -6), ey - 8, 3, 3);
        fill(cr, {1, 1, 1}, 0.85);
        cairo_restore(cr);
    });
}

void pEyebrow(cairo_t* cr, const Job& j) {
    int i = j.i;
    Rgb c = browColor(i);
    // Thickness repeats every 4 numbers and arch every 3, so brows 12 apart share a shape and
    // differ only in colour, such as 2 and 14. Brow 8 gets thickness 0.7 and arch 1.0.
    double th = 0.7 + 0.15 * (i % 4);     // thickness
    double arch = 0.6 + 0.2 * (i % 3);    // arch height
    bothSides(cr, [&](bool) {
        double ix = 356, ox = 252, base = 567;
        cairo_move_to(cr, ix, base + 6);
        cairo_curve_to(cr, ix - 20, base + 6 + 14 * th + 10 * arch, ox + 40, base + 10 + 18 * arch + 8 * th, ox, base);
        cairo_curve_to(cr, ox + 38, base + 8 + 14 * arch, ix - 24, base + 2 + 6 * arch, ix, base - 4 - 5 * th);
        cairo_close_path(cr);
        fillLine(cr, c, 2, 1, 0.7);
        // Nine short hairs run from x 348 to about 281 and lean outwards. They stop well before
        // the outer tip at 252, where the brow tapers to a point.
        for (int k = 0; k < 9; ++k) {
            double t = k / 10.0, x = ix - 8 - t * (ix - ox - 20);
            double y = base + 2 + 12 * arch * std::sin(t * M_PI * 0.9) + 4 * th;
            cairo_move_to(cr, x, y - 5);
            cairo_line_to(cr, x - 6, y + 4);
            line(cr, darker(c, 0.6), 1.6, 0.7);
        }
    });
}

Rgb linerColor(int i) {
    // The bare line 0, then black, brown and every colour of the box, each clearly its own.
    static const uint32_t k[24] = {0x3A2424, 0x121014, 0x6B3E26, 0x1F3A93, 0x2E86DE, 0x48C9F0, 0x138D75, 0x27AE60,
                                   0x9ACD32, 0x808000, 0xF1D302, 0xF39C12, 0xE74C3C, 0x922B21, 0xFF69B4, 0xC2185B,
                                   0x8E44AD, 0x5B2C6F, 0xA98BE0, 0x7F8C8D, 0xC0C0C0, 0xB87333, 0x1ABC9C, 0xF5F5F5};
    // Clamped where the other palettes wrap, because 0 is a real entry here, the bare line. A
    // number above 23 gets the last colour.
    return hex(k[std::clamp(i, 0, 23)]);
}

void pEyeline(cairo_t* cr, const Job& j) {
    int i = j.i;
    const Rgb c = linerColor(i);
    // Width cycles over 4 numbers and the wing over 5: liner 7 is 3.5 + 3 * 1.4 = 7.7 wide with a
    // wing of 4, and multiples of 5 have no wing. Number 0 is the thin natural line that drawBust
    // puts on every girl.
    double w = i == 0 ? 3 : 3.5 + (i % 4) * 1.4;
    double wing = i == 0 ? 0 : (i % 5) * 2.0;
    // A pastel, silver or white line has a darker edge, so that it shows on the icons' pink tile.
    const bool pale = std::min({c.r, c.g, c.b}) > 0.6;
    bothSides(cr, [&](bool) {
        double x, y, tx, ty;
        upperLidPath(cr, 24);
        // The test for a pale colour looks at its weakest channel. Silver 0xC0C0C0 has about 0.75
        // in all three and passes the 0.6 limit; lilac 0xA98BE0 has about 0.55 in green and does
        // not.
        if (pale) {
            // Stroking uses up the path, so a copy is kept for the second stroke. The darker one
            // goes first and is 2 units wider, which leaves a rim of 1 unit on each side of the
            // colour. The copy belongs to this code and has to be destroyed here.
            cairo_path_t* path = cairo_copy_path(cr);
            line(cr, darker(c, 0.6), w + 2);
            cairo_append_path(cr, path);
            cairo_path_destroy(path);
        }
        line(cr, c, w);
        if (wing > 0) {
            upperLid(0.02, x, y, tx, ty);
            cairo_move_to(cr, x + 6, y + 4);
            // The longest wing, 8, puts the tip at (246, 539.6). That is still inside the limit of
            // 240 at which pEyelash shortens its lashes.
            cairo_line_to(cr, kEyeL - 52 - wing, kEyeY + 4 + wing * 0.7);
            cairo_line_to(cr, x + 16, y + 9);
            cairo_close_path(cr);
            fillLine(cr, c, 1.5, 1, 1);
        }
        // Lower line, thinner, on the outer half; a pale one with the upper line's darker edge.
        cairo_move_to(cr, kEyeL - 48, kEyeY - 2);
        cairo_curve_to(cr, kEyeL - 30, kEyeY - 20, kEyeL, kEyeY - 22, kEyeL + 20, kEyeY - 18);
        // The lower line is 0.45 of the upper one but never under 2.5, so thin liners keep a
        // visible lower edge: 7.7 gives about 3.5, while 4.9 would give 2.2 and is raised to 2.5.
        const double lower = std::max(2.5, w * 0.45);
        if (pale) {
            cairo_path_t* path = cairo_copy_path(cr);
            line(cr, darker(c, 0.6), lower + 2, 0.9);
            cairo_append_path(cr, path);
            cairo_path_destroy(path);
        }
        line(cr, c, lower, 0.9);
        // Zero is divisible by 6 too, so it is excluded to keep the bare line free of sparkles.
        if (i > 0 && i % 6 == 0)
            for (int k = 0; k < 4; ++k) {
                upperLid(0.2 + 0.2 * k, x, y, tx, ty);
                sparkle(cr, x, y + 5, 4, {1, 1, 1});
            }
    });
}

void pEyelash(cairo_t* cr, const Job& j) {
    int i = j.i;
    Rgb c = lashColor(i);
    // Count, length and curl cycle over 5, 4 and 3 numbers, so neighbours differ in several ways
    // at once. Lash 21 has 6 hairs, length 0.85 and curl -0.35; lash 20 has 5 hairs, length 0.75
    // and curl 0.35.
    int n = 5 + i % 5;
    double len = 0.75 + 0.1 * (i % 4);
    double curl = (i % 3 - 1) * 0.35;
    bothSides(cr, [&](bool) {
        double x, y, tx, ty;
        upperLidPath(cr, 24);
        line(cr, c, 4 + (i % 3));
        for (int k = 0; k < n; ++k) {
            // Lashes are spread from t = 0.02 to 0.82, leaving the inner corner bare. There are at
            // least 5, so the division by n - 1 is sound.
            double t = 0.02 + 0.8 * k / (n - 1);
            upperLid(t, x, y, tx, ty);
            double nl = std::hypot(tx, ty), nx = -ty / nl, ny = tx / nl; // outward normal (up)
            // Length falls towards the nose, from about 33.5 at the outer end to about 14.3 at the
            // last lash, before the style's own factor.
            double L = (34 - 24 * t) * len;
            // Lashes lean towards the outer corner.
            double dx = nx * L - L * 0.8 * (0.55 - 0.4 * t), dy = ny * L;
            // Outer lashes are shortened rather than cut where the canvas ends.
            const double limitX = kEyeL - 66;
            // The tip is pulled back to x 240 exactly, and height is scaled by the same factor so
            // the lash keeps its slant. A lash rooted at 256 that reaches 20 outwards gets a
            // factor of 16 / 20 = 0.8. The test on dx also keeps the divisor positive.
            if (dx < 0 && x + dx < limitX) {
                const double f = (x - limitX) / -dx;
                dx *= f;
                dy *= f;
            }
            // Tips are held at y 565, just under the outer end of the brow at 567.
            double ex = x + dx, ey = std::min(y + dy, 565.0);
            cairo_move_to(cr, x, y);
            // Curl moves only the two control points sideways, by at most 2.8 units, so the root
            // and the tip stay where they were worked out.
            cairo_curve_to(cr, x + dx * 0.5 + curl * 8, y + dy * 0.6, ex + curl * 4, ey - 4, ex, ey);
            line(cr, c, 3.2 - 1.5 * t, 1);
        }
        // Even numbers also get four lower lashes. The outermost starts 5 units higher than the
        // rest because the lower lid rises towards the corner.
        if (i % 2 == 0)
            for (int k = 0; k < 4; ++k) {
                double bx = kEyeL - 40 + k * 14, by = kEyeY - 12 - (k == 0 ? 0 : 5);
                cairo_move_to(cr, bx, by);
                cairo_line_to(cr, bx - 4, by - 12);
                line(cr, c, 1.8, 0.9);
            }
        if (i % 7 == 0) {
            upperLid(0.05, x, y, tx, ty);
            sparkle(cr, x - 10, y + 22, 6, hex(0xFFE070));
        }
    });
}

void pEyeshadow(cairo_t* cr, const Job& j) {
    int i = j.i;
    Rgb c = shadowColor(i);
    // The second colour is the one seven places further on, lightened. It appears only on even
    // numbers, as a smaller blob nearer the nose.
    Rgb c2 = lighter(shadowColor(i + 7), 0.2);
    cairo_save(cr);
    cairo_rectangle(cr, 0, 0, 800, 800);
    // Rectangle and both almonds must form one path. Under the even-odd rule the almonds become
    // holes in the rectangle, so the shadow painted below never covers the eyes. The rule also
    // makes direction irrelevant, which matters since mirroring reverses the second almond.
    bothSides(cr, [&](bool) { eyeAlmond(cr, kEyeL, kEyeY); });
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
    bothSides(cr, [&](bool) {
        radialBlob(cr, kEyeL - 6, kEyeY + 20, 74, 46, c, 0.85, 0.0);
        if (i % 2 == 0) radialBlob(cr, kEyeL + 14, kEyeY + 22, 40, 28, c2, 0.55, 0.0);
        if (i % 3 == 0)
            for (int k = 0; k < 9; ++k) {
                double x = kEyeL - 50 + 100 * rnd(i, k), y = kEyeY + 24 + 26 * rnd(i + 50, k);
                ellipse(cr, x, y, 2.2, 2.2);
                fill(cr, {1, 1, 1}, 0.8);
            }
    });
    cairo_restore(cr);
}

void pEyeshadowStar(cairo_t* cr, const Job&) {
    bothSides(cr, [&](bool) {
        for (int k = 0; k < 5; ++k) sparkle(cr, kEyeL - 50 + k * 24, kEyeY + 30 + 12 * rnd(3, k), 7 + 3 * rnd(4, k), {1, 1, 1});
    });
}

void pLips(cairo_t* cr, const Job& j) {
    int i = j.i;
    Rgb c = lipColor(i);
    // Fullness runs from 0.92 to 1.07 and width from 0.96 to 1.0. The dark line between the lips
    // isn't scaled; it starts at x 332, still inside the narrowest mouth, whose corner is at about
    // 328.8.
    double full = 0.92 + 0.05 * (i % 4);
    double wide = 0.96 + 0.02 * (i % 3);
    lipsPath(cr, full, wide);
    fillLine(cr, c, 2.5, 1, 0.7);
    cairo_move_to(cr, 332, 381);
    cairo_curve_to(cr, 352, 377, 370, 376, 384.5, 377);
    cairo_curve_to(cr, 400, 376, 418, 377, 437, 381);
    line(cr, darker(c, 0.55), 2.5, 0.9);
    // The remainder by 3 sets the finish: 0 is glossy, 1 has a faint gloss and 2 is matte. The
    // glitter further down needs a remainder of 5 by 6, which is always a matte number, so gloss
    // and glitter do not meet.
    if (i % 3 != 2) {
        ellipse(cr, 398, 366, 16, 4.5);
        fill(cr, {1, 1, 1}, i % 3 == 0 ? 0.7 : 0.4);
    }
    if (i % 6 == 5)
        for (int k = 0; k < 6; ++k) {
            ellipse(cr, 345 + 80 * rnd(i, k), 364 + 28 * rnd(i + 9, k), 1.8, 1.8);
            fill(cr, {1, 1, 1}, 0.9);
        }
}

void pLipsStar(cairo_t* cr, const Job&) {
    sparkle(cr, 402, 368, 9, {1, 1, 1});
    sparkle(cr, 356, 390, 6, {1, 1, 1});
    ellipse(cr, 398, 366, 14, 4);
    fill(cr, {1, 1, 1}, 0.6);
}

void pBlusher(cairo_t* cr, const Job& j) {
    int i = j.i;
    Rgb c = blushColor(i);
    bothSides(cr, [&](bool) {
        // The shapes are centred on or close to (296, 452), where drawHead puts the natural
        // cheeks, so the blusher covers them. Number 15, the third girl's own, leaves remainder 3
        // and gets the heart.
        switch (i % 4) {
        case 0: radialBlob(cr, 296, 452, 62, 44, c, 0.75); break;
        case 1: radialBlob(cr, 296, 452, 56, 56, c, 0.7); break;
        case 2:
            radialBlob(cr, 292, 456, 70, 34, c, 0.7);
            for (int k = 0; k < 3; ++k) {
                cairo_move_to(cr, 270 + k * 16, 440);
                cairo_line_to(cr, 280 + k * 16, 462);
                line(cr, darker(c, 0.8), 3, 0.6);
            }
            break;
        default:
            radialBlob(cr, 296, 452, 58, 40, c, 0.6);
            heart(cr, 296, 456, 16);
            fill(cr, darker(c, 0.9), 0.55);
        }
    });
}

void pBlusherStar(cairo_t* cr, const Job&) {
    bothSides(cr, [&](bool) {
        sparkle(cr, 276, 470, 9, {1, 1, 1});
        sparkle(cr, 312, 440, 6, {1, 1, 1});
    });
}

// ---- hair ----------------------------------------------------------------------------------

namespace {
// Lower edge of the fringe across the forehead; the face shows below it.
double fringeY(int style, double x) {
    // u is 0 on the face's centre line and 1 at 170 units to the right. drawHair samples x from
    // 180 to 592, so u goes a little past 1 on both sides. As y points up, a larger result means a
    // shorter fringe: the parted style is at 690 in the middle and 660 at u = 1.
    double u = (x - kFaceX) / 170.0;
    switch (style) {
    case 2: return 640 + 10 * std::cos(u * 9);                // short choppy fringe
    case 3: return 618 + 6 * std::fabs(std::sin(u * 10));     // blunt bob fringe
    case 4: return 650 + 40 * (1 - std::fabs(u)) * (1 - std::fabs(u)) + 10 * std::fabs(u); // parted
    case 5: return 620 + 38 * (u + 1) * 0.5 + 6 * std::sin(u * 12);                         // side swept
    case 6: return 632 + 12 * std::fabs(std::sin(u * 7));     // curls
    default: return 622 + 8 * std::fabs(std::sin(u * 8));     // straight
    }
}

// Fills the sub-paths of the current path as one shape with one outline: each is outlined
// wide first and filled after, so neither inner seams nor opposite windings show.
void fillUnion(cairo_t* cr, Rgb c, Rgb edge, double lw) {
    // Works from a copy of the path, because every sub-path has to be painted separately and
    // twice. The caller's path is used up.
    cairo_path_t* path = cairo_copy_path(cr);
    cairo_new_path(cr);
    std::vector<std::pair<int, int>> subs; // [first, end) data indices of each sub-path
    for (int n = 0; n < path->num_data; n += path->data[n].header.length) {
        // The length in a header counts the header and its points, so the loop steps from element
        // to element. A move opens a new sub-path, and the following elements push its end
        // forward.
        if (path->data[n].header.type == CAIRO_PATH_MOVE_TO || subs.empty()) subs.push_back({n, n});
        subs.back().second = n + path->data[n].header.length;
    }
    // All outlines are finished before any fill starts. If each lock were outlined and filled in
    // turn, its outline would cross the locks already filled. Fills cover the inner half of the
    // strokes, so a stroke of lw * 2 shows as lw: 5 in drawHair.
    for (int pass = 0; pass < 2; ++pass)
        for (auto [a, b] : subs) {
            // This header only borrows a slice of the copied data and must not be destroyed
            // itself. The copy has to live until both passes are done.
            cairo_path_t piece{CAIRO_STATUS_SUCCESS, path->data + a, b - a};
            cairo_new_path(cr);
            cairo_append_path(cr, &piece);
            if (pass == 0)
                line(cr, edge, lw * 2);
            else
                fill(cr, c);
        }
    cairo_path_destroy(path);
}

// Only builds the path: the crown, then the style's locks as overlapping sub-paths. drawHair turns
// them into one shape through fillUnion. The parted style has a lower crown, topping out at 768
// rather than 800, to leave room for the bun above it.
void hairMass(cairo_t* cr, int style) {
    double capTop = style == 4 ? 768 : 800;
    double cyc = style == 4 ? 545 : 555;
    ellipse(cr, kFaceX, cyc, 204, capTop - cyc);
    // A lock on each side: wavy outer edge, rounded tip, inner edge bowed towards the face.
    auto panel = [&](double x0, double x1, double yb, double wave, int sides = 0) {
        // x0 and x1 are the lock's inner and outer distances from the centre line and yb is the
        // height of its tip. With sides at 0 both locks are drawn; -1 gives only the viewer's left
        // one and 1 only the right.
        for (int s : {-1, 1}) {
            if (sides && s != sides) continue;
            const double a0 = kFaceX + s * x0, a1 = kFaceX + s * x1, w = x1 - x0;
            cairo_new_sub_path(cr);
            cairo_move_to(cr, a0, 660);
            // The outer edge leaves the crown inside its outline and eases out to the lock's width.
            const double xs = std::min(x1, 180.0);
            const int n = 24;
            for (int k = 0; k <= n; ++k) {
                double t = k / double(n), y = 660 - t * (660 - yb - 40);
                // A smooth step over the first 30 percent of the length: it begins and ends with
                // no slope, so the edge has no kink where it reaches full width. The last term of
                // the next line then draws the lock in by 12 percent of its width at the tip.
                double e = std::min(1.0, t / 0.3), ease = e * e * (3 - 2 * e);
                cairo_line_to(cr, kFaceX + s * (xs + (x1 - xs) * ease + wave * std::sin(t * 9) - t * t * w * 0.12), y);
            }
            const double tipX = kFaceX + s * (x0 + w * 0.55);
            cairo_curve_to(cr, a1 - s * w * 0.12, yb + 10, tipX + s * w * 0.2, yb, tipX, yb);
            cairo_curve_to(cr, tipX - s * w * 0.3, yb + 4, a0 + s * 6, yb + 40, a0 + s * 4, yb + (660 - yb) * 0.35);
            cairo_curve_to(cr, a0 - s * 2, yb + (660 - yb) * 0.6, a0 - s * 4, 620, a0, 660);
            cairo_close_path(cr);
        }
    };
    switch (style) {
    case 1: // swept to one side: a long lock over her right shoulder, the other side cut short
        panel(120, 246, 40, 0, -1);
        panel(120, 214, 300, 0, 1);
        break;
    case 2: // twin tails from bobbles high on the head
        for (int s : {-1, 1}) {
            // The tails start 210 units from the centre line, behind the bobbles that drawHair
            // later places at 200, which hide the roots.
            double bx = kFaceX + s * 210;
            cairo_move_to(cr, bx - s * 20, 660);
            cairo_curve_to(cr, bx + s * 90, 600, bx + s * 80, 360, bx + s * 40, 150);
            cairo_curve_to(cr, bx + s * 10, 230, bx - s * 40, 420, bx - s * 30, 620);
            cairo_close_path(cr);
        }
        panel(150, 200, 430, 0);
        break;
    case 3: panel(120, 222, 330, 0); break;
    case 4: ellipse(cr, kFaceX, 765, 40, 38); panel(150, 185, 420, 0); break;
    // The tip lies at -40, below the bust's lower edge at 0, so the long waves run off the picture
    // instead of ending on it.
    case 5: panel(110, 262, -40, 14); break;
    default:
        for (int s : {-1, 1})
            for (int k = 0; k < 9; ++k) {
                double y = 600 - k * 58;
                ellipse(cr, kFaceX + s * (200 + 20 * std::sin(k * 1.7)), y, 52, 40);
                ellipse(cr, kFaceX + s * (150 + 15 * std::cos(k * 1.3)), y - 20, 40, 34);
            }
        break;
    }
}
} // namespace

void drawHair(cairo_t* cr, int n) {
    // Six colours to a style, counted from 1: 26 gives style 25 / 6 + 1 = 5 and colour 25 % 6 + 1
    // = 2.
    int style = (n - 1) / 6 + 1, colour = (n - 1) % 6 + 1;
    Rgb c = hairColor(style, colour), dk = darker(c, 0.68), hl = lighter(c, 0.45);
    // The hair is built in a group of its own because the clearing and the paint-on-top operators
    // below act on everything already in the target. Drawn straight onto the bust, the clearing
    // would erase the face as well.
    cairo_push_group(cr);
    hairMass(cr, style);
    fillUnion(cr, c, dk, 5);
    // Open the face below the fringe.
    cairo_save(cr);
    // The clip is the area under the fringe line, from x 180 to 592 and down past the bottom of
    // the bust. The cleared ellipse reaches up to y 747, so without the clip it would eat the
    // fringe.
    cairo_move_to(cr, 150, -200);
    for (int k = 0; k <= 48; ++k) {
        double x = 180 + k * (412.0 / 48);
        cairo_line_to(cr, x, fringeY(style, x));
    }
    cairo_line_to(cr, 622, -200);
    cairo_close_path(cr);
    cairo_clip(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    // Just inside the narrowest face, so the hair frames every girl's cheeks without a gap.
    ellipse(cr, kFaceX, 515, 164, 232);
    cairo_fill(cr);
    cairo_restore(cr);
    // From here paint lands only where there is hair already, so the shine and strands can't spill
    // into the opened face or beyond the outline. This has to follow the restore, which would
    // otherwise bring back the earlier operator.
    cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
    // Shine band and strands.
    cairo_save(cr);
    cairo_translate(cr, kFaceX, style == 4 ? 545 : 555);
    cairo_scale(cr, 1, 1.18);
    // The top quarter of a circle, stretched upwards by 1.18 to follow the crown. The scale is
    // undone before the stroke so that the band keeps an even width of 18.
    cairo_arc(cr, 0, 0, 176, M_PI * 0.25, M_PI * 0.75);
    cairo_restore(cr);
    line(cr, hl, 18, 0.55);
    for (int k = 0; k < 10; ++k) {
        double x = 200 + k * 41;
        cairo_move_to(cr, x, 780);
        // Strands fan out from the middle: the lower end moves away from the centre line by a
        // fifth of its distance, so the first goes from x 200 to about 163.
        cairo_curve_to(cr, x + 10, 720, x - 12, 680, x + (x - kFaceX) * 0.2, 630);
        line(cr, dk, 2.5, 0.5);
    }
    if (style == 2 || style == 4)
        for (int s : {-1, 1}) {
            // Bobbles or hair pins.
            ellipse(cr, kFaceX + s * (style == 2 ? 200 : 150), style == 2 ? 652 : 700, 16, 16);
            // Bobbles may stick out past the hair, which the paint-on-hair operator would cut off.
            // Normal painting is switched on for them and off again for the next turn.
            cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
            fillLine(cr, hex(0xFF5C8A), 3);
            cairo_set_operator(cr, CAIRO_OPERATOR_ATOP);
        }
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
}

void pHair(cairo_t* cr, const Job& j) { drawHair(cr, j.i); }

// ---- accessories of the head ---------------------------------------------------------------

void pEarrings(cairo_t* cr, const Job& j) {
    int i = j.i;
    Rgb c = itemColor(i + 5, 0.7, 0.95), gold = hex(0xF2C94C);
    bothSides(cr, [&](bool) {
        // The spot lies on the ear of all three girls, and the shapes below hang from this stud by
        // offsets from it.
        double x = 221, y = 490;
        ellipse(cr, x, y, 6, 6);
        fill(cr, gold);
        // Twelve designs, after which the numbers start over: 13 is the hoop of 1 again, told
        // apart by the gem added at the end. Design 7 has no case of its own and is the drop in
        // the default branch.
        switch ((i - 1) % 12 + 1) {
        case 8: // crescent moon
            cairo_new_sub_path(cr);
            // The outer arc runs one way and the smaller, shifted one runs back, so the two close
            // into a single crescent that takes one fill and one outline.
            cairo_arc(cr, x, y - 36, 22, M_PI * 0.6, M_PI * 1.9);
            cairo_arc_negative(cr, x + 9, y - 32, 17, M_PI * 1.8, M_PI * 0.7);
            cairo_close_path(cr);
            fillLine(cr, hex(0xFFE27A), 2.5);
            break;
        case 9: // pearl drop
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x, y - 26);
            line(cr, gold, 3);
            ellipse(cr, x, y - 42, 15, 17);
            fillLine(cr, hex(0xFFF8F2), 2, 1, 0.75);
            radialBlob(cr, x - 5, y - 36, 6, 6, {1, 1, 1}, 1);
            break;
        case 10: // bow
            for (int s : {-1, 1}) {
                cairo_move_to(cr, x, y - 20);
                cairo_line_to(cr, x + s * 23, y - 6);
                cairo_line_to(cr, x + s * 23, y - 34);
                cairo_close_path(cr);
                fillLine(cr, c, 2.5);
            }
            ellipse(cr, x, y - 20, 7, 7);
            fillLine(cr, darker(c, 0.8), 2);
            break;
        case 11: // butterfly
            for (int s : {-1, 1}) {
                ellipse(cr, x + s * 12, y - 24, 12, 11);
                ellipse(cr, x + s * 11, y - 46, 10, 9);
            }
            fillLine(cr, c, 2.5);
            cairo_move_to(cr, x, y - 12);
            cairo_line_to(cr, x, y - 54);
            line(cr, darker(c, 0.5), 4);
            break;
        case 12: ellipse(cr, x, y - 4, 12, 12); fillLine(cr, {1, 1, 1}, 2, 1, 0.75); break;
        case 1: ellipse(cr, x, y - 30, 21, 24); line(cr, gold, 5); break;
        case 2: heart(cr, x, y - 38, 20); fillLine(cr, c, 3); break;
        case 3: star(cr, x, y - 40, 24, 10, 5); fillLine(cr, c, 3); break;
        case 4:
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x - 12, y - 50);
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + 12, y - 56);
            line(cr, hex(0x3C8A3C), 3);
            ellipse(cr, x - 12, y - 60, 12, 12);
            ellipse(cr, x + 12, y - 66, 12, 12);
            fillLine(cr, hex(0xE0304A), 2.5);
            break;
        case 5:
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x, y - 60);
            line(cr, gold, 3);
            cairo_move_to(cr, x, y - 60);
            cairo_line_to(cr, x - 12, y - 110);
            cairo_line_to(cr, x + 12, y - 110);
            cairo_close_path(cr);
            fillLine(cr, c, 2.5);
            break;
        case 6:
            for (int k = 0; k < 5; ++k) {
                double a = k * 2 * M_PI / 5;
                ellipse(cr, x + 10 * std::cos(a), y - 6 + 10 * std::sin(a), 8, 8);
            }
            fillLine(cr, c, 2);
            ellipse(cr, x, y - 6, 6, 6);
            fill(cr, gold);
            break;
        default:
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x, y - 40);
            line(cr, gold, 3);
            cairo_move_to(cr, x, y - 40);
            cairo_curve_to(cr, x - 22, y - 62, x - 10, y - 90, x, y - 96);
            cairo_curve_to(cr, x + 10, y - 90, x + 22, y - 62, x, y - 40);
            fillLine(cr, c, 2.5);
        }
        if (i > 12) { // the last ones repeat early shapes with a gem
            // The gem's height varies with the number, so 13, 14 and 15 carry it 34, 44 and 24
            // units below the stud.
            ellipse(cr, x, y - 24 - (i % 3) * 10, 6, 6);
            fillLine(cr, itemColor(i * 2, 0.8, 1.0), 1.5);
        }
    });
}

void pHeadwear(cairo_t* cr, const Job& j) {
    int i = j.i;
    Rgb c = itemColor(i + 2, 0.65, 0.95);
    // The number is used as it is, without wrapping: anything not listed, 12 included, gets the
    // mini top hat.
    switch (i) {
    case 1: case 11: { // headband, frilly for 11
        cairo_save(cr);
        // A unit arc stretched to 205 by 238 follows the usual crown of hairMass, which is 204 by
        // 245 about the same centre. The cat and bunny bands use the same figures, so a change to
        // the crown affects them too. The stretch ends before the stroke, which keeps the band
        // evenly thick.
        cairo_translate(cr, kFaceX, 555);
        cairo_scale(cr, 205, 238);
        cairo_arc(cr, 0, 0, 1, M_PI * 0.16, M_PI * 0.84);
        cairo_restore(cr);
        line(cr, i == 1 ? c : hex(0xFFFFFF), 24);
        if (i == 11)
            for (int k = 0; k < 12; ++k) {
                double a = M_PI * (0.18 + 0.64 * k / 11);
                ellipse(cr, kFaceX + 212 * std::cos(a), 555 + 248 * std::sin(a), 14, 14);
                fillLine(cr, {1, 1, 1}, 2.5, 1, 0.8);
            }
        break;
    }
    case 2: case 13: { // big bow / flower clip on the side
        double x = i == 2 ? 520 : 250, y = 740;
        if (i == 2) {
            for (int s : {-1, 1}) {
                cairo_move_to(cr, x, y);
                cairo_curve_to(cr, x + s * 40, y + 70, x + s * 90, y + 40, x + s * 80, y);
                cairo_curve_to(cr, x + s * 90, y - 40, x + s * 40, y - 60, x, y);
                fillLine(cr, c, 4);
            }
            ellipse(cr, x, y, 18, 18);
            fillLine(cr, darker(c, 0.85), 4);
        } else {
            for (int k = 0; k < 6; ++k) {
                double a = k * M_PI / 3;
                ellipse(cr, x + 26 * std::cos(a), y + 26 * std::sin(a), 22, 22);
            }
            fillLine(cr, c, 3);
            ellipse(cr, x, y, 16, 16);
            fill(cr, hex(0xFFD54A));
        }
        break;
    }
    case 3: case 14: { // tiara and crown
        Rgb g = i == 3 ? hex(0xF4C842) : hex(0xD9DEEA); // golden tiara, silver crown
        double base = i == 3 ? 742 : 760, top = i == 3 ? 800 : 826;
        cairo_move_to(cr, 300, base);
        for (int k = 0; k <= 4; ++k) {
            double x = 300 + k * 43;
            // Even steps are peaks and odd ones valleys, with the middle peak 18 higher than the
            // outer two. For the tiara the heights run 782, 762, 800, 762, 782.
            cairo_line_to(cr, x, k % 2 ? base + 20 : top - (k == 2 ? 0 : 18));
        }
        cairo_line_to(cr, 472, base);
        cairo_close_path(cr);
        fillLine(cr, g, 4);
        for (int k = 0; k < 3; ++k) {
            ellipse(cr, 343 + k * 43, base + 14, 8, 8);
            fill(cr, itemColor(k + i, 0.7, 0.9));
        }
        break;
    }
    case 4: // flower crown
        for (int k = 0; k < 9; ++k) {
            double a = M_PI * (0.2 + 0.6 * k / 8);
            double x = kFaceX + 205 * std::cos(a), y = 560 + 236 * std::sin(a);
            for (int p = 0; p < 5; ++p) {
                double b = p * 2 * M_PI / 5;
                ellipse(cr, x + 11 * std::cos(b), y + 11 * std::sin(b), 10, 10);
            }
            fillLine(cr, itemColor(k, 0.5, 1.0), 2);
            ellipse(cr, x, y, 6, 6);
            fill(cr, hex(0xFFD54A));
        }
        break;
    case 5: case 15: // beret, beanie
        ellipse(cr, i == 5 ? 408 : kFaceX, 772, i == 5 ? 184 : 200, i == 5 ? 50 : 56);
        fillLine(cr, c, 5);
        if (i == 15) {
            cairo_rectangle(cr, 190, 712, 392, 36);
            fillLine(cr, darker(c, 0.85), 4);
            ellipse(cr, kFaceX, 820, 14, 10);
            fill(cr, {1, 1, 1});
        } else {
            cairo_move_to(cr, 430, 818);
            cairo_line_to(cr, 436, 830);
            line(cr, darker(c, 0.7), 6);
        }
        break;
    case 6: { // chef's hat
        cairo_rectangle(cr, 276, 700, 220, 50);
        fillLine(cr, {1, 1, 1}, 4, 1, 0.8);
        for (int k = 0; k < 3; ++k) {
            ellipse(cr, 306 + k * 80, 790, 56, 40);
            fillLine(cr, {1, 1, 1}, 4, 1, 0.8);
        }
        break;
    }
    case 7: case 10: // cat ears, bunny ears
        for (int s : {-1, 1}) {
            double x = kFaceX + s * 110;
            if (i == 7) {
                cairo_move_to(cr, x - 45, 740);
                cairo_line_to(cr, x + s * 10, 828);
                cairo_line_to(cr, x + 45, 750);
            } else {
                cairo_move_to(cr, x - 22, 745);
                cairo_curve_to(cr, x - 34, 800, x - 14, 830, x + s * 6, 830);
                cairo_curve_to(cr, x + 26, 830, x + 34, 800, x + 22, 745);
            }
            cairo_close_path(cr);
            fillLine(cr, i == 7 ? hex(0x3A3038) : hex(0xFFFFFF), 4, 1, 0.7);
            ellipse(cr, x + s * 2, 775, 12, i == 7 ? 18 : 30);
            fill(cr, hex(0xFFA6C4));
        }
        // The band comes after the ears and crosses them near their base, at about y 756, so they
        // seem to grow out of it.
        cairo_save(cr);
        cairo_translate(cr, kFaceX, 555);
        cairo_scale(cr, 205, 238);
        cairo_arc(cr, 0, 0, 1, M_PI * 0.2, M_PI * 0.8);
        cairo_restore(cr);
        line(cr, i == 7 ? hex(0x3A3038) : hex(0xFF8AB0), 12);
        break;
    case 8: // straw sun hat
        ellipse(cr, kFaceX, 730, 212, 44);
        fillLine(cr, hex(0xF2D28A), 4);
        ellipse(cr, kFaceX, 776, 130, 54);
        fillLine(cr, hex(0xF2D28A), 4);
        // The ribbon goes on last to cover the line where the hat's crown meets the brim.
        cairo_rectangle(cr, 256, 736, 260, 22);
        fill(cr, c);
        break;
    case 9: // star clips
        for (int k = 0; k < 3; ++k) star(cr, 236 + k * 22, 660 + k * 34, 18, 8, 5, 0.2 * k);
        fillLine(cr, c, 3);
        break;
    default: { // 12: mini top hat
        cairo_save(cr);
        cairo_translate(cr, 470, 740);
        cairo_rotate(cr, -0.25);
        ellipse(cr, 0, 0, 80, 16);
        fillLine(cr, hex(0x2B2530), 4);
        cairo_rectangle(cr, -48, 0, 96, 78);
        fillLine(cr, hex(0x2B2530), 4);
        cairo_rectangle(cr, -48, 8, 96, 16);
        fill(cr, c);
        cairo_restore(cr);
    }
    }
}

void necklaceDesign(cairo_t* cr, int i, double cx, double yt, double hw, double d, double s) {
    Rgb c = itemColor(i + 9, 0.7, 0.92), gold = hex(0xF2C94C), silver = hex(0xD8DCE6);
    Rgb chain = i % 2 ? gold : silver;
    // The number picks the chain by its remainder by 6 and the pendant by its remainder by 5, so
    // 30 numbers pass before a pair repeats. Number 7 is a gold chain with an oval. The choker,
    // remainder 4, has its own stone and returns before the pendant.
    if (i % 6 == 4) { // choker
        cairo_move_to(cr, cx - hw * 0.9, yt + 12 * s);
        cairo_curve_to(cr, cx - hw * 0.4, yt - 6 * s, cx + hw * 0.4, yt - 6 * s, cx + hw * 0.9, yt + 12 * s);
        line(cr, c, 14 * s);
        ellipse(cr, cx, yt - 6 * s, 12 * s, 14 * s);
        fillLine(cr, lighter(c, 0.5), 2.5 * s);
        return;
    }
    cairo_move_to(cr, cx - hw, yt);
    cairo_curve_to(cr, cx - hw * 0.9, yt - d * 0.8, cx - hw * 0.3, yt - d, cx, yt - d);
    cairo_curve_to(cr, cx + hw * 0.3, yt - d, cx + hw * 0.9, yt - d * 0.8, cx + hw, yt);
    if (i % 6 == 0 || i % 6 == 3) {
        // A string of beads along the chain.
        cairo_path_t* path = cairo_copy_path_flat(cr);
        cairo_new_path(cr);
        // The far-off start makes sure the first point gets a bead.
        double lastX = 1e9, lastY = 1e9;
        int k = 0;
        for (int n = 0; n < path->num_data; n += path->data[n].header.length) {
            cairo_path_data_t* p = &path->data[n];
            // A closing element carries no point, so it must be skipped before p[1] is read. The
            // moves and lines of a flattened path have exactly one.
            if (p->header.type == CAIRO_PATH_CLOSE_PATH) continue;
            double x = p[1].point.x, y = p[1].point.y;
            // Flattened points lie unevenly, so one is skipped until it is 15 * s from the last
            // bead. Beads are 14 * s across, which leaves a small gap between neighbours.
            if (std::hypot(x - lastX, y - lastY) < 15 * s) continue;
            ellipse(cr, x, y, 7 * s, 7 * s);
            fillLine(cr, i % 6 == 0 ? hex(0xFFF8F0) : itemColor(k++, 0.7, 0.95), 1.5 * s, 1, 0.8);
            lastX = x;
            lastY = y;
        }
        cairo_path_destroy(path);
    } else {
        // A silver chain has a grey edge, so that it shows on white tops and light tiles.
        if (!(i % 2)) {
            cairo_path_t* path = cairo_copy_path(cr);
            // The fixed 1.5 does not shrink with s, so the edge survives on the small dress girl:
            // at s = 0.3 it is 3.3 wide under a chain of 1.2.
            line(cr, darker(silver, 0.62), 6 * s + 1.5);
            cairo_append_path(cr, path);
            cairo_path_destroy(path);
        }
        line(cr, chain, 4 * s);
    }
    // The pendant's centre hangs 20 * s below the lowest point of the chain, at 276 - 100 - 20 =
    // 156 in the makeup scene. The cases below only build its outline; the shared call at the end
    // paints it.
    double py = yt - d - 20 * s;
    switch (i % 5) {
    case 0: heart(cr, cx, py + 4 * s, 20 * s); break;
    case 1: star(cr, cx, py, 22 * s, 9 * s, 5); break;
    case 2: ellipse(cr, cx, py, 16 * s, 20 * s); break;
    case 3:
        cairo_move_to(cr, cx, py + 18 * s);
        cairo_line_to(cr, cx + 14 * s, py);
        cairo_line_to(cr, cx, py - 24 * s);
        cairo_line_to(cr, cx - 14 * s, py);
        cairo_close_path(cr);
        break;
    default:
        for (int p = 0; p < 4; ++p) ellipse(cr, cx + 11 * s * std::cos(p * M_PI / 2), py + 11 * s * std::sin(p * M_PI / 2), 10 * s, 10 * s);
    }
    fillLine(cr, c, 2.5 * s);
}

void pNecklaceMk(cairo_t* cr, const Job& j) { necklaceDesign(cr, j.i, kFaceX, 276, 60, 100, 1); }

void paintNumber(cairo_t* cr, Painter p, int i) {
    // The job has no entry behind it, so a painter that reads j.e, such as pHoldingIcon, must not
    // be passed in.
    Job jb{nullptr, i, 0, {}, 1};
    p(cr, jb);
}

void drawLookFinish(cairo_t* cr, const Look& lk) {
    paintNumber(cr, pEyelash, lk.eyelash);
    paintNumber(cr, pEyebrow, lk.eyebrow);
    paintNumber(cr, pLips, lk.lipstick);
    if (lk.showBlusher) paintNumber(cr, pBlusher, lk.blusher);
    // Hair goes last so that the locks and the fringe overlap the face and its makeup.
    drawHair(cr, lk.hair);
}

void drawBust(cairo_t* cr, int girl) {
    const Look& lk = look(girl);
    drawBustBody(cr, lk);
    paintNumber(cr, pBra, 0);
    // The iris comes before the liner, so the lid line covers the edge along which the iris and
    // the white are cut off. The remaining makeup and the hair follow in drawLookFinish.
    paintNumber(cr, pPupil, lk.pupil);
    paintNumber(cr, pEyeline, 0);
    drawLookFinish(cr, lk);
}

} // namespace ag
