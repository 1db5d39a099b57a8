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
    // The third girl stands below the other two.
    const int girl = std::clamp(j.i, 1, 3);
    const CardFrame f = selectionCard(girl == 3);
    const Rgb tint = hex(kTints[girl - 1]);
    // tile() outlines a box 4 inside its size with a 5 wide line: its ink fills the frame.
    cairo_save(cr);
    cairo_translate(cr, f.x - 1.5, f.y - 1.5);
    tile(cr, f.w + 3, f.h + 3, tint, 26);
    cairo_restore(cr);
    cairo_save(cr);
    roundRect(cr, f.x + 6, f.y + 6, f.w - 12, f.h - 12, 22);
    cairo_clip(cr);
    radialBlob(cr, f.x + f.w / 2, f.y + f.h * 0.55, f.w * 0.46, f.h * 0.4, {1, 1, 1}, 0.7);
    for (int k = 0; k < 7; ++k) {
        star(cr, f.x + 20 + (f.w - 40) * rnd(girl * 31, k), f.y + 70 + (f.h - 100) * rnd(girl * 17, k), 7, 3, 5,
             0.3 * k);
        fill(cr, {1, 1, 1}, 0.8);
    }
    // Under the name ribbon: the bust down to the card's lower edge, or the whole girl.
    cairo_save(cr);
    if (j.e->arg == 0) {
        fitRegion(cr, 40, 110, 732, 850, f.x + 6, f.y + 62, f.w - 12, f.h - 68);
        drawBust(cr, girl);
    } else {
        fitRegion(cr, 168, 88, 576, 900, f.x + 6, f.y + 62, f.w - 12, f.h - 74);
        drawFullGirl(cr, girl, 0);
    }
    cairo_restore(cr);
    cairo_restore(cr);
    cardName(cr, f, kNames[girl - 1], darker(tint, 0.45), darker(tint, 0.75));
}

void pMakeupIcon(cairo_t* cr, const Job& j) {
    // Soft colours (eyeshadow, blusher) read only on skin: one of the pair (the left lid or
    // cheek) fills a patch of the first girl's skin, drawn three times so that its colour shows
    // at icon size.
    const double w = j.e->w, h = j.e->h;
    tile(cr, w, h, hex(0xff9ec8)); // the makeup scene's tile colour
    roundRect(cr, w * 0.1, h * 0.1, w * 0.8, h * 0.8, h * 0.22);
    fillLine(cr, look(1).skin, 2, 1, 0.85);
    for (int k = 0; k < 3; ++k) drawFitted(cr, j.e->src, j.i, j.j, w * 0.12, h * 0.12, w * 0.76, h * 0.76, 0.45);
}

} // namespace ag
