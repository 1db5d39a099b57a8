// The tree in every language: each picture with words drawn again with the language's words,
// kept inside the places its painter gives them (wrapped or shrunk where a language is longer),
// and the files of a language named as the common ones so that the game's search finds them.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "painters.h"
#include "rendered.h"

using namespace ag;

namespace {

std::vector<std::string> codes() {
    std::vector<std::string> out;
    std::string s = AG_LANGUAGES;
    for (size_t b = 0, e; b <= s.size(); b = e + 1) {
        e = s.find(',', b);
        if (e == std::string::npos) e = s.size();
        if (e > b) out.push_back(s.substr(b, e - b));
    }
    return out;
}

class Languages : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        std::string error;
        loaded = loadLanguages(codes(), AG_LOCALE_DIR, error);
        loadError = error;
    }
    static void TearDownTestSuite() { clearLanguages(); }
    void SetUp() override { ASSERT_TRUE(loaded) << loadError; }
    static inline bool loaded = false;
    static inline std::string loadError;

    // English (no language) first, then every language of the tree.
    static std::vector<const Language*> all() {
        std::vector<const Language*> out{nullptr};
        for (const auto& l : languages()) out.push_back(l.get());
        return out;
    }
    static const char* codeOf(const Language* l) { return l ? l->code.c_str() : "en"; }
};

struct Drawn {
    cairo_surface_t* s;
    std::vector<TextBoxes::Fit> fits;
    Drawn(const Job& j) {
        TextBoxes tb;
        s = render(j);
        fits = tb.fits;
    }
    ~Drawn() { cairo_surface_destroy(s); }
};

TEST_F(Languages, TheTreeHasTheLanguagesOfTheCatalogues) {
    std::vector<std::string> have;
    for (const auto& l : languages()) have.push_back(l->code);
    // At least these, whatever else is added.
    for (const char* code : {"fr", "de", "es", "it", "pt"})
        EXPECT_NE(std::find(have.begin(), have.end(), code), have.end()) << code;
}

TEST_F(Languages, EveryTextOfEveryPictureKeepsInsideItsPlaceInEveryLanguage) {
    int pictures = 0;
    for (const Language* lang : all())
        for (Job j : allJobs()) {
            if (j.lang || !j.e->words) continue;
            j.lang = lang;
            Drawn d(j);
            ++pictures;
            ASSERT_FALSE(d.fits.empty()) << j.name << " draws its words with fitText";
            for (const auto& f : d.fits) {
                SCOPED_TRACE(std::string(codeOf(lang)) + " " + j.name + ": \"" + f.text + "\"");
                // Half a pixel for anti-aliasing.
                EXPECT_GE(f.ink.x0, f.box.x0 - 0.5);
                EXPECT_LE(f.ink.x1, f.box.x1 + 0.5);
                EXPECT_GE(f.ink.y0, f.box.y0 - 0.5);
                EXPECT_LE(f.ink.y1, f.box.y1 + 0.5);
                EXPECT_GE(f.box.x0, -0.5);
                EXPECT_GE(f.box.y0, -0.5);
                EXPECT_LE(f.box.x1, j.e->w + 0.5);
                EXPECT_LE(f.box.y1, j.e->h + 0.5);
                // Shrunk, never below half its size: still a word a parent reads.
                EXPECT_GE(f.used, f.asked * 0.5);
            }
        }
    EXPECT_GT(pictures, 6 * 40);
}

TEST_F(Languages, ThePicturesShowTheLanguagesWords) {
    for (const auto& lang : languages())
        for (Job j : allJobs()) {
            if (j.lang || !j.e->words) continue;
            Drawn english(j);
            j.lang = lang.get();
            Drawn own(j);
            ASSERT_EQ(english.fits.size(), own.fits.size()) << j.name;
            bool differs = false;
            for (size_t k = 0; k < own.fits.size(); ++k) differs |= own.fits[k].text != english.fits[k].text;
            EXPECT_TRUE(differs) << lang->code << " " << j.name << " shows the English words";
        }
}

TEST_F(Languages, FunctionNamesAreWrappedOrShrunkClearOfTheButtonsRim) {
    // The show scene's buttons: white rim 4 in, 5 wide; a name keeps 4 more from its inner edge.
    for (const Language* lang : all())
        for (int i = 1; i <= 3; ++i) {
            Job j{&test::entry("show/func/%d.png"), i, 0, expand(test::entry("show/func/%d.png"), i, 0)};
            j.lang = lang;
            Drawn d(j);
            ASSERT_EQ(d.fits.size(), 1u);
            const InkBox& ink = d.fits[0].ink;
            SCOPED_TRACE(std::string(codeOf(lang)) + " " + d.fits[0].text);
            EXPECT_GE(ink.x0, 6.5 + 4);
            EXPECT_LE(ink.x1, j.e->w - 6.5 - 4);
            EXPECT_LE(ink.y1, j.e->h - 6.5 - 2);
        }
}

