// The generator's own checks: its table, the geometry the game relies on (tool points, the
// photo window, transparent corners), and that the engine and the game read what it writes.
#include <SDL.h>
#include <SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "app/ConfigCSV.h"
#include "app/ConfigSounds.h"
#include "assetgen.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "painters.h"

namespace fs = std::filesystem;
using namespace ag;

namespace {

// Owns the cairo surface it is given and destroys it once. A copy would hold the same pointer and
// destroy it again, so helpers return a Surface as a temporary, which C++17 constructs directly in
// the caller's variable.
struct Surface {
    cairo_surface_t* s;
    explicit Surface(cairo_surface_t* surface) : s(surface) {}
    ~Surface() { cairo_surface_destroy(s); }
    int w() const { return cairo_image_surface_get_width(s); }
    int h() const { return cairo_image_surface_get_height(s); }
    // Alpha at (x, y) in screen pixels (y down); 0 outside.
    int alpha(int x, int y) const {
        // Probes may run past an edge, for example a window round a point at x = 0; those pixels
        // count as transparent instead of reading outside the buffer.
        if (x < 0 || y < 0 || x >= w() || y >= h()) return 0;
        // The stride is in bytes and may exceed four times the width, so the row offset is added
        // to the byte pointer before the cast to 32-bit pixels.
        const auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) +
                                                            size_t(y) * cairo_image_surface_get_stride(s));
        // ARGB32 keeps alpha in the top eight bits of a native-endian word, so the shift works on
        // either byte order: 0x80400000 gives 128.
        return int(row[x] >> 24);
    }
    // Takes the strongest alpha in a square of 2r + 1 pixels a side, 169 pixels for r = 6. A
    // result above a threshold means something is drawn nearby; a result of 0 means the whole
    // square is clear.
    int maxAlphaNear(int x, int y, int r) const {
        int m = 0;
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) m = std::max(m, alpha(x + dx, y + dy));
        return m;
    }
};

// Renders one entry, found by its table pattern rather than its expanded name. The number i fills
// the first placeholder and 0 the second.
Surface draw(const char* pattern, int i = 0) {
    const Entry* e = findEntry(pattern);
    // An unknown pattern gives a single blank pixel. Checks for opaque pixels fail on it but
    // checks for transparency pass, so a test that must tell the two apart looks the entry up
    // first.
    if (!e) return Surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 1, 1));
    cairo_surface_t* s = render(Job{e, i, 0, expand(*e, i, 0)});
    // Cairo requires a flush before the pixel memory is read directly, as alpha() does.
    cairo_surface_flush(s);
    return Surface(s);
}

bool haveTool(const char* name) {
    const char* path = std::getenv("PATH");
    if (!path) return false;
    std::string p = path;
    // Walks the colon-separated parts. With "/bin:/usr/bin" (13 characters), a = 0, b = 4 gives
    // "/bin", a = 5, b = 13 gives "/usr/bin", and a = 14 ends the loop. The <= lets an empty last
    // part be looked at too.
    for (size_t a = 0, b; a <= p.size(); a = b + 1) {
        b = p.find(':', a);
        if (b == std::string::npos) b = p.size();
        // An empty part leaves just the name, which is looked up in the current directory. Only
        // existence is tested, not whether the file can be run.
        if (fs::exists(fs::path(p.substr(a, b - a)) / name)) return true;
    }
    return false;
}

// The process id keeps test runs going on at the same time out of each other's files. The caller
// removes the directory when it is done.
fs::path scratchDir(const std::string& name) {
    fs::path d = fs::temp_directory_path() / ("assetgen_test_" + name + "_" + std::to_string(::getpid()));
    // Process ids are reused, so files left by an earlier run could otherwise be taken for this
    // run's output.
    fs::remove_all(d);
    fs::create_directories(d);
    return d;
}

} // namespace

TEST(AssetTable, NamesAreUniqueAndEveryEntryCanBeMade) {
    std::set<std::string> names;
    for (const Job& j : allJobs()) {
        // insert() reports false in second when the name is already there, which catches two
        // patterns that expand to the same output file.
        EXPECT_TRUE(names.insert(j.name).second) << j.name << " is made twice";
        // A percent sign still in the name means that a placeholder was not filled in.
        EXPECT_EQ(j.name.find('%'), std::string::npos) << j.name;
        // Only pictures need a painter and a canvas size; the other kinds are made by other
        // routes, such as makeSound() or particlePlist().
        if (j.e->kind == Kind::Png) {
            EXPECT_NE(j.e->paint, nullptr) << j.name;
            EXPECT_GT(j.e->w, 0) << j.name;
            EXPECT_GT(j.e->h, 0) << j.name;
        }
    }
    EXPECT_TRUE(names.count("app.csv"));
}

TEST(AssetTable, EveryPictureSourceNamesAnEntry) {
    // Icons and buttons show the item of another entry; a renamed entry must not leave them blank.
    for (const Entry& e : table())
        if (e.src) {
            EXPECT_NE(findEntry(e.src), nullptr) << e.pattern << " shows " << e.src;
        }
}

// The first number goes to the first %d and the second to the next, here folder 3 and file 5. A
// pattern without placeholders comes back unchanged, whatever the numbers.
TEST(AssetTable, ExpandFillsNumbersInOrder) {
    Entry e{"dress/icons/hair/color/%d/%d.png"};
    EXPECT_EQ(expand(e, 3, 5), "dress/icons/hair/color/3/5.png");
    Entry plain{"menu/8.png"};
    EXPECT_EQ(expand(plain, 7, 9), "menu/8.png");
}

