// The girls' art: face pieces line up in both scenes, the dress scene's copies of the makeup
// layer's pictures land where the makeup layer puts them, clothes sit on the body, every
// default the girls start with exists, hair numbers compose style and colour, pieces stay
// inside their canvases and numbers look different.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <vector>

#include "game/GameDatas.h"
#include "assetgen.h"
#include "girl.h"
#include "rendered.h"

using namespace ag;
using namespace ag::test;

namespace {

// The makeup layer inside the dress girl: anchor (0, 0) at (290.04, 693.5), scale 0.21.
constexpr double kMkX = 290.04, kMkY = 693.5, kMkScale = 0.21;

// Share of the pixels covered by either picture that both cover.
double silhouetteOverlap(const Pic& a, const Pic& b) {
    long both = 0, either = 0;
    for (int y = 0; y < a.h(); ++y)
        for (int x = 0; x < a.w(); ++x) {
            const bool p = a.alpha(x, y) >= 128, q = b.alpha(x, y) >= 128;
            both += p && q;
            either += p || q;
        }
    return either ? double(both) / either : 0;
}

int first(const Entry& e) { return e.lo; }

// Mean colour of a picture's solid pixels (alpha 128 and over), unpremultiplied.
std::array<double, 3> meanColour(const Pic& p) {
    double sum[3] = {0, 0, 0};
    long n = 0;
    for (int y = 0; y < p.h(); ++y)
        for (int x = 0; x < p.w(); ++x) {
            const uint32_t px = p.pixel(x, y);
            const int a = int(px >> 24);
            if (a < 128) continue;
            ++n;
            for (int c = 0; c < 3; ++c) sum[c] += ((px >> (16 - 8 * c)) & 255) * 255.0 / a;
        }
    EXPECT_GT(n, 0);
    return std::array<double, 3>{sum[0] / std::max(n, 1L), sum[1] / std::max(n, 1L), sum[2] / std::max(n, 1L)};
}

// The three channels' differences summed (of 765).
double colourDistance(const std::array<double, 3>& p, const std::array<double, 3>& q) {
    return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
}

// How far two pictures of one canvas cover the same place, their alpha weighing: 1 for one
// silhouette, whatever the colours.
double coverOverlap(const Pic& a, const Pic& b) {
    double common = 0, either = 0;
    for (int y = 0; y < a.h(); ++y)
        for (int x = 0; x < a.w(); ++x) {
            const int p = a.alpha(x, y), q = b.alpha(x, y);
            common += std::min(p, q);
            either += std::max(p, q);
        }
    return either > 0 ? common / either : 0;
}

} // namespace

TEST(GirlArt, CanvasesStartAtTheCornersTheScenesLayThemOutAt) {
    struct Corner {
        const char* pattern;
        Space space;
        double x, y;
    };
    const Corner corners[] = {
        // The makeup girl and her makeup layer.
        {"makeup/model/model%d.png", Space::Makeup, 68, 0},   {"makeup/model/bra.png", Space::Makeup, 155, -14},
        {"makeup/pupil/%d.png", Space::Makeup, 278, 506},     {"makeup/hair/%d.png", Space::Makeup, 94, -57},
        {"makeup/earrings/%d.png", Space::Makeup, 188, 367},  {"makeup/headwear/%d.png", Space::Makeup, 163, 591},
        {"makeup/necklace/%d.png", Space::Makeup, 186, 0},    {"makeup/eyebrow/%d.png", Space::Makeup, 238, 548},
        {"makeup/eyelash/%d.png", Space::Makeup, 236, 489},   {"makeup/eyeline/%d.png", Space::Makeup, 244, 504},
        {"makeup/eyeshadow/%d.png", Space::Makeup, 220, 476}, {"makeup/eyeshadow/star.png", Space::Makeup, 241, 517},
        {"makeup/lipstick/%d.png", Space::Makeup, 310, 354},  {"makeup/lipstick/star.png", Space::Makeup, 310, 354},
        {"makeup/blusher/%d.png", Space::Makeup, 215, 297},   {"makeup/blusher/star.png", Space::Makeup, 215, 297},
        // The dress girl.
        {"dress/model/%d.png", Space::Dress, 175, 104},       {"dress/shoes/%d.png", Space::Dress, 338, 93},
        {"dress/necklace/%d.png", Space::Dress, 332, 684},    {"dress/bracelets/%d.png", Space::Dress, 443, 501},
        {"dress/dress/%d.png", Space::Dress, 245, 389},       {"dress/coat/%d.png", Space::Dress, 237, 371},
        {"dress/dress-down/%d.png", Space::Dress, 255, 176},  {"dress/dress-up/%d.png", Space::Dress, 226, 534},
        {"dress/holdings/%d.png", Space::Dress, 85, 654},     {"dress/hairs/%d.png", Space::MkInDress, 310, 682},
        {"dress/earrings/%d.png", Space::MkInDress, 330, 771}, {"dress/headwear/%d.png", Space::MkInDress, 325, 815},
    };
    for (const Corner& c : corners) {
        const Entry& e = entry(c.pattern);
        EXPECT_EQ(e.space, c.space) << c.pattern;
        EXPECT_EQ(e.cx, c.x) << c.pattern;
        EXPECT_EQ(e.cy, c.y) << c.pattern;
    }
}

