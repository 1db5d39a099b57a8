/*
 * Routes a menu's button presses to handlers and carries out the shared ones. runHandler picks a
 * Handler field by button type and calls it with the menu; a shared handler then leaves the scene
 * through changeScene or opens a popup over the parent layer through showPopup. Forward, backward
 * and home go by way of the loading scene, with the factories stored on the menu. The two popup
 * builders are kept once for the whole program, so they must be registered before a rate-us or
 * camera press can show anything.
 */
#include "framework/MenuLayer.h"

#include <cmath>

#include "engine/Director.h"
#include "engine/Log.h"
#include "framework/PopupHost.h"
#include "native/Global.h"
#include "native/Language.h"
#include "native/Utils.h"

using namespace eng;

namespace {
constexpr const char* kPhotoPopupKey = "MenuLayer.photoPopup";

// Answers a reference to the one stored builder, so the setter below assigns through it and the
// handler sees the latest one; it starts empty.
MenuLayer::PopupBuilder& rateUsBuilder() {
    static MenuLayer::PopupBuilder b;
    return b;
}
MenuLayer::SaveImagePopupBuilder& saveImageBuilder() {
    static MenuLayer::SaveImagePopupBuilder b;
    return b;
}

} // namespace

MenuLayer::MenuLayer() { touchThroughTransparent = true; }

Ref<MenuLayer> MenuLayer::create(const Attributes& attrs) {
    Ref<MenuLayer> m(new MenuLayer);
    m->applyAttributes(attrs);
    return m;
}

// Copies only what is set: an empty factory or a null layer leaves the field as it was, so this
// cannot clear one.
void MenuLayer::applyAttributes(const Attributes& a) {
    if (a.needHideBannerAdOnPopup) needHideBannerAdOnPopup = *a.needHideBannerAdOnPopup;
    if (a.sceneStackDepth) sceneStackDepth = *a.sceneStackDepth;
    if (a.screenshotLayer) screenshotLayer = a.screenshotLayer;
    if (a.homeSceneCreateFunc) homeSceneCreateFunc = a.homeSceneCreateFunc;
    if (a.nextSceneCreateFunc) nextSceneCreateFunc = a.nextSceneCreateFunc;
    if (a.previousSceneCreateFunc) previousSceneCreateFunc = a.previousSceneCreateFunc;
}

// Points at the field itself, not at a copy, so a handler assigned later is found on the next
// press. typeMorePage falls to the default and gives null.
MenuLayer::Handler* MenuLayer::handlerForType(int type) {
    switch (type) {
    case typeForward: return &onForward;
    case typeBackward: return &onBackward;
    case typeReset: return &onReset;
    case typeCamera: return &onScreenshot;
    case typeRateUs: return &onRateUs;
    case typeHome: return &onHome;
    default: return nullptr;
    }
}

void MenuLayer::runHandler(int type) {
    Handler* field = handlerForType(type);
    if (!field || !*field) return;
    // A copy: the handler may assign the field anew while it runs.
    Handler h = *field;
    // The handler may take the menu out of the scene; this reference keeps it alive until the call
    // returns.
    Ref<MenuLayer> keep(this);
    h(this);
}

Layer* MenuLayer::showPopup(const PopupBuilder& make) {
    auto* parent = dynamic_cast<Layer*>(getParent());
    if (!parent) {
        eng::log("MenuLayer.showPopup: the menu has no parent layer");
        return nullptr;
    }
    // The flag always arrives as a set value, so the host never falls back on whether a banner is
    // showing: false leaves a showing banner up.
    return G::showPopup(make, parent, needHideBannerAdOnPopup);
}

void MenuLayer::changeScene(std::function<void()> leave, float delay) {
    if (!leave) return;
    // The scene's guard, when there is one, gets the delay as well and decides whether leave runs
    // at all.
    if (leaveScene) {
        leaveScene(std::move(leave), delay);
        return;
    }
    if (delay <= 0) leave();
    else runAction(Sequence::make(DelayTime::create(delay), CallFunc::create(std::move(leave))));
}

void MenuLayer::sharedOnForward(MenuLayer* menu) {
    if (!menu || !menu->nextSceneCreateFunc) return;
    // The closure holds a copy of the factory and not the menu, so it does not depend on the menu
    // when it runs.
    menu->changeScene([next = menu->nextSceneCreateFunc] { Director::getInstance().replaceScene(makeLoadingScene({}, next)); });
}

void MenuLayer::sharedOnBackward(MenuLayer* menu) {
    if (!menu || !menu->previousSceneCreateFunc) return;
    menu->changeScene(
        [previous = menu->previousSceneCreateFunc] { Director::getInstance().replaceScene(makeLoadingScene({}, previous)); });
}