// The cases fix the exact spoken text: the number, the dash with or without spaces, and the
// extension go, while some wordings are replaced, such as "u" by "you" or "laughing" by a spoken
// laugh.
TEST(VoiceText, SpeaksTheTextAfterTheDash) {
    const std::pair<const char*, const char*> cases[] = {
        {"sfx/characters/1 - Choose your favorite girl.mp3", "Choose your favorite girl"},
        {"sfx/dress/2 -awesome.mp3", "awesome"},
        {"sfx/dress/6-Perfect!.mp3", "Perfect!"},
        {"sfx/makeup/4- yeah thats my style.mp3", "yeah that's my style"},
        {"sfx/show/1 - Scene1.mp3", "Scene 1"},
        {"sfx/spa/3 - Which cup do u like.mp3", "Which cup do you like"},
        {"sfx/spa/7 - Mmm, I love ice cream~.mp3", "Mmm, I love ice cream!"},
        {"sfx/makeup/13 - laughing.mp3", "Ha ha ha ha!"},
        {"sfx/makeup/3 - Vow,that's a pretty makeup.mp3", "Wow, that's a pretty makeup"},
    };
    for (const auto& [file, said] : cases) EXPECT_EQ(voiceText(file), said) << file;
}

// Starts from the path in the game's own sound table, so changing either that path or the title
// name alone makes this fail.
TEST(VoiceText, HomeTitleSaysTheNameTheTitleShows) {
    EXPECT_EQ(voiceText(ConfigSounds::tblHome.onEnterEffect), kTitleName);
}

TEST(VoiceText, EveryVoiceEntryHasSomethingToSay) {
    for (const Job& j : allJobs())
        if (j.e->kind == Kind::Voice) {
            EXPECT_FALSE(voiceText(j.name).empty()) << j.name;
        }
}

TEST(SubTools, TipSitsAtTheToolPoint) {
    // Tool points are y up from the lower-left corner, as the bench hands them to the tool.
    struct Case {
        const char* image;
        int number;
        double x, y;
    };
    const Case cases[] = {
        {"makeup/tools/buttons/102b.png", 0, 5, 135},  {"makeup/tools/buttons/103b.png", 0, 20, 110},
        {"makeup/tools/buttons/104b.png", 0, 0, 140},  {"makeup/tools/buttons/105b.png", 0, 25, 140},
        {"makeup/tools/buttons/201b.png", 0, 20, 80},  {"makeup/tools/buttons/202b.png", 0, 10, 110},
        {"makeup/tools/buttons/lipstick/%d.png", 1, 10, 110}, {"makeup/tools/buttons/lipstick/%d.png", 24, 10, 110},
        {"dress/tools/buttons/102b.png", 0, 30, 150},
    };
    for (const Case& c : cases) {
        // Checked before drawing, since draw() would turn a missing entry into a blank pixel and
        // the failure would then blame the tip.
        ASSERT_NE(findEntry(c.image), nullptr) << c.image;
        Surface s = draw(c.image, c.number);
        // Turns the y-up tool point into a y-down row: in a picture 150 high, y = 135 becomes row
        // 15.
        const int px = int(c.x), py = s.h() - int(c.y);
        // Six pixels of tolerance allow for a tip drawn slightly off the point; asking for more
        // than half opacity keeps a faint antialiased edge from counting.
        EXPECT_GT(s.maxAlphaNear(px, py, 6), 128) << c.image << " has no tip at the tool point";
    }
}

