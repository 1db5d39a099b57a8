// The girls' selection pictures (screen units, y down): each girl on a card of her own colour
// with her name, as a bust for the makeup and food sessions and at full length for dressing up.
#include "painters.h"

namespace ag {

namespace {
// The names the selection scene speaks for girls 1, 2 and 3.
const char* const kNames[3] = {"Wendy", "Gemma", "Sonia"};
const uint32_t kTints[3] = {0xFFB3D1, 0xA9DFC0, 0xC7B8F5};

// Maps the region (x0, y0)-(x1, y1) of a y-up space into the box (bx, by, bw, bh), bottom aligned.
void fitRegion(cairo_t* cr, double x0, double y0, double x1, double y1, double bx, double by, double bw, double bh) {
    const double sc = std::min(bw / (x1 - x0), bh / (y1 - y0));
    cairo_translate(cr, bx + (bw - (x1 - x0) * sc) / 2, by + bh);
    cairo_scale(cr, sc, -sc);
    cairo_translate(cr, -x0, -y0);
}
} // namespace

void pGirlCard(cairo_t* cr, const Job& j) {
    // The selection layout lets the third picture overlap the lower edge of the first two by
    // about 32 units on the small phone and the tablet; the card keeps clear of that band.
    const double W = j.e->w, H = j.e->h - 36;
    const int girl = std::clamp(j.i, 1, 3);
    const Rgb tint = hex(kTints[girl - 1]);
    tile(cr, W, H, tint, 26);
    cairo_save(cr);
    roundRect(cr, 9, 9, W - 18, H - 18, 22);
    cairo_clip(cr);
    radialBlob(cr, W / 2, H * 0.42, W * 0.46, H * 0.4, {1, 1, 1}, 0.7);
    for (int k = 0; k < 7; ++k) {
        star(cr, 24 + (W - 48) * rnd(girl * 31, k), 24 + (H - 120) * rnd(girl * 17, k), 7, 3, 5, 0.3 * k);
        fill(cr, {1, 1, 1}, 0.8);
    }
    cairo_save(cr);
    if (j.e->arg == 0) {
        fitRegion(cr, 40, 110, 732, 850, 14, 10, W - 28, H - 14);
        drawBust(cr, girl);
    } else {
        fitRegion(cr, 168, 88, 576, 900, 14, 12, W - 28, H - 70);
        drawFullGirl(cr, girl, 0);
    }
    cairo_restore(cr);
    cairo_restore(cr);
    // Name ribbon.
    roundRect(cr, 34, H - 62, W - 68, 44, 22);
    set(cr, {1, 1, 1}, 0.92);
    cairo_fill_preserve(cr);
    line(cr, darker(tint, 0.75), 3);
    text(cr, kNames[girl - 1], W / 2, H - 40, 26, darker(tint, 0.45), true);
}

void pMakeupIcon(cairo_t* cr, const Job& j) {
    // Soft colours (eyeshadow, blusher) read only on skin: the item lies on a patch of the
    // first girl's skin, drawn twice so that its colour shows at icon size.
    const double w = j.e->w, h = j.e->h;
    tile(cr, w, h, hex(0xff9ec8)); // the makeup scene's tile colour
    roundRect(cr, w * 0.12, h * 0.2, w * 0.76, h * 0.6, h * 0.22);
    fillLine(cr, look(1).skin, 2, 1, 0.85);
    for (int k = 0; k < 2; ++k) drawFitted(cr, j.e->src, j.i, j.j, w * 0.16, h * 0.24, w * 0.68, h * 0.52);
}

} // namespace ag
