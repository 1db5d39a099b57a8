#pragma once
// Painters of the girls: faces, makeup parts, hair, clothes (makeup-layer and dress-girl units).
#include "assetgen.h"
#include "draw.h"

namespace ag {

// The three girls: skin, face shape and default look.
struct Look {
    Rgb skin;
    Rgb lips;
    Rgb iris;
    double rx, ry, chin;
    bool freckles;
    int hair, eyebrow, pupil, eyelash, eyeshadow, lipstick, blusher;
    bool showBlusher;
    int dress, dressup, dressdown, shoes;
    bool onePiece;
};
const Look& look(int girl);

// Face geometry of the makeup layer, shared by every face piece.
constexpr double kFaceX = 386, kFaceY = 520, kEyeY = 530, kEyeL = 306, kEyeR = 466, kMouthY = 380;
void eyeAlmond(cairo_t* cr, double ex, double ey);

// Makeup-layer painters (y up, makeup-layer units).
void pBust(cairo_t*, const Job&);
void pBra(cairo_t*, const Job&);
void pPupil(cairo_t*, const Job&);
void pEyebrow(cairo_t*, const Job&);
void pEyeline(cairo_t*, const Job&);
void pEyelash(cairo_t*, const Job&);
void pEyeshadow(cairo_t*, const Job&);
void pEyeshadowStar(cairo_t*, const Job&);
void pLips(cairo_t*, const Job&);
void pLipsStar(cairo_t*, const Job&);
void pBlusher(cairo_t*, const Job&);
void pBlusherStar(cairo_t*, const Job&);
void pHair(cairo_t*, const Job&);
void pEarrings(cairo_t*, const Job&);
void pHeadwear(cairo_t*, const Job&);
void pNecklaceMk(cairo_t*, const Job&);
// Whole girl in makeup-layer units, default look (selection pictures).
void drawBust(cairo_t* cr, int girl);
void drawHead(cairo_t* cr, const Look& lk, bool withFeatures);
void drawHair(cairo_t* cr, int number);

// Dress-girl painters (y up, dress girl units).
void pDressBody(cairo_t*, const Job&);
void pDress(cairo_t*, const Job&);
void pTop(cairo_t*, const Job&);
void pBottom(cairo_t*, const Job&);
void pCoat(cairo_t*, const Job&);
void pShoes(cairo_t*, const Job&);
void pBracelet(cairo_t*, const Job&);
void pHolding(cairo_t*, const Job&);
void pNecklaceDr(cairo_t*, const Job&);
void pGlasses(cairo_t*, const Job&);
// Whole girl in dress units with her default outfit (selection and home pictures).
void drawFullGirl(cairo_t* cr, int girl, int holding);
void mkToDress(cairo_t* cr); // makeup-layer units inside the dress girl

Rgb hairColor(int colour);
Rgb browColor(int i);
Rgb lashColor(int i);
Rgb lipColor(int i);
Rgb blushColor(int i);
Rgb irisColor(int i);

} // namespace ag
