// Screens and their furniture: scene backgrounds, home, loading, menus and popups, the
// selection cards, show-scene buttons and More Games art (screen units, y down).
#include "painters.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace ag {

namespace {

const Rgb kPink = hex(0xff8fb8), kCream = hex(0xfff4e6), kMint = hex(0x9fe3c9), kLilac = hex(0xc9b5ff),
          kBrown = hex(0x8a5a44), kPlum = hex(0x6a2c5a);

// Brand colours of the two build variants.
Rgb brandColor(int brand) { return brand ? hex(0x58a8e8) : hex(0xff6fa8); }

// heart() is drawn for y-up spaces; screens are y down, so it is turned over about its centre.
void screenHeart(cairo_t* cr, double cx, double cy, double s) {
    // The mirroring lasts only while heart() builds its outline. Cairo keeps the path outside the
    // saved state, so the outline outlives the restore. This function paints nothing itself: the
    // caller must follow it with fill() or fillLine(), which then work in plain, unflipped
    // coordinates.
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_scale(cr, 1, -1);
    heart(cr, 0, 0, s);
    cairo_restore(cr);
}

void paintRect(cairo_t* cr, double x, double y, double w, double h, Rgb c, double a = 1) {
    cairo_rectangle(cr, x, y, w, h);
    fill(cr, c, a);
}

// Colour a covers everything, then bands of b, each step wide, go on top with gaps of the same
// width. With step 40 the bands run 0-40, 80-120 and so on, so the left edge starts with b.
void stripes(cairo_t* cr, double w, double h, Rgb a, Rgb b, double step) {
    paintRect(cr, 0, 0, w, h, a);
    for (double x = 0; x < w; x += 2 * step) paintRect(cr, x, 0, step, h, b);
}

// Rows sit at half steps, so y / step is k + 0.5 and int() gives the row number without rounding
// trouble. Odd rows start half a step further right. With step 44, row 0 (y 22) starts at x 22 and
// row 1 (y 66) at x 44, which staggers the dots.
void dots(cairo_t* cr, double w, double h, Rgb c, double step, double r, double alpha) {
    for (double y = step / 2; y < h; y += step)
        for (double x = (int(y / step) % 2 ? step : step / 2); x < w; x += step) {
            ellipse(cr, x, y, r, r);
            fill(cr, c, alpha);
        }
}

// The string is a cubic curve with both inner control points 40 below its ends, so its height at t
// is y + 40 * 3t(1 - t), a sag of 30 in the middle. The flags use the same formula to hang on the
// string. Treating x as t * w is only approximate, but the curve stays close to it. w must be at
// least 48, because n divides.
void bunting(cairo_t* cr, double w, double y) {
    cairo_move_to(cr, 0, y);
    cairo_curve_to(cr, w * 0.3, y + 40, w * 0.7, y + 40, w, y);
    line(cr, kBrown, 2);
    const int n = int(w / 48);
    for (int k = 0; k <= n; ++k) {
        const double t = k / double(n), x = t * w;
        const double yy = y + 40 * 3 * t * (1 - t) * 0.98 + 2;
        cairo_move_to(cr, x - 16, yy);
        cairo_line_to(cr, x + 16, yy);
        cairo_line_to(cr, x, yy + 34);
        cairo_close_path(cr);
        fill(cr, itemColor(k, 0.5, 0.98));
    }
}

// Despite its name, h is the y of the floor's lower edge, not a height: the rectangle is h - y0
// high. Callers pass the square's side. The board joints, 30 apart, gather in one path and are
// stroked together, so their translucent lines get a single even coat.
void floorBoards(cairo_t* cr, double w, double y0, double h) {
    cairo_rectangle(cr, 0, y0, w, h - y0);
    fillVGrad(cr, y0, hex(0xd9a47a), h, hex(0xb07a52));
    for (double y = y0 + 30; y < h; y += 30) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, w, y);
    }
    line(cr, hex(0x9a6844), 1.5, 0.6);
}

// The corner radius is half the width, so both ends are round and h should not be less than w; at
// 200 x 200 the window becomes a circle. The curtains reach 24 outside the frame on each side
// whatever the size, which counts when windows are spaced.
void window(cairo_t* cr, double x, double y, double w, double h) {
    roundRect(cr, x, y, w, h, w / 2);
    fillVGrad(cr, y, hex(0xbfe8ff), y + h, hex(0xeaf8ff));
    roundRect(cr, x, y, w, h, w / 2);
    line(cr, {1, 1, 1}, 10);
    cairo_move_to(cr, x + w / 2, y + 6);
    cairo_line_to(cr, x + w / 2, y + h);
    cairo_move_to(cr, x, y + h * 0.55);
    cairo_line_to(cr, x + w, y + h * 0.55);
    line(cr, {1, 1, 1}, 6);
    // Curtains.
    for (int s = 0; s < 2; ++s) {
        // dir mirrors one curtain shape for both sides: 1 for the left one, -1 for the right, so
        // that the curved edge swings into the window and the straight edge stays outside.
        const double cx = s ? x + w + 10 : x - 10, dir = s ? -1 : 1;
        cairo_move_to(cr, cx, y - 10);
        cairo_curve_to(cr, cx + dir * w * 0.3, y + h * 0.3, cx + dir * w * 0.05, y + h * 0.6, cx + dir * w * 0.2, y + h);
        cairo_line_to(cr, cx - dir * 14, y + h);
        cairo_line_to(cr, cx - dir * 14, y - 10);
        cairo_close_path(cr);
        fillLine(cr, kPink, 2);
    }
}

// y is the top of the board, and the things on it are drawn upwards from there. Each slot is a
// fixed 60 wide, so a wider shelf holds more rather than larger pieces: 150 gives two, 180 (the
// same shelf on a tablet) gives three, and any remainder is left empty at the right. The seed
// shifts the colour index, so shelves with different seeds start at different colours.
void shelfWithCups(cairo_t* cr, double x, double y, double w, int seed) {
    paintRect(cr, x, y, w, 12, kBrown);
    for (int k = 0; k < int(w / 60); ++k) {
        const double cx = x + 30 + k * 60;
        const Rgb c = itemColor(seed + k, 0.45, 0.98);
        if (k % 2) {
            roundRect(cr, cx - 16, y - 30, 32, 30, 6);
            fillLine(cr, c, 2);
            ellipse(cr, cx + 18, y - 16, 7, 8);
            line(cr, darker(c, 0.7), 3);
        } else {
            roundRect(cr, cx - 13, y - 42, 26, 42, 5);
            fillLine(cr, c, 2);
            ellipse(cr, cx, y - 46, 9, 5);
            fillLine(cr, lighter(c, 0.4), 2);
        }
    }
}

// The offsets 1000 and 2000 give x, y and radius their own index ranges for rnd(). Keep n at 1000
// or below, or one star's y would use the same index as another star's x. Callers ask for about S
// / 40 stars, 24 to 28.
void sparkleField(cairo_t* cr, double w, double h, int seed, int n, double alpha) {
    for (int k = 0; k < n; ++k) {
        const double x = rnd(seed, k) * w, y = rnd(seed, k + 1000) * h, r = 6 + 10 * rnd(seed, k + 2000);
        star(cr, x, y, r, r * 0.3, 4);
        fill(cr, {1, 1, 1}, alpha);
    }
}

// Full-screen backgrounds are squares of the device's longer side laid from the canvas's
// lower-left corner: a portrait screen (w x S) sees the left w columns, a landscape one
// (S x w) the bottom w rows. Rooms are therefore built from the floor up and repeat
// sideways, so that either view is a whole room; only the portrait view sees the top band.
struct Room {
    double S;   // side of the square
    double w;   // the shorter side: portrait width, landscape height
    double u;   // scale of furniture (1 on phones)
    double top; // first row a landscape view sees
};

// The units digit of arg is the device index, and 2 is the tablet. The side comes from the entry's
// width because the pictures are square. Results are {960, 640, 1, 320}, {1136, 640, 1, 496} and
// {1024, 768, 1.2, 256}. A painter that uses this must keep the device in the units digit.
Room room(const Job& j) {
    const double S = j.e->w, w = j.e->arg % 10 == 2 ? 768 : 640;
    return {S, w, w / 640, S - w};
}