TEST(SubTools, LoadedBrushesShowTheColourTheyPaint) {
    // The hair brush n carries hair number n's colour (style (n - 1) / 6 + 1, colour
    // (n - 1) % 6 + 1); the brow pencil, eyeshadow applicator, liner, mascara and blusher brush n
    // the colour of their item n. A loaded tool keeps the bare one's size and tool point.
    struct Case {
        const char *bare, *loaded;
        int count;
        Rgb (*colour)(int);
        double tipX, tipY;
    };
    const Case cases[] = {
        {"dress/tools/buttons/102b.png", "dress/tools/buttons/hair/%d.png", 36,
         [](int n) { return hairColor((n - 1) / 6 + 1, (n - 1) % 6 + 1); }, 30, 150},
        {"makeup/tools/buttons/102b.png", "makeup/tools/buttons/eyebrow/%d.png", 15, browColor, 5, 135},
        {"makeup/tools/buttons/103b.png", "makeup/tools/buttons/eyeshadow/%d.png", 23, shadowColor, 20, 110},
        {"makeup/tools/buttons/104b.png", "makeup/tools/buttons/eyeline/%d.png", 23, linerColor, 0, 140},
        {"makeup/tools/buttons/105b.png", "makeup/tools/buttons/eyelash/%d.png", 24, lashColor, 25, 140},
        {"makeup/tools/buttons/201b.png", "makeup/tools/buttons/blusher/%d.png", 16, blushColor, 20, 80},
    };
    for (const Case& c : cases) {
        const Entry* bare = findEntry(c.bare);
        const Entry* loaded = findEntry(c.loaded);
        ASSERT_TRUE(bare && loaded) << c.loaded;
        EXPECT_EQ(loaded->w, bare->w) << c.loaded;
        EXPECT_EQ(loaded->h, bare->h) << c.loaded;
        EXPECT_EQ(loaded->lo, 1) << c.loaded;
        EXPECT_EQ(loaded->hi, c.count) << c.loaded;
        for (int n = 1; n <= c.count; ++n) {
            Surface s = draw(c.loaded, n);
            const Rgb want = c.colour(n);
            long near = 0;
            for (int y = 0; y < s.h(); ++y)
                for (int x = 0; x < s.w(); ++x) {
                    const uint32_t p = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s.s) +
                                                                         size_t(y) * cairo_image_surface_get_stride(s.s))[x];
                    if ((p >> 24) < 250) continue;
                    near += std::abs(int((p >> 16) & 255) - want.r * 255) + std::abs(int((p >> 8) & 255) - want.g * 255) +
                                std::abs(int(p & 255) - want.b * 255) < 30;
                }
            EXPECT_GT(near, 150) << expand(*loaded, n, 0) << " does not show its colour";
            EXPECT_GT(s.maxAlphaNear(int(c.tipX), s.h() - int(c.tipY), 6), 128) << expand(*loaded, n, 0) << ": no tip";
            if (c.colour == linerColor) {
                // The liner's tip is a small cone before its ferrule: a white or silver one shows
                // on her pale skin and the light rooms only by its edge (over 150 from white).
                int edge = 0;
                for (int dy = -8; dy <= 8; ++dy)
                    for (int dx = 0; dx <= 12; ++dx) {
                        const int x = int(c.tipX) + dx, y = s.h() - int(c.tipY) + dy;
                        if (x >= s.w() || y < 0 || y >= s.h() || s.alpha(x, y) < 255) continue;
                        const uint32_t p = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s.s) +
                                                                             size_t(y) * cairo_image_surface_get_stride(s.s))[x];
                        edge = std::max(edge, 765 - int((p >> 16) & 255) - int((p >> 8) & 255) - int(p & 255));
                    }
                EXPECT_GT(edge, 150) << expand(*loaded, n, 0) << ": the tip does not show on a light ground";
            }
        }
    }
}

TEST(SubTools, LoadedToolsContactSheet) {
    // With ASSETGEN_SHEETS naming a folder, writes one sheet per painting tool: every colour's
    // tool in her hand over the paint it lays (its piece on a skin tone), for a person to look at.
    const char* dir = std::getenv("ASSETGEN_SHEETS");
    if (!dir) GTEST_SKIP() << "ASSETGEN_SHEETS not set";
    fs::create_directories(dir);
    const struct {
        const char *name, *tool, *paint;
    } tools[] = {{"eyebrow", "makeup/tools/buttons/eyebrow/%d.png", "makeup/eyebrow/%d.png"},
                 {"eyeshadow", "makeup/tools/buttons/eyeshadow/%d.png", "makeup/eyeshadow/%d.png"},
                 {"eyeline", "makeup/tools/buttons/eyeline/%d.png", "makeup/eyeline/%d.png"},
                 {"eyelash", "makeup/tools/buttons/eyelash/%d.png", "makeup/eyelash/%d.png"},
                 {"blusher", "makeup/tools/buttons/blusher/%d.png", "makeup/blusher/%d.png"}};
    const int cellW = 130, cellH = 260, cols = 8;
    for (const auto& t : tools) {
        const Entry& e = *findEntry(t.tool);
        const int rows = (e.hi + cols - 1) / cols;
        cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cols * cellW, rows * cellH);
        cairo_t* cr = cairo_create(sheet);
        set(cr, hex(0xFDEFF4));
        cairo_paint(cr);
        for (int n = e.lo; n <= e.hi; ++n) {
            const double x = ((n - e.lo) % cols) * cellW, y = ((n - e.lo) / cols) * cellH;
            Surface tool = draw(t.tool, n), paint = draw(t.paint, n);
            cairo_save(cr);
            cairo_set_source_surface(cr, tool.s, x + (cellW - tool.w()) / 2.0, y + 4);
            cairo_paint(cr);
            cairo_rectangle(cr, x + 4, y + 160, cellW - 8, 96);
            set(cr, hex(0xF1C9A5));
            cairo_fill(cr);
            const double k = std::min((cellW - 8.0) / paint.w(), 96.0 / paint.h());
            cairo_translate(cr, x + 4 + (cellW - 8 - paint.w() * k) / 2, y + 160 + (96 - paint.h() * k) / 2);
            cairo_scale(cr, k, k);
            cairo_set_source_surface(cr, paint.s, 0, 0);
            cairo_paint(cr);
            cairo_restore(cr);
        }
        cairo_destroy(cr);
        cairo_surface_write_to_png(sheet, (fs::path(dir) / (std::string("tools_") + t.name + ".png")).c_str());
        cairo_surface_destroy(sheet);
    }
}

TEST(SubTools, LipsticksShowTheirNumbersColour) {
    Surface a = draw("makeup/tools/buttons/lipstick/%d.png", 3), b = draw("makeup/tools/buttons/lipstick/%d.png", 7);
    ASSERT_EQ(a.w(), b.w());
    // Reads the whole pixel, colour and alpha, with no bounds check, so the coordinates passed in
    // must lie inside both pictures.
    const auto px = [](const Surface& s, int x, int y) {
        return reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s.s) +
                                                 size_t(y) * cairo_image_surface_get_stride(s.s))[x];
    };
    // The point must stay on the part that takes the number's colour: two transparent pixels would
    // compare equal and fail the test.
    EXPECT_NE(px(a, 25, 30), px(b, 25, 30));
}

