// The food maker's art: parts stay inside their canvases, stacked parts land on what they lie
// on when laid out at their corners, numbers look different, the sauce bottle paints from its
// nozzle.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "assetgen.h"
#include "food.h"
#include "rendered.h"

using namespace ag;
using namespace ag::test;

namespace {

const char* const kPageParts[] = {
    "spa/tuopan.png",
    "spa/tea/teapot/%d.png",
    "spa/tea/cup/%d.png",
    "spa/tea/spoon/%d.png",
    "spa/tea/tea/%d.png",
    "spa/sandwich/bread-xia/%d.png",
    "spa/sandwich/bread-shang/%d.png",
    "spa/sandwich/meat/%d.png",
    "spa/sandwich/vegetables/%d.png",
    "spa/sandwich/sauce/%d.png",
    "spa/icecream/glass.png",
    "spa/icecream/icecream/%d.png",
    "spa/icecream/jam/%d.png",
    "spa/icecream/fruit/top/%d.png",
    "spa/icecream/fruit/bottom/%d.png",
    "spa/icecream/biscuit/top/%d.png",
    "spa/icecream/biscuit/bottom/%d.png",
};

} // namespace

TEST(FoodArt, EveryPartIsDrawnInsideItsCanvas) {
    // Drawn on a canvas 40 units larger on every side, nothing may fall outside the real one:
    // a part cut at its edge would show a straight seam on the dish.
    constexpr int kMargin = 40;
    for (const char* pattern : kPageParts) {
        const Entry& e = entry(pattern);
        ASSERT_EQ(e.space, Space::Page) << pattern;
        Entry wide = e;
        wide.w += 2 * kMargin, wide.h += 2 * kMargin, wide.cx -= kMargin, wide.cy -= kMargin;
        for (int i = e.lo; i <= last(e); ++i) {
            Pic p(&wide, i);
            long outside = 0, inside = 0;
            for (int y = 0; y < p.h(); ++y)
                for (int x = 0; x < p.w(); ++x) {
                    if (p.alpha(x, y) < 8) continue;
                    const bool in = x >= kMargin && y >= kMargin && x < p.w() - kMargin && y < p.h() - kMargin;
                    ++(in ? inside : outside);
                }
            EXPECT_EQ(outside, 0) << expand(e, i, 0);
            EXPECT_GT(inside, 0) << expand(e, i, 0) << " is empty";
        }
    }
}

TEST(FoodArt, StackedPartsLieOnWhatCarriesThem) {
    // Laid out at their corners, each upper part's solid pixels rest on the part below, for
    // every pair of numbers the player can combine.
    struct Case {
        const char* top;
        const char* under;
        double least; // share of the top part over the lower one
    };
    const Case cases[] = {
        {"spa/tea/tea/%d.png", "spa/tea/cup/%d.png", 0.99},                  // the tea is in the cup
        {"spa/sandwich/sauce/%d.png", "spa/sandwich/vegetables/%d.png", 0.97}, // sauce on the leaves
        {"spa/sandwich/sauce/%d.png", "spa/sandwich/bread-shang/%d.png", 0.99}, // closed, it is hidden
        {"spa/icecream/jam/%d.png", "spa/icecream/icecream/%d.png", 0.9},     // jam over the scoops
    };
    for (const Case& c : cases) {
        const Entry& top = entry(c.top);
        const Entry& under = entry(c.under);
        for (int i = top.lo; i <= last(top); ++i)
            for (int j = under.lo; j <= last(under); ++j) {
                Pic a(&top, i), b(&under, j);
                EXPECT_GE(coverage(a, b, same, 200), c.least)
                    << expand(top, i, 0) << " over " << expand(under, j, 0);
            }
    }
}

