#pragma once
// Painters of the food pages and finished dishes (page units, y up).
#include "assetgen.h"
#include "draw.h"

namespace ag {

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

Rgb sauceColor(int i);

} // namespace ag