TEST(Buttons, RoundButtonsHaveTransparentCorners) {
    for (const char* name : {"menu/4.png", "menu/8.png", "menu/10.png", "home/play.png", "show/camera.png"}) {
        Surface s = draw(name);
        EXPECT_EQ(s.alpha(1, 1), 0) << name;
        EXPECT_EQ(s.alpha(s.w() - 2, s.h() - 2), 0) << name;
        // The opaque centre also exposes a missing entry: on draw()'s 1x1 blank the corner probes
        // fall outside and read 0, but the centre probe at (0, 0) reads 0 instead of 255.
        EXPECT_EQ(s.alpha(s.w() / 2, s.h() / 2), 255) << name;
    }
}

// Compares the sizes declared in the table, so nothing has to be rendered.
TEST(Buttons, MenuCellAndBenchButtonsShareTheLayoutSize) {
    for (const char* name : {"menu/4.png", "menu/5.png", "menu/8.png", "menu/9.png", "show/home.png",
                             "makeup/tools/buttons/101.png", "dress/tools/buttons/304.png"}) {
        const Entry* e = findEntry(name);
        ASSERT_NE(e, nullptr) << name;
        EXPECT_EQ(e->w, 100) << name;
        EXPECT_EQ(e->h, 100) << name;
    }
}

TEST(PhotoFrame, WindowIsWhereTheScaledPhotoLies) {
    // Frame corner, canvas and holder scale of the three device classes.
    struct Case {
        const char* frame;
        double cw, ch, scale, fx, fy;
    };
    const Case cases[] = {{"menu/share/i4.png", 640, 960, 0.84375, 24, 23},
                          {"menu/share/i5.png", 640, 1136, 0.7453125, 53, 83},
                          {"menu/share/ipad.png", 768, 1024, 0.84375, 30, 23}};
    for (const Case& c : cases) {
        Surface s = draw(c.frame);
        // The photo is the canvas times the holder scale: for i4, 640 x 960 becomes 540 x 810,
        // which puts left at 320 - 270 - 24 = 26 and right at 566.
        const double pw = c.cw * c.scale, ph = c.ch * c.scale;
        // Photo rectangle in frame pixels (y down).
        const double left = c.cw / 2 - pw / 2 - c.fx, right = left + pw;
        // The photo's centre lies 20.5 above the canvas centre. For i4 its upper edge is 480 +
        // 20.5 + 405 - 23 = 882.5 above the frame's bottom, and subtracting that from the frame
        // height gives a y-down row.
        const double top = s.h() - (c.ch / 2 + 20.5 + ph / 2 - c.fy), bottom = top + ph;
        EXPECT_EQ(s.alpha(int((left + right) / 2), int((top + bottom) / 2)), 0) << c.frame;
        // Probes stay three pixels away from the computed edge on both sides, so rounding and
        // antialiasing at the border do not decide the result.
        EXPECT_EQ(s.alpha(int(left) + 3, int(top) + 3), 0) << c.frame;
        EXPECT_EQ(s.alpha(int(right) - 3, int(bottom) - 3), 0) << c.frame;
        EXPECT_EQ(s.alpha(int(left) - 3, int(top) - 3), 255) << c.frame << " frames the photo";
        EXPECT_EQ(s.alpha(int(right) + 3, int(bottom) + 3), 255) << c.frame;
    }
}

TEST(ChoiceCards, CardsKeepClearOfTheirNeighbours) {
    // The food card stands below the other two and overlaps their canvases: it draws in its
    // lower part, they in their upper part.
    Surface food = draw("characters/func/%d.png", 1), makeup = draw("characters/func/%d.png", 2);
    // Covers rows 5 to 55 and columns 139 to 189, the middle of the strip that the upper cards may
    // draw in.
    EXPECT_EQ(food.maxAlphaNear(164, 30, 25), 0);
    EXPECT_GT(food.alpha(164, 300), 0);
    EXPECT_EQ(makeup.maxAlphaNear(164, 405, 12), 0);
    EXPECT_GT(makeup.alpha(164, 100), 0);
}

TEST(Particles, EngineReadsEveryDescriptionWithItsTexture) {
    const fs::path dir = scratchDir("particles");
    fs::create_directories(dir / "particles");
    // Textures are written before any description is loaded, so that the engine finds each one
    // beside the description that uses it.
    for (const Job& j : allJobs())
        if (j.name.rfind("particles/", 0) == 0 && j.e->kind == Kind::Png) {
            Surface s(render(j));
            ASSERT_EQ(cairo_surface_write_to_png(s.s, (dir / j.name).c_str()), CAIRO_STATUS_SUCCESS);
        }
    std::vector<std::string> lines;
    // A missing texture is detected through the engine's log, so the check below depends on the
    // words "no texture" in that message.
    const int obs = eng::addLogObserver([&](const std::string& l) { lines.push_back(l); });
    int made = 0;
    for (const Job& j : allJobs()) {
        if (j.e->kind != Kind::Particle) continue;
        // The stream is a temporary that closes at the end of this statement, so the file is
        // complete before the engine opens it.
        std::ofstream(dir / j.name) << particlePlist(j);
        // Drops the messages of the previous description, so a complaint is reported under the
        // right name.
        lines.clear();
        auto ps = eng::ParticleSystem::create((dir / j.name).string());
        ASSERT_TRUE(ps) << j.name;
        for (const std::string& l : lines) EXPECT_EQ(l.find("no texture"), std::string::npos) << j.name << ": " << l;
        EXPECT_GT(ps->getTotalParticles(), 0u) << j.name;
        // Every emitter runs until its scene stops it: the dress sparkles last the scene's 2 s,
        // however long the particle file would have them.
        EXPECT_LE(ps->getDuration(), 0.f) << j.name;
        ++made;
    }
    // The observer holds a reference to lines, so it has to be removed while that vector still
    // exists.
    eng::removeLogObserver(obs);
    // Proves that the loop found the descriptions at all; adding or removing a particle entry
    // means changing this count.
    EXPECT_EQ(made, 8);
    fs::remove_all(dir);
}