TEST(FoodArt, EveryDishStandsOnTheTray) {
    // The lowest solid row of each dish's bottom part lies on the tray's surface.
    const char* feet[] = {"spa/tea/cup/%d.png", "spa/tea/teapot/%d.png", "spa/sandwich/bread-xia/%d.png",
                          "spa/icecream/glass.png"};
    Pic tray(&entry("spa/tuopan.png"), 0);
    for (const char* pattern : feet) {
        const Entry& e = entry(pattern);
        for (int i = e.lo; i <= last(e); ++i) {
            Pic p(&e, i);
            int lowest = -1;
            for (int y = p.h() - 1; y >= 0 && lowest < 0; --y)
                for (int x = 0; x < p.w(); ++x)
                    if (p.alpha(x, y) >= 200) {
                        lowest = y;
                        break;
                    }
            ASSERT_GE(lowest, 0) << expand(e, i, 0) << " is empty";
            bool footOnTray = false;
            for (int x = 0; x < p.w() && !footOnTray; ++x)
                footOnTray = p.alpha(x, lowest) >= 200 && tray.alphaAt(e.cx + x + 0.5, e.cy + e.h - lowest - 0.5) >= 200;
            EXPECT_TRUE(footOnTray) << expand(e, i, 0) << " floats beside the tray";
        }
    }
}

TEST(FoodArt, TheSaucerLiesOnTheBoardClearOfItsEdges) {
    // Below the cup's foot (where only the saucer lies) every solid pixel has the board under it
    // 8 units to the left, to the right and below: the saucer lies on the board's top, its rim
    // neither on the board's slanted side nor on its front face.
    Pic tray(&entry("spa/tuopan.png"), 0);
    const Entry& e = entry("spa/tea/cup/%d.png");
    for (int i = e.lo; i <= last(e); ++i) {
        Pic cup(&e, i);
        long saucer = 0, offBoard = 0;
        for (int y = 0; y < cup.h(); ++y)
            for (int x = 0; x < cup.w(); ++x) {
                if (cup.alpha(x, y) < 200 || cup.py(y) > 232) continue;
                ++saucer;
                const double px = cup.px(x), py = cup.py(y);
                offBoard += tray.alphaAt(px - 8, py) < 200 || tray.alphaAt(px + 8, py) < 200 ||
                            tray.alphaAt(px, py - 8) < 200;
            }
        ASSERT_GT(saucer, 500) << expand(e, i, 0) << " has no saucer";
        EXPECT_EQ(offBoard, 0) << expand(e, i, 0) << ": its saucer meets the board's edge";
    }
}

TEST(FoodArt, TheGlassLetsTheIceCreamShow) {
    // The glass is laid out above everything on its page: over the ice cream it must stay clear.
    Pic glass(&entry("spa/icecream/glass.png"), 0);
    Pic cream(&entry("spa/icecream/icecream/%d.png"), 1);
    double sum = 0;
    long n = 0;
    for (int y = 0; y < cream.h(); ++y)
        for (int x = 0; x < cream.w(); ++x)
            if (cream.alpha(x, y) >= 200) {
                sum += glass.alphaAt(cream.e->cx + x + 0.5, cream.e->cy + cream.e->h - y - 0.5);
                ++n;
            }
    ASSERT_GT(n, 0);
    EXPECT_LT(sum / n, 90) << "mean alpha of the glass over the ice cream";
}

TEST(FoodArt, NumbersOfOnePartLookDifferent) {
    // Any two numbers of a part differ in shape or colour: their pictures are not near copies.
    for (const char* pattern : kPageParts) {
        const Entry& e = entry(pattern);
        if (!std::strstr(e.pattern, "%d")) continue;
        for (int i = e.lo; i <= last(e); ++i)
            for (int j = i + 1; j <= last(e); ++j) {
                Pic a(&e, i), b(&e, j);
                EXPECT_GT(shareDifferent(a, b), 0.1) << expand(e, i, 0) << " vs " << expand(e, j, 0);
            }
    }
}

TEST(FoodArt, TeapotsAndCupsDifferClearly) {
    // Teapots and cups share a few shapes and five patterns, so two of them differ mostly in
    // their china: over 40 % of the pixels either shows differ clearly (a lilac cup beside a
    // purple one, or a tan beside a peach one, differed in a fifth).
    for (const char* pattern : {"spa/tea/teapot/%d.png", "spa/tea/cup/%d.png"}) {
        const Entry& e = entry(pattern);
        std::vector<std::unique_ptr<Pic>> pics;
        for (int i = e.lo; i <= last(e); ++i) pics.push_back(std::make_unique<Pic>(&e, i));
        for (size_t a = 0; a < pics.size(); ++a)
            for (size_t b = a + 1; b < pics.size(); ++b)
                EXPECT_GT(difference(*pics[a], *pics[b]).share, 0.4) << pattern << " " << a + 1 << " and " << b + 1;
    }
}

