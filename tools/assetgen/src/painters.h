#pragma once
// Screen painters (y down); the girl and food painters have headers of their own.
#include "assetgen.h"
#include "draw.h"
#include "food.h"
#include "girl.h"

namespace ag {

// Screen painters (y down).
void pIcon(cairo_t*, const Job&);      // tile + fitted item of e->src
void pPairIcon(cairo_t*, const Job&);  // the same, showing the left one of a pair (shoes, eyes, earrings), larger
void pToolButton(cairo_t*, const Job&); // bench button: tile + fitted item e->src number e->arg
// A bench button's item keeps 16 from the tile's sides and this from its top and bottom, so that
// a tall one (a sundae, a strawberry) shows as wide as the others beside it.
inline constexpr double kButtonItemTopMargin = 6;
void pHairButton(cairo_t*, const Job&); // the hair-style button: a hairdo and a comb
void pHairColorIcon(cairo_t*, const Job&);
void pBackground(cairo_t*, const Job&);
void pHomeBg(cairo_t*, const Job&);
void pLoading(cairo_t*, const Job&);
void pLoadingBar(cairo_t*, const Job&);
void pResume(cairo_t*, const Job&);
void pAppIcon(cairo_t*, const Job&); // the desktop launcher's icon (installed, not read by the game)
void pMenuButton(cairo_t*, const Job&);
void pMenuDress(cairo_t*, const Job&);
void pRatePanel(cairo_t*, const Job&);
void pGate(cairo_t*, const Job&); // the grown-up check's panel (number 0) and keys 1..9
void pPillButton(cairo_t*, const Job&);
void pShareFrame(cairo_t*, const Job&);
void pLogo(cairo_t*, const Job&);
void pTitle(cairo_t*, const Job&);
void pHomeModel(cairo_t*, const Job&);
void pPlay(cairo_t*, const Job&);
void pFuncCard(cairo_t*, const Job&);
void pSelect(cairo_t*, const Job&);
void pShowMarker(cairo_t*, const Job&);
void pShowFunc(cairo_t*, const Job&);
void pMgOverlay(cairo_t*, const Job&);
void pMgPanel(cairo_t*, const Job&);
void pDot(cairo_t*, const Job&);
void pParticleTex(cairo_t*, const Job&);
void pPencil(cairo_t*, const Job&);    // makeup and hair sub-tools
void pLipstickTool(cairo_t*, const Job&);
void pHairBrush(cairo_t*, const Job&); // the hair-colour brush loaded with hair number i's colour
// A makeup sub-tool (arg: its ToolPic) loaded with the colour of item i of what it paints.
void pLoadedTool(cairo_t*, const Job&);
void pSauceBottle(cairo_t*, const Job&);

// The part of a 328 x 422 selection picture its card is drawn in (pixels, y down). The layouts
// overlap the three pictures, hang the upper two near the menu buttons and, in landscape, stand
// all three side by side: each card keeps inside a margin of its picture, 20 points below the
// buttons and 10 from the screen's edges and its neighbours, the upper pair at the top of their
// pictures and the lower card at the bottom of its own.
struct CardFrame {
    double x, y, w, h;
};
inline CardFrame selectionCard(bool lower) { return {42, lower ? 68.0 : 40.0, 244, 348}; }
// The card's name on a ribbon along its top edge, clear of the corner where the selection
// tick lands.
void cardName(cairo_t* cr, const CardFrame& f, const std::string& name, Rgb ink, Rgb edge);

// The trio of the home picture (600 x 900 pixels, y down), in drawing order, the last in front:
// each girl at full length, her centre line at x and her soles (dress units y 88) at y, dress
// units scaled by `scale`. The layouts put Play to the right of the picture's middle in portrait
// and the title over its upper part in landscape, the sound and More Games buttons along its
// lower edge: the girls stand in a row in its lower left, each a step nearer than the one on her
// left so that her raised hand stays under her neighbour's chin, their faces between the buttons
// and the title, and their feet above the rows that the screen's lower edge cuts off (below
// y 750 on a tablet in portrait).
struct TrioPlace {
    int girl;
    double x, y, scale;
};
extern const TrioPlace kHomeTrio[3];
// Maps dress units onto a place of the home picture.
void toTrioPlace(cairo_t* cr, const TrioPlace& p);

// Pictures of the tools, shared by the bench buttons (small, on a tile) and the sub-tools.
enum class ToolPic { Eye = 1, Pencil, Palette, Liner, Mascara, Compact, Lipstick, Comb, Dye, Brush, BlushBrush, Earring };
// Draws the tool in the box (x, y, w, h) in screen units, tip towards the top left.
// loaded: the liner and the mascara, whose bare pictures keep their own colours, carry tint.
void drawToolPic(cairo_t* cr, ToolPic kind, double x, double y, double w, double h, Rgb tint, bool loaded = false);
// Renders item (i, j) of the entry `src` and draws its visible part (its left `keepLeft` share)
// fitted into the box (x, y, w, h), centred; false when no such entry exists.
bool drawFitted(cairo_t* cr, const char* src, int i, int j, double x, double y, double w, double h,
                double keepLeft = 1);

// Sidebar icons of every domain share one size (a cell of the sidebar grid).
constexpr int kIcon = 120;
// Sidebar icons 1..hi, each showing the same number of the entry `src`.
inline Entry icon(const char* pattern, int hi, const char* src, Painter p = pIcon) {
    return Entry{.pattern = pattern, .lo = 1, .hi = hi, .w = kIcon, .h = kIcon, .paint = p, .src = src};
}

// Particle descriptions the generator writes.
struct ParticleDef {
    const char* file;    // "particles/....plist"
    const char* texture; // texture beside it
};
extern const ParticleDef kParticles[];
extern const unsigned kParticleCount;

// Synthesised effects.
struct EffectDef {
    const char* file;
};
extern const EffectDef kEffects[];
extern const unsigned kEffectCount;
// Every spoken line of the game.
extern const std::vector<const char*> kVoiceLines;


} // namespace ag
