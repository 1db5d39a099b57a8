#pragma once
// One painting stroke of a tool onto a scratch layer: a painter made at the touch's start,
// a dab pair (optional clear-first eraser dab, then the paint dab) at the tool point on every
// move, and the layer's transparent share reported when the touch ends.
#include <functional>
#include <optional>
#include <variant>

#include "framework/ScratchLayer.h"
#include "framework/ToolLayer.h"
#include "native/BrushPainter.h"

struct ScratchStroke {
    using BrushFunc = std::function<eng::Ref<eng::Sprite>()>;

    eng::Ref<ScratchLayer> layer;
    BrushPainter::BrushType brushType = BrushPainter::BrushType::Brush;
    std::variant<eng::Ref<eng::Sprite>, BrushFunc> brush; // a function is asked at every start
    std::optional<float> opacity; // 0..1; default 0.9 eraser, 1 brush
    bool clearFirst = false;
    std::function<void(float transparentShare)> endCallback;

    float strokeOpacity() const;
    bool keepCanvas() const;

    // Adds the stroke's began, moved and ended actions to the tool.
    void attachTo(ToolLayer* tool) const;

    void begin(ToolLayer* tool) const;
    void move(ToolLayer* tool) const;
    void end(ToolLayer* tool) const;
};
