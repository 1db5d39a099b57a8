/*
 * Turns a tool's touch events into dabs on a scratch layer. attachTo hooks copies of the stroke to
 * the tool; begin puts a painter on the tool, move dabs with it and end drops it. The painter
 * lives on the tool, since the stroke's methods are const and each action has its own copy.
 */
#include "framework/ScratchStroke.h"

#include <cmath>

#include "engine/Log.h"

using namespace eng;

float ScratchStroke::strokeOpacity() const {
    if (opacity) return *opacity;
    return brushType == BrushPainter::BrushType::Eraser ? 0.9f : 1.0f;
}

// True for a Brush at 0.5, false for an Eraser at its default 0.9.
bool ScratchStroke::keepCanvas() const {
    return brushType == BrushPainter::BrushType::Brush && strokeOpacity() < 1;
}

void ScratchStroke::attachTo(ToolLayer* tool) const {
    if (!tool) return;
    // Later changes to this stroke do not reach the tool, and the copies keep the scratch layer
    // referenced.
    ScratchStroke s = *this;
    tool->addTouchBeganAction([s](ToolLayer* t, float, float) { s.begin(t); });
    tool->addTouchMovedAction([s](ToolLayer* t, float, float) { s.move(t); });
    tool->addTouchEndedAction([s](ToolLayer* t, float, float) { s.end(t); });
}

void ScratchStroke::begin(ToolLayer* tool) const {
    Ref<Sprite> b;
    if (auto* f = std::get_if<BrushFunc>(&brush)) b = *f ? (*f)() : nullptr;
    else b = std::get<Ref<Sprite>>(brush);
    // A painter already on the tool is kept and the brush just obtained is not used.
    if (!tool->brushPainter) {
        if (!b) {
            eng::log("scratch stroke: no brush (tool tag %d)", tool->getTag());
            return;
        }
        tool->brushPainter = BrushPainter::create(b);
    }
    // Must precede the first dab, so that the saved canvas is without this stroke.
    if (keepCanvas() && layer && layer->renderTexture) tool->brushPainter->saveCanvas(layer->renderTexture.get());
}

void ScratchStroke::move(ToolLayer* tool) const {
    BrushPainter* p = tool->brushPainter.get();
    if (!p || !layer || !layer->renderTexture || !tool->toolPoint) return;
    Sprite* brush = p->getBrush();
    if (!brush) return;
    bool keep = keepCanvas();
    if (clearFirst) {
        brush->setOpacity(0);
        p->setBrushType(BrushPainter::BrushType::Eraser, keep);
        p->paint(layer->scratchSprite.get(), layer->renderTexture.get(), *tool->toolPoint);
    }
    // Both dabs share one brush sprite, so opacity and type are set again here. 0.5 becomes 128;
    // unclamped, 1.5 would give 383 and wrap to 127.
    brush->setOpacity(uint8_t(std::lround(std::clamp(strokeOpacity(), 0.0f, 1.0f) * 255)));
    p->setBrushType(brushType, keep);
    p->paint(layer->scratchSprite.get(), layer->renderTexture.get(), *tool->toolPoint);
}

void ScratchStroke::end(ToolLayer* tool) const {
    // Dropped so that the next begin makes a new painter.
    tool->brushPainter.reset();
    if (endCallback) endCallback(layer ? layer->getPercentageTransparent() : 1.0f);
}
