// Finished dishes, each a page's parts stacked as the food maker stacks them, for pictures
// that show a dish whole, and icons that show an item served in its cup or glass.
#include "food.h"
#include "painters.h"

#include <algorithm>
#include <cstring>

namespace ag {

void drawDish(cairo_t* cr, int page) {
    switch (page) {
    case 1:
        drawTeapot(cr, 1);
        drawCup(cr, 1);
        drawSpoon(cr, 2);
        drawTea(cr, 1);
        break;
    case 2:
        drawBreadLow(cr, 1);
        drawMeat(cr, 1);
        drawVeg(cr, 1);
        drawSauce(cr, 1);
        drawBreadTop(cr, 1);
        break;
    default:
        drawBiscuit(cr, 2, false);
        drawFruit(cr, 2, false);
        drawIcecream(cr, 1);
        drawJam(cr, 2);
        drawBiscuit(cr, 2, true);
        drawFruit(cr, 1, true);
        drawGlass(cr);
        break;
    }
}

void pServedIcon(cairo_t* cr, const Job& j) {
    // Same tile and margins as the other food icons and buttons (a button is a name without a
    // number and shows the item its entry gives).
    const bool button = !std::strstr(j.e->pattern, "%d");
    const double w = j.e->w, h = j.e->h, margin = button ? 16 : w * 0.14;
    const int item = button ? std::max(1, j.e->arg) : j.i;
    const bool tea = j.e->src && std::strstr(j.e->src, "/tea/tea/");
    tile(cr, w, h, hex(0xffc48a), button ? 20 : 18);
    // The box that holds the item and its container on the page (y up).
    // The cup's canvas is wider than the cup it holds: its box is the drawn cup's.
    const Slot cupBox{slot::tea.x + slot::tea.w / 2.0 - 82, 198, 164, 190};
    // The sundae without its stem, its bowl on a low foot, so that it fills the tile's width as
    // the cups do instead of standing tall and thin.
    constexpr double kStemCut = 410, kFootY = 404;
    const Slot sundae{176, kFootY - 12, 288, int(832 - (kFootY - 12))};
    const Slot& a = tea ? cupBox : sundae;
    const Slot& b = a;
    const double x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    const double bw = std::max(a.x + a.w, b.x + b.w) - x0, bh = std::max(a.y + a.h, b.y + b.h) - y0;
    const double vMargin = tea ? margin : button ? kButtonItemTopMargin : h * 0.06;
    const double sc = std::min((w - 2 * margin) / bw, (h - 2 * vMargin) / bh);
    cairo_save(cr);
    cairo_translate(cr, w / 2, h / 2);
    cairo_scale(cr, sc, -sc);
    cairo_translate(cr, -(x0 + bw / 2), -(y0 + bh / 2));
    if (tea) {
        drawCup(cr, 1);
        drawTea(cr, item);
    } else {
        cairo_save(cr);
        cairo_rectangle(cr, 0, kStemCut, 1000, 1000);
        cairo_clip(cr);
        drawIcecream(cr, item);
        drawGlass(cr);
        cairo_restore(cr);
        ellipse(cr, slot::kDishX, kFootY, 70, 9);
        fillLine(cr, hex(0xCFEFFF), 3, 0.7, 0.7);
        cairo_rectangle(cr, slot::kDishX - 12, kFootY, 24, kStemCut - kFootY + 4);
        fillLine(cr, hex(0xCFEFFF), 3, 0.75, 0.7);
    }
    cairo_restore(cr);
}

} // namespace ag