Ref<RenderTexture> MenuLayer::makeScreenshot(Node* layer) {
    if (!layer) return nullptr;
    // Rounds to the nearest pixel, where a plain cast would cut 767.6 down to 767 instead of 768.
    const int w = int(std::lround(G::canvasSize.width)), h = int(std::lround(G::canvasSize.height));
    auto target = RenderTexture::create(w, h, PixelFormat::RGB565, true);
    if (!target) {
        eng::log("MenuLayer.onScreenshot: no render target of %d x %d", w, h);
        return nullptr;
    }
    // The target holds the canvas, which lies above the window's corner on a window taller
    // than it: the layer is drawn moved down by the canvas's origin.
    const Vec2 at = layer->getPosition();
    // With the canvas origin at (0, 100), a layer at (0, 100) is drawn at (0, 0). The old position
    // must come back after the drawing, since this is the live layer and not a copy.
    layer->setPosition(at - G::canvasOrigin);
    target->begin();
    target->visitInto(layer);
    target->end();
    layer->setPosition(at);
    return target;
}

void MenuLayer::sharedOnScreenshot(MenuLayer* menu) {
    if (!menu || !menu->screenshotLayer) return;
    // The picture is taken before the popup opens, so the popup cannot appear in it.
    auto shot = makeScreenshot(menu->screenshotLayer.get());
    if (!shot) return;
    const auto& build = saveImageBuilder();
    if (!build) {
        eng::log("MenuLayer.onScreenshot: no photo popup registered");
        return;
    }
    // A second press before then takes this one's place.
    const unsigned long taken = Director::getInstance().getFrameCount();
    // The captures copy the builder and hold the render target, which keeps the picture alive
    // until the popup is made.
    menu->schedule(
        [menu, build, shot, taken](float) {
            // Should the scheduler reach this in the frame of the press, the count is unchanged
            // and it waits for the next call.
            if (Director::getInstance().getFrameCount() == taken) return;
            Ref<MenuLayer> keep(menu);
            const SaveImagePopupBuilder make = build;
            const Ref<RenderTexture> photo = shot;
            menu->unschedule(kPhotoPopupKey); // this closure with it
            menu->showPopup([make, photo](CloseFunc close) { return make(photo, std::move(close)); });
        },
        kPhotoPopupKey);
}

void MenuLayer::sharedOnRateUs(MenuLayer* menu) {
    if (!menu) return;
    const auto& build = rateUsBuilder();
    if (!build) {
        eng::log("MenuLayer.onRateUs: no rate-us popup registered");
        return;
    }
    menu->showPopup(build);
}

void MenuLayer::sharedOnHome(MenuLayer* menu) {
    if (!menu || !menu->homeSceneCreateFunc) return;
    // A scene on its way out would take the question with it before it could be answered.
    if (menu->isSceneLeaving()) return;
    // The alert holds the menu until it answers; a menu that has left the scene by then does nothing.
    Ref<MenuLayer> keep(menu);
    Utils::sharedUtils().startAlertView(
        "", i18n::tr("Are you sure you want to return to the main menu? Your current progress will be lost."),
        i18n::tr("Yes"), i18n::tr("Cancel"), [keep](const std::string& answer) {
            // Any answer but this one, the cancel button's included, leaves the game where it is.
            if (!keep->isRunning() || answer != "alertViewYes") return;
            MenuLayer* m = keep.get();
            m->changeScene(
                [m] {
                    auto& d = Director::getInstance();
                    // Starts at 1 because replaceScene takes care of the last scene: a depth of 3
                    // pops two and replaces the third, a depth of 1 pops none.
                    for (int i = 1; i < m->sceneStackDepth; ++i) d.popScene();
                    d.replaceScene(makeLoadingScene({}, m->homeSceneCreateFunc, "CBCP"));
                },
                0.2f);
        });
}

// Does nothing, so a reset button has no effect until a scene assigns its own onReset.
void MenuLayer::sharedOnReset(MenuLayer*) {}

void MenuLayer::setRateUsPopupBuilder(PopupBuilder b) { rateUsBuilder() = std::move(b); }
void MenuLayer::setSaveImagePopupBuilder(SaveImagePopupBuilder b) { saveImageBuilder() = std::move(b); }

// True means the name was known, even when the value had the wrong type and the field kept its old
// value. A real number given for the depth is cut to an int, 2.9 to 2.
bool MenuLayer::setAttribute(const std::string& name, const AttributeValue& v) {
    if (name == "needHideBannerAdOnPopup") {
        if (auto b = attributeAs<bool>(name, v)) needHideBannerAdOnPopup = *b;
        return true;
    }
    if (name == "sceneStackDepth") {
        if (auto i = attributeAs<int>(name, v)) sceneStackDepth = *i;
        return true;
    }
    return Layer::setAttribute(name, v);
}