// A landscape canvas (arg 100 + the portrait job's): the square's bottom rows, as wide as the
// canvas, furnished at `scale` of the portrait room. The painters draw the square; the caller
// has moved its bottom rows into the picture.
bool landscapeRoom(cairo_t* cr, const Job& j, double scale, Room& out) {
    if (j.e->arg < 100) return false;
    const double W = j.e->w, H = j.e->h;
    out = {W, H, scale * (j.e->arg % 10 == 2 ? 768.0 / 640 : 1.0), W - H};
    cairo_translate(cr, 0, -(W - H));
    return true;
}

// The portrait stage's scale in a landscape play scene: its part below the top band (100 on
// phones, 90 on tablets) fills the canvas below the band.
double stageScale(int device) {
    const double H = device == 2 ? 768 : 640, band = device == 2 ? 90 : 100;
    const double stageH = device == 0 ? 960 : device == 1 ? 1136 : 1024;
    return (H - band) / (stageH - band);
}

// Positions repeated every `pitch` from the portrait centre, covering the whole width.
template <class F> void across(const Room& r, double pitch, F f) {
    // Starts at the portrait centre and goes right, then returns and goes left, so callers that
    // count inside f see the centre item first and not the leftmost. A position is used while its
    // cell of one pitch still touches the square. With S 960, w 640 and pitch 330 the centres are
    // 320, 650, 980 and -10; the outer ones are partly cut off. pitch must be positive, or the
    // loops would not end.
    for (double x = r.w / 2; x - pitch / 2 < r.S; x += pitch) f(x);
    for (double x = r.w / 2 - pitch; x + pitch / 2 > 0; x -= pitch) f(x);
}

// A row of little framed hearts and stars on the wall (110 x 130 at scale 1), none left of
// `fromX`.
void framedPictures(cairo_t* cr, const Room& r, double y, double fromX = 0, double scale = 1) {
    int pic = 0;
    across(r, 220 * r.u, [&](double cx) {
        if (cx - 55 * scale < fromX) {
            ++pic;
            return;
        }
        cairo_save(cr);
        cairo_translate(cr, cx, y);
        cairo_scale(cr, scale, scale);
        cairo_translate(cr, -cx, -y);
        roundRect(cr, cx - 55, y - 65, 110, 130, 10);
        fillLine(cr, hex(0xf6d27a), 3);
        roundRect(cr, cx - 43, y - 53, 86, 106, 6);
        fill(cr, hex(0xfff6fb));
        if (pic++ % 2)
            star(cr, cx, y, 30, 13, 5, M_PI);
        else
            screenHeart(cr, cx, y, 28);
        fill(cr, itemColor(pic + 2, 0.5, 0.95));
        cairo_restore(cr);
    });
}

void cafeRoom(cairo_t* cr, const Room& r, int seed) {
    stripes(cr, r.S, r.S, hex(0xffe3ee), hex(0xffd3e4), 40);
    bunting(cr, r.S, 110);           // portrait top
    bunting(cr, r.S, r.top + 20);    // landscape top
    const double floorY = r.S - 170 * r.u;
    // Windows hang below the landscape view's garland.
    across(r, 330 * r.u, [&](double x) { window(cr, x - 95 * r.u, floorY - 380 * r.u, 190 * r.u, 220 * r.u); });
    // The tall portrait view's wall between them gets a third garland, not pictures: the
    // selection cards cover that wall, and a garland's ends between them read as a garland,
    // where a frame's corner reads as a stray box.
    const double freeTop = 180, freeBottom = std::min(r.top, floorY - 400 * r.u);
    if (freeBottom - freeTop > 150) bunting(cr, r.S, (freeTop + freeBottom) / 2 - 40);
    across(r, 330 * r.u, [&](double x) { shelfWithCups(cr, x + 165 * r.u - 75 * r.u, floorY - 120 * r.u, 150 * r.u, seed + int(x)); });
    floorBoards(cr, r.S, floorY, r.S);
}

void makeupRoom(cairo_t* cr, const Room& r) {
    paintRect(cr, 0, 0, r.S, r.S, hex(0xeadcff));
    dots(cr, r.S, r.S, {1, 1, 1}, 44, 6, 0.6);
    // A row of dressing-room mirrors with bulbs, one behind the girl in portrait.
    const double tableY = r.S - 190 * r.u, my = tableY - 300 * r.u, rx = 150 * r.u, ry = 200 * r.u;
    // Hollywood lights along the top of both views, behind the mirrors.
    for (double y : {40.0, r.top + 30})
        for (double x = 30; x < r.S; x += 60) {
            radialBlob(cr, x, y, 18, 18, hex(0xfff4c0), 0.9);
            ellipse(cr, x, y, 8, 8);
            fill(cr, hex(0xfffbe8));
        }
    // Framed pictures on the wall above the mirrors, where a wall holds them whole: just below
    // the portrait view's menu row (the top band and the buttons under it, 205 from the top),
    // above the girl's head (120 lower) and above what a landscape view sees, whose own menu
    // row would hide or cut them; right of the bench's column (120 from the left), which would
    // hide them too. Only a tall portrait screen has such a wall.
    const double menuRow = 205, benchColumn = 120, frameH = 100;
    if (std::min(my - ry - 33 * r.u, r.top) - menuRow >= frameH + 20)
        framedPictures(cr, r, menuRow + 10 + frameH / 2, benchColumn, frameH / 130);
    across(r, 420 * r.u, [&](double cx) {
        ellipse(cr, cx, my, rx + 22 * r.u, ry + 22 * r.u);
        fillLine(cr, hex(0xf6d27a), 3);
        ellipse(cr, cx, my, rx, ry);
        fillVGrad(cr, my - ry, hex(0xf4fbff), my + ry, hex(0xcfe6f4));
        for (int k = 0; k < 12; ++k) {
            const double a = 2 * M_PI * k / 12;
            ellipse(cr, cx + (rx + 11 * r.u) * std::cos(a), my + (ry + 11 * r.u) * std::sin(a), 8 * r.u, 8 * r.u);
            fill(cr, hex(0xfffbe0));
        }
    });
    cairo_rectangle(cr, 0, tableY, r.S, r.S - tableY);
    fillVGrad(cr, tableY, hex(0xffc6dc), r.S, hex(0xf29abf));
    paintRect(cr, 0, tableY, r.S, 14, hex(0xffe6f0));
    int k = 0;
    across(r, 120 * r.u, [&](double x) {
        // None behind the girl, where one would stand beside her neck: she is in the middle of
        // the portrait view and of the landscape one.
        const double clear = 260 * r.u;
        if (std::abs(x - r.w / 2) < clear || std::abs(x - r.S / 2) < clear) {
            ++k;
            return;
        }
        const double bh = (40 + 12 * (k % 3)) * r.u;
        roundRect(cr, x - 13 * r.u, tableY - bh, 26 * r.u, bh, 6);
        fillLine(cr, itemColor(k++ * 2 + 1, 0.45, 0.98), 2);
    });
}

// Each curve starts where the previous one ended, so a single move_to is enough for the whole
// ribbon. Control points 26 down give a sag of 19.5 in the middle of each 120 wide loop, and the
// bows at x + 60, y + 20 sit on that lowest point.
void bowGarland(cairo_t* cr, double w, double y) {
    cairo_move_to(cr, 0, y);
    for (double x = 0; x < w; x += 120) cairo_curve_to(cr, x + 40, y + 26, x + 80, y + 26, x + 120, y);
    line(cr, hex(0xf0a0c0), 3);
    for (double x = 60; x < w; x += 120) {
        for (int s = -1; s <= 1; s += 2) {
            cairo_move_to(cr, x, y + 20);
            cairo_curve_to(cr, x + s * 22, y + 6, x + s * 24, y + 34, x, y + 20);
            fillLine(cr, hex(0xff8fb8), 1.5);
        }
        ellipse(cr, x, y + 20, 5, 5);
        fill(cr, hex(0xe8457f));
    }
}

