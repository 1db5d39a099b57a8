#pragma once
// Painters, grouped by the space they draw in (see Space in assetgen.h).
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

// Food-page painters (y up, page units).
void pTray(cairo_t*, const Job&);
void pTeapot(cairo_t*, const Job&);
void pCup(cairo_t*, const Job&);
void pTea(cairo_t*, const Job&);
void pSpoon(cairo_t*, const Job&);
void pBreadLow(cairo_t*, const Job&);
void pBreadTop(cairo_t*, const Job&);
void pMeat(cairo_t*, const Job&);
void pVeg(cairo_t*, const Job&);
void pSauce(cairo_t*, const Job&);
void pGlass(cairo_t*, const Job&);
void pIcecream(cairo_t*, const Job&);
void pJam(cairo_t*, const Job&);
void pFruitTop(cairo_t*, const Job&);
void pFruitBack(cairo_t*, const Job&);
void pBiscuitTop(cairo_t*, const Job&);
void pBiscuitBack(cairo_t*, const Job&);
void drawDish(cairo_t* cr, int page); // a finished dish in page units

// Screen painters (y down).
void pIcon(cairo_t*, const Job&);      // tile + fitted item of e->src
void pToolButton(cairo_t*, const Job&); // bench button: tile + fitted item e->src number e->arg
void pHairColorIcon(cairo_t*, const Job&);
void pBackground(cairo_t*, const Job&);
void pHomeBg(cairo_t*, const Job&);
void pLoading(cairo_t*, const Job&);
void pLoadingBar(cairo_t*, const Job&);
void pResume(cairo_t*, const Job&);
void pMenuButton(cairo_t*, const Job&);
void pResetItem(cairo_t*, const Job&);
void pMenuDress(cairo_t*, const Job&);
void pRatePanel(cairo_t*, const Job&);
void pPillButton(cairo_t*, const Job&);
void pShareFrame(cairo_t*, const Job&);
void pLogo(cairo_t*, const Job&);
void pTitle(cairo_t*, const Job&);
void pHomeModel(cairo_t*, const Job&);
void pPlay(cairo_t*, const Job&);
void pFuncCard(cairo_t*, const Job&);
void pModelCard(cairo_t*, const Job&);
void pSelect(cairo_t*, const Job&);
void pShowMarker(cairo_t*, const Job&);
void pShowFunc(cairo_t*, const Job&);
void pMgOverlay(cairo_t*, const Job&);
void pMgPanel(cairo_t*, const Job&);
void pDot(cairo_t*, const Job&);
void pParticleTex(cairo_t*, const Job&);
void pPencil(cairo_t*, const Job&);    // makeup and hair sub-tools
void pLipstickTool(cairo_t*, const Job&);
void pSauceBottle(cairo_t*, const Job&);

// Palettes by item number.
Rgb hairColor(int colour);
Rgb browColor(int i);
Rgb lashColor(int i);
Rgb lipColor(int i);
Rgb blushColor(int i);
Rgb irisColor(int i);
Rgb sauceColor(int i);

} // namespace ag
