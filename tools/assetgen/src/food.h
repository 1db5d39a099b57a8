#pragma once
// Painters of the food pages and finished dishes (page units, y up).
//
// A food page is a full-screen layer centred on the canvas, so page units are canvas units.
// Every part of a page is laid out from its lower-left corner; the sandwich and the ice
// cream are centred on the line x = kDishX, the tea set has its cup left of it. Painters
// draw at the part's place on the page, so the runner cuts each image out of one shared
// picture and the parts line up when laid out.
// The show scene scales the pages by 0.17 to 0.2 and hangs them on the girl: the dishes then
// stand on a line near y = 765 (small phone) to 790 (tall phone, tablet), between x = 140 and
// 300, in the dress girl's units.
#include "assetgen.h"
#include "draw.h"

namespace ag {

// Where a food part's image lies on its page: corner (the game's layout) and canvas size.
struct Slot {
    double x, y;
    int w, h;
};

namespace slot {
constexpr double kDishX = 320; // the centre line of the tray, the sandwich and the sundae
constexpr Slot tray{0, 187, 640, 240};
// Page 1, tea.
constexpr Slot teapot{190, 239, 380, 310};
constexpr Slot cup{136, 196, 220, 190};
constexpr Slot spoon{227, 186, 220, 80};
constexpr Slot tea{158, 343, 208, 34};
// Page 2, sandwich.
constexpr Slot breadLow{170, 265, 300, 150};
constexpr Slot meat{164, 280, 312, 130};
constexpr Slot vegetables{177, 334, 286, 152};
constexpr Slot sauce{231, 410, 178, 60};
constexpr Slot breadTop{173, 341, 294, 155};
// Page 3, ice cream.
constexpr Slot biscuitBack{62, 629, 220, 230};
constexpr Slot fruitBack{387, 802, 110, 110};
constexpr Slot icecream{176, 441, 288, 420};
constexpr Slot jam{206, 634, 228, 226};
constexpr Slot biscuitTop{380, 755, 110, 170};
constexpr Slot fruitTop{156, 588, 130, 120};
constexpr Slot glass{170, 279, 300, 330};
// The sauce bottle, the sauce tool's sub-tool (screen units). Its tool point (50, 50) from
// the lower-left corner is the nozzle's tip.
constexpr int kBottleW = 100, kBottleH = 240;
} // namespace slot

// Runs `inside` clipped to the current path and leaves the path in place for its outline.
template <class F> void insidePath(cairo_t* cr, F inside) {
    cairo_path_t* p = cairo_copy_path(cr);
    cairo_save(cr);
    cairo_clip(cr);
    inside();
    cairo_restore(cr);
    cairo_new_path(cr);
    cairo_append_path(cr, p);
    cairo_path_destroy(p);
}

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
// Icons and bench buttons of items that only read as food in their container (screen
// units): the tea in a cup and the ice cream in its glass; `src` names the item's entry.
void pServedIcon(cairo_t*, const Job&);
// Icons and bench button of the biscuits, lying across their tile.
void pBiscuitIcon(cairo_t*, const Job&);

// The parts one at a time, by item number, at their place on the page.
void drawTray(cairo_t* cr);
void drawTeapot(cairo_t* cr, int i);
void drawCup(cairo_t* cr, int i);
void drawSpoon(cairo_t* cr, int i);
void drawTea(cairo_t* cr, int i);
void drawBreadLow(cairo_t* cr, int i);
void drawBreadTop(cairo_t* cr, int i);
void drawMeat(cairo_t* cr, int i);
void drawVeg(cairo_t* cr, int i);
void drawSauce(cairo_t* cr, int i);
void drawGlass(cairo_t* cr);
void drawIcecream(cairo_t* cr, int i);
void drawJam(cairo_t* cr, int i);
void drawFruit(cairo_t* cr, int i, bool front);
void drawBiscuit(cairo_t* cr, int i, bool front);
void drawDish(cairo_t* cr, int page); // a finished dish in page units, without its tray

Rgb sauceColor(int i);
Rgb teaColor(int i);

} // namespace ag
