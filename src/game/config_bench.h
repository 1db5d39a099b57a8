#pragma once
// The tool benches of the three play scenes: their definitions (pages of tool records) and the
// builder that turns a definition into a ready bench with its buttons and sub-tools. What each
// button does is added by its scene.
#include <optional>
#include <string>
#include <vector>

#include "framework/Layer.h"
#include "framework/SpriteLayer.h"
#include "game/LayerBenchSec.h"

namespace config_bench {

inline constexpr const char* kButtonTouchSound = "sfx/common/bottom icon click.mp3";
inline constexpr float kButtonSize = 100;
inline constexpr float kLeftMargin = 10;
inline constexpr float kTopMargin = 15;
inline constexpr float kBenchWidth = 2 * kLeftMargin + kButtonSize;
inline constexpr int kButtonsPerBench = 5;
inline constexpr int kSubToolBaseZ = 900;

// Gap between buttons: 8 on phones, 12 on tablets.
float buttonGap();
// Record y of the i-th button of a page (from 1): its top edge's distance from the page's top.
float recordY(int i);
// Height of a bench for n buttons (every bench is sized for kButtonsPerBench).
float benchHeight(int n = kButtonsPerBench);
// Where the sub-tools wait, in the root layer: right of the girl, half-way up the canvas.
float subToolBaseX();
float subToolBaseY();

// A sub-tool: its centre in the scene's root layer, z-order above kSubToolBaseZ, options.
struct SubToolRecord {
    std::string image;
    float x = 0, y = 0;
    int z = 1;
    std::vector<Attribute> toolOptions;
    std::string pickupStateImage; // empty: none
};

// A bench button: its corner within its page (x from the left edge, y down from the top edge).
struct ToolRecord {
    std::string image;
    float x = kLeftMargin, y = 0;
    int z = 1;
    std::optional<int> tag; // default 100 x page + place
    std::vector<Attribute> toolOptions;
    SpriteSource shadow;
    std::optional<float> shadowX, shadowY;
    std::string pickupStateImage; // empty: none
    std::optional<SubToolRecord> subTool;
};

// Pages from the top, each a list of records from top to bottom.
using BenchDefinition = std::vector<std::vector<ToolRecord>>;

BenchDefinition spaBenchDefinition();
BenchDefinition makeupBenchDefinition();
BenchDefinition dressBenchDefinition();

// Builds a bench sized for five buttons; every button and sub-tool made meanwhile clicks with
// kButtonTouchSound, later buttons with none.
eng::Ref<LayerBenchSec> createBench(const BenchDefinition& definition);
eng::Ref<LayerBenchSec> createSpaBench();    // 3 pages of 4
eng::Ref<LayerBenchSec> createMakeupBench(); // 2 pages of 5
eng::Ref<LayerBenchSec> createDressBench();  // 3 pages of 4

} // namespace config_bench
