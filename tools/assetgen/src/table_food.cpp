// The food maker's files: the three pages' parts, their sidebar icons, the bench buttons and
// the sauce bottles.
//
// Sizes (page units = canvas units; each canvas starts at the corner the page layout gives).
// The sandwich's and the ice cream's corners are symmetric about x = 320 (bread 170 and meat
// 164 for widths 300 and 312, glass 170 and ice cream 176 for 300 and 288), so those dishes
// are centred there; the tea set puts the cup on the left (its tea's corner 50 in from the
// cup's left, so the handle keeps clear of the bench on phones) and the larger teapot behind
// it on the right, its spout over the cup. Heights hold what is stacked on a part up to the
// next part's corner:
//   tray 640 x 240 (its board at x 178..636, y 196..418, carries every dish's foot and lies
//     whole on a phone's screen right of the bench, where the page is shifted 60 left);
//   tea: teapot 380 x 310, cup with saucer 220 x 190 (rim at y 360), tea 208 x 34 (the
//     surface inside that rim),
//     spoon 220 x 80 (on the saucer, in front of the cup);
//   sandwich (240 wide inside its canvases, so it stands on the board clear of the bench):
//     lower bread 300 x 150, meat 312 x 130 (6 wider than the bread each side, so its rim
//     shows), vegetables 286 x 152 (a heap whose top, 200 x 60 about (320, 440), is where the
//     sauce goes), sauce 178 x 60 (spread over that top), upper bread 294 x 155 (drawn from
//     20 above its corner, so the leaves show under it);
//   ice cream: glass 300 x 330 (rim at y 590), ice cream 288 x 420 (the bowl filled, a wide
//     scoop on the rim, a ball up to y 852), jam 228 x 226 (the ball's cap from y 798),
//     front fruit 130 x 120 and front biscuit 110 x 170 in front of the scoops, back fruit
//     110 x 110 and back biscuit 220 x 230 behind them;
//   sauce bottle 100 x 240 with the nozzle's tip at the tool point (50, 50);
//   sidebar icons 120 x 120 (one sidebar cell, as in every domain), bench buttons 100 x 100.
#include "food.h"
#include "painters.h"