// cx is the shelf's centre and y its top edge; everything stands upwards from y. The hat takes the
// left half, painted brim, crown, then band, since each covers part of the one before. The shoes
// follow at 24 and 58 right of the centre.
void hatShelf(cairo_t* cr, double cx, double y, double u, int seed) {
    paintRect(cr, cx - 90 * u, y, 180 * u, 10 * u, hex(0xc8a47a));
    // A hat and a pair of shoes on each shelf.
    const Rgb hat = itemColor(seed, 0.5, 0.95), shoe = itemColor(seed + 3, 0.55, 0.9);
    ellipse(cr, cx - 40 * u, y - 4 * u, 38 * u, 8 * u);
    fillLine(cr, hat, 1.5);
    cairo_move_to(cr, cx - 64 * u, y - 6 * u);
    cairo_curve_to(cr, cx - 62 * u, y - 50 * u, cx - 18 * u, y - 50 * u, cx - 16 * u, y - 6 * u);
    cairo_close_path(cr);
    fillLine(cr, hat, 1.5);
    paintRect(cr, cx - 62 * u, y - 18 * u, 44 * u, 6 * u, lighter(hat, 0.5));
    for (int k = 0; k < 2; ++k) {
        const double x = cx + (24 + k * 34) * u;
        cairo_move_to(cr, x - 14 * u, y);
        cairo_curve_to(cr, x - 14 * u, y - 18 * u, x + 4 * u, y - 14 * u, x + 14 * u, y - 22 * u);
        cairo_line_to(cr, x + 16 * u, y);
        cairo_close_path(cr);
        fillLine(cr, shoe, 1.5);
    }
}

// Two garlands serve the two views, one near the square's top and one just inside the landscape
// view. The rest hangs on floorY and railY, both measured from the bottom, and the later layers
// cover the lower parts of the earlier ones.
void boutique(cairo_t* cr, const Room& r) {
    paintRect(cr, 0, 0, r.S, r.S, hex(0xdff6ee));
    dots(cr, r.S, r.S, hex(0xb8eadb), 50, 9, 0.9);
    bowGarland(cr, r.S, 40);
    bowGarland(cr, r.S, r.top + 30);
    const double floorY = r.S - 70 * r.u;
    // Lower wall panelling.
    const double panelY = floorY - 230 * r.u;
    cairo_rectangle(cr, 0, panelY, r.S, floorY - panelY);
    fill(cr, hex(0xbfe8da));
    paintRect(cr, 0, panelY, r.S, 10 * r.u, hex(0xf4fffa));
    for (double x = 40 * r.u; x < r.S; x += 120 * r.u) {
        roundRect(cr, x, panelY + 30 * r.u, 90 * r.u, floorY - panelY - 60 * r.u, 8);
        line(cr, hex(0xa2d8c6), 3);
    }
    // Clothes rails along the wall, clear of the middle where the girl stands.
    const double railY = r.S - r.w * 0.72;
    // Hangs clothes from x0 to x1, one every 42 units, as long as a garment's centre lies on the
    // rail. A rail of 140.8 takes centres 21, 63 and 105, so three pieces. Hems are 48 wide, so
    // each piece overlaps the one before it a little.
    auto rail = [&](double x0, double x1, int seed) {
        cairo_move_to(cr, x0, railY);
        cairo_line_to(cr, x1, railY);
        line(cr, hex(0xb0b0b8), 6);
        for (int k = 0; (k + 0.5) * 42 * r.u < x1 - x0; ++k) {
            const double cx = x0 + (k + 0.5) * 42 * r.u;
            cairo_move_to(cr, cx, railY);
            cairo_line_to(cr, cx - 18 * r.u, railY + 18 * r.u);
            cairo_line_to(cr, cx + 18 * r.u, railY + 18 * r.u);
            cairo_close_path(cr);
            line(cr, hex(0x8a8a90), 2);
            cairo_move_to(cr, cx - 17 * r.u, railY + 18 * r.u);
            cairo_line_to(cr, cx + 17 * r.u, railY + 18 * r.u);
            cairo_line_to(cr, cx + 24 * r.u, railY + 120 * r.u);
            cairo_line_to(cr, cx - 24 * r.u, railY + 120 * r.u);
            cairo_close_path(cr);
            fillLine(cr, itemColor(k + seed, 0.45, 0.98), 2);
        }
    };
    // For a width of 640 the rails cover 0 to 140.8 and 499.2 to 780.8, leaving the middle of the
    // portrait view open. The third one hangs at the square's right end and needs S > 1.3 w, so
    // that it stays clear of the second, which ends at 1.22 w. All three device sizes meet that,
    // the tablet narrowly with 1024 against 998.4.
    rail(0, r.w * 0.22, 0);
    rail(r.w * 0.78, std::min(r.S, r.w * 1.22), 4);
    if (r.S > r.w * 1.3) rail(r.S - r.w * 0.22, r.S, 8);
    // Shelves of hats and shoes above the rails.
    int seed = 0;
    // The half pitch of 150 puts the shelves on both sides of the portrait centre and not above
    // it. The seed takes the odd values 1, 3, 5 in the order across() visits the shelves.
    across(r, 300 * r.u, [&](double cx) { hatShelf(cr, cx + 150 * r.u, railY - 110 * r.u, r.u, seed++ * 2 + 1); });
    // A carpet strip the girl stands on, and a light wooden floor.
    floorBoards(cr, r.S, floorY, r.S);
    cairo_rectangle(cr, 0, floorY - 24 * r.u, r.S, 34 * r.u);
    fill(cr, hex(0xffb3cf));
}

// Unlike the other rooms, the counter height comes from a table per device, because it has to
// match where the food pages put their tray: 97 + 200, 147 + 200 and 122 + 200. The edge therefore
// lies at y 663, 789 and 702. A change to the tray's place needs the same change here.
void kitchen(cairo_t* cr, const Room& r, int device) {
    paintRect(cr, 0, 0, r.S, r.S, hex(0xfff2df));
    // The food pages stand their tray 97 / 147 / 122 above the canvas bottom; the counter's
    // edge runs 200 above that, behind the tray's far rim.
    const double counterTop[3] = {297, 347, 322};
    const double counterY = r.S - counterTop[std::clamp(device, 0, 2)];
    for (double y = 0; y < counterY; y += 48)
        for (double x = 0; x < r.S; x += 48) {
            // A 44 tile in a 48 cell leaves a joint of 4, where the base colour shows through. The
            // sum of column and row decides the shade, which gives the checkerboard. The last row
            // may reach below counterY; the counter is painted later and covers it.
            roundRect(cr, x + 2, y + 2, 44, 44, 6);
            fill(cr, (int(x / 48) + int(y / 48)) % 2 ? hex(0xffe3c4) : hex(0xfff8ef));
        }
    bunting(cr, r.S, 110);
    bunting(cr, r.S, r.top + 20);
    across(r, 360 * r.u, [&](double x) { shelfWithCups(cr, x - 130 * r.u, counterY - 160 * r.u, 260 * r.u, 11 + int(x)); });
    // Counter where the dishes are made.
    cairo_rectangle(cr, 0, counterY, r.S, r.S - counterY);
    fillVGrad(cr, counterY, hex(0xf7c79a), r.S, hex(0xd89a6a));
    paintRect(cr, 0, counterY, r.S, 18, hex(0xffe8d0));
    for (double x = 40; x < r.S; x += 160) {
        // The height S - counterY - 80 ends every door 30 above the bottom edge, whatever the
        // counter's height. The knob is a flat ellipse 20 below the door's top.
        roundRect(cr, x, counterY + 50, 120, r.S - counterY - 80, 10);
        line(cr, hex(0xb87a4a), 3);
        ellipse(cr, x + 60, counterY + 70, 14, 5);
        fill(cr, hex(0xb87a4a));
    }
}

