#pragma once
// The catalogue of tool behaviours: each adds actions to a tool's touch-phase lists, so that the
// tool does it whenever it is touched. Scenes compose a tool's conduct by calling them in the
// order in which their actions are to run.
#include <functional>
#include <optional>
#include <variant>

#include "engine/Sprite.h"
#include "framework/ScratchLayer.h"
#include "framework/ScratchStroke.h"
#include "framework/ToolLayer.h"

namespace config_tools {

// A brush picture, or a function asked for one at every stroke start.
using Brush = std::variant<eng::Ref<eng::Sprite>, ScratchStroke::BrushFunc>;
using EndCallback = std::function<void(float transparentShare)>;

// Paints (or, with eraser, scratches away) the layer's scratch image under the tool point while
// the tool is dragged: a painter made at touch began (the tool holds at most one), a dab pair
// per move (an opacity-0 eraser dab first with clearFirst), the painter deleted at touch ended
// and the end callback given the layer's transparent share. Opacity defaults to 1 for a brush
// and 0.9 for an eraser; a brush below 1 keeps the canvas for the stroke.
void performScratch(ToolLayer* tool, const eng::Ref<ScratchLayer>& layer, bool eraser, Brush brush,
                    EndCallback endCallback = {}, std::optional<float> opacity = {}, bool clearFirst = false);

// The end callback of the play scenes' strokes: the share in the debug log.
void logTransparentShare(float share);

} // namespace config_tools
