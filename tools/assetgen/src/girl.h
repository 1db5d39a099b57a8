#pragma once
// Painters of the girls: faces, makeup parts, hair, clothes (makeup-layer and dress-girl units).
#include "assetgen.h"
#include "draw.h"

#include <functional>
#include <vector>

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
// A necklace design centred on cx, its chain from half-width hw at height yt dipping by d, scaled by s.
void necklaceDesign(cairo_t* cr, int i, double cx, double yt, double hw, double d, double s);
// Whole girl in makeup-layer units, default look (selection pictures).
void drawBust(cairo_t* cr, int girl);
// Paints item i of a painter that reads nothing but the number.
void paintNumber(cairo_t* cr, Painter p, int i);
// What every finished look wears over the eyes (makeup-layer units): lashes, brows, lips, the
// blusher where the look shows one, and the hair on top.
void drawLookFinish(cairo_t* cr, const Look& lk);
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
void pHoldingIcon(cairo_t*, const Job&); // screen units: the item from higher up, filling the cell
void pNecklaceDr(cairo_t*, const Job&);
void pGlasses(cairo_t*, const Job&); // makeup-layer units, placed through the makeup layer
// Selection pictures (screen units): arg 0 the girl's bust, 1 the girl at full length.
void pGirlCard(cairo_t*, const Job&);
// Sidebar icon of a soft makeup colour: the item of e->src on a patch of skin.
void pMakeupIcon(cairo_t*, const Job&);
// Whole girl in dress units with her default outfit (selection and home pictures).
void drawFullGirl(cairo_t* cr, int girl, int holding);
void mkToDress(cairo_t* cr); // makeup-layer units inside the dress girl

Rgb hairColor(int style, int colour); // hair number (style - 1) * 6 + colour
Rgb browColor(int i);
Rgb lashColor(int i);
Rgb linerColor(int i); // 0 the bare line
Rgb shadowColor(int i);
Rgb lipColor(int i);
Rgb blushColor(int i);
Rgb irisColor(int i);

// Landmarks of the dress girl shared by her body and everything she wears (dress units, y up).
namespace body {
struct Pt {
    double x, y;
};
constexpr double kCX = 290.04 + 0.21 * kFaceX; // the girl's centre line: the face's, through the makeup layer
constexpr Pt kLS{326, 729}, kLE{296, 652}, kLH{252, 742};             // arm raised to carry (shoulder, elbow, hand)
constexpr Pt kRS{416, 729}, kRE{446, 626}, kRW{463, 521}, kRH{466, 500}; // hanging arm (... wrist, hand)
// The raised hand carries the show scene's dishes: the tray on it lies under their anchors.
constexpr double kWaistY = 590;
// Legs (the viewer's left one; the other mirrors about kCX) and the limbs' radii.
constexpr Pt kHip{350, 490}, kKnee{353, 300}, kAnkle{356, 126};
constexpr double kHipR = 22, kKneeR = 14, kAnkleR = 8.5;
constexpr double kShoulderR = 11, kElbowR = 9, kWristR = 7.5;
using Shape = std::function<void(cairo_t*)>;
double hw(double y); // torso half-width at height y
void limb(cairo_t* cr, double x0, double y0, double r0, double x1, double y1, double r1);
// Torso outline grown by g between two heights, with a neckline of the given half-width and depth.
void torso(cairo_t* cr, double g, double yTop, double yBot, double neckHalf, double neckDepth);
// Fills the union of the pieces with one outline, then paints `decor` and a soft shading inside it.
void paintUnion(cairo_t* cr, const std::vector<Shape>& parts, Rgb c, double lw,
                const std::function<void()>& decor = nullptr, double lineShade = 0.62);
// Fabric prints: 0 plain, 1 dots, 2 stripes, 3 hearts, 4 stars, 5 checks, 6 flowers.
void pattern(cairo_t* cr, int kind, Rgb c, double x0, double y0, double x1, double y1, double s = 1);
void bow(cairo_t* cr, double x, double y, double s, Rgb c);
// Sleeve pieces: 0 none, 1 puff, 2 short, 3 long, 4 three-quarter; g grows them over the arm.
void sleeves(std::vector<Shape>& parts, int kind, double g, double floorY = -1e9); // cuffs stay above floorY
} // namespace body
void drawDressBody(cairo_t* cr, int girl);

} // namespace ag