TEST(GirlArt, FaceSizesPutEachPieceWhereTheMakeupLayerPutsIt) {
    // The dress scene shows the makeup images at 0.21 about their centre from corners of its
    // own; the centre must be where the makeup layer places the makeup scene's corner + half size.
    struct Piece {
        const char* pattern;
        double dx, dy; // dress corner
    };
    const Piece pieces[] = {
        {"makeup/eyebrow/%d.png", 221, 789},        {"makeup/pupil/%d.png", 263, 781},
        {"makeup/eyelash/%d.png", 220.16, 763.66},  {"makeup/eye shadow/%d.png", 204.06, 733.77},
        {"makeup/lipstick/%d.png", 296.6, 747.8},   {"makeup/blusher/%d.png", 200.3, 629.28},
    };
    for (const Piece& p : pieces) {
        const Entry& e = entry(p.pattern);
        EXPECT_EQ(e.space, Space::Makeup) << p.pattern;
        EXPECT_NEAR(p.dx + e.w / 2.0, kMkX + kMkScale * (e.cx + e.w / 2.0), 1.0) << p.pattern;
        EXPECT_NEAR(p.dy + e.h / 2.0, kMkY + kMkScale * (e.cy + e.h / 2.0), 1.0) << p.pattern;
    }
    // Both eyeshadow folders hold the same pictures in the same canvas.
    const Entry &a = entry("makeup/eyeshadow/%d.png"), &b = entry("makeup/eye shadow/%d.png");
    EXPECT_EQ(std::tie(a.w, a.h, a.cx, a.cy, a.lo, a.hi), std::tie(b.w, b.h, b.cx, b.cy, b.lo, b.hi));
}

TEST(GirlArt, DressSceneCopiesLieWhereTheMakeupLayerPutsTheOriginals) {
    // Hair, earrings and headwear of the dress girl are the makeup layer's pictures at 0.21:
    // nearly every solid pixel of the small one maps onto a solid pixel of the big one.
    const std::pair<const char*, const char*> pairs[] = {
        {"dress/hairs/%d.png", "makeup/hair/%d.png"},
        {"dress/earrings/%d.png", "makeup/earrings/%d.png"},
        {"dress/headwear/%d.png", "makeup/headwear/%d.png"},
    };
    auto toMakeup = [](double x, double y) { return std::pair{(x - kMkX) / kMkScale, (y - kMkY) / kMkScale}; };
    for (auto [small, big] : pairs)
        for (int i : {1, 5, 12}) {
            Pic d(small, i), m(big, i);
            EXPECT_GT(coverage(d, m, toMakeup), 0.9) << small << " " << i;
        }
}

