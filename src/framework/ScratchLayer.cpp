/*
 * Keeps a picture as a render target that a scratch hook changes where the finger is. setupScratch
 * sizes the layer and makes the target, resetBrush readies the brush for erasing or painting, and
 * reset fills or empties the target, so they belong in that order. Touches only record
 * scratchPoint and scratchBegan; the hook then runs from the touch handlers or from a scheduled
 * tick, depending on one flag shared by all layers. Entering and leaving the scene schedule and
 * remove that tick, and can reload and drop the source image.
 */
#include "framework/ScratchLayer.h"

#include <cmath>

#include "engine/Log.h"

using namespace eng;

namespace {
// Set this before the layers enter: onEnter reads it to decide whether to schedule the tick, while
// the touch handlers read it on each event.
bool g_perFrame = false;
const char* kTickKey = "ScratchLayer.tick";
} // namespace

void ScratchLayer::setPerFrameScratching(bool on) { g_perFrame = on; }
bool ScratchLayer::isPerFrameScratching() { return g_perFrame; }

ScratchLayer::ScratchLayer() {
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Size());
}

Ref<ScratchLayer> ScratchLayer::create() { return Ref<ScratchLayer>(new ScratchLayer); }

// An image's size replaces the layer's own; without an image the size already set is used. The
// target is made once, so a later call with a larger image keeps the old one.
void ScratchLayer::setupScratch(bool prepareBrush) {
    if (!scratchSprite) {
        eng::log("ScratchLayer.setupScratch: no scratch image (layer tag %d)", getTag());
    } else {
        setContentSize(scratchSprite->getContentSize());
    }
    Size s = getContentSize();
    if (!renderTexture && s.width > 0 && s.height > 0) {
        renderTexture = RenderTexture::create(int(std::lround(s.width)), int(std::lround(s.height)));
        if (renderTexture) {
            renderTexture->setPosition(s.width / 2, s.height / 2);
            addChild(renderTexture, 0);
        }
    }
    if (prepareBrush) resetBrush(brushSprite);
}

void ScratchLayer::resetBrush(const Ref<Sprite>& brush) {
    brushSprite = brush;
    if (!brush) {
        brushSize = Size();
        return;
    }
    Size cs = brush->getContentSize();
    // The scale counts: a brush 64 wide at scale 0.5 gives a width of 32.
    brushSize = Size(cs.width * brush->getScaleX(), cs.height * brush->getScaleY());
    if (scratchOut) {
        // The brush adds no colour and multiplies what is there by one minus its alpha, so a brush
        // pixel of alpha 0.25 leaves three quarters of the picture.
        brush->setBlendFunc({BlendFactor::Zero, BlendFactor::OneMinusSrcAlpha});
    } else {
        brush->setBlendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED);
        brushTexture.reset();
        int w = int(std::lround(brushSize.width)), h = int(std::lround(brushSize.height));
        if (w > 0 && h > 0) {
            brushTexture = RenderTexture::create(w, h);
            if (brushTexture && brushTexture->getSprite())
                brushTexture->getSprite()->setBlendFunc(BlendFunc::ALPHA_NON_PREMULTIPLIED);
        }
    }
}

// Does nothing until setupScratch has made the target. With scratchOut set but no image held, the
// target is just cleared.
void ScratchLayer::reset() {
    if (!renderTexture) return;
    if (scratchOut && scratchSprite) {
        Size s = getContentSize();
        scratchSprite->setPosition(s.width / 2, s.height / 2);
        renderTexture->beginWithClear(0, 0, 0, 0);
        renderTexture->visitInto(scratchSprite.get());
        renderTexture->end();
    } else {
        renderTexture->clear(0, 0, 0, 0);
    }
    if (renderTexture->getSprite() && renderTexture->getSprite()->getTexture())
        renderTexture->getSprite()->getTexture()->setAntiAliasTexParameters();
}

float ScratchLayer::getPercentageTransparent(float threshold) const {
    // Without a target the layer counts as wholly transparent.
    if (!renderTexture) return 1;
    return renderTexture->getPercentageTransparent(threshold);
}

void ScratchLayer::doScratch() {
    if (scratchHandler) scratchHandler(this);
}

// Works on the last recorded scratchPoint, so a finger held still keeps scratching.
void ScratchLayer::tick() {
    if (g_perFrame && scratchBegan) doScratch();
}

bool ScratchLayer::setAttribute(const std::string& name, const AttributeValue& v) {
    // Sets the flag only; the brush's blending follows at the next resetBrush and the target's
    // content at the next reset.
    if (name == "scratchOut") return assignAttribute(name, v, scratchOut);
    return Layer::setAttribute(name, v);
}

bool ScratchLayer::onTouchBegan(float x, float y) {
    scratchBegan = true;
    // Recorded before the hook runs, because the hook is given only the layer and reads the point
    // from it.
    scratchPoint = convertToNodeSpace(Vec2(x, y));
    if (!g_perFrame) doScratch();
    return Layer::onTouchBegan(x, y);
}

void ScratchLayer::onTouchMoved(float x, float y) {
    scratchPoint = convertToNodeSpace(Vec2(x, y));
    if (!g_perFrame) doScratch();
    Layer::onTouchMoved(x, y);
}

void ScratchLayer::onTouchEnded(float x, float y) {
    scratchBegan = false;
    Layer::onTouchEnded(x, y);
}

void ScratchLayer::onEnter() {
    // The backup name is filled by onExit, so the first enter loads nothing. The render target is
    // not touched, so what was scratched stays.
    if (releaseImageOffScreen && !scratchSprite && !scratchImageBackup.empty()) {
        scratchSprite = Sprite::create(scratchImageFile);
        if (!scratchSprite) eng::log("ScratchLayer: cannot reload \"%s\"", scratchImageFile.c_str());
    }
    eng::log("register scratch tick callback for layer tag %d", getTag());
    if (g_perFrame && !tickRegistered_) {
        schedule([this](float) { tick(); }, kTickKey, 0);
        tickRegistered_ = true;
    }
    Layer::onEnter();
}

void ScratchLayer::onExit() {
    if (releaseImageOffScreen) {
        eng::log("cleanup the scratch layer (tag %d) on exit", getTag());
        scratchImageBackup = scratchImageFile;
        scratchSprite.reset();
    }
    eng::log("unregister scratch tick callback for layer tag %d", getTag());
    // Asks whether this layer scheduled a tick, not whether the shared flag is on, so the tick
    // goes even if the flag was switched off meanwhile.
    if (tickRegistered_) {
        unschedule(kTickKey);
        tickRegistered_ = false;
    }
    // onEnter does not make this again; resetBrush does, in painting mode.
    brushTexture.reset();
    Layer::onExit();
}