// cy is the line between the paper case and the frosting, not the middle of the picture: it
// reaches 84 s up to the top of the cherry and 50 s down. Frosting layers go from the widest (44)
// to the narrowest (20), each 18 higher and painted over the last.
void cupcake(cairo_t* cr, double cx, double cy, double s, Rgb frosting) {
    cairo_move_to(cr, cx - 40 * s, cy);
    cairo_line_to(cr, cx + 40 * s, cy);
    cairo_line_to(cr, cx + 30 * s, cy + 50 * s);
    cairo_line_to(cr, cx - 30 * s, cy + 50 * s);
    cairo_close_path(cr);
    fillLine(cr, hex(0xf3b37a), 2 * s);
    for (int k = 0; k < 3; ++k) {
        ellipse(cr, cx, cy - 14 * s - k * 18 * s, (44 - k * 12) * s, 18 * s);
        fillLine(cr, frosting, 2 * s);
    }
    ellipse(cr, cx, cy - 74 * s, 10 * s, 10 * s);
    fillLine(cr, hex(0xe8304a), 2 * s);
}

// cy is the cup's rim. The saucer reaches 58 s below it and the steam 64 s above, so leave space
// for both when placing it. The tea ellipse follows the bowl and the handle so that it closes the
// open top, and the three wisps of steam share one stroke.
void teacup(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    ellipse(cr, cx, cy + 46 * s, 62 * s, 12 * s);
    fillLine(cr, {1, 1, 1}, 2 * s);
    cairo_move_to(cr, cx - 48 * s, cy);
    cairo_curve_to(cr, cx - 46 * s, cy + 44 * s, cx + 46 * s, cy + 44 * s, cx + 48 * s, cy);
    cairo_close_path(cr);
    fillLine(cr, c, 2 * s);
    ellipse(cr, cx + 54 * s, cy + 14 * s, 12 * s, 14 * s);
    line(cr, darker(c, 0.7), 5 * s);
    ellipse(cr, cx, cy, 48 * s, 9 * s);
    fillLine(cr, hex(0xc98a4a), 2 * s);
    for (int k = -1; k <= 1; ++k) {
        cairo_move_to(cr, cx + k * 18 * s, cy - 14 * s);
        cairo_curve_to(cr, cx + k * 18 * s - 10 * s, cy - 34 * s, cx + k * 18 * s + 10 * s, cy - 44 * s,
                       cx + k * 18 * s, cy - 64 * s);
    }
    line(cr, {1, 1, 1}, 4 * s, 0.8);
}

// The hanger is drawn first so that the dress covers its lower bar. The picture spans from 108 s
// above cy to 80 s below, so it sits high around its centre. The menu tile makes up for that with
// cy + 10: at scale 0.55 it fills about 11 to 114 of 120.
void dress(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    cairo_move_to(cr, cx, cy - 90 * s);
    cairo_line_to(cr, cx - 14 * s, cy - 108 * s);
    line(cr, hex(0x909098), 4 * s);
    cairo_move_to(cr, cx - 50 * s, cy - 80 * s);
    cairo_line_to(cr, cx + 50 * s, cy - 80 * s);
    cairo_line_to(cr, cx, cy - 100 * s);
    cairo_close_path(cr);
    line(cr, hex(0x909098), 4 * s);
    cairo_move_to(cr, cx - 26 * s, cy - 80 * s);
    cairo_line_to(cr, cx + 26 * s, cy - 80 * s);
    cairo_line_to(cr, cx + 20 * s, cy - 20 * s);
    cairo_curve_to(cr, cx + 60 * s, cy + 40 * s, cx + 70 * s, cy + 70 * s, cx + 70 * s, cy + 80 * s);
    cairo_line_to(cr, cx - 70 * s, cy + 80 * s);
    cairo_curve_to(cr, cx - 70 * s, cy + 70 * s, cx - 60 * s, cy + 40 * s, cx - 20 * s, cy - 20 * s);
    cairo_close_path(cr);
    fillLine(cr, c, 3 * s);
    cairo_rectangle(cr, cx - 22 * s, cy - 26 * s, 44 * s, 10 * s);
    fill(cr, {1, 1, 1}, 0.8);
}

void homeButton(cairo_t* cr, double cx, double cy, double s, Rgb c) {
    cairo_move_to(cr, cx - 30 * s, cy);
    cairo_line_to(cr, cx, cy - 28 * s);
    cairo_line_to(cr, cx + 30 * s, cy);
    cairo_close_path(cr);
    fill(cr, c);
    cairo_rectangle(cr, cx - 20 * s, cy - 2 * s, 40 * s, 28 * s);
    fill(cr, c);
    cairo_rectangle(cr, cx - 7 * s, cy + 8 * s, 14 * s, 18 * s);
    fill(cr, {1, 1, 1});
}

// The disc follows the shorter side, so a canvas that is not square still gets a circle. The
// margin of 4 holds the outer half of the 5 wide rim: at 100 x 100 the radius is 46 and the rim
// ends at 48.5. The order matters: shadow, body, rim, then the gloss on top. Symbols are added by
// the caller afterwards.
void roundButton(cairo_t* cr, double w, double h, Rgb c) {
    const double r = std::min(w, h) / 2 - 4;
    radialBlob(cr, w / 2, h / 2 + 4, r + 2, r + 2, {0, 0, 0}, 0.25, 0);
    ellipse(cr, w / 2, h / 2, r, r);
    fillVGrad(cr, h / 2 - r, lighter(c, 0.35), h / 2 + r, c);
    ellipse(cr, w / 2, h / 2, r, r);
    line(cr, {1, 1, 1}, 5);
    ellipse(cr, w / 2, h / 2 - r * 0.45, r * 0.6, r * 0.3);
    fill(cr, {1, 1, 1}, 0.3);
}

// r is half the width and height of the cross, not the length of an arm, and the round line ends
// or width lw come on top of it.
void cross(cairo_t* cr, double cx, double cy, double r, Rgb c, double lw) {
    cairo_move_to(cr, cx - r, cy - r);
    cairo_line_to(cr, cx + r, cy + r);
    cairo_move_to(cr, cx + r, cy - r);
    cairo_line_to(cr, cx - r, cy + r);
    line(cr, c, lw);
}

// dir is where the tip points: -1 left, 1 right.
void arrow(cairo_t* cr, double cx, double cy, double s, int dir) {
    cairo_move_to(cr, cx + dir * 24 * s, cy);
    cairo_line_to(cr, cx - dir * 2 * s, cy - 24 * s);
    cairo_line_to(cr, cx - dir * 2 * s, cy - 10 * s);
    cairo_line_to(cr, cx - dir * 24 * s, cy - 10 * s);
    cairo_line_to(cr, cx - dir * 24 * s, cy + 10 * s);
    cairo_line_to(cr, cx - dir * 2 * s, cy + 10 * s);
    cairo_line_to(cr, cx - dir * 2 * s, cy + 24 * s);
    cairo_close_path(cr);
    fill(cr, {1, 1, 1});
}

void speaker(cairo_t* cr, double cx, double cy, bool on) {
    cairo_move_to(cr, cx - 24, cy - 9);
    cairo_line_to(cr, cx - 12, cy - 9);
    cairo_line_to(cr, cx + 2, cy - 22);
    cairo_line_to(cr, cx + 2, cy + 22);
    cairo_line_to(cr, cx - 12, cy + 9);
    cairo_line_to(cr, cx - 24, cy + 9);
    cairo_close_path(cr);
    fill(cr, {1, 1, 1});
    if (on) {
        // Two waves of radius 10 and 20, about 46 degrees to either side. Without a new sub-path,
        // cairo would join the end of the first arc to the start of the second with a straight
        // line.
        for (int k = 1; k <= 2; ++k) {
            cairo_new_sub_path(cr);
            cairo_arc(cr, cx + 4, cy, 10 * k, -0.8, 0.8);
        }
        line(cr, {1, 1, 1}, 4);
    } else {
        cross(cr, cx + 16, cy, 8, {1, 1, 1}, 5);
    }
}

void camera(cairo_t* cr, double cx, double cy) {
    roundRect(cr, cx - 28, cy - 16, 56, 38, 8);
    fill(cr, {1, 1, 1});
    roundRect(cr, cx - 12, cy - 24, 24, 10, 3);
    fill(cr, {1, 1, 1});
    ellipse(cr, cx, cy + 3, 13, 13);
    fill(cr, hex(0x505060));
    ellipse(cr, cx, cy + 3, 7, 7);
    fill(cr, hex(0x9ad0ff));
}