namespace ag {

namespace {

// Bench buttons are 100 x 100 (the bench layout).
constexpr int kButton = 100;

Entry part(const char* pattern, int hi, const Slot& s, Painter p) {
    return Entry{.pattern = pattern, .lo = 1, .hi = hi, .w = s.w, .h = s.h, .paint = p, .space = Space::Page,
                 .cx = s.x, .cy = s.y};
}

// A bench button shows item `item` of the entry `src`.
Entry button(const char* name, const char* src, int item = 1, Painter p = pToolButton) {
    return Entry{.pattern = name, .w = kButton, .h = kButton, .paint = p, .arg = item, .src = src};
}

} // namespace

std::vector<Entry> foodEntries() {
    return {
        // Page parts, one entry per image slot.
        Entry{.pattern = "spa/tuopan.png", .w = slot::tray.w, .h = slot::tray.h, .paint = pTray, .space = Space::Page,
              .cx = slot::tray.x, .cy = slot::tray.y},
        part("spa/tea/teapot/%d.png", 11, slot::teapot, pTeapot),
        part("spa/tea/cup/%d.png", 11, slot::cup, pCup),
        part("spa/tea/spoon/%d.png", 11, slot::spoon, pSpoon),
        part("spa/tea/tea/%d.png", 6, slot::tea, pTea),
        part("spa/sandwich/bread-xia/%d.png", 7, slot::breadLow, pBreadLow),
        part("spa/sandwich/bread-shang/%d.png", 7, slot::breadTop, pBreadTop),
        part("spa/sandwich/meat/%d.png", 11, slot::meat, pMeat),
        part("spa/sandwich/vegetables/%d.png", 11, slot::vegetables, pVeg),
        part("spa/sandwich/sauce/%d.png", 6, slot::sauce, pSauce),
        Entry{.pattern = "spa/icecream/glass.png", .w = slot::glass.w, .h = slot::glass.h, .paint = pGlass,
              .space = Space::Page, .cx = slot::glass.x, .cy = slot::glass.y},
        part("spa/icecream/icecream/%d.png", 11, slot::icecream, pIcecream),
        part("spa/icecream/jam/%d.png", 11, slot::jam, pJam),
        part("spa/icecream/fruit/top/%d.png", 11, slot::fruitTop, pFruitTop),
        part("spa/icecream/fruit/bottom/%d.png", 11, slot::fruitBack, pFruitBack),
        part("spa/icecream/biscuit/top/%d.png", 11, slot::biscuitTop, pBiscuitTop),
        part("spa/icecream/biscuit/bottom/%d.png", 11, slot::biscuitBack, pBiscuitBack),

        // The sauce bottles: the sauce tool's sub-tool takes bottle n when sauce n is chosen.
        Entry{.pattern = "spa/tools/buttons/%d.png", .lo = 1, .hi = 6, .w = slot::kBottleW, .h = slot::kBottleH,
              .paint = pSauceBottle},

        // Sidebar icons.
        icon("spa/icons/tea/teapot/%d.png", 11, "spa/tea/teapot/%d.png"),
        icon("spa/icons/tea/cup/%d.png", 11, "spa/tea/cup/%d.png"),
        icon("spa/icons/tea/spoon/%d.png", 11, "spa/tea/spoon/%d.png"),
        icon("spa/icons/tea/tea/%d.png", 6, "spa/tea/tea/%d.png", pServedIcon),
        icon("spa/icons/sandwich/bread/%d.png", 7, "spa/sandwich/bread-xia/%d.png"),
        icon("spa/icons/sandwich/meat/%d.png", 11, "spa/sandwich/meat/%d.png"),
        icon("spa/icons/sandwich/vegetables/%d.png", 11, "spa/sandwich/vegetables/%d.png"),
        icon("spa/icons/sandwich/sauce/%d.png", 6, "spa/tools/buttons/%d.png"),
        icon("spa/icons/icecream/icecream/%d.png", 11, "spa/icecream/icecream/%d.png", pServedIcon),
        icon("spa/icons/icecream/jam/%d.png", 11, "spa/icecream/jam/%d.png"),
        icon("spa/icons/icecream/fruit/%d.png", 11, "spa/icecream/fruit/top/%d.png"),
        icon("spa/icons/icecream/biscuit/%d.png", 11, "spa/icecream/biscuit/top/%d.png", pBiscuitIcon),

        // Bench buttons, four per page.
        button("spa/tools/buttons/101.png", "spa/tea/teapot/%d.png"),
        button("spa/tools/buttons/102.png", "spa/tea/cup/%d.png"),
        button("spa/tools/buttons/103.png", "spa/tea/spoon/%d.png"),
        button("spa/tools/buttons/104.png", "spa/tea/tea/%d.png", 1, pServedIcon),
        button("spa/tools/buttons/201.png", "spa/sandwich/bread-xia/%d.png"),
        button("spa/tools/buttons/202.png", "spa/sandwich/meat/%d.png"),
        button("spa/tools/buttons/203.png", "spa/sandwich/vegetables/%d.png"),
        button("spa/tools/buttons/204.png", "spa/tools/buttons/%d.png"),
        button("spa/tools/buttons/301.png", "spa/icecream/icecream/%d.png", 1, pServedIcon),
        button("spa/tools/buttons/302.png", "spa/icecream/jam/%d.png"),
        button("spa/tools/buttons/303.png", "spa/icecream/fruit/top/%d.png"),
        button("spa/tools/buttons/304.png", "spa/icecream/biscuit/top/%d.png", 1, pBiscuitIcon),
    };
}

} // namespace ag
