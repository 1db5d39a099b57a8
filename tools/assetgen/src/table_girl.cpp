// The girls' files: makeup bust and underwear, face pieces, makeup-scene hair and accessories,
// the dress girl with her hair, clothes and accessories, the sidebar icons of both scenes and
// the selection pictures.
//
// Sizes. The makeup layer and the makeup girl share one unit system (face centre near
// (386, 530)); each face piece's canvas starts at the corner the makeup scene lays it out at.
// The dress scene shows the same face images at scale 0.21 about their centre from corners of
// its own, and they must land where the makeup layer (anchor (0, 0) at (290.04, 693.5), scale
// 0.21) puts them. With makeup corner (mx, my), dress corner (dx, dy) and size (w, h):
//     dx + w / 2 = 290.04 + 0.21 (mx + w / 2)  =>  w = (290.04 + 0.21 mx - dx) / 0.395
// and the same for h. That gives eyebrow 301 x 50, pupils 216 x 48, eyelash 302 x 81,
// eyeshadow 335 x 152, lipstick 149 x 51, blusher 341 x 320. The other makeup canvases are
// symmetric about the face's centre line from their corner and hold what is drawn there:
// eyeline 284 x 64, eyeshadow highlight 290 x 83, bust 636 x 780, underwear 462 x 272,
// hair 584 x 870, earrings 396 x 150, headwear 446 x 300, necklace 400 x 300.
// The dress scene's hair, earrings and headwear corners are the makeup scene's corners mapped
// through the makeup layer's placement ((94, -57) -> (310, 682) and so on), so those images are
// the makeup ones at 0.21: hair 123 x 183, earrings 83 x 32, headwear 94 x 66. The dress girl's
// own canvases run from their corners symmetric about her centre line x = 371.1 (the face's
// centre through the makeup layer): body 392 x 760, dress 252 x 376, top 290 x 232, bottom
// 232 x 424, coat 268 x 396, shoes 66 x 70, necklace 78 x 74; the bracelet (40 x 40) sits on the
// hanging wrist, the held item (220 x 260) above the raised hand. Icons are 120 x 120 (one
// sidebar cell, as in every domain); selection pictures 328 x 422 (the selection layout).
#include "painters.h"


