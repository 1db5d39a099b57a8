/*
 * Describes the benches of the three play scenes as plain records and turns such records into
 * finished layers. A definition function calls page(), which makes one record per place and
 * attaches the sub-tools listed for it; createBench() then walks the records, creates the buttons
 * and hands them to the bench with their sub-tools. Image names, tags and vertical places all come
 * from the same page and place numbers, so these have to stay in step. Canvas values from G are
 * read whenever a definition is built, so the canvas must be set up before that.
 */
#include "game/config_bench.h"

#include "app/Global.h"
#include "engine/Log.h"
#include "framework/ButtonLayer.h"

using namespace eng;

namespace config_bench {

float buttonGap() { return G::iOSValue2(8.0f, 12.0f); }
// With a gap of 8 the first button starts at 15 and the second at 15 + 108 = 123.
float recordY(int i) { return kTopMargin + (kButtonSize + buttonGap()) * float(i - 1); }
// Five buttons with a gap of 8 give 30 + 500 + 32 = 562; n buttons have n - 1 gaps between them.
float benchHeight(int n) { return 2 * kTopMargin + kButtonSize * float(n) + buttonGap() * float(n - 1); }
// On the canvas, which lies at the canvas origin of the root layer.
float subToolBaseX() { return G::canvasOrigin.x + G::canvasSize.width - 50 - 80; }
float subToolBaseY() { return G::canvasOrigin.y + G::canvasSize.height / 2 - G::iOSValue(50.0f, 105.0f, 50.0f); }

namespace {

std::vector<Attribute> buttonOptions() { return {{"canPickUp", false}}; }

// Leaves x at the record's left margin and the tag unset, so that createBench numbers the button
// itself.
ToolRecord button(const std::string& image, int place, std::optional<SubToolRecord> subTool = {}) {
    ToolRecord r;
    r.image = image;
    r.y = recordY(place);
    r.toolOptions = buttonOptions();
    r.subTool = std::move(subTool);
    return r;
}

// The z stays at the record's default of 1, which createBench turns into 901.
SubToolRecord subTool(const std::string& image, float x, float y, Vec2 toolPoint) {
    return SubToolRecord{.image = image, .x = x, .y = y, .toolOptions = {{"toolPointLocal", toolPoint}}};
}

// Buttons "<folder>/<page><place>.png" of one page; sub-tools by place.
std::vector<ToolRecord> page(const std::string& folder, int pageNo, int count,
                             const std::vector<std::pair<int, SubToolRecord>>& subTools = {}) {
    std::vector<ToolRecord> out;
    for (int place = 1; place <= count; ++place) {
        std::optional<SubToolRecord> sub;
        // A sub-tool whose place lies outside 1 to count is dropped silently; of two for the same
        // place the later one wins.
        for (auto& [p, s] : subTools)
            if (p == place) sub = s;
        // Page 2, place 4 gives "204.png", the same number as the tag createBench works out for
        // that button.
        out.push_back(button(folder + "/" + std::to_string(pageNo * 100 + place) + ".png", place, sub));
    }
    return out;
}

// Sets the class-wide click sound for the lifetime of the guard.
struct DefaultSoundScope {
    explicit DefaultSoundScope(const char* sound) { ButtonLayer::setClassDefaultTouchSound(sound); }
    ~DefaultSoundScope() { ButtonLayer::setClassDefaultTouchSound(""); }
};

void setPickupState(ToolLayer* tool, const std::string& image) {
    if (image.empty()) return;
    // The state is stored and looked up by name, so this string and the one on the next line must
    // be equal.
    tool->setStateSprite(image, "pickup");
    tool->spriteStateOnPickUp = "pickup";
}

} // namespace

BenchDefinition spaBenchDefinition() {
    const float bx = subToolBaseX(), by = subToolBaseY();
    const std::string f = "spa/tools/buttons";
    return {page(f, 1, 4), page(f, 2, 4, {{4, subTool("spa/tools/buttons/1.png", bx, by, {50, 50})}}), page(f, 3, 4)};
}

BenchDefinition makeupBenchDefinition() {
    const float bx = subToolBaseX(), by = subToolBaseY();
    // Each sub-tool's picture carries its button's number with a "b" behind it.
    const std::string f = "makeup/tools/buttons";
    // Offsets left of and below the base.
    auto sub = [&](const char* image, float dx, float dy, Vec2 tp) { return subTool(image, bx - dx, by - dy, tp); };
    // Offsets are subtracted, so 103b.png with the third set of values stands 50 left of the base
    // and 50 + 50 = 100 below it.
    return {page(f, 1, 5,
                 {{2, sub("makeup/tools/buttons/102b.png", 0, G::iOSValue(120.f, 100.f, 100.f), {5, 135})},
                  {3, sub("makeup/tools/buttons/103b.png", G::iOSValue(0.f, 0.f, 50.f),
                          G::iOSValue(80.f, 50.f, 50.f) + 50, {20, 110})},
                  {4, sub("makeup/tools/buttons/104b.png", G::iOSValue(0.f, 0.f, 50.f),
                          G::iOSValue(120.f, 100.f, 120.f), {0, 140})},
                  {5, sub("makeup/tools/buttons/105b.png", G::iOSValue(60.f, 0.f, 0.f),
                          G::iOSValue(120.f, 100.f, 120.f), {25, 140})}}),
            page(f, 2, 5,
                 {{1, sub("makeup/tools/buttons/201b.png", G::iOSValue(0.f, 0.f, 50.f),
                          G::iOSValue(120.f, 80.f, 120.f), {20, 80})},
                  {2, sub("makeup/tools/buttons/202b.png", G::iOSValue(0.f, 0.f, 50.f),
                          G::iOSValue(120.f, 200.f, 150.f), {10, 110})}})};
}

BenchDefinition dressBenchDefinition() {
    const float bx = subToolBaseX(), by = subToolBaseY();
    const std::string f = "dress/tools/buttons";
    // Here the vertical offset is added: this sub-tool waits above the base, not below it as in
    // the makeup bench.
    return {page(f, 1, 4,
                 {{2, subTool("dress/tools/buttons/102b.png", bx - G::iOSValue(80.f, 80.f, 120.f), by + G::iOSValue(220.f, 280.f, 220.f),
                              {30, 150})}}),
            page(f, 2, 4), page(f, 3, 4)};
}

Ref<LayerBenchSec> createBench(const BenchDefinition& definition) {
    // Must stand before the first ToolLayer::create, because the class-wide sound has to be set
    // while the tools are made.
    DefaultSoundScope sound(kButtonTouchSound);
    Ref<LayerBenchSec> bench = LayerBenchSec::create(kBenchWidth, benchHeight(), int(definition.size()));
    for (size_t p = 0; p < definition.size(); ++p) {
        const int pageNo = int(p) + 1;
        for (size_t i = 0; i < definition[p].size(); ++i) {
            const ToolRecord& r = definition[p][i];
            // The first record of the second page gets 100 * 2 + 0 + 1 = 201 unless it brings its
            // own tag.
            const int tag = r.tag.value_or(100 * pageNo + int(i) + 1);
            Ref<ToolLayer> tool = ToolLayer::create(r.image, r.toolOptions);
            // A missing picture is logged and the tool is added all the same, so the other places
            // and tags don't shift.
            if (!tool->getSprite()) eng::log("config_bench: no button image \"%s\" (tag %d)", r.image.c_str(), tag);
            bench->addTool(tool, tag, pageNo, r.x, r.y, r.z, r.shadow, r.shadowX, r.shadowY);
            setPickupState(tool.get(), r.pickupStateImage);
            if (!r.subTool) continue;
            const SubToolRecord& s = *r.subTool;
            Ref<ToolLayer> sub = ToolLayer::create(s.image, s.toolOptions);
            if (!sub->getSprite()) eng::log("config_bench: no sub-tool image \"%s\" (tag %d)", s.image.c_str(), tag);
            sub->setPosition(s.x, s.y);
            sub->setLocalZOrder(kSubToolBaseZ + s.z);
            setPickupState(sub.get(), s.pickupStateImage);
            bench->addSubTool(tool.get(), sub);
        }
    }
    return bench;
}

Ref<LayerBenchSec> createSpaBench() { return createBench(spaBenchDefinition()); }
Ref<LayerBenchSec> createMakeupBench() { return createBench(makeupBenchDefinition()); }
Ref<LayerBenchSec> createDressBench() { return createBench(dressBenchDefinition()); }

} // namespace config_bench