TEST_F(Languages, TheCaptionsHeartKeepsAGapToItsWords) {
    const uint32_t heart = 0xffff5a8a;
    for (const Language* lang : all())
        for (const char* frame : {"menu/share/i4.png", "menu/share/i5.png", "menu/share/ipad.png"}) {
            Job j{&test::entry(frame), 0, 0, frame};
            j.lang = lang;
            Drawn d(j);
            ASSERT_EQ(d.fits.size(), 1u);
            const InkBox& words = d.fits[0].ink;
            int heartRight = -1;
            const int w = cairo_image_surface_get_width(d.s), h = cairo_image_surface_get_height(d.s);
            const auto* px = cairo_image_surface_get_data(d.s);
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x)
                    if (reinterpret_cast<const uint32_t*>(px + size_t(y) * cairo_image_surface_get_stride(d.s))[x] == heart)
                        heartRight = std::max(heartRight, x);
            ASSERT_GE(heartRight, 0) << frame << " shows its heart";
            EXPECT_GE(words.x0, heartRight + 6) << codeOf(lang) << " " << frame;
        }
}

TEST_F(Languages, ALanguagesFilesAreTheCommonNamesInItsFolder) {
    std::set<std::string> common;
    std::map<std::string, std::set<std::string>> own;
    for (const Job& j : allJobs()) {
        if (!j.lang) {
            common.insert(j.name);
            continue;
        }
        const std::string prefix = "lang/" + j.lang->code + "/";
        ASSERT_EQ(j.name.rfind(prefix, 0), 0u) << j.name;
        const std::string name = j.name.substr(prefix.size());
        EXPECT_TRUE(common.count(name)) << j.name << " has no common file to stand for";
        own[j.lang->code].insert(name);
    }
    for (const auto& lang : languages()) {
        const auto& files = own[lang->code];
        // Every picture with words, and the lines it says in words of its own.
        for (const Job& j : allJobs()) {
            if (!j.lang && j.e->words) {
                EXPECT_TRUE(files.count(j.name)) << lang->code << " lacks " << j.name;
            }
        }
        for (const char* line : {"sfx/characters/1 - Choose a session to start playing.mp3",
                                 "sfx/characters/3 - Food Maker.mp3", "sfx/home/1 - Marvolet.mp3",
                                 "sfx/show/1 - Enjoy your delicious moments!.mp3", "sfx/spa/17 - So cute!.mp3"})
            EXPECT_TRUE(files.count(line)) << lang->code << " lacks " << line;
        // A girl's name is said alike everywhere: the common line serves.
        EXPECT_FALSE(files.count("sfx/characters/2 - Wendy.mp3")) << lang->code;
    }
}

TEST_F(Languages, SpokenLinesAreTheLanguagesWords) {
    struct Case {
        const char* code;
        const char* file;
        const char* spoken;
    };
    const Case cases[] = {
        {"fr", "sfx/characters/3 - Food Maker.mp3", "Cuisine"},
        {"de", "sfx/spa/17 - So cute!.mp3", "So süß!"},
        {"es", "sfx/home/1 - Marvolet.mp3", "Café Dulce"},
        {"it", "sfx/makeup/8 - awesome.mp3", "fantastico"},
        {"pt", "sfx/show/1 - Enjoy your delicious moments!.mp3", "Aproveita os teus momentos deliciosos!"},
    };
    for (const Case& c : cases) {
        const Language* lang = nullptr;
        for (const auto& l : languages())
            if (l->code == c.code) lang = l.get();
        ASSERT_TRUE(lang) << c.code;
        Job j{findEntry(c.file), 0, 0, std::string("lang/") + c.code + "/" + c.file};
        j.lang = lang;
        EXPECT_EQ(spokenText(j), c.spoken);
        EXPECT_EQ(lang->voice, c.code);
    }
    EXPECT_EQ(espeakVoice("en"), "en-us");
}

} // namespace

TEST_F(Languages, TheMoreGamesTitleIsNoSmallerThanTheNamesListedAndClearOfListAndClose) {
    // The popup's list, centred on its panel (portrait lists raised by 10), shows the games'
    // names at 32 points; the title above it is no smaller, in every panel and language, and
    // keeps off the list and the close button (70 x 70) at its corner.
    struct Panel {
        bool landscape, tablet;
        double listH, closeX, closeY;
    };
    const Panel panels[] = {{false, false, 700, 10, 795}, {false, true, 830, 60, 925},
                            {true, false, 430, 18, 485},  {true, true, 500, -13, 500}};
    for (const Language* lang : all())
        for (const char* brand : {"KVR", "TZN"})
            for (const Panel& p : panels) {
                const std::string name = std::string("moregames/") + brand + (p.landscape ? "/landscape/" : "/") +
                                         (p.tablet ? "ipad/" : "iphone/") + "bg.png";
                Job j{&test::entry(name.c_str()), 0, 0, name};
                j.lang = lang;
                Drawn d(j);
                ASSERT_EQ(d.fits.size(), 1u) << name;
                SCOPED_TRACE(std::string(codeOf(lang)) + " " + name + ": \"" + d.fits[0].text + "\"");
                const InkBox& ink = d.fits[0].ink;
                const double h = j.e->h; // device space: y down from the panel's top
                EXPECT_GE(d.fits[0].used, 32);
                EXPECT_LE(ink.y1, (h - p.listH) / 2 - (p.landscape ? 0 : 10));
                EXPECT_GE(ink.y0, 0);
                const bool besideClose = ink.x0 >= p.closeX + 70 || ink.y0 >= h - p.closeY;
                EXPECT_TRUE(besideClose) << "the title meets the close button";
            }
}
