/*
 * Turns touches on a layer that shows one sprite per named state into sound, dimming, a press
 * animation and a click. setStateSprite fills the map of sprites, and setState shows one of them
 * and fits the layer's size to it. onTouchBegan handles the press and onTouchEnded the release;
 * depending on the flags, the click comes at the press, at the end of the animation or at the
 * release. clickAtAnimationEnd_ carries a pending click from the press to the animation's last
 * step, and a cancelled touch clears it.
 */
#include "framework/ButtonLayer.h"

#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "framework/FrameworkAudio.h"
#include "native/Utils.h"

using namespace eng;

namespace {
// Built on first use, so a button created during static initialization finds the string ready.
std::string& classDefaultSound() {
    static std::string s;
    return s;
}
} // namespace

void ButtonLayer::setClassDefaultTouchSound(std::string sound) { classDefaultSound() = std::move(sound); }
const std::string& ButtonLayer::getClassDefaultTouchSound() { return classDefaultSound(); }

// Copies the class value, so a later setClassDefaultTouchSound reaches only buttons created after
// it.
ButtonLayer::ButtonLayer() : defaultTouchSound(classDefaultSound()) {}

Ref<ButtonLayer> ButtonLayer::create(const SpriteSource& normal, const SpriteSource& selected,
                                     const SpriteSource& disabled) {
    Ref<ButtonLayer> b(new ButtonLayer);
    if (!normal.empty()) {
        // The normal sprite goes in first because setStateSprite places the other states at its
        // position.
        b->setStateSprite(normal, "normal");
        b->emptyBoxWithoutSprite();
    }
    if (!selected.empty()) b->setStateSprite(selected, "selected");
    if (!disabled.empty()) b->setStateSprite(disabled, "disabled");
    b->setState("normal");
    return b;
}

Ref<ButtonLayer> ButtonLayer::createWithStandInSize(const std::string& normal, Size standInSize) {
    Ref<ButtonLayer> b(new ButtonLayer);
    // Set before setStateSprite, which may call pictureStandIn, and that reads this size.
    b->standInSize_ = standInSize;
    b->setStateSprite(normal, "normal");
    b->setState("normal");
    return b;
}

void ButtonLayer::applyLayoutSprite(const Ref<Sprite>& sprite) {
    setStateSprite(sprite, "normal");
    setState("normal");
}

Sprite* ButtonLayer::getStateSprite(const std::string& state) const {
    auto it = stateSprites_.find(state);
    return it == stateSprites_.end() ? nullptr : it->second.get();
}

Ref<Sprite> ButtonLayer::pictureStandIn(const std::string& path) {
    Ref<Texture> tex = TextureCache::getInstance().standIn(path, standInSize_);
    eng::log("ButtonLayer: no picture \"%s\"; a %dx%d stand-in takes its place", path.c_str(), tex->getPixelsWide(),
             tex->getPixelsHigh());
    return Sprite::createWithTexture(tex);
}

void ButtonLayer::setStateSprite(const SpriteSource& src, const std::string& state) {
    Ref<Sprite> sp = src.resolve();
    // Without its normal picture a button would vanish and close the way it leads.
    if (!sp && state == "normal" && src.path && !src.path->empty()) sp = pictureStandIn(*src.path);
    if (!sp) {
        eng::log("ButtonLayer.setStateSprite: no sprite for state \"%s\" (\"%s\")", state.c_str(),
                 src.path ? src.path->c_str() : "");
        return;
    }
    // A new sprite takes the place of the normal one; with no normal sprite yet it sits at half
    // its own size, so 100 by 60 gives (50, 30).
    Sprite* normal = getStateSprite("normal");
    if (states_.count("normal") && normal) sp->setPosition(normal->getPosition());
    else sp->setPosition(sp->getContentSize().width / 2, sp->getContentSize().height / 2);

    Sprite* old = getStateSprite(state);
    // A replacement inherits its predecessor's order and visibility, so swapping the picture of
    // the state on show keeps it on show. A first sprite is hidden unless it is the normal one.
    int z = old ? old->getLocalZOrder() : 0;
    bool visible = old ? old->isVisible() : state == "normal";
    if (state == "normal") {
        installSprite(sp);
        reorderChild(sp.get(), z);
    } else {
        if (old && old->getParent() == this) removeChild(old);
        if (sp->getParent()) sp->removeFromParentAndCleanup(false);
        addChild(sp, z);
    }
    sp->setVisible(visible);
    stateSprites_[state] = sp;
    states_.insert(state);
}