TEST(AppCsv, GameReadsFivePlaceholderIdentifiers) {
    auto csv = ConfigCSV::createFromText(appCsv(), "app.csv");
    ASSERT_TRUE(csv);
    for (const char* key : {"appstore id", "flurry key", "banner ad", "interstitial ad", "interstitial cp"}) {
        const auto row = csv->line(key);
        // The key is in column 0 and its value in column 1; stopping here on a short row keeps
        // row[1] from reading past the end.
        ASSERT_GE(row.size(), 2u) << key;
        EXPECT_NE(row[1].find("PLACEHOLDER"), std::string::npos) << key;
    }
    // The header row is never a key.
    EXPECT_TRUE(csv->line("key").empty());
}

TEST(Sounds, RecipesProduceAudio) {
    if (!haveTool("sox") || !haveTool("espeak-ng")) GTEST_SKIP() << "sox or espeak-ng missing";
    const fs::path dir = scratchDir("sounds");
    int checked = 0;
    std::set<Kind> kinds;
    for (const Job& j : allJobs()) {
        const Kind k = j.e->kind;
        // Takes the first job of each sound kind and skips the rest, so every recipe type is tried
        // without synthesizing the whole table.
        if ((k != Kind::Voice && k != Kind::Music && k != Kind::Effect) || kinds.count(k)) continue;
        kinds.insert(k);
        const fs::path wav = dir / ("s" + std::to_string(checked) + ".wav");
        ASSERT_TRUE(makeSound(j, wav.string(), dir.string())) << j.name;
        // More than a WAV header: the recipe made sound.
        EXPECT_GT(fs::file_size(wav), 4000u) << j.name;
        ++checked;
    }
    // Fails if the table has lost one of the three sound kinds, which the loop alone would pass
    // over silently.
    EXPECT_EQ(kinds.size(), 3u);
    fs::remove_all(dir);
}

// Success needs a program that starts and exits with status 0. A nonzero exit, an empty argument
// list and a program that cannot be started all give false.
TEST(Process, ReportsExitStatusWithoutAShell) {
    EXPECT_TRUE(runProcess({"true"}));
    EXPECT_FALSE(runProcess({"false"}));
    EXPECT_FALSE(runProcess({}));
    EXPECT_FALSE(runProcess({"/nonexistent/tool"}));
    // A shell would expand this; spawned directly it is one plain argument.
    EXPECT_TRUE(runProcess({"test", "$(false)", "=", "$(false)"}));
}

TEST(Backgrounds, OnePictureCoversBothOrientations) {
    // Laid from the lower-left corner (or centred), a full-screen picture must cover a
    // portrait (short x long) and a landscape (long x short) canvas of its device class.
    const std::pair<const char*, int> devices[] = {{"i4", 960}, {"i5", 1136}, {"ipad", 1024}};
    for (const char* prefix : {"backgrounds/", "backgrounds/make-", "backgrounds/dress-", "backgrounds/spa-", "home/",
                               "menu/loadingbg/ios/"})
        for (const auto& [tag, longSide] : devices) {
            const std::string name = std::string(prefix) + tag + ".png";
            ASSERT_NE(findEntry(name.c_str()), nullptr) << name;
            Surface s = draw(name.c_str());
            // Both sides must reach the long side: a 960 x 960 picture covers 640 x 960 as well as
            // 960 x 640.
            ASSERT_GE(s.w(), longSide) << name;
            ASSERT_GE(s.h(), longSide) << name;
            // Samples a grid instead of every pixel: a side of 960 gives 26 positions, from 0 to
            // 925, so 676 probes find larger holes quickly.
            for (int y = 0; y < s.h(); y += 37)
                for (int x = 0; x < s.w(); x += 37) ASSERT_EQ(s.alpha(x, y), 255) << name << " at " << x << "," << y;
        }
}

TEST(PhotoLogo, EndsInsideThePhoto) {
    // Centre x = photo width + 50 (phones) or + 20 (tablets) - half the logo's width, scale 0.7 / 0.8.
    Surface logo = draw("menu/share/logo.png");
    // One past the last column holding any visible pixel, so blank space at the logo's right end
    // is not counted.
    int right = 0;
    for (int x = 0; x < logo.w(); ++x)
        for (int y = 0; y < logo.h(); ++y)
            if (logo.alpha(x, y) > 0) right = std::max(right, x + 1);
    const std::tuple<double, double, double> photos[] = {{640, 50, 0.7}, {768, 20, 0.8}};
    for (const auto& [width, past, scale] : photos) {
        // The centre uses the unscaled width, while scaling shrinks the logo about that centre.
        // For a logo 300 wide on the 640 photo the centre is 540; ink ending at column 292 reaches
        // 639.4 and fits, while 293 reaches 640.1 and does not.
        const double centre = width + past - logo.w() / 2.0;
        EXPECT_LE(centre + (right - logo.w() / 2.0) * scale, width) << "photo " << width;
    }
}

