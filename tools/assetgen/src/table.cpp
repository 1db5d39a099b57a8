/*
 * Joins the entry lists into one static table, expands it into a flat list of jobs, and paints a
 * job's image with cairo. Languages must be loaded before allJobs() runs, since it adds translated
 * jobs only for those in the list at that moment. A job holds plain pointers to its entry and its
 * language, so jobs made earlier must not be used once the languages are cleared or reloaded.
 */
#include "assetgen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace ag {

namespace {
std::vector<std::unique_ptr<Language>>& languageList() {
    static std::vector<std::unique_ptr<Language>> list;
    return list;
}
} // namespace

const std::vector<std::unique_ptr<Language>>& languages() { return languageList(); }

void clearLanguages() { languageList().clear(); }

std::string espeakVoice(const std::string& code) { return code == "en" ? "en-us" : code; }

// All or nothing: one missing or empty catalogue clears the languages already loaded and sets
// error. An empty code list succeeds and leaves no languages.
bool loadLanguages(const std::vector<std::string>& codes, const std::string& localeDir, std::string& error) {
    clearLanguages();
    for (const std::string& code : codes) {
        auto lang = std::make_unique<Language>();
        lang->code = code;
        lang->voice = espeakVoice(code);
        const std::string path = localeDir + "/" + code + "/LC_MESSAGES/sweet-cafe.mo";
        if (!lang->catalog.load(path) || lang->catalog.size() == 0) {
            error = "no catalogue for " + code + " at " + path;
            clearLanguages();
            return false;
        }
        languageList().push_back(std::move(lang));
    }
    return true;
}

std::string word(const Job& job, const char* english) {
    return job.lang ? job.lang->catalog.translate(english) : english;
}

std::string titleName(const Job& job) { return word(job, "Sweet Cafe"); }

const std::vector<Entry>& table() {
    static const std::vector<Entry> all = [] {
        std::vector<Entry> t = uiEntries();
        for (auto& part : {girlEntries(), foodEntries()}) t.insert(t.end(), part.begin(), part.end());
        return t;
    }();
    return all;
}

// Matches the raw pattern, "%d" included, not an expanded file name; the first of equal patterns
// wins.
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
            // The first %d takes i and any later one j: "dress/icons/hair/color/%d/%d.png" with 2
            // and 5 ends in "2/5.png".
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
        // A range without a matching %d shrinks to its low end, so no two jobs of an entry get the
        // same name.
        const int hi = n >= 1 ? e.hi : e.lo, hi2 = n >= 2 ? e.hi2 : e.lo2;
        for (int i = e.lo; i <= hi; ++i)
            for (int j = e.lo2; j <= hi2; ++j) {
                Job job{&e, i, j, expand(e, i, j)};
                jobs.push_back(std::move(job));
            }
    }
    // Only what carries words is made again per language; the rest is the common tree's.
    const size_t common = jobs.size();
    for (const auto& lang : languages())
        for (size_t k = 0; k < common; ++k) {
            // A copy, because the push_back below may move the vector's storage.
            Job job = jobs[k];
            job.lang = lang.get();
            // Must come before the rename, as voiceText() is given the common name. A voice line
            // is skipped when its text in this language is no different.
            if (job.e->kind == Kind::Voice ? spokenText(job) == voiceText(job.name) : !job.e->words) continue;
            job.name = "lang/" + lang->code + "/" + job.name;
            jobs.push_back(std::move(job));
        }
    return jobs;
}

// Makeup layer inside the dress girl: anchor (0, 0) at (290.04, 693.5), scale 0.21.
static void makeupInDress(cairo_t* cr) {
    // Translating first keeps the offset unscaled: makeup point (386, 530) lands at about (371.1,
    // 804.8).
    cairo_translate(cr, 290.04, 693.5);
    cairo_scale(cr, 0.21, 0.21);
}

// The caller owns the returned surface and must destroy it.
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
        cairo_scale(cr, 1, -1);
        // With cx 175, cy 104 and height 760, point (175, 104) lands on pixel row 760, the bottom
        // edge, and y 864 on row 0.
        cairo_translate(cr, -e.cx, -e.cy);
        if (e.space == Space::MkInDress) makeupInDress(cr);
    }
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    if (e.paint) e.paint(cr, job);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return s;
}

} // namespace ag
