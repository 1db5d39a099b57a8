#pragma once
// Small drawing vocabulary shared by the painters.
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

namespace ag {

struct Rgb {
    double r = 0, g = 0, b = 0;
};

inline Rgb hex(uint32_t v) { return {((v >> 16) & 255) / 255.0, ((v >> 8) & 255) / 255.0, (v & 255) / 255.0}; }
Rgb hsv(double h, double s, double v); // h in turns
inline Rgb mix(Rgb a, Rgb b, double t) { return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t}; }
inline Rgb darker(Rgb c, double f = 0.7) { return {c.r * f, c.g * f, c.b * f}; }
inline Rgb lighter(Rgb c, double t = 0.4) { return mix(c, {1, 1, 1}, t); }

// A colour per item number that keeps neighbours apart (golden-ratio hue walk).
Rgb itemColor(int i, double s = 0.62, double v = 0.92);
// Deterministic pseudo-random number in [0, 1) for (seed, k).
double rnd(int seed, int k);

inline void set(cairo_t* cr, Rgb c, double a = 1) { cairo_set_source_rgba(cr, c.r, c.g, c.b, a); }
void ellipse(cairo_t* cr, double cx, double cy, double rx, double ry);
void roundRect(cairo_t* cr, double x, double y, double w, double h, double r);
void star(cairo_t* cr, double cx, double cy, double r1, double r2, int n, double rot = 0);
void heart(cairo_t* cr, double cx, double cy, double s); // y up: the point at cy - s
// Fill the current path, then outline it with a darker shade (cartoon look).
void fillLine(cairo_t* cr, Rgb c, double lw, double a = 1, double lineShade = 0.62);
void fill(cairo_t* cr, Rgb c, double a = 1);
void line(cairo_t* cr, Rgb c, double lw, double a = 1);
// Vertical gradient over the current path between y0 and y1.
void fillVGrad(cairo_t* cr, double y0, Rgb c0, double y1, Rgb c1, double a = 1);
// Fills the current path with the gradient p running from c0 to c1 and keeps the path for an
// outline; p is released.
void fillGradPreserve(cairo_t* cr, cairo_pattern_t* p, Rgb c0, Rgb c1);
void radialBlob(cairo_t* cr, double cx, double cy, double rx, double ry, Rgb c, double a0, double a1 = 0);

// Text in screen space (y down), centred on (x, y) when align is 0, left-aligned when -1.
void text(cairo_t* cr, const std::string& s, double x, double y, double size, Rgb c, bool bold = true,
          int align = 0, double outline = 0, Rgb outlineColor = {1, 1, 1});

// Text that must keep inside the box (x, y, w, h) (screen space, y down), centred in it (left
// aligned when align is -1): at `size` when it fits; else, when `lines` allows more than one,
// wrapped at its blanks onto that many lines at no less than 3/4 of the size; else shrunk onto
// one line. The outline counts as ink. Returns the size drawn at.
double fitText(cairo_t* cr, const std::string& s, double x, double y, double w, double h, double size, Rgb c,
               bool bold = true, int lines = 1, double outline = 0, Rgb outlineColor = {1, 1, 1}, int align = 0);

// Width of text() as it would be drawn.
double textWidth(cairo_t* cr, const std::string& s, double size, bool bold = true);
// Height fitText() needs for s on one line at size, its outline not counted.
double textHeight(cairo_t* cr, const std::string& s, double size, bool bold = true);

// While one lives, text() notes the device-space box of every text it draws (outline included),
// so that checks can measure where a picture's words lie. One at a time.
struct InkBox {
    double x0, y0, x1, y1;
};
class TextBoxes {
  public:
    TextBoxes();
    ~TextBoxes();
    TextBoxes(const TextBoxes&) = delete;
    std::vector<InkBox> boxes;
    // Each fitText(): the ink of its text and the box it was given (device space), the size
    // asked for and the size drawn at.
    struct Fit {
        std::string text;
        InkBox ink, box;
        double asked, used;
    };
    std::vector<Fit> fits;
};

// Rounded pastel tile used by icons and buttons.
void tile(cairo_t* cr, double w, double h, Rgb c, double r = 18);

} // namespace ag