namespace {

// The show scene's placement of the food pages on the girl: each page (canvas-sized, scaled
// about its centre) is placed at its marker's centre minus the device's offset, in the girl's
// coordinates.
struct ShowDevice {
    const char* name;
    double w, h, k, dx, dy;
    double markerY[3]; // tea, sandwich, ice cream
};
constexpr ShowDevice kShowDevices[] = {
    {"small", 640, 960, 0.85, 30, 12, {690, 670, 680}},
    {"tall", 640, 1136, 0.85, 30, -15, {680, 660, 660}},
    {"tablet", 768, 1024, 1, 15, 0, {690, 670, 680}},
};
struct ShowDish {
    const char* marker;
    double markerX, scale;
    double left, right, bottom; // the dish on its page: leftmost and rightmost x, lowest y
};
constexpr ShowDish kShowDishes[] = {
    {"show/3.png", 90, 0.2, 136, 490, 196},   // cup, teapot
    {"show/1.png", 130, 0.2, 164, 476, 265},  // meat, lower bread
    {"show/2.png", 170, 0.16, 170, 470, 279}, // glass
};
// Page point (x, y) of dish i on device d, in the girl's units.
std::pair<double, double> onGirl(const ShowDevice& d, int i, double x, double y) {
    const ShowDish& f = kShowDishes[i];
    const Entry* m = findEntry(f.marker);
    const double mw = m ? m->w : 0, mh = m ? m->h : 0, s = f.scale * d.k;
    const double cx = f.markerX + mw / 2.0 - d.dx, cy = d.markerY[i] + mh / 2.0 - d.dy;
    return {cx + (x - d.w / 2) * s, cy + (y - d.h / 2) * s};
}

// A finished dish drawn on its page (page units, y up; 640 x 1000 pixels).
Surface dishPicture(int page) {
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 1000);
    cairo_t* cr = cairo_create(s);
    cairo_translate(cr, 0, 1000);
    cairo_scale(cr, 1, -1);
    drawDish(cr, page);
    cairo_destroy(cr);
    cairo_surface_flush(s);
    return Surface(s);
}

} // namespace

TEST(Layouts, TheShowScenesDishesStandOnTheTrayTheGirlHolds) {
    // Its dish must stand on the tray's surface (y kLH.y + 15, within a few units) inside the
    // tray's ends (x 200 +- 92).
    const double surface = body::kLH.y + 15;
    for (const ShowDevice& d : kShowDevices)
        for (int i = 0; i < 3; ++i) {
            const ShowDish& f = kShowDishes[i];
            ASSERT_NE(findEntry(f.marker), nullptr) << f.marker;
            SCOPED_TRACE(std::string(f.marker) + " on a " + std::to_string(int(d.w)) + " x " + std::to_string(int(d.h)));
            EXPECT_NEAR(onGirl(d, i, f.left, f.bottom).second, surface, 8);
            EXPECT_GE(onGirl(d, i, f.left, f.bottom).first, 200 - 92);
            EXPECT_LE(onGirl(d, i, f.right, f.bottom).first, 200 + 92);
        }
}

TEST(Layouts, EveryHoldingItemCarriesTheShowScenesDishes) {
    // Whatever she holds, the dishes stand on it: under each dish's foot (its lowest solid rows,
    // as placed on every device) the item is solid, and over the dishes' span its top line is
    // the tray's, neither above the dishes' feet nor below them.
    const Entry& holding = *findEntry("dress/holdings/%d.png");
    const auto top = [&](const Surface& item, double gx) { // topmost solid layout y of a column
        const int x = int(std::floor(gx - holding.cx));
        for (int y = 0; y < item.h(); ++y)
            if (item.alpha(x, y) >= 200) return holding.cy + holding.h - y - 0.5;
        return -1.0;
    };
    struct Foot {
        double left, right, y; // page units
    };
    std::vector<Foot> feet;
    for (int page = 1; page <= 3; ++page) {
        Surface dish = dishPicture(page);
        int lowest = -1;
        for (int y = dish.h() - 1; y >= 0 && lowest < 0; --y)
            for (int x = 0; x < dish.w() && lowest < 0; ++x)
                if (dish.alpha(x, y) >= 200) lowest = y;
        ASSERT_GE(lowest, 0) << "dish " << page;
        int l = dish.w(), r = -1;
        for (int y = lowest - 6; y <= lowest; ++y)
            for (int x = 0; x < dish.w(); ++x)
                if (dish.alpha(x, y) >= 200) l = std::min(l, x), r = std::max(r, x);
        feet.push_back({l + 0.5, r + 0.5, 1000 - lowest - 0.5});
    }
    Surface tray = draw("dress/holdings/%d.png", 1);
    const double trayTop = top(tray, 200);
    ASSERT_GT(trayTop, body::kLH.y);
    for (int n = 1; n <= holding.hi; ++n) {
        Surface item = draw("dress/holdings/%d.png", n);
        SCOPED_TRACE("holding " + std::to_string(n));
        double highest = -1;
        for (double gx = 112; gx <= 288; gx += 2) highest = std::max(highest, top(item, gx));
        EXPECT_NEAR(highest, trayTop, 3) << "the item's top line";
        for (const ShowDevice& d : kShowDevices)
            for (int i = 0; i < 3; ++i) {
                const auto [x0, y] = onGirl(d, i, feet[i].left, feet[i].y);
                const double x1 = onGirl(d, i, feet[i].right, feet[i].y).first;
                int solid = 0, all = 0;
                for (double gx = x0; gx <= x1; gx += 1, ++all)
                    solid += item.maxAlphaNear(int(std::floor(gx - holding.cx)), int(std::floor(holding.cy + holding.h - y)), 1) >= 200;
                EXPECT_GE(solid, all * 0.95) << "dish " << i + 1 << " on the " << d.name << " device";
            }
    }
}

