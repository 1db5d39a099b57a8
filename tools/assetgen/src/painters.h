#pragma once
// Screen painters (y down); the girl and food painters have headers of their own.
#include "assetgen.h"
#include "draw.h"
#include "food.h"
#include "girl.h"

namespace ag {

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


} // namespace ag
