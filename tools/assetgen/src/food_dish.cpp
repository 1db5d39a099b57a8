// Finished dishes, each a page's parts stacked as the food maker stacks them, for pictures
// that show a dish whole (function cards, previews).
#include "food.h"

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

} // namespace ag
