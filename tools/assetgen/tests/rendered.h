#pragma once
// Rendered pictures for the generator's tests: an entry's image with lookups in its own pixels
// (y down) and in the units of its layout (y up).
#include <cairo.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <utility>

#include "assetgen.h"

namespace ag::test {

inline const Entry& entry(const char* pattern) {
    const Entry* e = findEntry(pattern);
    if (!e) throw std::runtime_error(std::string("no entry ") + pattern);
    return *e;
}

// The last number an entry makes (its only one when its name has no number).
inline int last(const Entry& e) { return std::strstr(e.pattern, "%d") ? e.hi : e.lo; }

struct Pic {
    cairo_surface_t* s = nullptr;
    const Entry* e = nullptr;
    Pic(const Entry* entry, int i, double zoom = 1) : e(entry) {
        Job j{entry, i, 0, expand(*entry, i, 0)};
        j.zoom = zoom;
        s = render(j);
        cairo_surface_flush(s);
    }
    Pic(const char* pattern, int i) : Pic(&entry(pattern), i) {}
    Pic(const Pic&) = delete;
    ~Pic() { cairo_surface_destroy(s); }
    int w() const { return cairo_image_surface_get_width(s); }
    int h() const { return cairo_image_surface_get_height(s); }
    uint32_t pixel(int x, int y) const { // 0 outside the canvas
        if (x < 0 || y < 0 || x >= w() || y >= h()) return 0;
        return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                 size_t(y) * cairo_image_surface_get_stride(s))[x];
    }
    int alpha(int x, int y) const { return int(pixel(x, y) >> 24); }
    // Alpha at a point of the canvas's own layout (corner (cx, cy), y up).
    int alphaAt(double px, double py) const {
        return alpha(int(std::floor(px - e->cx)), int(std::floor(e->cy + e->h - py)));
    }
    // Layout point of pixel (x, y).
    double px(int x) const { return e->cx + x + 0.5; }
    double py(int y) const { return e->cy + e->h - y - 0.5; }
};

// Share of the solid pixels of `top`, each mapped by f into the layout of `under`, that land on
// pixels of `under` with an alpha of at least `underMin`.
template <class F> double coverage(const Pic& top, const Pic& under, F f, int underMin = 128) {
    long solid = 0, covered = 0;
    for (int y = 0; y < top.h(); ++y)
        for (int x = 0; x < top.w(); ++x) {
            if (top.alpha(x, y) < 200) continue;
            ++solid;
            auto [ux, uy] = f(top.px(x), top.py(y));
            covered += under.alphaAt(ux, uy) >= underMin;
        }
    return solid ? double(covered) / solid : 0;
}
// The mapping of two pictures laid out in the same units.
inline constexpr auto same = [](double x, double y) { return std::pair{x, y}; };

// Width of what an icon shows on its tile: the span of the pixels, in the middle three fifths of
// its rows, whose colour differs by more than `threshold` (RGB summed) from the bare tile in their
// row (the tile changes only from top to bottom, so a column left of the item shows it).
inline int spanOverTile(const Pic& p, int threshold) {
    const int bare = int(p.w() * 0.11); // inside the tile's rim, left of the item's box
    int x0 = p.w(), x1 = -1;
    for (int y = p.h() / 5; y < p.h() * 4 / 5; ++y) {
        const uint32_t ground = p.pixel(bare, y);
        for (int x = bare; x < p.w() - bare; ++x) {
            const uint32_t q = p.pixel(x, y);
            int d = 0;
            for (int c = 0; c < 24; c += 8) d += std::abs(int((q >> c) & 255) - int((ground >> c) & 255));
            if (d > threshold) x0 = std::min(x0, x), x1 = std::max(x1, x);
        }
    }
    return x1 - x0;
}

// Share of the pixels shown by either picture (same canvas) whose colour or cover differs clearly.
inline double shareDifferent(const Pic& a, const Pic& b) {
    long differ = 0, shown = 0;
    for (int y = 0; y < a.h(); ++y)
        for (int x = 0; x < a.w(); ++x) {
            const uint32_t p = a.pixel(x, y), q = b.pixel(x, y);
            if ((p >> 24) < 128 && (q >> 24) < 128) continue;
            ++shown;
            int d = 0;
            for (int c = 0; c < 32; c += 8) d += std::abs(int((p >> c) & 255) - int((q >> c) & 255));
            differ += d > 60;
        }
    return shown ? double(differ) / shown : 0;
}

// How two pictures of one canvas differ, in one pass: the share of the pixels shown by either
// whose colour or cover differs clearly (as shareDifferent), the mean difference over them
// (0..1020, the four channels summed: low when they differ by a shade) and the share of the
// solid pixels of either that both cover (their silhouettes' overlap).
struct Difference {
    double share = 0, mean = 0, overlap = 0;
};
inline Difference difference(const Pic& a, const Pic& b) {
    long differ = 0, shown = 0, both = 0;
    double sum = 0;
    // One canvas: both have its size.
    auto row = [](const Pic& p, int y) {
        return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(p.s) +
                                                 size_t(y) * cairo_image_surface_get_stride(p.s));
    };
    for (int y = 0; y < a.h(); ++y) {
        const uint32_t *ra = row(a, y), *rb = row(b, y);
        for (int x = 0; x < a.w(); ++x) {
            const uint32_t p = ra[x], q = rb[x];
            const bool sp = (p >> 24) >= 128, sq = (q >> 24) >= 128;
            if (!sp && !sq) continue;
            ++shown;
            both += sp && sq;
            int d = 0;
            for (int c = 0; c < 32; c += 8) d += std::abs(int((p >> c) & 255) - int((q >> c) & 255));
            differ += d > 60;
            sum += d;
        }
    }
    if (!shown) return {};
    return {double(differ) / shown, sum / shown, double(both) / shown};
}

} // namespace ag::test