TEST(Layouts, ShowSceneContactSheets) {
    // With ASSETGEN_SHEETS naming a folder, writes one sheet per device class of the girl holding
    // each item with all three dishes, as the show scene places them, for a person to look at.
    const char* dir = std::getenv("ASSETGEN_SHEETS");
    if (!dir) GTEST_SKIP() << "ASSETGEN_SHEETS not set";
    fs::create_directories(dir);
    const Entry& girl = *findEntry("dress/model/%d.png");
    const Entry& holding = *findEntry("dress/holdings/%d.png");
    // The cell shows girl units x 40..440, y 560..960 at half size.
    const double k = 0.5, gx0 = 40, gy1 = 960;
    const int cell = 200, cols = 5;
    auto paintEntry = [&](cairo_t* cr, const Entry& e, int n) {
        Surface pic(render(Job{&e, n, 0, expand(e, n, 0)}));
        cairo_save(cr);
        cairo_scale(cr, k, k);
        cairo_set_source_surface(cr, pic.s, e.cx - gx0, gy1 - (e.cy + e.h));
        cairo_paint(cr);
        cairo_restore(cr);
    };
    for (const ShowDevice& d : kShowDevices) {
        cairo_surface_t* sheet = cairo_image_surface_create(CAIRO_FORMAT_RGB24, cols * cell, 3 * cell);
        cairo_t* cr = cairo_create(sheet);
        set(cr, hex(0xFDEFF4));
        cairo_paint(cr);
        for (int n = 1; n <= holding.hi; ++n) {
            cairo_save(cr);
            cairo_translate(cr, ((n - 1) % cols) * cell, ((n - 1) / cols) * cell);
            cairo_rectangle(cr, 0, 0, cell, cell);
            cairo_clip(cr);
            paintEntry(cr, girl, 1);
            paintEntry(cr, holding, n);
            const int order[] = {2, 0, 1}; // the foods' z-order: ice cream, tea, sandwich
            for (int i : order) {
                const auto [ox, oy] = onGirl(d, i, 0, 0);
                const double s = kShowDishes[i].scale * d.k;
                cairo_save(cr);
                cairo_scale(cr, k, k);
                cairo_translate(cr, ox - gx0, gy1 - oy);
                cairo_scale(cr, s, -s);
                drawDish(cr, i + 1);
                cairo_restore(cr);
            }
            text(cr, std::to_string(n), 14, 14, 14, hex(0x402050));
            cairo_restore(cr);
        }
        cairo_destroy(cr);
        cairo_surface_write_to_png(sheet, (fs::path(dir) / (std::string("show_") + d.name + ".png")).c_str());
        cairo_surface_destroy(sheet);
    }
}