void moreGrid(cairo_t* cr, double cx, double cy) {
    // k % 2 is the column and k / 2 the row. Squares of 22 with gaps of 4 make 48, so starting at
    // -24 centres the block. The last square, at the lower right, gets the accent colour.
    for (int k = 0; k < 4; ++k) {
        roundRect(cr, cx - 24 + (k % 2) * 26, cy - 24 + (k / 2) * 26, 22, 22, 5);
        fill(cr, k == 3 ? hex(0xfff07a) : Rgb{1, 1, 1});
    }
}

// With y down, cairo's angles run clockwise. The arc starts at -63 degrees, at the upper right,
// and sweeps 324 degrees, which leaves a gap of 36 at the top. The head is placed on the arc's
// starting point and its corners are fixed offsets, so a much different r would need them
// adjusted.
void resetArrow(cairo_t* cr, double cx, double cy, double r) {
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy, r, -M_PI * 0.35, M_PI * 1.45);
    line(cr, {1, 1, 1}, 7);
    const double a = -M_PI * 0.35, x = cx + r * std::cos(a), y = cy + r * std::sin(a);
    cairo_move_to(cr, x + 12, y - 4);
    cairo_line_to(cr, x - 4, y - 14);
    cairo_line_to(cr, x - 2, y + 8);
    cairo_close_path(cr);
    fill(cr, {1, 1, 1});
}

// Pictures of the three functions: 1 food maker, 2 makeup, 3 dress-up.
void functionPicture(cairo_t* cr, int f, double cx, double cy, double s) {
    // f uses the numbering of the characters/func and show/func files, and any value other than 1
    // or 2 gives the dress. functionName() and the colour choices in pFuncCard() and pShowFunc()
    // repeat this mapping, so all of them must change together.
    if (f == 1) {
        teacup(cr, cx - 30 * s, cy + 20 * s, s * 0.9, hex(0x9fd8ff));
        cupcake(cr, cx + 50 * s, cy + 10 * s, s * 0.8, hex(0xffb0d0));
    } else if (f == 2) {
        drawToolPic(cr, ToolPic::Lipstick, cx - 70 * s, cy - 70 * s, 60 * s, 140 * s, hex(0xe8306a));
        drawToolPic(cr, ToolPic::BlushBrush, cx - 10 * s, cy - 40 * s, 90 * s, 80 * s, hex(0xff7fa0));
        drawToolPic(cr, ToolPic::Palette, cx - 10 * s, cy + 30 * s, 80 * s, 60 * s, {});
    } else {
        dress(cr, cx, cy, s, hex(0xff8fc0));
    }
}

std::string functionName(const Job& j) {
    return j.i == 1 ? word(j, "FOOD MAKER") : j.i == 2 ? word(j, "MAKE UP") : word(j, "DRESS UP");
}

} // namespace

void pBackground(cairo_t* cr, const Job& j) {
    Room r = room(j);
    landscapeRoom(cr, j, stageScale(j.e->arg % 10), r);
    switch (j.e->arg / 10 % 10) {
    case 1: makeupRoom(cr, r); break;
    case 2: boutique(cr, r); break;
    case 3: kitchen(cr, r, j.e->arg % 10); break;
    default: cafeRoom(cr, r, 3); break;
    }
}

void pHomeBg(cairo_t* cr, const Job& j) {
    // The café seen from the street: sky above, the shop front from the awning down. The
    // landscape home keeps the portrait's scale: its girls are laid out for the canvas itself.
    Room r = room(j);
    landscapeRoom(cr, j, 1, r);
    const double awning = r.S - 560 * r.u;
    cairo_rectangle(cr, 0, 0, r.S, awning + 10);
    fillVGrad(cr, 0, hex(0x9ad8ff), awning, hex(0xe8f8ff));
    for (int k = 0; k * 240 < r.S; ++k)
        for (double y : {60.0, r.top + 40}) {
            const double x = 120 + k * 240, yy = y + 30 * (k % 2);
            for (int b = 0; b < 3; ++b) {
                ellipse(cr, x + b * 30 - 30, yy + (b == 1 ? -12 : 0), 34, 24);
                fill(cr, {1, 1, 1}, 0.9);
            }
        }
    sparkleField(cr, r.S, awning, 7, int(r.S / 40), 0.8);
    if (j.e->arg % 10 == 1) {
        // The tall phone's title stands far above the awning: the café's upper storey fills the
        // sky between them. Its windows keep above the rows a landscape view sees, which shows
        // only a strip of plain wall over the awning.
        const double top = awning - 210;
        cairo_rectangle(cr, 0, top, r.S, awning - top);
        fill(cr, hex(0xffe4ec));
        cairo_rectangle(cr, 0, top - 16, r.S, 22);
        fillLine(cr, hex(0xffc2d6), 3);
        for (int k = 0; k * 40 < r.S; ++k) {
            ellipse(cr, 20 + k * 40, top + 10, 14, 8);
            fill(cr, hex(0xffc2d6));
        }
        across(r, 320 * r.u, [&](double x) {
            window(cr, x - 45, top + 14, 90, 90);
            paintRect(cr, x - 60, top + 104, 120, 18, hex(0xb07a52));
            for (int f = 0; f < 5; ++f) {
                ellipse(cr, x - 44 + f * 22, top + 102, 10, 9);
                fill(cr, itemColor(f + int(x) % 7, 0.55, 1.0));
            }
        });
    }
    cairo_rectangle(cr, 0, awning, r.S, r.S - awning);
    fill(cr, hex(0xfff0e0));
    for (int k = 0; k * 64 < r.S + 64; ++k) {
        cairo_move_to(cr, k * 64, awning);
        cairo_line_to(cr, k * 64 + 64, awning);
        cairo_line_to(cr, k * 64 + 64, awning + 60);
        cairo_arc(cr, k * 64 + 32, awning + 60, 32, 0, M_PI);
        cairo_close_path(cr);
        fill(cr, k % 2 ? kPink : Rgb{1, 1, 1});
    }
    const double floorY = r.S - 150 * r.u;
    across(r, 320 * r.u, [&](double x) { window(cr, x - 100 * r.u, awning + 150 * r.u, 200 * r.u, 200 * r.u); });
    floorBoards(cr, r.S, floorY, r.S);
}

void pTitle(cairo_t* cr, const Job& j) {
    const double w = j.e->w, h = j.e->h;
    roundRect(cr, 30, 40, w - 60, h - 80, 60);
    fillVGrad(cr, 40, hex(0xfff2f8), h - 40, hex(0xffd0e4));
    roundRect(cr, 30, 40, w - 60, h - 80, 60);
    line(cr, kPink, 8);
    // Between the cupcake on the left and the heart in the top right corner.
    fitText(cr, titleName(j), 140, 62, w - 200, h - 112, 76, hex(0xe8457f), true, 2, 14, {1, 1, 1});
    cupcake(cr, 90, h / 2 + 10, 0.9, hex(0xffb0d0));
    screenHeart(cr, w - 60, 44, 26);
    fill(cr, hex(0xff5a8a));
}

const TrioPlace kHomeTrio[3] = {{2, 112, 728, 0.4}, {1, 165, 737, 0.4}, {3, 218, 746, 0.4}};

// Maps the y-up model space onto the y-down canvas so that the model point (kCX, 88) lands on
// (p.x, p.y). Cairo applies the last call to a point first: shift, then flip and scale, then move.
// At scale 0.6 the point (kCX + 10, 188) ends up 6 right of and 60 above the spot. It changes the
// current matrix, so the caller has to save and restore around it.
void toTrioPlace(cairo_t* cr, const TrioPlace& p) {
    cairo_translate(cr, p.x, p.y);
    cairo_scale(cr, p.scale, -p.scale);
    cairo_translate(cr, -body::kCX, -88);
}

void pHomeModel(cairo_t* cr, const Job&) {
    // The three girls of the café in their default outfits, the first in front.
    for (const TrioPlace& p : kHomeTrio) {
        // Saved and restored for each girl, because otherwise the second placement would be
        // applied on top of the first.
        cairo_save(cr);
        toTrioPlace(cr, p);
        drawFullGirl(cr, p.girl, 0);
        cairo_restore(cr);
    }
}

