/*
 * Bundles the settings of one painting or scratching stroke into a ScratchStroke and attaches it
 * to a tool; a small logger can serve as its end callback.
 */
#include "game/config_tools.h"

#include "engine/Log.h"

namespace config_tools {

void performScratch(ToolLayer* tool, const eng::Ref<ScratchLayer>& layer, bool eraser, Brush brush,
                    EndCallback endCallback, std::optional<float> opacity, bool clearFirst) {
    if (!tool) {
        eng::log("performScratch: no tool");
        return;
    }
    // A missing opacity is passed on unset, which leaves the choice of default to ScratchStroke.
    const ScratchStroke stroke{.layer = layer,
                               .brushType = eraser ? BrushPainter::BrushType::Eraser : BrushPainter::BrushType::Brush,
                               .brush = std::move(brush),
                               .opacity = opacity,
                               .clearFirst = clearFirst,
                               .endCallback = std::move(endCallback)};
    stroke.attachTo(tool);
}

void logTransparentShare(float share) { eng::log("%.2f transparent of scratch layer", share); }

} // namespace config_tools