TEST(FoodArt, SauceBottlesPaintFromTheNozzleInTheirSauce) {
    // The sub-tool's tool point is (50, 50) from its lower-left corner; the drop under the
    // nozzle and the body carry the colour of the sauce the bottle stands for.
    const Entry& e = entry("spa/tools/buttons/%d.png");
    for (int i = e.lo; i <= last(e); ++i) {
        Pic p(&e, i);
        const int px = 50, py = p.h() - 50;
        int near = 0;
        for (int dy = -6; dy <= 6; ++dy)
            for (int dx = -6; dx <= 6; ++dx) near = std::max(near, p.alpha(px + dx, py + dy));
        EXPECT_GT(near, 128) << expand(e, i, 0) << " has no nozzle at the tool point";
        // The drop below the nozzle is the sauce's own colour.
        const uint32_t drop = p.pixel(50, py + 24);
        const Rgb want = sauceColor(i);
        ASSERT_GT(int(drop >> 24), 200) << expand(e, i, 0);
        const int got[3] = {int((drop >> 16) & 255), int((drop >> 8) & 255), int(drop & 255)};
        const double w[3] = {want.r * 255, want.g * 255, want.b * 255};
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(got[c], w[c], 40) << expand(e, i, 0) << " channel " << c;
    }
}

TEST(FoodArt, IconsTellTheirNumbersApart) {
    // Every icon shows its own item: neighbouring numbers of a sidebar differ visibly, the tea
    // (shown in a cup) and the ice cream (in its glass) included.
    for (const Entry& icon : foodEntries()) {
        if (std::strncmp(icon.pattern, "spa/icons/", 10) != 0) continue;
        EXPECT_NE(icon.src, nullptr) << icon.pattern;
        for (int i = icon.lo; i < last(icon); ++i) {
            Pic a(&icon, i), b(&icon, i + 1);
            EXPECT_GT(shareDifferent(a, b), 0.03) << expand(icon, i, 0) << " and the next look the same";
        }
    }
}

TEST(FoodArt, WhatLiesOnTheLeavesShows) {
    // What lies on a vegetable's green leaves (tomato, cucumber, onion, pepper, egg, olives...)
    // shows whole in front of them: over 7 % of the solid pixels are not leaf-green (a hue
    // outside 50..170 degrees, or near grey, or dark). Behind the leaves' front edge only slivers
    // showed, and the icons looked like bare leaves of nearly one green. The purple cabbage (6)
    // has no green leaves.
    const Entry& e = entry("spa/sandwich/vegetables/%d.png");
    for (int n = e.lo; n <= last(e); ++n) {
        if (n == 6) continue;
        Pic p(&e, n);
        long solid = 0, other = 0;
        for (int y = 0; y < p.h(); ++y)
            for (int x = 0; x < p.w(); ++x) {
                const uint32_t q = p.pixel(x, y);
                if ((q >> 24) < 250) continue;
                ++solid;
                const double r = ((q >> 16) & 255) / 255.0, g = ((q >> 8) & 255) / 255.0, b = (q & 255) / 255.0;
                const double mx = std::max({r, g, b}), c = mx - std::min({r, g, b});
                double hue = 0;
                if (c > 0) hue = 60 * (mx == r ? std::fmod((g - b) / c + 6, 6) : mx == g ? (b - r) / c + 2 : (r - g) / c + 4);
                other += hue < 50 || hue > 170 || c / mx < 0.22 || mx < 0.3;
            }
        ASSERT_GT(solid, 0) << expand(e, n, 0);
        EXPECT_GT(double(other) / double(solid), 0.07) << expand(e, n, 0) << ": what lies on its leaves is hidden";
    }
}