TEST(GirlArt, FacePiecesLieOnTheFace) {
    // On the makeup girl, eyes and mouth pieces fall on her face (eye whites, lips, skin)...
    const char* const pieces[] = {"makeup/pupil/%d.png", "makeup/eyebrow/%d.png", "makeup/lipstick/%d.png",
                                  "makeup/eyeshadow/%d.png", "makeup/blusher/%d.png", "makeup/eyeline/%d.png"};
    for (int girl = 1; girl <= 3; ++girl) {
        Pic bust("makeup/model/model%d.png", girl);
        for (const char* p : pieces) {
            Pic piece(p, 3);
            EXPECT_GT(coverage(piece, bust, same), 0.98) << p << " on girl " << girl;
        }
        // ...and the dress girl's head is the makeup girl's head through the makeup layer.
        Pic body("dress/model/%d.png", girl);
        auto toDress = [](double x, double y) { return std::pair{kMkX + kMkScale * x, kMkY + kMkScale * y}; };
        long face = 0, onBody = 0;
        for (int y = 0; y < bust.h(); y += 4)
            for (int x = 0; x < bust.w(); x += 4) {
                const double mx = bust.px(x), my = bust.py(y);
                if (my < 330 || bust.alpha(x, y) < 255) continue; // the head, above the neck
                ++face;
                auto [dx, dy] = toDress(mx, my);
                onBody += body.alphaAt(dx, dy) >= 128;
            }
        ASSERT_GT(face, 1000);
        EXPECT_GT(double(onBody) / face, 0.97) << "girl " << girl;
    }
}

TEST(GirlArt, ClothesSitOnTheBody) {
    // Each garment covers the part of the body it is for, and lies mostly on or beside her.
    using namespace body;
    struct Cover {
        const char* pattern;
        std::vector<std::pair<double, double>> points;
    };
    const double lx = kAnkle.x, rx = 2 * kCX - kAnkle.x;
    const Cover covers[] = {
        {"dress/dress/%d.png", {{kCX, 660}, {kCX, 590}, {kCX, 500}}},
        {"dress/dress-up/%d.png", {{kCX, 690}, {kCX, 620}, {kCX - 25, 650}, {kCX + 25, 650}}},
        {"dress/dress-down/%d.png", {{kCX, 580}, {kCX - 30, 540}, {kCX + 30, 540}}},
        {"dress/coat/%d.png", {{kCX - 30, 650}, {kCX + 30, 650}, {kLS.x, kLS.y - 20}, {kRS.x, kRS.y - 20}}},
        {"dress/shoes/%d.png", {{lx - 4, 110}, {rx + 4, 110}}},
    };
    for (const Cover& c : covers) {
        const Entry& e = entry(c.pattern);
        for (int i = first(e); i <= last(e); ++i) {
            Pic g(c.pattern, i);
            for (auto [x, y] : c.points) EXPECT_GE(g.alphaAt(x, y), 200) << c.pattern << " " << i << " at " << x << "," << y;
        }
    }
    // Bracelets go round the hanging wrist.
    for (int i = 1; i <= last(entry("dress/bracelets/%d.png")); ++i) {
        Pic b("dress/bracelets/%d.png", i);
        long solid = 0, near = 0;
        for (int y = 0; y < b.h(); ++y)
            for (int x = 0; x < b.w(); ++x)
                if (b.alpha(x, y) >= 200) {
                    ++solid;
                    near += std::hypot(b.px(x) - kRW.x, b.py(y) - kRW.y) < 16;
                }
        ASSERT_GT(solid, 20) << i;
        EXPECT_GT(double(near) / solid, 0.8) << "bracelet " << i;
    }
}

TEST(GirlArt, TheCarryingHandHoldsWhatSheCarries) {
    // Every held item touches the raised hand; the default one, the show scene's tray, is a
    // wide flat thing just above it.
    using namespace body;
    for (int i = 1; i <= last(entry("dress/holdings/%d.png")); ++i) {
        Pic h("dress/holdings/%d.png", i);
        int best = 0;
        for (double dx = -14; dx <= 14; dx += 2)
            for (double dy = -10; dy <= 16; dy += 2) best = std::max(best, h.alphaAt(kLH.x + dx, kLH.y + dy));
        EXPECT_GE(best, 200) << "item " << i;
    }
    Pic tray("dress/holdings/%d.png", 1);
    int left = 1e9, right = -1e9;
    for (int y = 0; y < tray.h(); ++y)
        for (int x = 0; x < tray.w(); ++x)
            if (tray.alpha(x, y) >= 200) left = std::min(left, x), right = std::max(right, x);
    EXPECT_GT(right - left, 150);
}