namespace ag {

namespace {

Entry mk(const char* pattern, int lo, int hi, int w, int h, double x, double y, Painter p) {
    return Entry{.pattern = pattern, .lo = lo, .hi = hi, .w = w, .h = h, .paint = p, .space = Space::Makeup,
                 .cx = x, .cy = y};
}

Entry dr(const char* pattern, int hi, int w, int h, double x, double y, Painter p) {
    return Entry{.pattern = pattern, .lo = 1, .hi = hi, .w = w, .h = h, .paint = p, .space = Space::Dress,
                 .cx = x, .cy = y};
}

// A makeup-layer painter shown on the dress girl through the makeup layer's placement.
Entry mkInDress(const char* pattern, int hi, int w, int h, double x, double y, Painter p) {
    return Entry{.pattern = pattern, .lo = 1, .hi = hi, .w = w, .h = h, .paint = p, .space = Space::MkInDress,
                 .cx = x, .cy = y};
}

} // namespace

std::vector<Entry> girlEntries() {
    return {
        // Makeup scene: the girl and her underwear.
        mk("makeup/model/model%d.png", 1, 3, 636, 780, 68, 0, pBust),
        mk("makeup/model/bra.png", 0, 0, 462, 272, 155, -14, pBra),
        // Face pieces (also shown on the dress girl).
        mk("makeup/pupil/%d.png", 1, 15, 216, 48, 278, 506, pPupil),
        mk("makeup/eyebrow/%d.png", 1, 15, 301, 50, 238, 548, pEyebrow),
        mk("makeup/eyeline/%d.png", 0, 23, 284, 64, 244, 504, pEyeline),
        mk("makeup/eyelash/%d.png", 1, 24, 302, 81, 236, 489, pEyelash),
        mk("makeup/eyeshadow/%d.png", 1, 23, 335, 152, 220, 476, pEyeshadow),
        // The girl's model data names the eyeshadow folder with a space; both names are served.
        mk("makeup/eye shadow/%d.png", 1, 23, 335, 152, 220, 476, pEyeshadow),
        mk("makeup/eyeshadow/star.png", 0, 0, 290, 83, 241, 517, pEyeshadowStar),
        mk("makeup/lipstick/%d.png", 1, 24, 149, 51, 310, 354, pLips),
        mk("makeup/lipstick/star.png", 0, 0, 149, 51, 310, 354, pLipsStar),
        mk("makeup/blusher/%d.png", 1, 16, 341, 320, 215, 297, pBlusher),
        mk("makeup/blusher/star.png", 0, 0, 341, 320, 215, 297, pBlusherStar),
        // Hair and accessories of the makeup layer.
        mk("makeup/hair/%d.png", 1, 36, 584, 870, 94, -57, pHair),
        mk("makeup/earrings/%d.png", 1, 15, 396, 150, 188, 367, pEarrings),
        mk("makeup/headwear/%d.png", 1, 15, 446, 300, 163, 591, pHeadwear),
        mk("makeup/necklace/%d.png", 1, 17, 400, 300, 186, 0, pNecklaceMk),
        // Makeup sidebar icons.
        icon("makeup/icons/pupil/%d.png", 15, "makeup/pupil/%d.png", pPairIcon),
        icon("makeup/icons/eyebrow/%d.png", 15, "makeup/eyebrow/%d.png", pPairIcon),
        icon("makeup/icons/eyeshadow/%d.png", 23, "makeup/eyeshadow/%d.png", pMakeupIcon),
        icon("makeup/icons/eyeline/%d.png", 23, "makeup/eyeline/%d.png", pPairIcon),
        icon("makeup/icons/eyelash/%d.png", 24, "makeup/eyelash/%d.png", pPairIcon),
        icon("makeup/icons/blusher/%d.png", 16, "makeup/blusher/%d.png", pMakeupIcon),
        icon("makeup/icons/lipstick/%d.png", 24, "makeup/lipstick/%d.png"),
        icon("makeup/icons/headwear/%d.png", 15, "makeup/headwear/%d.png"),
        icon("makeup/icons/earrings/%d.png", 15, "makeup/earrings/%d.png", pPairIcon),
        icon("makeup/icons/necklace/%d.png", 17, "makeup/necklace/%d.png"),

        // Dress scene: the girl, her hair (style s in colour c is number (s - 1) * 6 + c) and what she wears.
        dr("dress/model/%d.png", 3, 392, 760, 175, 104, pDressBody),
        mkInDress("dress/hairs/%d.png", 36, 123, 183, 310, 682, pHair),
        mkInDress("dress/earrings/%d.png", 15, 83, 32, 330, 771, pEarrings),
        mkInDress("dress/headwear/%d.png", 15, 94, 66, 325, 815, pHeadwear),
        mkInDress("dress/glasses/%d.png", 15, 69, 35, 337, 788, pGlasses),
        dr("dress/necklace/%d.png", 17, 78, 74, 332, 684, pNecklaceDr),
        dr("dress/bracelets/%d.png", 15, 40, 40, 443, 501, pBracelet),
        dr("dress/holdings/%d.png", 15, 220, 260, 85, 654, pHolding),
        dr("dress/shoes/%d.png", 15, 66, 70, 338, 93, pShoes),
        dr("dress/dress/%d.png", 24, 252, 376, 245, 389, pDress),
        dr("dress/dress-up/%d.png", 24, 290, 232, 226, 534, pTop),
        dr("dress/dress-down/%d.png", 24, 232, 424, 255, 176, pBottom),
        dr("dress/coat/%d.png", 15, 268, 396, 237, 371, pCoat),
        // Dress sidebar icons; a style icon shows the style in its first colour.
        Entry{.pattern = "dress/icons/hair/style/%d.png", .lo = 1, .hi = 6, .lo2 = 1, .hi2 = 1, .w = kIcon,
              .h = kIcon, .paint = pHairColorIcon, .src = "dress/hairs/%d.png"},
        Entry{.pattern = "dress/icons/hair/color/%d/%d.png", .lo = 1, .hi = 6, .lo2 = 1, .hi2 = 6, .w = kIcon,
              .h = kIcon, .paint = pHairColorIcon, .src = "dress/hairs/%d.png"},
        icon("dress/icons/headwear/%d.png", 15, "dress/headwear/%d.png"),
        icon("dress/icons/earrings/%d.png", 15, "dress/earrings/%d.png", pPairIcon),
        icon("dress/icons/necklace/%d.png", 17, "dress/necklace/%d.png"),
        icon("dress/icons/dress-up/%d.png", 24, "dress/dress-up/%d.png"),
        icon("dress/icons/dress-down/%d.png", 24, "dress/dress-down/%d.png"),
        icon("dress/icons/dress/%d.png", 24, "dress/dress/%d.png"),
        icon("dress/icons/shoes/%d.png", 15, "dress/shoes/%d.png", pPairIcon),
        icon("dress/icons/bracelets/%d.png", 15, "dress/bracelets/%d.png"),
        icon("dress/icons/coat/%d.png", 15, "dress/coat/%d.png"),
        icon("dress/icons/holdings/%d.png", 15, "dress/holdings/%d.png", pHoldingIcon),

        // Selection pictures: the bust for the makeup and food sessions, full length for dressing up.
        Entry{.pattern = "characters/model/m%d.png", .lo = 1, .hi = 3, .w = 328, .h = 422, .paint = pGirlCard, .arg = 0},
        Entry{.pattern = "characters/model/d%d.png", .lo = 1, .hi = 3, .w = 328, .h = 422, .paint = pGirlCard, .arg = 1},
    };
}

} // namespace ag