TEST(FoodArt, ServedIconsFillTheirCell) {
    // The tea in its cup and the ice cream in its glass show as large as the teapot and cup icons
    // beside them: what differs from the bare tile (a column left of the item shows it on every
    // row) spans over 55 % of the icon's width.
    for (const Entry& icon : foodEntries()) {
        if (std::strncmp(icon.pattern, "spa/icons/", 10) != 0 || icon.paint != pServedIcon) continue;
        for (int i = icon.lo; i <= last(icon); ++i) {
            Pic p(&icon, i);
            EXPECT_GT(spanOverTile(p, 60), p.w() * 0.55) << expand(icon, i, 0) << " is narrow";
        }
    }
}

TEST(FoodArt, TheBiscuitIconsLieAcrossTheirTile) {
    // The biscuits stand steep in the sundae; their icons and bench button show one lying across
    // the tile, as wide as the ice cream and jam icons beside them: what differs from the bare
    // tile spans over 55 % of its width.
    for (const char* pattern : {"spa/icons/icecream/biscuit/%d.png", "spa/tools/buttons/304.png"}) {
        const Entry& icon = entry(pattern);
        for (int i = icon.lo; i <= last(icon); ++i) {
            Pic p(&icon, i);
            const int span = spanOverTile(p, 60);
            EXPECT_GT(span, p.w() * 0.55) << expand(icon, i, 0) << " is narrow: " << span << " of " << p.w();
        }
    }
}

TEST(FoodArt, TheIceCreamPageButtonsShowTheirItemsAlikeWide) {
    // Side by side on the bench, the sundae and the strawberry, tall things, looked narrower than
    // the jam and the biscuit (43 and 49 of 100): each button's item spans over 52 % of its width.
    for (const char* name : {"spa/tools/buttons/301.png", "spa/tools/buttons/302.png", "spa/tools/buttons/303.png",
                             "spa/tools/buttons/304.png"}) {
        Pic p(&entry(name), 0);
        const int span = spanOverTile(p, 60);
        EXPECT_GT(span, p.w() * 0.52) << name << " is narrow: " << span << " of " << p.w();
    }
}

TEST(FoodArt, EveryToppingSitsOnOrInTheScoop) {
    // Laid out at their corners, a part of every fruit and biscuit, in front of the ice cream or
    // behind it, lies on the ice cream's own pixels, whichever ice cream was chosen.
    const Entry& cream = entry("spa/icecream/icecream/%d.png");
    std::vector<std::unique_ptr<Pic>> creams;
    for (int i = cream.lo; i <= last(cream); ++i) creams.push_back(std::make_unique<Pic>(&cream, i));
    for (const char* pattern : {"spa/icecream/fruit/top/%d.png", "spa/icecream/fruit/bottom/%d.png",
                                "spa/icecream/biscuit/top/%d.png", "spa/icecream/biscuit/bottom/%d.png"}) {
        const Entry& e = entry(pattern);
        for (int n = e.lo; n <= last(e); ++n) {
            Pic topping(&e, n);
            for (const auto& c : creams)
                EXPECT_GE(coverage(topping, *c, same, 200), 0.12)
                    << expand(e, n, 0) << " beside " << expand(cream, int(&c - &creams[0]) + 1, 0);
        }
    }
}

TEST(FoodArt, TheSundaeKeepsClearOfTheButtons) {
    // The food pages lie on the portrait canvas shifted by (-60, -90) on the small phone,
    // (-60, -40) on the tall one and (0, -65) on the tablet. The bench and reset fill the canvas's
    // first 110 columns; the menu buttons (home, back at x 125..215, forward 105..15 from the right
    // edge) the rows 115..205 from its top. Every part of every sundae keeps 10 from those buttons,
    // and reaches at most 15 into the menu row between back and forward.
    struct Device {
        const char* name;
        int w, h;
        double dx, dy;
    };
    const Device devices[] = {{"small", 640, 960, -60, -90}, {"tall", 640, 1136, -60, -40}, {"tablet", 768, 1024, 0, -65}};
    for (const char* pattern : {"spa/icecream/glass.png", "spa/icecream/icecream/%d.png", "spa/icecream/jam/%d.png",
                                "spa/icecream/fruit/top/%d.png", "spa/icecream/fruit/bottom/%d.png",
                                "spa/icecream/biscuit/top/%d.png", "spa/icecream/biscuit/bottom/%d.png"}) {
        const Entry& e = entry(pattern);
        for (int n = e.lo; n <= last(e); ++n) {
            Pic p(&e, n);
            for (const Device& d : devices) {
                int nearButton = 0, intoRow = 0;
                for (int y = 0; y < p.h(); ++y)
                    for (int x = 0; x < p.w(); ++x) {
                        if (p.alpha(x, y) < 128) continue;
                        const double cx = p.px(x) + d.dx, fromTop = d.h - (p.py(y) + d.dy);
                        nearButton += cx < 120 || (fromTop < 215 && (cx < 225 || cx > d.w - 115));
                        intoRow += fromTop < 190;
                    }
                EXPECT_EQ(nearButton, 0) << expand(e, n, 0) << " beside a button on the " << d.name << " device";
                EXPECT_EQ(intoRow, 0) << expand(e, n, 0) << " in the menu row on the " << d.name << " device";
            }
        }
    }
}