TEST(Layouts, PicturesFitWhereTheyAreLaidOut) {
    // (image, lower-left corner, the area it must stay inside): corners are the layouts'.
    struct Case {
        const char* image;
        double x, y, areaW, areaH;
    };
    // An area can end where a neighbour begins: menu/14.png must stop at 514 and 643, the left
    // corners of moregames/mg.png, so the two buttons never overlap.
    const Case cases[] = {
        // Home row of buttons and the Play button (small / tall / tablet canvases).
        {"moregames/mg.png", 514, 14, 640, 960},     {"moregames/mg.png", 643, 20, 768, 1024},
        {"menu/14.png", 412, 14, 514, 960},          {"menu/14.png", 523, 20, 643, 1024},
        {"home/play.png", 640 - 320, 200, 640, 960}, {"home/title.png", 60, 1024 - 300, 768, 1024},
        // Show scene's function column: 140 apart on small phones and tablets.
        {"show/func/%d.png", 640 - 120, 0, 640, 140},
        // Rate-us buttons on their panels.
        {"menu/rateus/KVR/close.png", 3, 425, 620, 500},   {"menu/rateus/KVR/rate.png", 215, 9, 620, 500},
        {"menu/rateus/TZN/close.png", 0, 440, 610, 510},   {"menu/rateus/TZN/rate.png", 210, 29, 610, 510},
        {"menu/rateus/KVR/close.png", 0, 649, 584, 720},   {"menu/rateus/KVR/rate.png", 197, 17, 584, 720},
        {"menu/rateus/TZN/close.png", 0, 590, 460, 660},   {"menu/rateus/TZN/rate.png", 135, 23, 460, 660},
        // Photo popup buttons on the canvas.
        {"menu/share/1.png", 5, 897, 640, 960},      {"menu/share/1.png", 40, 1014, 640, 1136},
        {"menu/share/1.png", 16, 958, 768, 1024},    {"menu/share/2.png", 457, 31, 640, 960},
        {"menu/share/2.png", 544, 30, 768, 1024},
        // More Games close button on its panels (portrait phone / tablet, landscape phone).
        {"moregames/close.png", 10, 795, 600, 870},  {"moregames/close.png", 60, 925, 700, 1000},
        {"moregames/close.png", 18, 485, 880, 560},
    };
    for (const Case& c : cases) {
        const Entry* e = findEntry(c.image);
        ASSERT_NE(e, nullptr) << c.image;
        EXPECT_GE(c.x, 0) << c.image;
        // Uses the canvas size from the table, blank borders included. For the show column, 520 +
        // w <= 640 allows a width of 120, and the area height of 140 is the spacing of its
        // buttons.
        EXPECT_LE(c.x + e->w, c.areaW) << c.image << " at " << c.x << "," << c.y;
        EXPECT_LE(c.y + e->h, c.areaH) << c.image << " at " << c.x << "," << c.y;
    }
    // The More Games lists (landscape 639 / 717 x 430 / 500, portrait 520 / 588 x 700 / 830
    // raised by 10) leave a band for the title above them, and their entries fit their width.
    for (const char* b : {"KVR", "TZN"})
        for (int land = 0; land < 2; ++land)
            for (int tab = 0; tab < 2; ++tab) {
                const std::string dir = std::string("moregames/") + b + (land ? "/landscape/" : "/") + (tab ? "ipad/" : "iphone/");
                const Entry* bg = findEntry((dir + "bg.png").c_str());
                const Entry* entry = findEntry((dir + "entry.png").c_str());
                ASSERT_TRUE(bg && entry) << dir;
                const double listW = land ? (tab ? 717 : 639) : (tab ? 588 : 520);
                const double listH = land ? (tab ? 500 : 430) : (tab ? 830 : 700);
                // Centring the list splits the spare height in two, and raising it by 10 takes
                // that from the upper half. A portrait phone panel with a 700 list needs a height
                // of at least 820: (820 - 700) / 2 - 10 = 50.
                EXPECT_GE((bg->h - listH) / 2 - (land ? 0 : 10), 50) << dir;
                EXPECT_LE(entry->w, listW) << dir;
                EXPECT_LE(bg->h, land ? (tab ? 768 : 640) : (tab ? 1024 : 960)) << dir;
            }
    // The three rate-us panels sit inside the canvas of their orientation.
    for (const char* b : {"KVR", "TZN"}) {
        const Entry* land = findEntry((std::string("menu/rateus/") + b + "/Lbg.png").c_str());
        const Entry* port = findEntry((std::string("menu/rateus/") + b + "/bg.png").c_str());
        ASSERT_TRUE(land && port);
        EXPECT_LE(land->w, 960);
        EXPECT_LE(land->h, 640);
        EXPECT_LE(port->w, 640);
        EXPECT_LE(port->h, 960);
    }
}

TEST(Sounds, GameDecodesTheEncodedFiles) {
    if (!haveTool("sox") || !haveTool("espeak-ng") || !haveTool("lame")) GTEST_SKIP() << "sound tools missing";
    const fs::path dir = scratchDir("decode");
    const Job* effect = nullptr;
    const Job* music = nullptr;
    // Kept in a local vector because effect and music point into it; looping over a temporary list
    // would leave both pointers dangling.
    const std::vector<Job> jobs = allJobs();
    for (const Job& j : jobs) {
        if (!effect && j.e->kind == Kind::Effect) effect = &j;
        if (!music && j.e->kind == Kind::Music) music = &j;
    }
    ASSERT_TRUE(effect && music);
    ASSERT_EQ(SDL_Init(SDL_INIT_AUDIO), 0) << SDL_GetError();
    // The device has to be open before loading, since SDL_mixer converts each chunk to the
    // device's format.
    ASSERT_EQ(Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024), 0) << Mix_GetError();
    Mix_Init(MIX_INIT_MP3);
    int k = 0;
    for (const Job* j : {effect, music}) {
        const fs::path wav = dir / (std::to_string(k) + ".wav"), mp3 = dir / (std::to_string(k) + ".mp3");
        ++k;
        ASSERT_TRUE(makeSound(*j, wav.string(), dir.string())) << j->name;
        // The same encoding as the generator's.
        ASSERT_TRUE(runProcess({"lame", "--quiet", "-b", "96", "--resample", "44.1", wav.string(), mp3.string()}));
        // Each file is loaded both as a chunk, decoded whole into memory, and as music, which is
        // decoded while playing, because the two use separate loaders.
        Mix_Chunk* chunk = Mix_LoadWAV(mp3.c_str());
        EXPECT_NE(chunk, nullptr) << j->name << ": " << Mix_GetError();
        if (chunk) {
            // alen counts decoded bytes: in 16-bit stereo at 44100 Hz, 4000 bytes is about 23 ms,
            // so this rejects a file that decodes to almost nothing.
            EXPECT_GT(chunk->alen, 4000u) << j->name;
            Mix_FreeChunk(chunk);
        }
        Mix_Music* m = Mix_LoadMUS(mp3.c_str());
        EXPECT_NE(m, nullptr) << j->name << ": " << Mix_GetError();
        if (m) Mix_FreeMusic(m);
    }
    // Shut down in reverse order of setup, after the loop has freed every chunk and music object.
    Mix_CloseAudio();
    Mix_Quit();
    SDL_Quit();
    fs::remove_all(dir);
}
