// Finished dishes, each a page's parts stacked as the food maker stacks them, for pictures
// that show a dish whole (show-scene markers, function cards, previews).
#include "food.h"

#include <algorithm>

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

Slot dishBox(int page) {
    auto unite = [](std::initializer_list<Slot> parts) {
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (const Slot& s : parts) {
            x0 = std::min(x0, s.x), y0 = std::min(y0, s.y);
            x1 = std::max(x1, s.x + s.w), y1 = std::max(y1, s.y + s.h);
        }
        return Slot{x0, y0, int(x1 - x0), int(y1 - y0)};
    };
    using namespace slot;
    switch (page) {
    case 1: return unite({teapot, cup, spoon, tea});
    case 2: return unite({breadLow, meat, vegetables, sauce, breadTop});
    default: return unite({biscuitBack, fruitBack, icecream, jam, biscuitTop, fruitTop, glass});
    }
}

} // namespace ag
