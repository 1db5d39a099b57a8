/*
 * Joins the UI, girl and food entries into one list and turns each entry's pattern into jobs, one
 * per file name. Rendering a job sets up the entry's coordinate system on a cairo surface and
 * hands over to its painter. Jobs point into the list, which is built on first use and stays
 * unchanged, so they hold no copy of their entry.
 */
#include "assetgen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace ag {

const std::vector<Entry>& table() {
    static const std::vector<Entry> all = [] {
        std::vector<Entry> t = uiEntries();
        for (auto& part : {girlEntries(), foodEntries()}) t.insert(t.end(), part.begin(), part.end());
        return t;
    }();
    return all;
}

const Entry* findEntry(const char* pattern) {
    if (!pattern) return nullptr;
    for (const Entry& e : table())
        if (std::strcmp(e.pattern, pattern) == 0) return &e;
    return nullptr;
}

static int countNumbers(const char* p) {
    int n = 0;
    for (const char* s = p; (s = std::strstr(s, "%d")); s += 2) ++n;
    return n;
}

std::string expand(const Entry& e, int i, int j) {
    // Patterns come from the table only, never from outside input; still, only %d is honoured.
    std::string out;
    int used = 0;
    for (const char* s = e.pattern; *s; ++s) {
        if (s[0] == '%' && s[1] == 'd') {
            // The first %d takes i and any later one j: with (2, 5), "color/%d/%d.png" becomes
            // "color/2/5.png".
            out += std::to_string(used++ == 0 ? i : j);
            ++s;
        } else {
            out += *s;
        }
    }
    return out;
}

std::vector<Job> allJobs() {
    std::vector<Job> jobs;
    for (const Entry& e : table()) {
        const int n = countNumbers(e.pattern);
        // A range without its own %d shrinks to its low end, or the same name would come up
        // repeatedly. Two ranges of 1..6 give 36 jobs.
        const int hi = n >= 1 ? e.hi : e.lo, hi2 = n >= 2 ? e.hi2 : e.lo2;
        for (int i = e.lo; i <= hi; ++i)
            for (int j = e.lo2; j <= hi2; ++j) {
                Job job{&e, i, j, expand(e, i, j)};
                jobs.push_back(std::move(job));
            }
    }
    return jobs;
}

// Makeup layer inside the dress girl: anchor (0, 0) at (290.04, 693.5), scale 0.21.
static void makeupInDress(cairo_t* cr) {
    cairo_translate(cr, 290.04, 693.5);
    cairo_scale(cr, 0.21, 0.21);
}

cairo_surface_t* render(const Job& job) {
    const Entry& e = *job.e;
    const int w = std::max(1, int(std::lround(e.w * job.zoom)));
    const int h = std::max(1, int(std::lround(e.h * job.zoom)));
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
    cairo_t* cr = cairo_create(s);
    cairo_scale(cr, job.zoom, job.zoom);
    if (e.space != Space::Screen) {
        // Native systems have y up; the canvas's lower-left corner sits at (cx, cy).
        cairo_translate(cr, 0, e.h);
        // With the flip, the bust's corner (68, 0) lands at (0, 780), the bottom left of its
        // canvas.
        cairo_scale(cr, 1, -1);
        cairo_translate(cr, -e.cx, -e.cy);
        // Must come last: cairo applies the newest transform to points first, so makeup units
        // become dress units before the flip.
        if (e.space == Space::MkInDress) makeupInDress(cr);
    }
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (e.paint) e.paint(cr, job);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    // The caller owns the surface and must destroy it.
    return s;
}

} // namespace ag
