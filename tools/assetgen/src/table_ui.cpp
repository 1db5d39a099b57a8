// The screens' own files: backgrounds, home, loading, menus, popups, makeup and dress bench
// buttons and sub-tools (the food maker's are with the food), show-scene furniture, More
// Games, brush dots, particles, sounds and app.csv.
//
// Sizes follow the layouts that place them (canvas units, portrait design sizes
// 640 x 960 / 640 x 1136 / 768 x 1024):
//   menu and bench buttons 100 x 100: bench cells are 100 x 100, the home row spaces
//     its buttons 102 / 103 / 120 apart;
//   loading bar frames 340 x 48 (KVR) and 496 x 56 (TZN): the frame corners sit
//     symmetrically, e.g. (310, 19) on a 960 wide screen leaves 340;
//   choice pictures 328 x 422 (the layout uses half of that for centring);
//   photo frames: the photo holder's scaled rectangle and the frame's corner give the
//     frame size and its window (see pShareFrame).
#include "painters.h"

#include <deque>
#include <string>

namespace ag {

namespace {

// Entries built in loops need names that outlive the table.
const char* keep(std::string s) {
    static std::deque<std::string> names;
    names.push_back(std::move(s));
    return names.back().c_str();
}

struct Device {
    const char* tag; // file-name code of the device class
    int w, h;        // portrait design size
};
constexpr Device kDevices[3] = {{"i4", 640, 960}, {"i5", 640, 1136}, {"ipad", 768, 1024}};
constexpr const char* kBrands[2] = {"KVR", "TZN"};

Entry png(const char* pattern, int w, int h, Painter p, int arg = 0, int lo = 0, int hi = 0) {
    Entry e{pattern};
    e.lo = lo;
    e.hi = hi;
    e.w = w;
    e.h = h;
    e.paint = p;
    e.arg = arg;
    return e;
}

Entry sound(const char* name, Kind k, int arg = 0) {
    Entry e{name};
    e.kind = k;
    e.arg = arg;
    return e;
}

// An image that carries words: made again in every language.
Entry worded(Entry e) {
    e.words = true;
    return e;
}

Entry tool(const char* pattern, int w, int h, Painter p, int arg, const char* src = nullptr, int lo = 0, int hi = 0) {
    Entry e = png(pattern, w, h, p, arg, lo, hi);
    e.src = src;
    return e;
}

void addScreens(std::vector<Entry>& t) {
    // Backgrounds: 0 selection / show, 1 makeup, 2 dress, 3 food maker.
    const char* prefix[4] = {"backgrounds/", "backgrounds/make-", "backgrounds/dress-", "backgrounds/spa-"};
    for (int s = 0; s < 4; ++s)
        for (int d = 0; d < 3; ++d)
            t.push_back(png(keep(std::string(prefix[s]) + kDevices[d].tag + ".png"), kDevices[d].h, kDevices[d].h,
                            pBackground, s * 10 + d));
    for (int d = 0; d < 3; ++d)
        t.push_back(png(keep(std::string("home/") + kDevices[d].tag + ".png"), kDevices[d].h, kDevices[d].h, pHomeBg, d));
    // Landscape rooms, a canvas each (portrait design size turned), in a folder "landscape"
    // beside the portrait ones: furnished at the scale of the portrait stage the play scenes
    // hold in landscape, so that the girl stands in the room as she does in portrait.
    const char* landscapePrefix[4] = {"backgrounds/landscape/", "backgrounds/landscape/make-",
                                      "backgrounds/landscape/dress-", "backgrounds/landscape/spa-"};
    for (int s = 0; s < 4; ++s)
        for (int d = 0; d < 3; ++d)
            t.push_back(png(keep(std::string(landscapePrefix[s]) + kDevices[d].tag + ".png"), kDevices[d].h,
                            kDevices[d].w, pBackground, 100 + s * 10 + d));
    for (int d = 0; d < 3; ++d)
        t.push_back(png(keep(std::string("home/landscape/") + kDevices[d].tag + ".png"), kDevices[d].h, kDevices[d].w,
                        pHomeBg, 100 + d));
    t.push_back(worded(png("home/title.png", 660, 250, pTitle)));
    t.push_back(png("home/model.png", 600, 900, pHomeModel));
    t.push_back(worded(png("home/play.png", 230, 230, pPlay)));

    // Loading screens of both brands and orientations; the bar frame's corner leaves the
    // frame centred on every screen (340 wide for KVR, 496 for TZN).
    for (int b = 0; b < 2; ++b)
        for (int o = 0; o < 2; ++o) {
            const std::string dir = std::string("loadings/") + kBrands[b] + (o ? "/portrait/" : "/landscape/");
            for (int d = 0; d < 3; ++d) {
                const int w = o ? kDevices[d].w : kDevices[d].h, h = o ? kDevices[d].h : kDevices[d].w;
                const std::string file = std::to_string(kDevices[d].w) + "x" + std::to_string(kDevices[d].h) + ".png";
                t.push_back(worded(png(keep(dir + file), w, h, pLoading, b * 100 + o * 10 + d)));
            }
            const int fw = b ? 496 : 340, fh = b ? 56 : 48;
            t.push_back(png(keep(dir + "2.png"), fw, fh, pLoadingBar, b * 10 + 0));
            t.push_back(png(keep(dir + "1.png"), fw - 14, fh - 16, pLoadingBar, b * 10 + 1));
        }
    for (int d = 0; d < 3; ++d)
        t.push_back(worded(png(keep(std::string("menu/loadingbg/ios/") + kDevices[d].tag + ".png"), kDevices[d].h,
                               kDevices[d].h, pResume, d)));
    t.push_back(worded(png("menu/loadingbg/android/i5.png", 1136, 1136, pResume, 11)));
    // The launcher's icon, drawn at each size a desktop's icon theme asks for (hicolor NxN).
    for (int n : {16, 22, 24, 32, 48, 64, 128, 256, 512}) {
        const std::string dir = std::to_string(n) + "x" + std::to_string(n);
        t.push_back(png(keep("icon/" + dir + "/sweet-cafe.png"), n, n, pAppIcon));
    }
}

void addMenus(std::vector<Entry>& t) {
    // Menu buttons: the number is the symbol (see pMenuButton).
    for (int n : {4, 5, 8, 9, 10, 14, 15, 18})
        t.push_back(png(keep("menu/" + std::to_string(n) + ".png"), 100, 100, pMenuButton, n));
    t.push_back(png("menu/dress/%d.png", 120, 120, pMenuDress, 0, 1, 7));

    // Rate-us panels: close and rate buttons sit at the corners the popup lays them out at.
    for (int b = 0; b < 2; ++b) {
        const std::string dir = std::string("menu/rateus/") + kBrands[b] + "/";
        t.push_back(worded(png(keep(dir + "Lbg.png"), b ? 610 : 620, b ? 510 : 500, pRatePanel, b * 10 + 0)));
        t.push_back(worded(png(keep(dir + "bg.png"), b ? 460 : 584, b ? 660 : 720, pRatePanel, b * 10 + 1)));
        t.push_back(png(keep(dir + "close.png"), 70, 70, pPillButton, b * 10 + 0));
        t.push_back(worded(png(keep(dir + "rate.png"), 190, 70, pPillButton, b * 10 + 1)));
    }
    // The grown-up's check before a link out: a panel that fits the landscape canvas's 640
    // height, and nine number keys in a 3 x 3 block on it.
    t.push_back(worded(png("menu/gate/bg.png", 500, 600, pGate)));
    t.push_back(png("menu/gate/%d.png", 100, 100, pGate, 0, 1, 9));
    // Photo popup: frames per device class, save and close buttons, logo.
    const int fw[3] = {592, 534, 708}, fh[3] = {900, 957, 967};
    for (int d = 0; d < 3; ++d)
        t.push_back(worded(png(keep(std::string("menu/share/") + kDevices[d].tag + ".png"), fw[d], fh[d], pShareFrame, d)));
    // Landscape: the canvas less 16 at the sides and 10 above and below.
    for (int d = 0; d < 3; ++d)
        t.push_back(worded(png(keep(std::string("menu/share/landscape/") + kDevices[d].tag + ".png"), kDevices[d].h - 32,
                               kDevices[d].w - 20, pShareFrame, 10 + d)));
    // The close button sits at the top edge (its corner 63 below the top on a small phone).
    t.push_back(png("menu/share/1.png", 60, 60, pPillButton, 2));
    t.push_back(worded(png("menu/share/2.png", 160, 64, pPillButton, 3)));
    t.push_back(worded(png("menu/share/logo.png", 300, 110, pLogo)));
}

void addSelectionAndShow(std::vector<Entry>& t) {
    t.push_back(worded(png("characters/func/%d.png", 328, 422, pFuncCard, 0, 1, 3)));
    // Centred 80 right of and 150 below the chosen picture's centre: a badge small enough to
    // leave the picture's name readable.
    t.push_back(png("characters/select.png", 90, 90, pSelect));
    // Show scene: a food's marker gives only its anchor (corner + half its size). The sizes
    // stand each dish, scaled into the girl's layer, on the tray she holds (its surface near
    // y 757, x 108 to 292 in her coordinates) on every device class: the dishes' lowest parts
    // (cup 196, lower bread 265, glass 279 on their pages) end 629, 622 and 640 above the markers'
    // corners' y plus half a marker. Function buttons fit the 140 / 150 step of their column,
    // the bottom buttons share the menu cell size.
    t.push_back(png("show/1.png", 200, 272, pShowMarker, 1)); // sandwich
    t.push_back(png("show/2.png", 200, 244, pShowMarker, 2)); // ice cream
    t.push_back(png("show/3.png", 200, 262, pShowMarker, 3)); // tea
    t.push_back(worded(png("show/func/%d.png", 110, 130, pShowFunc, 0, 1, 3)));
    t.push_back(png("show/home.png", 100, 100, pMenuButton, 8));
    t.push_back(png("show/camera.png", 100, 100, pMenuButton, 30));
    t.push_back(png("show/rateus.png", 100, 100, pMenuButton, 31));
    t.push_back(png("show/mg.png", 100, 100, pMenuButton, 32));

    // More Games: button, overlay, close and the popup art per brand and orientation.
    t.push_back(png("moregames/mg.png", 100, 100, pMenuButton, 32));
    t.push_back(png("moregames/6.png", 100, 100, pMgOverlay));
    t.push_back(png("moregames/close.png", 70, 70, pPillButton, 2));
    for (int b = 0; b < 2; ++b)
        for (int o = 0; o < 2; ++o)
            for (int tab = 0; tab < 2; ++tab) {
                const std::string dir = std::string("moregames/") + kBrands[b] + (o ? "/landscape/" : "/") +
                                        (tab ? "ipad/" : "iphone/");
                const int arg = b * 100 + o * 10 + tab;
                const int bw = o ? (tab ? 940 : 880) : (tab ? 700 : 600);
                const int bh = o ? (tab ? 600 : 560) : (tab ? 1000 : 870);
                t.push_back(worded(png(keep(dir + "bg.png"), bw, bh, pMgPanel, arg)));
                // Entries fit the narrowest list that holds them: 520 on phones, 588 on tablets.
                t.push_back(png(keep(dir + "entry.png"), tab ? 560 : 520, tab ? 160 : 140, pMgPanel, arg + 1000));
                t.push_back(worded(png(keep(dir + "free.png"), tab ? 140 : 120, tab ? 64 : 56, pPillButton, 4)));
            }
}

void addBenches(std::vector<Entry>& t) {
    // Bench buttons: a tile with the tool or the first item of its part.
    struct B {
        const char* name;
        int kind;        // tool picture (ToolPic) or 0 for the item of src
        const char* src; // item pattern shown on the tile
        int item;
        Painter paint = pToolButton; // items that read better as their icons show them
    };
    const B makeup[] = {
        {"makeup/tools/buttons/101.png", int(ToolPic::Eye), nullptr, 0},
        {"makeup/tools/buttons/102.png", int(ToolPic::Pencil), nullptr, 0},
        {"makeup/tools/buttons/103.png", int(ToolPic::Palette), nullptr, 0},
        {"makeup/tools/buttons/104.png", int(ToolPic::Liner), nullptr, 0},
        {"makeup/tools/buttons/105.png", int(ToolPic::Mascara), nullptr, 0},
        {"makeup/tools/buttons/201.png", int(ToolPic::Compact), nullptr, 0},
        {"makeup/tools/buttons/202.png", int(ToolPic::Lipstick), nullptr, 0},
        {"makeup/tools/buttons/203.png", 0, "makeup/headwear/%d.png", 3},
        {"makeup/tools/buttons/204.png", int(ToolPic::Earring), nullptr, 0},
        {"makeup/tools/buttons/205.png", 0, "makeup/necklace/%d.png", 4},
    };
    const B dress[] = {
        {"dress/tools/buttons/102.png", int(ToolPic::Dye), nullptr, 0},
        {"dress/tools/buttons/103.png", 0, "dress/headwear/%d.png", 2},
        {"dress/tools/buttons/104.png", int(ToolPic::Earring), nullptr, 0},
        {"dress/tools/buttons/201.png", 0, "dress/necklace/%d.png", 2},
        {"dress/tools/buttons/202.png", 0, "dress/dress-up/%d.png", 1},
        {"dress/tools/buttons/203.png", 0, "dress/dress-down/%d.png", 1},
        {"dress/tools/buttons/204.png", 0, "dress/dress/%d.png", 3},
        {"dress/tools/buttons/301.png", 0, "dress/shoes/%d.png", 2, pPairIcon},
        {"dress/tools/buttons/302.png", 0, "dress/bracelets/%d.png", 2},
        {"dress/tools/buttons/303.png", 0, "dress/coat/%d.png", 2},
        {"dress/tools/buttons/304.png", 0, "dress/holdings/%d.png", 2, pHoldingIcon},
    };
    auto add = [&](const auto& list) {
        for (const B& b : list) t.push_back(tool(b.name, 100, 100, b.paint, b.kind ? b.kind : b.item, b.src));
    };
    add(makeup);
    add(dress);
    t.push_back(tool("dress/tools/buttons/101.png", 100, 100, pHairButton, 19, "dress/hairs/%d.png")); // style 4, colour 1

    // Sub-tools: each canvas puts the tool's tip at the tool point the bench gives it
    // (points are y up from the lower-left corner).
    t.push_back(tool("makeup/tools/buttons/102b.png", 60, 140, pPencil, int(ToolPic::Pencil)));   // tip (5, 135)
    t.push_back(tool("makeup/tools/buttons/103b.png", 72, 115, pPencil, int(ToolPic::Brush)));    // tip (20, 110)
    t.push_back(tool("makeup/tools/buttons/104b.png", 48, 145, pPencil, int(ToolPic::Liner)));    // tip (0, 140)
    t.push_back(tool("makeup/tools/buttons/105b.png", 56, 145, pPencil, int(ToolPic::Mascara)));  // tip (25, 140)
    t.push_back(tool("makeup/tools/buttons/201b.png", 110, 85, pPencil, int(ToolPic::BlushBrush))); // tip (20, 80)
    // Each painting tool once per colour, with the bare one's canvas and tip.
    t.push_back(tool("makeup/tools/buttons/eyebrow/%d.png", 60, 140, pLoadedTool, int(ToolPic::Pencil), nullptr, 1, 15));
    t.push_back(tool("makeup/tools/buttons/eyeshadow/%d.png", 72, 115, pLoadedTool, int(ToolPic::Brush), nullptr, 1, 23));
    t.push_back(tool("makeup/tools/buttons/eyeline/%d.png", 48, 145, pLoadedTool, int(ToolPic::Liner), nullptr, 1, 23));
    t.push_back(tool("makeup/tools/buttons/eyelash/%d.png", 56, 145, pLoadedTool, int(ToolPic::Mascara), nullptr, 1, 24));
    t.push_back(tool("makeup/tools/buttons/blusher/%d.png", 110, 85, pLoadedTool, int(ToolPic::BlushBrush), nullptr, 1, 16));
    t.push_back(tool("makeup/tools/buttons/202b.png", 50, 115, pLipstickTool, 0));                 // tip (10, 110)
    t.push_back(tool("makeup/tools/buttons/lipstick/%d.png", 50, 115, pLipstickTool, 0, nullptr, 1, 24));
    t.push_back(tool("dress/tools/buttons/102b.png", 80, 155, pPencil, int(ToolPic::Dye)));       // tip (30, 150)
    t.push_back(tool("dress/tools/buttons/hair/%d.png", 80, 155, pHairBrush, 0, nullptr, 1, 36)); // the same tip
}

void addEffects(std::vector<Entry>& t) {
    // Brush dabs: small for lines and lips (an eyebrow is about 50 high), medium for blusher
    // and sauce, which cover areas of 300 and more.
    t.push_back(png("dot-large.png", 64, 64, pDot, 0));
    t.push_back(png("dot-medium.png", 44, 44, pDot, 1));
    t.push_back(png("dot-small.png", 20, 20, pDot, 2));
    // Particle textures beside their descriptions.
    t.push_back(png("particles/star.png", 64, 64, pParticleTex, 0));
    t.push_back(png("particles/littlestar.png", 32, 32, pParticleTex, 1));
    t.push_back(png("particles/bubble.png", 64, 64, pParticleTex, 2));
    t.push_back(png("particles/blink.png", 64, 64, pParticleTex, 3));
    for (int k = 0; k < int(kParticleCount); ++k) {
        Entry e{kParticles[k].file};
        e.kind = Kind::Particle;
        e.arg = k;
        t.push_back(e);
    }
    Entry csv{"app.csv"};
    csv.kind = Kind::Csv;
    t.push_back(csv);
}

void addSounds(std::vector<Entry>& t) {
    // Musics: 0 home and show, 1 selection, makeup and dress, 2 food maker.
    t.push_back(sound("sfx/bgs/1 - Home+Show .mp3", Kind::Music, 0));
    t.push_back(sound("sfx/bgs/2 - Spa+Makeup BGM.mp3", Kind::Music, 1));
    t.push_back(sound("sfx/bgs/3 - Food Maker.mp3", Kind::Music, 2));
    for (int k = 0; k < int(kEffectCount); ++k) t.push_back(sound(kEffects[k].file, Kind::Effect, k));
    for (const char* v : kVoiceLines) t.push_back(sound(v, Kind::Voice));
}

} // namespace

std::vector<Entry> uiEntries() {
    std::vector<Entry> t;
    addScreens(t);
    addMenus(t);
    addSelectionAndShow(t);
    addBenches(t);
    addEffects(t);
    addSounds(t);
    return t;
}

} // namespace ag