TEST(GirlArt, EveryDefaultOfTheGirlsExists) {
    // The game's default table names the images each girl starts with, in both scenes.
    std::set<std::string> names;
    for (const Job& j : allJobs()) names.insert(j.name);
    GameDatas data;
    for (int girl = 1; girl <= 3; ++girl) {
        data.setModelID1(girl);
        for (auto& [name, entry] : data.getModelData1()) {
            const std::string image = entry.getImage();
            EXPECT_TRUE(names.count(image)) << "girl " << girl << " " << name << ": " << image;
            if (name == "hair" || name == "earring" || name == "headwear" || name == "necklace") {
                std::string folder = name == "earring" ? "earrings" : name;
                const std::string mk = "makeup/" + folder + "/" + std::to_string(entry.index) + ".png";
                EXPECT_TRUE(names.count(mk)) << mk;
            }
        }
        for (const char* fixed : {"makeup/model/model%d.png", "characters/model/m%d.png", "characters/model/d%d.png"})
            EXPECT_TRUE(names.count(expand(entry(fixed), girl, 0))) << fixed << " " << girl;
    }
    for (const char* fixed : {"makeup/eyeline/0.png", "makeup/eyebrow/1.png", "makeup/eyelash/1.png",
                              "makeup/eyeshadow/1.png", "makeup/eyeshadow/star.png", "makeup/lipstick/1.png",
                              "makeup/lipstick/star.png", "makeup/blusher/1.png", "makeup/blusher/star.png",
                              "makeup/model/bra.png"})
        EXPECT_TRUE(names.count(fixed)) << fixed;
}

TEST(GirlArt, HairNumbersComposeStyleAndColour) {
    // Number (style - 1) * 6 + colour: one style keeps its shape in every colour; styles differ
    // in shape, so the style icons (colour 1 of each) tell them apart: the smooth styles 1-5
    // every two (1 and 5 were both long and straight, 0.77); the curls (6) are told by their
    // outline, which the overlap does not see.
    // The girls' own styles 5, 6 and 2 (hair 26, 36, 12) keep their shapes.
    std::vector<std::unique_ptr<Pic>> styles;
    for (int style = 1; style <= 6; ++style) {
        styles.push_back(std::make_unique<Pic>("dress/hairs/%d.png", (style - 1) * 6 + 1));
        for (int colour = 2; colour <= 6; ++colour) {
            Pic other("dress/hairs/%d.png", (style - 1) * 6 + colour);
            EXPECT_GT(silhouetteOverlap(*styles.back(), other), 0.99) << "style " << style << " colour " << colour;
            EXPECT_GT(shareDifferent(*styles.back(), other), 0.5) << "style " << style << " colour " << colour;
        }
    }
    for (int a = 1; a < 6; ++a)
        for (int b = a + 1; b <= 6; ++b)
            EXPECT_LT(silhouetteOverlap(*styles[size_t(a - 1)], *styles[size_t(b - 1)]), b == 6 ? 0.9 : 0.7)
                << "styles " << a << " and " << b;
}

TEST(GirlArt, PiecesStayInsideTheirCanvases) {
    // Nothing is cut by its canvas edge, except the bust and the underwear, which the screen's
    // lower edge cuts (they start at or below the girl's layer's bottom) and the bust's shoulders.
    const std::set<std::string> cutByDesign = {"makeup/model/model%d.png", "makeup/model/bra.png"};
    for (const Entry& e : girlEntries()) {
        if (e.space == Space::Screen || cutByDesign.count(e.pattern)) continue;
        for (int i = first(e); i <= last(e); ++i) {
            Pic p(e.pattern, i);
            int touching = 0;
            for (int x = 0; x < p.w(); ++x) touching += (p.alpha(x, 0) > 40) + (p.alpha(x, p.h() - 1) > 40);
            for (int y = 0; y < p.h(); ++y) touching += (p.alpha(0, y) > 40) + (p.alpha(p.w() - 1, y) > 40);
            EXPECT_EQ(touching, 0) << expand(e, i, 0);
        }
    }
}