void pPlay(cairo_t* cr, const Job& j) {
    const double w = j.e->w, h = j.e->h;
    roundButton(cr, w, h, hex(0x6fd08a));
    cairo_move_to(cr, w * 0.4, h * 0.24);
    cairo_line_to(cr, w * 0.72, h * 0.44);
    cairo_line_to(cr, w * 0.4, h * 0.64);
    cairo_close_path(cr);
    fill(cr, {1, 1, 1});
    fitText(cr, word(j, "PLAY"), w * 0.2, h * 0.72, w * 0.6, h * 0.16, h * 0.14, {1, 1, 1}, true, 1, 4, hex(0x3a9a5a));
}

void pLoading(cairo_t* cr, const Job& j) {
    const double w = j.e->w, h = j.e->h;
    const int brand = j.e->arg / 100;
    const Rgb c = brandColor(brand);
    cairo_rectangle(cr, 0, 0, w, h);
    fillVGrad(cr, 0, lighter(c, 0.75), h, lighter(c, 0.35));
    dots(cr, w, h, {1, 1, 1}, 60, 10, 0.35);
    const double s = std::min(w, h) / 640.0;
    if (brand)
        teacup(cr, w / 2, h * 0.42, 2.2 * s, hex(0xffb0d0));
    else
        cupcake(cr, w / 2, h * 0.45, 1.6 * s, hex(0xffc0dc));
    fitText(cr, titleName(j), w * 0.06, h * 0.18 - 50 * s, w * 0.88, 100 * s, 70 * s, {1, 1, 1}, true, 1, 10 * s,
            darker(c, 0.7));
    fitText(cr, word(j, "Loading..."), w * 0.1, h * 0.68 - 30 * s, w * 0.8, 60 * s, 40 * s, {1, 1, 1}, true, 1, 6 * s,
            darker(c, 0.7));
}

// arg is brand * 10 + part. The frame's groove is inset by 7 at the sides and 8 at top and bottom,
// which matches the bar's size in the entry table: a 340 x 48 frame has a 326 x 32 groove and a
// 326 x 32 bar. Change these insets and the table's fw - 14 and fh - 16 together.
void pLoadingBar(cairo_t* cr, const Job& j) {
    const double w = j.e->w, h = j.e->h;
    const Rgb c = brandColor(j.e->arg / 10);
    if (j.e->arg % 10 == 0) { // frame
        roundRect(cr, 2, 2, w - 4, h - 4, h / 2 - 2);
        fill(cr, {1, 1, 1});
        roundRect(cr, 7, 8, w - 14, h - 16, (h - 16) / 2);
        fill(cr, darker(c, 0.5), 0.35);
        roundRect(cr, 2, 2, w - 4, h - 4, h / 2 - 2);
        line(cr, darker(c, 0.7), 3);
    } else { // the bar that fills it
        roundRect(cr, 0, 0, w, h, h / 2);
        fillVGrad(cr, 0, lighter(c, 0.4), h, darker(c, 0.9));
        for (double x = 10; x < w; x += 28) {
            cairo_move_to(cr, x, h);
            cairo_line_to(cr, x + 12, 0);
        }
        line(cr, {1, 1, 1}, 6, 0.3);
    }
}

void pResume(cairo_t* cr, const Job& j) {
    // Laid centred on the canvas: a square of the longer side covers either orientation,
    // and the picture keeps to the middle square both views share.
    const double S = j.e->w, c = S / 2, w = j.e->arg % 10 == 2 ? 768 : 640;
    const Rgb col = j.e->arg == 11 ? brandColor(1) : brandColor(0);
    cairo_rectangle(cr, 0, 0, S, S);
    fillVGrad(cr, 0, lighter(col, 0.8), S, lighter(col, 0.5));
    sparkleField(cr, S, S, 21, int(S / 40), 0.7);
    teacup(cr, c, c - 10, 1.8 * w / 640, hex(0xffffff));
    const double k = w / 640;
    fitText(cr, word(j, "Welcome back!"), c - w * 0.45, c - w * 0.34 - 45 * k, w * 0.9, 90 * k, 56 * k, {1, 1, 1}, true,
            1, 8, darker(col, 0.7));
    fitText(cr, word(j, "Loading..."), c - w * 0.4, c + w * 0.3 - 30 * k, w * 0.8, 60 * k, 40 * k, {1, 1, 1}, true, 1,
            6, darker(col, 0.7));
}

// All measures are in 256ths of the tile, so another icon size only needs another entry size. The
// white rim is 8 wide and centred on the outline at 8, so it reaches from 4 to 12 and stays inside
// the canvas.
void pAppIcon(cairo_t* cr, const Job& j) {
    // The desktop's launcher icon: the café's tea and cupcake on a pink rounded tile.
    const double S = j.e->w, u = S / 256;
    roundRect(cr, 8 * u, 8 * u, S - 16 * u, S - 16 * u, 48 * u);
    fillVGrad(cr, 8 * u, hex(0xffd6e8), S - 8 * u, hex(0xff8fb8));
    roundRect(cr, 8 * u, 8 * u, S - 16 * u, S - 16 * u, 48 * u);
    line(cr, {1, 1, 1}, 8 * u);
    teacup(cr, S * 0.31, S * 0.62, 0.85 * u, hex(0x9fd8ff));
    cupcake(cr, S * 0.71, S * 0.55, 0.85 * u, hex(0xfff2f8));
}

// arg is the symbol. For the files in menu/ it is also the file number, while 30 to 32 serve the
// show scene and More Games, and one symbol may serve several files (8 is both menu/8.png and
// show/home.png). A number without a case gives a plain pink button, so a new symbol needs a case
// and, if it should not be pink, a colour line.
void pMenuButton(cairo_t* cr, const Job& j) {
    const double w = j.e->w, h = j.e->h, cx = w / 2, cy = h / 2;
    const int n = j.e->arg;
    Rgb c = kPink;
    if (n == 4 || n == 5) c = hex(0x5ab8f0);
    if (n == 9 || n == 18) c = hex(0xffa84a);
    if (n == 10) c = hex(0xf0566a);
    if (n == 14 || n == 15) c = hex(0x7a6ae0);
    if (n == 30) c = hex(0x4ac0a0);
    if (n == 31) c = hex(0xffc23a);
    if (n == 32) c = hex(0xa06ae0);
    roundButton(cr, w, h, c);
    switch (n) {
    case 4: arrow(cr, cx, cy, 1, -1); break;
    case 5: arrow(cr, cx, cy, 1, 1); break;
    case 8: homeButton(cr, cx, cy - 2, 1, {1, 1, 1}); break;
    case 9: resetArrow(cr, cx, cy, 20); break;
    case 10: cross(cr, cx, cy, 18, {1, 1, 1}, 9); break;
    case 14: speaker(cr, cx, cy, true); break;
    case 15: speaker(cr, cx, cy, false); break;
    case 18: // "take it off": the reset item of a sidebar
        ellipse(cr, cx, cy, 22, 22);
        line(cr, {1, 1, 1}, 7);
        cairo_move_to(cr, cx - 15, cy + 15);
        cairo_line_to(cr, cx + 15, cy - 15);
        line(cr, {1, 1, 1}, 7);
        break;
    case 30: camera(cr, cx, cy); break;
    case 31: star(cr, cx, cy, 28, 12, 5, M_PI); fill(cr, {1, 1, 1}); break;
    case 32: moreGrid(cr, cx, cy); break;
    default: break;
    }
}