void ButtonLayer::setState(const std::string& state) {
    Sprite* sp = getStateSprite(state);
    // An unknown state changes nothing: with enableAutoState, pressing a button that has no
    // selected sprite keeps the normal one.
    if (!sp) return;
    for (auto& [name, s] : stateSprites_)
        if (s) s->setVisible(name == state);
    setContentSize(sp->getContentSize());
    sp->setPosition(sp->getContentSize().width / 2, sp->getContentSize().height / 2);
    state_ = state;
}

void ButtonLayer::onTouchAnimation() {
    // A second run would take the scale in mid-animation for the resting one: started at 1.1 of a
    // resting 1.0, it would leave the button at 1.1. A press during the animation therefore only
    // clicks.
    if (touchAnimating_) {
        if (clickHandler && !doClickHandlerOnTouchEnded) {
            Ref<ButtonLayer> keep(this);
            clickHandler(this);
        }
        return;
    }
    touchAnimating_ = true;
    float sx = getScaleX(), sy = getScaleY();
    clickAtAnimationEnd_ = clickHandler && !doClickHandlerOnTouchEnded;
    runAction(Sequence::make(ScaleTo::create(0.1f, sx * 1.2f, sy * 1.2f), ScaleTo::create(0.1f, sx, sy),
                             CallFunc::create([this] {
                                 // The handler may drop the last other reference to the button,
                                 // and touchAnimating_ is still written after it.
                                 Ref<ButtonLayer> keep(this);
                                 const bool click = clickAtAnimationEnd_;
                                 clickAtAnimationEnd_ = false;
                                 if (click && clickHandler) clickHandler(this);
                                 touchAnimating_ = false;
                             })));
}

bool ButtonLayer::onTouchBegan(float x, float y) {
    Ref<ButtonLayer> keep(this);
    const std::string& sound = touchSound.empty() ? defaultTouchSound : touchSound;
    if (!sound.empty()) playFrameworkEffect(sound);
    if (enableAutoState) setState("selected");
    // A press that starts the animation clicks at its end, 0.2 seconds later; with the animation
    // off, the click comes here.
    if (enableOnTouchAnimation) onTouchAnimation();
    else if (clickHandler && !doClickHandlerOnTouchEnded) clickHandler(this);
    if (dimOnPress) Utils::sharedUtils().setColorDim(this, true);
    return SpriteLayer::onTouchBegan(x, y);
}

void ButtonLayer::onTouchEnded(float x, float y) {
    Ref<ButtonLayer> keep(this);
    // A cancelled touch clicks nothing, not even the press's click still to come; a finger
    // lifted outside the button does not click it.
    if (touchCancelled_) clickAtAnimationEnd_ = false;
    // Decided before setState, which may change the content size and so the box the finger is
    // tested against.
    const bool click = doClickHandlerOnTouchEnded && clickHandler && !touchCancelled_ && hitBoxContains(x, y);
    if (enableAutoState) setState("normal");
    if (minClickInterval > 0) {
        // A restoring move (a dragged button's safe action) may end on either side of the
        // interval; neither may leave the button untouchable.
        setTouchEnabledPastSafeAction(false);
        // With touch off, touchHit refuses new presses until the timer fires; the release that
        // starts the interval still clicks below.
        scheduleOnce([this](float) { setTouchEnabledPastSafeAction(true); }, minClickInterval,
                     "ButtonLayer.minClickInterval");
    }
    if (dimOnPress) Utils::sharedUtils().setColorDim(this, false);
    if (click && clickHandler) clickHandler(this);
    SpriteLayer::onTouchEnded(x, y);
}

bool ButtonLayer::setAttribute(const std::string& name, const AttributeValue& v) {
    if (name == "dimOnPress") return assignAttribute(name, v, dimOnPress);
    if (name == "doClickHandlerOnTouchEnded") return assignAttribute(name, v, doClickHandlerOnTouchEnded);
    if (name == "enableAutoState") return assignAttribute(name, v, enableAutoState);
    if (name == "enableOnTouchAnimation") return assignAttribute(name, v, enableOnTouchAnimation);
    if (name == "minClickInterval") return assignAttribute(name, v, minClickInterval);
    if (name == "clickHandler") return assignAttribute(name, v, clickHandler);
    if (name == "touchSound") return assignAttribute(name, v, touchSound);
    if (name == "defaultTouchSound") return assignAttribute(name, v, defaultTouchSound);
    return SpriteLayer::setAttribute(name, v);
}