TEST(GirlArt, NumbersLookDifferent) {
    // Things she wears differ from every other number of their kind, not only from the next
    // one (lashes and liners too); the face's soft paints from their neighbours (their colours
    // are compared below).
    const std::set<std::string> neighboursOnly = {"makeup/pupil/%d.png",    "makeup/eyebrow/%d.png",
                                                  "makeup/eyeshadow/%d.png", "makeup/lipstick/%d.png",
                                                  "makeup/blusher/%d.png",   "makeup/eye shadow/%d.png"};
    for (const Entry& e : girlEntries()) {
        if (!std::strstr(e.pattern, "%d") || e.space == Space::Screen || e.lo == e.hi) continue;
        if (std::strstr(e.pattern, "model")) continue; // the girls themselves: below
        std::vector<std::unique_ptr<Pic>> pics; // every number drawn once
        for (int n = first(e); n <= last(e); ++n) pics.push_back(std::make_unique<Pic>(&e, n));
        const bool everyPair = !neighboursOnly.count(e.pattern);
        for (int a = first(e); a < last(e); ++a)
            for (int b = a + 1; b <= (everyPair ? last(e) : a + 1); ++b) {
                const Difference d = difference(*pics[size_t(a - first(e))], *pics[size_t(b - first(e))]);
                EXPECT_GT(d.share, 0.15) << e.pattern << " " << a << " and " << b;
                // Of one shape, they must differ clearly in colour, not by a shade.
                if (everyPair && d.overlap > 0.9) {
                    EXPECT_GT(d.mean, 60) << e.pattern << " " << a << " and " << b << " differ by a shade";
                }
            }
    }
    // The three girls differ in skin, hair and face.
    for (const char* p : {"makeup/model/model%d.png", "dress/model/%d.png", "characters/model/m%d.png",
                          "characters/model/d%d.png"})
        for (int g = 1; g < 3; ++g) {
            Pic a(p, g), b(p, g + 1);
            EXPECT_GT(shareDifferent(a, b), 0.2) << p << " girls " << g << " and " << g + 1;
        }
}

TEST(GirlArt, SelectionPicturesKeepClearOfTheOverlap) {
    // The third picture, below the other two, overlaps their lower edge by about 32 units: they
    // keep their lowest rows clear, it keeps its highest.
    for (const char* p : {"characters/model/m%d.png", "characters/model/d%d.png"})
        for (int g = 1; g <= 3; ++g) {
            Pic card(p, g);
            int solid = 0;
            const int from = g == 3 ? 0 : card.h() - 34;
            for (int y = from; y < from + 34; ++y)
                for (int x = 0; x < card.w(); ++x) solid += card.alpha(x, y) > 0;
            EXPECT_EQ(solid, 0) << p << " " << g;
            EXPECT_EQ(card.alpha(card.w() / 2, card.h() / 2), 255) << p << " " << g;
        }
}

TEST(GirlArt, EveryItemDiffersFromEachGirlsDefault) {
    // Choosing an item must show: every number of a category differs visibly from the number
    // each girl starts with (her default), as it does from its neighbours. The face's paints
    // (soft colours the player brushes on) are told apart by their colours elsewhere.
    const std::set<std::string> paints = {"pupil", "eyebrow", "eyeshadow", "eyeline", "eyelash", "lipstick", "blusher"};
    GameDatas data;
    std::map<std::string, std::vector<int>> defaults; // category: each girl's default
    std::map<std::string, const Entry*> entries;
    for (int girl = 1; girl <= 3; ++girl) {
        data.setModelID1(girl);
        for (auto& [name, model] : data.getModelData1()) {
            const Entry* e = findEntry(model.format.c_str());
            if (!e || !std::strstr(e->pattern, "%d") || e->lo == e->hi || e->space == Space::Screen) continue;
            if (paints.count(name) || model.indexDefault < e->lo || model.indexDefault > e->hi) continue;
            entries[name] = e;
            defaults[name].push_back(model.indexDefault);
        }
    }
    for (const auto& [name, e] : entries) {
        std::vector<std::unique_ptr<Pic>> pics; // every number drawn once
        for (int n = e->lo; n <= e->hi; ++n) pics.push_back(std::make_unique<Pic>(e, n));
        for (int def : defaults[name]) {
            for (int n = e->lo; n <= e->hi; ++n) {
                if (n != def) {
                    EXPECT_GT(shareDifferent(*pics[size_t(n - e->lo)], *pics[size_t(def - e->lo)]), 0.15)
                        << name << ": " << n << " looks like the default " << def;
                }
            }
        }
    }
}