// The picture is chosen by j.i, the number in the file name (1 to 7), and not by arg; 7 reaches
// the default, the hanger. The shoe, bag and hanger use fixed coordinates for a 120 x 120 canvas
// and would not follow another entry size.
void pMenuDress(cairo_t* cr, const Job& j) {
    // Small decorations of the dress-up scene: a bow, a heart, a star, a dress, a shoe, a bag, a hanger.
    const double w = j.e->w, h = j.e->h, cx = w / 2, cy = h / 2;
    const Rgb c = itemColor(j.i * 2, 0.5, 0.98);
    switch (j.i) {
    case 1:
        for (int s = -1; s <= 1; s += 2) {
            cairo_move_to(cr, cx, cy);
            cairo_curve_to(cr, cx + s * 50, cy - 40, cx + s * 55, cy + 40, cx, cy);
            fillLine(cr, c, 2);
        }
        ellipse(cr, cx, cy, 10, 10);
        fillLine(cr, darker(c, 0.85), 2);
        break;
    case 2: screenHeart(cr, cx, cy, 40); fillLine(cr, c, 3); break;
    case 3: star(cr, cx, cy, 50, 22, 5, M_PI); fillLine(cr, c, 3); break;
    case 4: dress(cr, cx, cy + 10, 0.55, c); break;
    case 5:
        cairo_move_to(cr, 20, 70);
        cairo_curve_to(cr, 20, 40, 60, 50, 80, 40);
        cairo_line_to(cr, 100, 60);
        cairo_line_to(cr, 100, 80);
        cairo_line_to(cr, 20, 80);
        cairo_close_path(cr);
        fillLine(cr, c, 3);
        cairo_move_to(cr, 92, 80);
        cairo_line_to(cr, 96, 104);
        line(cr, darker(c, 0.7), 6);
        break;
    case 6:
        roundRect(cr, 24, 44, 72, 56, 10);
        fillLine(cr, c, 3);
        // Without the new sub-path a line would run from any current point to the arc's start.
        // From pi to 2 pi the arc passes over the top, since y points down, and makes the handle.
        cairo_new_sub_path(cr);
        cairo_arc(cr, cx, 44, 22, M_PI, 2 * M_PI);
        line(cr, darker(c, 0.7), 5);
        break;
    default:
        // The hook and the triangle are two sub-paths. cairo_close_path() closes only the latest
        // one, so the hook stays open while the triangle gets its third side.
        cairo_move_to(cr, cx, 30);
        cairo_curve_to(cr, cx, 14, cx + 18, 14, cx + 14, 28);
        cairo_move_to(cr, cx, 30);
        cairo_line_to(cr, 12, 80);
        cairo_line_to(cr, 108, 80);
        cairo_close_path(cr);
        line(cr, darker(c, 0.7), 5);
        break;
    }
}

void pRatePanel(cairo_t* cr, const Job& j) {
    const double w = j.e->w, h = j.e->h;
    const Rgb c = brandColor(j.e->arg / 10);
    // The panel leaves room at the top-left corner (close button) and the bottom (rate button).
    roundRect(cr, 20, 20, w - 40, h - 40, 40);
    fillVGrad(cr, 20, hex(0xffffff), h - 20, lighter(c, 0.7));
    roundRect(cr, 20, 20, w - 40, h - 40, 40);
    line(cr, c, 8);
    fitText(cr, word(j, "Rate us!"), 40, h * 0.2 - 45, w - 80, 90, 64, c, true, 1, 8, {1, 1, 1});
    for (int k = 0; k < 5; ++k) {
        star(cr, w / 2 + (k - 2) * (w * 0.15), h * 0.45, w * 0.06, w * 0.025, 5, M_PI);
        fillLine(cr, hex(0xffc83a), 3);
    }
    fitText(cr, word(j, "Do you like our game?"), 40, h * 0.62 - 19, w - 80, 38, std::min(34.0, w / 16),
            darker(c, 0.6), false);
    fitText(cr, word(j, "Tell us with five stars!"), 40, h * 0.7 - 18, w - 80, 36, std::min(30.0, w / 18),
            darker(c, 0.6), false);
}

void pGate(cairo_t* cr, const Job& j) {
    const double w = j.e->w, h = j.e->h;
    if (j.i > 0) { // a number key
        roundButton(cr, w, h, itemColor(j.i * 3, 0.55, 0.95));
        const char digit[2] = {char('0' + j.i % 10), 0};
        text(cr, digit, w / 2, h / 2, h * 0.5, {1, 1, 1}, true, 0, 4, {0.25, 0.2, 0.35});
        return;
    }
    // The panel: a title on top; the prompt and the keys are laid over the rest.
    roundRect(cr, 10, 10, w - 20, h - 20, 40);
    fillVGrad(cr, 10, hex(0xfff6fb), h - 10, hex(0xffd9ea));
    roundRect(cr, 10, 10, w - 20, h - 20, 40);
    line(cr, kPink, 8);
    fitText(cr, word(j, "For grown-ups"), 30, 36, w - 60, 60, 40, kPink, true, 1, 6, {1, 1, 1});
}

void pPillButton(cairo_t* cr, const Job& j) {
    const double w = j.e->w, h = j.e->h;
    const int kind = j.e->arg % 10;
    if (kind == 0 || kind == 2) { // round close buttons
        roundButton(cr, w, h, kind == 0 ? brandColor(j.e->arg / 10) : hex(0xf0566a));
        cross(cr, w / 2, h / 2, w * 0.18, {1, 1, 1}, w * 0.09);
        return;
    }
    const Rgb c = kind == 1 ? hex(0xffb020) : kind == 3 ? hex(0x4ac08a) : hex(0x4aa8f0);
    roundRect(cr, 3, 3, w - 6, h - 6, (h - 6) / 2);
    fillVGrad(cr, 3, lighter(c, 0.35), h - 3, c);
    roundRect(cr, 3, 3, w - 6, h - 6, (h - 6) / 2);
    line(cr, {1, 1, 1}, 4);
    const std::string label = kind == 1 ? word(j, "Rate now") : kind == 3 ? word(j, "Save") : word(j, "FREE");
    // Clear of the round ends.
    fitText(cr, label, h * 0.3, 6, w - h * 0.6, h - 12, h * 0.42, {1, 1, 1}, true, 1, 3, darker(c, 0.7));
}

void pShareFrame(cairo_t* cr, const Job& j) {
    // The window is where the photo holder puts the scaled screenshot: holder size
    // canvas x scale, centred at (canvas w / 2, canvas h / 2 + 20.5), frame corner given.
    // cy: the holder's centre above the canvas's bottom.
    struct F {
        double cw, ch, scale, fx, fy, cy;
    };
    const F f[3] = {{640, 960, 0.84375, 24, 23, 480 + 20.5},
                    {640, 1136, 0.7453125, 53, 83, 568 + 20.5},
                    {768, 1024, 0.84375, 30, 23, 512 + 20.5}};
    F d = f[std::clamp(j.e->arg % 10, 0, 2)];
    if (j.e->arg >= 10) {
        // Landscape (arg 10 + device): the frame is the canvas less 16 at the sides and 10 above
        // and below; the photo leaves an 84 strip for the save button under it and 24 above.
        const double W = j.e->w + 32, H = j.e->h + 20, scale = (H - 20 - 84 - 24) / H;
        d = {W, H, scale, 16, 10, 10 + 84 + H * scale / 2};
    }
    const double w = j.e->w, h = j.e->h;
    const double pw = d.cw * d.scale, ph = d.ch * d.scale;
    const double left = d.cw / 2 - pw / 2 - d.fx;
    const double topUp = d.cy + ph / 2 - d.fy; // y up from the frame's bottom
    const double top = h - topUp;
    roundRect(cr, 0, 0, w, h, 30);
    fillVGrad(cr, 0, hex(0xffe6f0), h, hex(0xffc2da));
    dots(cr, w, h, {1, 1, 1}, 36, 5, 0.6);
    roundRect(cr, 0, 0, w, h, 30);
    line(cr, kPink, 8);
    // Punch the window out, with a thin white mat around it.
    cairo_rectangle(cr, left - 6, top - 6, pw + 12, ph + 12);
    fill(cr, {1, 1, 1});
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr, left, top, pw, ph);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
    // Under the photo, left of where the save button lies (its corner less the frame's): a heart,
    // then the caption, which keeps a gap to both.
    const double saveX[3] = {457 - 24, 405 - 53, 544 - 30};
    const double stripTop = top + ph + 6, stripMid = (stripTop + h) / 2;
    const double heartX = left + 16, textX = heartX + 14 + 10, textW = saveX[std::clamp(j.e->arg, 0, 2)] - 14 - textX;
    screenHeart(cr, heartX, stripMid, 10);
    fill(cr, hex(0xff5a8a));
    fitText(cr, word(j, "My Sweet Cafe"), textX, stripTop + 4, textW, h - stripTop - 12,
            std::min(30.0, (h - top - ph) * 0.4), hex(0xe8457f), true, 2, 5, {1, 1, 1}, -1);
}