TEST(FoodArt, IceCreamContactSheet) {
    // With ASSETGEN_SHEETS naming a folder, writes every ice cream (rows) with every number of
    // jam, fruit and biscuit, front and back (columns), for a person to look at.
    const char* dir = std::getenv("ASSETGEN_SHEETS");
    if (!dir) GTEST_SKIP() << "ASSETGEN_SHEETS not set";
    std::filesystem::create_directories(dir);
    const int cell = 150, n = 11;
    const double k = cell / 680.0; // the page from y 260 to 940, x -20 to 660
    cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, n * cell, n * cell);
    cairo_t* cr = cairo_create(sheet);
    set(cr, hex(0xFFF6EC));
    cairo_paint(cr);
    for (int row = 1; row <= n; ++row)
        for (int col = 1; col <= n; ++col) {
            cairo_save(cr);
            cairo_translate(cr, (col - 1) * cell, (row - 1) * cell);
            cairo_scale(cr, k, -k);
            cairo_translate(cr, 20, -940);
            drawBiscuit(cr, col, false);
            drawFruit(cr, col, false);
            drawIcecream(cr, row);
            drawJam(cr, col);
            drawBiscuit(cr, col, true);
            drawFruit(cr, col, true);
            drawGlass(cr);
            cairo_restore(cr);
        }
    cairo_destroy(cr);
    cairo_surface_write_to_png(sheet, (std::filesystem::path(dir) / "icecream_toppings.png").c_str());
    cairo_surface_destroy(sheet);
}

TEST(FoodArt, EverySauceShowsOnEveryFilling) {
    // Painted over the leaves, a sauce differs clearly in colour from the filling under it, and
    // it covers the leaves' top where a stroke across the sandwich passes (its middle third).
    const Entry& sauce = entry("spa/sandwich/sauce/%d.png");
    const Entry& veg = entry("spa/sandwich/vegetables/%d.png");
    for (int s = sauce.lo; s <= last(sauce); ++s) {
        Pic a(&sauce, s);
        for (int v = veg.lo; v <= last(veg); ++v) {
            Pic b(&veg, v);
            double sum = 0;
            long n = 0;
            for (int y = 0; y < a.h(); ++y)
                for (int x = 0; x < a.w(); ++x) {
                    const uint32_t p = a.pixel(x, y);
                    if ((p >> 24) < 250) continue;
                    const double lx = a.px(x), ly = a.py(y);
                    const int bx = int(std::floor(lx - b.e->cx)), by = int(std::floor(b.e->cy + b.e->h - ly));
                    const uint32_t q = b.pixel(bx, by);
                    if ((q >> 24) < 250) continue;
                    int d = 0;
                    for (int c = 0; c < 24; c += 8) d += std::abs(int((p >> c) & 255) - int((q >> c) & 255));
                    sum += d, ++n;
                }
            ASSERT_GT(n, 0) << expand(sauce, s, 0) << " on " << expand(veg, v, 0);
            EXPECT_GT(sum / n, 110) << expand(sauce, s, 0) << " on " << expand(veg, v, 0);
        }
        // Across the middle of the sauce's canvas, its solid pixels fill most of the width.
        const int y = a.h() / 2;
        int solid = 0;
        for (int x = 0; x < a.w(); ++x) solid += a.alpha(x, y) >= 200;
        EXPECT_GT(solid, a.w() * 0.85) << expand(sauce, s, 0) << " is a thin line, not a spread";
    }
}