TEST(GirlArt, FaceIconsFillTheirCell) {
    // A pupil, eyeshadow, blusher, brow, liner or lash icon shows one of the pair large: where it
    // differs from the next number's icon (the item itself, on the same tile) covers a good share
    // of the cell (lines, being thin, less) and most of its width.
    struct Kind {
        const char* pattern;
        double share;
    };
    const Kind kinds[] = {{"makeup/icons/pupil/%d.png", 0.1},   {"makeup/icons/eyeshadow/%d.png", 0.1},
                          {"makeup/icons/blusher/%d.png", 0.1}, {"makeup/icons/eyebrow/%d.png", 0.04},
                          {"makeup/icons/eyeline/%d.png", 0.04}, {"makeup/icons/eyelash/%d.png", 0.04}};
    for (const Kind& k : kinds) {
        const Entry& e = entry(k.pattern);
        for (int i = e.lo; i < e.hi; ++i) {
            Pic a(&e, i), b(&e, i + 1);
            long differ = 0;
            int x0 = a.w(), x1 = -1;
            for (int y = 0; y < a.h(); ++y)
                for (int x = 0; x < a.w(); ++x) {
                    const uint32_t p = a.pixel(x, y), q = b.pixel(x, y);
                    int d = 0;
                    for (int c = 0; c < 24; c += 8) d += std::abs(int((p >> c) & 255) - int((q >> c) & 255));
                    if (d <= 30) continue;
                    ++differ;
                    x0 = std::min(x0, x), x1 = std::max(x1, x);
                }
            EXPECT_GT(double(differ) / (a.w() * a.h()), k.share) << expand(e, i, 0) << " shows its colour small";
            EXPECT_GT(x1 - x0, a.w() * 0.55) << expand(e, i, 0) << " is narrow";
        }
    }
}


TEST(GirlArt, PencilAndLipstickColoursDifferClearly) {
    // Each brow pencil, eyeliner, mascara and lipstick is its own colour: the mean colours of two
    // numbers differ by more than a margin (the three channels summed, of 765), except the girls'
    // own shades among themselves (their dark brown brows, their black and brown lashes, their
    // rose lips). Lashes of one colour differ only in a few strokes, which a child cannot tell.
    struct Kind {
        const char* name;
        const char* pattern;
        double margin;
    };
    const Kind kinds[] = {{"eyebrow", "makeup/eyebrow/%d.png", 60},
                          {"eyeline", "makeup/eyeline/%d.png", 60},
                          {"eyelash", "makeup/eyelash/%d.png", 60},
                          {"lipstick", "makeup/lipstick/%d.png", 45}};
    for (const Kind& k : kinds) {
        GameDatas data;
        std::set<int> defaults; // none for the liner: every girl starts with the bare line 0
        for (int girl = 1; girl <= 3; ++girl) {
            data.setModelID1(girl);
            const auto& model = data.getModelData1();
            if (model.count(k.name)) defaults.insert(model.at(k.name).indexDefault);
        }
        const Entry& e = entry(k.pattern);
        std::vector<std::array<double, 3>> colours;
        for (int n = e.lo; n <= e.hi; ++n) colours.push_back(meanColour(Pic(&e, n)));
        for (int a = e.lo; a < e.hi; ++a)
            for (int b = a + 1; b <= e.hi; ++b) {
                if (defaults.count(a) && defaults.count(b)) continue;
                EXPECT_GT(colourDistance(colours[size_t(a - e.lo)], colours[size_t(b - e.lo)]), k.margin)
                    << k.name << " " << a << " and " << b;
            }
    }
}