void pLogo(cairo_t* cr, const Job& j) {
    // The photo places the logo's centre 50 (20 on tablets) past the right edge less half its
    // width, at scale 0.7 (0.8): the right 50 columns stay clear so the badge ends inside it.
    const double w = j.e->w - 50, h = j.e->h;
    roundRect(cr, 4, 4, w - 8, h - 8, h / 2 - 4);
    fill(cr, {1, 1, 1}, 0.85);
    // The heart, a gap and the name, centred together inside the badge's round ends; the name
    // shrinks when the three would not fit.
    const double heartR = 20, heartW = 2.4 * heartR, gap = 12, inner = w - h * 0.3;
    const std::string name = titleName(j);
    double size = h * 0.3, tw = textWidth(cr, name, size);
    if (heartW + gap + tw > inner) {
        size *= (inner - heartW - gap) / tw;
        tw = textWidth(cr, name, size);
    }
    const double x0 = (w - heartW - gap - tw) / 2;
    screenHeart(cr, x0 + heartW / 2, h / 2, heartR);
    fill(cr, hex(0xff5a8a));
    fitText(cr, name, x0 + heartW + gap - 3, 8, tw + 7, h - 16, size, hex(0xe8457f), true, 1, 6, {1, 1, 1}, -1);
}

void cardName(cairo_t* cr, const CardFrame& f, const std::string& name, Rgb ink, Rgb edge) {
    const double x = f.x + 14, y = f.y + 14, w = f.w - 28, h = 44;
    roundRect(cr, x, y, w, h, h / 2);
    set(cr, {1, 1, 1}, 0.92);
    cairo_fill_preserve(cr);
    line(cr, edge, 3);
    fitText(cr, name, x + 12, y + 4, w - 24, h - 8, 28, ink);
}

void pFuncCard(cairo_t* cr, const Job& j) {
    // The food maker stands below the other two.
    const CardFrame f = selectionCard(j.i == 1);
    const Rgb c = j.i == 1 ? hex(0xffc48a) : j.i == 2 ? hex(0xff9ec8) : hex(0x9fdcc8);
    roundRect(cr, f.x + 5, f.y + 5, f.w - 10, f.h - 10, 32);
    fillVGrad(cr, f.y, lighter(c, 0.6), f.y + f.h, c);
    roundRect(cr, f.x + 5, f.y + 5, f.w - 10, f.h - 10, 32);
    line(cr, {1, 1, 1}, 10);
    cardName(cr, f, functionName(j), darker(c, 0.55), lighter(c, 0.2));
    functionPicture(cr, j.i, f.x + f.w / 2, f.y + 58 + (f.h - 58) * 0.46, 1.05);
}

void pSelect(cairo_t* cr, const Job& j) {
    const double w = j.e->w, h = j.e->h;
    roundButton(cr, w, h, hex(0x4ac06a));
    cairo_move_to(cr, w * 0.27, h * 0.52);
    cairo_line_to(cr, w * 0.44, h * 0.68);
    cairo_line_to(cr, w * 0.74, h * 0.34);
    line(cr, {1, 1, 1}, w * 0.1);
}

void pShowMarker(cairo_t* cr, const Job& j) {
    // Only their size matters to the game (it anchors the foods); drawn as place marks.
    const double w = j.e->w, h = j.e->h;
    ellipse(cr, w / 2, h / 2, w / 2 - 6, h / 2 - 6);
    const double dash[] = {10, 8};
    cairo_set_dash(cr, dash, 2, 0);
    line(cr, kPlum, 4, 0.6);
    cairo_set_dash(cr, nullptr, 0, 0);
    text(cr, std::to_string(j.e->arg), w / 2, h / 2, std::min(w, h) * 0.4, kPlum);
}

void pShowFunc(cairo_t* cr, const Job& j) {
    const double w = j.e->w, h = j.e->h;
    const Rgb c = j.i == 1 ? hex(0xffc48a) : j.i == 2 ? hex(0xff9ec8) : hex(0x9fdcc8);
    roundRect(cr, 4, 4, w - 8, h - 8, 22);
    fillVGrad(cr, 4, lighter(c, 0.5), h - 4, c);
    roundRect(cr, 4, 4, w - 8, h - 8, 22);
    line(cr, {1, 1, 1}, 5);
    functionPicture(cr, j.i, w / 2, h * 0.42, 0.42);
    // Clear of the white rim; a long name takes two lines.
    fitText(cr, functionName(j), 12, h - 36, w - 24, 30, 13, darker(c, 0.45), true, 2);
}

void pMgOverlay(cairo_t* cr, const Job& j) {
    // A glossy frame laid over a promoted game's icon; the middle stays clear.
    const double w = j.e->w, h = j.e->h;
    roundRect(cr, 4, 4, w - 8, h - 8, 20);
    line(cr, {1, 1, 1}, 7);
    cairo_move_to(cr, 10, 10);
    cairo_line_to(cr, w * 0.6, 10);
    cairo_curve_to(cr, w * 0.4, h * 0.2, w * 0.2, h * 0.3, 10, h * 0.45);
    cairo_close_path(cr);
    fill(cr, {1, 1, 1}, 0.35);
}

void pMgPanel(cairo_t* cr, const Job& j) {
    const double w = j.e->w, h = j.e->h;
    const Rgb c = brandColor((j.e->arg % 1000) / 100);
    if (j.e->arg >= 1000) { // one entry of the list
        roundRect(cr, 3, 3, w - 6, h - 6, 20);
        fill(cr, {1, 1, 1});
        roundRect(cr, 3, 3, w - 6, h - 6, 20);
        line(cr, lighter(c, 0.3), 3);
        return;
    }
    roundRect(cr, 10, 10, w - 20, h - 20, 40);
    fillVGrad(cr, 10, lighter(c, 0.6), h - 10, lighter(c, 0.2));
    roundRect(cr, 10, 10, w - 20, h - 20, 40);
    line(cr, {1, 1, 1}, 8);
    // The title stays in the band the popup leaves above its list (centred, portrait lists
    // raised by 10): 430 / 500 high in landscape, 700 / 830 in portrait. It is never smaller
    // than the names the list shows (32 points): where the band inside the rim is too low for
    // that (the landscape panels), it stands on a tab over the rim, from the top edge down to
    // the list, at the portrait panels' size where the tab holds it.
    const bool landscape = (j.e->arg / 10) % 10 == 1, tablet = j.e->arg % 10 == 1;
    const double listH = landscape ? (tablet ? 500 : 430) : (tablet ? 830 : 700);
    const double listTop = (h - listH) / 2 - (landscape ? 0 : 10);
    const double band = listTop - 10; // inside the rim
    const std::string title = word(j, "More Games");
    constexpr double kOutline = 8;
    double y = 10 + band * 0.1, bh = band * 0.8, size = std::min(52.0, band * 0.75);
    if (textHeight(cr, title, 32) + kOutline > bh) {
        y = 1, bh = listTop - 3, size = 37;
        const double tw = std::min(w - 80, textWidth(cr, title, size) + kOutline + 48);
        roundRect(cr, (w - tw) / 2, y, tw, bh, std::min(24.0, bh / 2));
        fillVGrad(cr, y, lighter(c, 0.35), y + bh, lighter(c, 0.15));
        roundRect(cr, (w - tw) / 2 + 2, y + 2, tw - 4, bh - 4, std::min(22.0, bh / 2 - 2));
        line(cr, {1, 1, 1}, 4);
    }
    fitText(cr, title, 40, y, w - 80, bh, size, {1, 1, 1}, true, 1, kOutline, darker(c, 0.6));
}

} // namespace ag