TEST(GirlArt, BlushersAndGlassesOfOneShapeDifferInColour) {
    // Blushers and glasses come in a few shapes, each in several colours: two numbers that cover
    // nearly the same place (a round and an oval blush, the same frames with clear or tinted
    // lenses) must differ clearly in colour, the three channels of their mean colours summed.
    // A blush is a soft veil over the skin, and on the dress girl a few pixels wide: only a
    // clearly other colour shows.
    struct Kind {
        const char* pattern;
        double margin;
    };
    const Kind kinds[] = {{"makeup/blusher/%d.png", 80}, {"dress/glasses/%d.png", 120}};
    for (const Kind& k : kinds) {
        const Entry& e = entry(k.pattern);
        std::vector<std::unique_ptr<Pic>> pics;
        std::vector<std::array<double, 3>> colours;
        for (int n = e.lo; n <= e.hi; ++n) {
            pics.push_back(std::make_unique<Pic>(&e, n));
            colours.push_back(meanColour(*pics.back()));
        }
        int sameShape = 0;
        for (int a = e.lo; a < e.hi; ++a)
            for (int b = a + 1; b <= e.hi; ++b) {
                const size_t i = size_t(a - e.lo), j = size_t(b - e.lo);
                if (coverOverlap(*pics[i], *pics[j]) < 0.75) continue;
                ++sameShape;
                EXPECT_GT(colourDistance(colours[i], colours[j]), k.margin) << k.pattern << " " << a << " and " << b;
            }
        // Each shape comes in several numbers (four shapes of 15 or 16).
        EXPECT_GE(sameShape, 20) << k.pattern;
    }
}

TEST(GirlArt, LinerIconsShowTheLineOnTheTile) {
    // A liner icon's line reads on its pink tile, the silver and white ones too: what differs
    // strongly from the bare tile (a column left of the item shows it on every row) spans over
    // half of the icon's width.
    const Entry& e = entry("makeup/icons/eyeline/%d.png");
    for (int i = e.lo; i <= e.hi; ++i) {
        Pic p(&e, i);
        EXPECT_GT(spanOverTile(p, 120), p.w() / 2) << expand(e, i, 0) << " is pale on its tile";
    }
}

TEST(GirlArt, TheLowerLinerLineShowsOnEveryGirlsSkin) {
    // The lower line lies on the outer half under the eye, below the eye's corners. In every
    // colour it is a line, not a hairline: at least 60 of its pixels are solid. The lavender (18),
    // silver (20) and white (23) ones read on each girl's skin as well: at least 40 of their
    // pixels differ from her skin by over 150 (RGB summed).
    const Entry& e = entry("makeup/eyeline/%d.png");
    for (int i = 1; i <= e.hi; ++i) {
        Pic p(&e, i);
        const bool pale = i == 18 || i == 20 || i == 23;
        int solid = 0, shows[3] = {};
        for (int y = 0; y < p.h(); ++y) {
            if (p.py(y) > kEyeY - 8) continue;
            for (int x = 0; x < p.w(); ++x) {
                const uint32_t q = p.pixel(x, y);
                const int a = int(q >> 24);
                solid += a >= 200;
                if (a < 160) continue;
                for (int g = 1; g <= 3; ++g) {
                    const Rgb skin = look(g).skin;
                    const double want[3] = {skin.b, skin.g, skin.r};
                    double d = 0;
                    for (int c = 0; c < 3; ++c) d += std::abs(double((q >> (8 * c)) & 255) * 255 / a - want[c] * 255);
                    shows[g - 1] += d > 150;
                }
            }
        }
        EXPECT_GE(solid, 60) << expand(e, i, 0) << ": the lower line is a hairline";
        for (int g = 1; g <= 3 && pale; ++g)
            EXPECT_GE(shows[g - 1], 40) << expand(e, i, 0) << ": the lower line is faint on girl " << g << "'s skin";
    }
}

TEST(GirlArt, NecklaceIconsShowTheChainAcrossTheTile) {
    // A necklace icon shows the whole necklace, its chain or string across most of the tile, not
    // a pendant alone: what differs clearly from the bare tile (the tile's colour changes only
    // from top to bottom, so a column left of the item shows it on every row) spans over half of
    // the icon's width.
    for (const char* pattern : {"makeup/icons/necklace/%d.png", "dress/icons/necklace/%d.png"}) {
        const Entry& e = entry(pattern);
        for (int i = e.lo; i <= e.hi; ++i) {
            Pic p(&e, i);
            EXPECT_GT(spanOverTile(p, 60), p.w() / 2) << expand(e, i, 0) << ": only its pendant shows";
        }
    }
}
