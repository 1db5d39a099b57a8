/*
 * Builds the title screen from nested layers: the root holds the background with its two corner
 * buttons, and the background holds the layer with title, girl and Play. Touches are enabled on
 * the root alone and passed down through the responder lists, while a press on Play climbs back up
 * the parents to the root, which swaps the scene after a short delay. The mute state is kept in G,
 * so the sound button's picture is derived from it both when built and after each toggle.
 * HomeScene::create calls initGame before it makes any layer, so that call has to stay first.
 */
#include "scenes/home/SceneHome.h"

#include "app/ConfigSounds.h"
#include "app/common.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/Renderer.h"
#include "framework/GlobalOper.h"
#include "framework/SceneRegistry.h"
#include "game/GlobalObj.h"
#include "game/LayerMenuSec.h"
#include "game/SceneSkeleton.h"
#include "native/AdsPopupManager.h"
#include "native/Global.h"

using namespace eng;

namespace home {

namespace {

// Used by build and by toggleSound, so both agree on which picture stands for which state.
const char* soundImage() {
    return G::isSoundMute ? kSoundOffImage : kSoundOnImage;
}

} // namespace

// --- model layer ----------------------------------------------------------------------------

Ref<LayerModel> LayerModel::create() {
    Ref<LayerModel> l(new LayerModel);
    l->build();
    return l;
}

// Title and Play are laid out at scale 0 and stay unseen until onEnter's actions grow them. A
// change to those actions must still end at a visible scale.
void LayerModel::build() {
    // From the canvas's corner: on a window taller than the canvas it stays over the background.
    setAnchorPoint({0, 0});
    setPosition(G::canvasOrigin);
    const float W = G::canvasSize.width, H = G::canvasSize.height;

    LayoutEntry title{.className = "SpriteLayer",
                      .image = "home/title.png",
                      .x = G::iOSValue2(-20.f, 60.f),
                      .y = H - G::iOSValue2(290.f, 300.f),
                      .scale = 0.f,
                      .tag = spTitle,
                      .z = 10,
                      .touch = -1};
    // On a canvas 640 wide, x is 320 - 300 = 20.
    LayoutEntry girl{.className = "SpriteLayer",
                     .image = "home/model.png",
                     .x = W / 2 - 300,
                     // The tall phone's -70 fills its taller portrait canvas; in landscape its
                     // canvas is as high as the small phone's, and the raised trio met the title.
                     .y = G::isOrientationLandscape ? -150.f : G::iOSValue(-150.f, -70.f, -150.f),
                     .scale = G::iOSValue2(0.9f, 1.f),
                     .tag = spModel1,
                     .z = 5,
                     .touch = 40};
    LayoutEntry play{.className = "ButtonLayer",
                     .image = "home/play.png",
                     .x = W - 320,
                     .y = G::iOSValue(200.f, 250.f, 200.f),
                     .scale = 0.f,
                     .tag = spPlay,
                     .z = 6,
                     .touch = 40,
                     .attributes = {
                         {"enableOnTouchAnimation", false},
                         {"touchThroughTransparentStrict", true},
                         {"defaultTouchSound", std::string(ConfigSounds::tblCommon.menuItem)},
                         {"touchBeganHandler", TouchBeganHandler([](Layer* button, float, float) {
                              // The root is searched for at press time because it is not yet an
                              // ancestor while this layer is being built. By then the chain runs
                              // button, model layer, background, root. If no root is found the
                              // press does nothing.
                              for (Node* n = button; n; n = n->getParent())
                                  if (auto* root = dynamic_cast<LayerMain*>(n)) return root->play();
                          })},
                     }};
    layout({title, girl, play});
    // Order 8 draws the particles over the girl (5) and Play (6) but under the title (10).
    addChild(GlobalOper::createParticle(), 8);
}

void LayerModel::onEnter() {
    SpriteLayer::onEnter();
    // The title waits 0.2 s, jumps to scale 0.2, then grows for 0.8 s, so it reaches its full size
    // 1 s after the scene is entered.
    if (Node* title = getChildByTag(spTitle)) {
        const float grown = G::iOSValue2(0.75f, 0.9f);
        title->runAction(Sequence::make(DelayTime::create(0.2f),
                                        CallFunc::create([title] { title->setScale(0.2f); }),
                                        ScaleTo::create(0.8f, grown)));
    }
    if (Node* play = getChildByTag(spPlay)) {
        play->runAction(ScaleTo::create(0.6f, 0.6f));
        // One round lasts 0.7 + 0.01 + 0.8 + 0.01 = 1.52 s. From the second round on, the button
        // swings between scales 0.8 and 0.7.
        play->runAction(
            RepeatForever::create(Sequence::make(ScaleTo::create(0.7f, 0.7f), DelayTime::create(0.01f),
                                                 ScaleTo::create(0.8f, 0.8f), DelayTime::create(0.01f))));
    }
    // Done on each entry, not only when the scene is made.
    auto& session = getGlobalInstance();
    for (int i = 1; i <= 3; ++i)
        session.setFoodShowById(i, false);
}

// --- background layer -----------------------------------------------------------------------

Ref<LayerBackGround> LayerBackGround::create() {
    Ref<LayerBackGround> l(new LayerBackGround);
    l->build();
    return l;
}

void LayerBackGround::build() {
    // This default is shared by the whole button class, so it is set just for the buttons made
    // here and replaced again after the layout call. Play is made later and names its own sound.
    ButtonLayer::setClassDefaultTouchSound(ConfigSounds::tblCommon.menuItem);
    // Canvas coordinates, from the canvas's corner in the window.
    const Vec2 o = G::canvasOrigin;
    const float bottomY = o.y + G::iOSValue(14.f, 20.f, 20.f);
    // In landscape the girls stand where the portrait row lies: the two buttons stand one above
    // the other in the lower right corner instead, 10 from the edge, right of Play.
    const bool column = G::isOrientationLandscape;
    // The column's x is counted back from the right edge: on a canvas 1136 wide with its origin at
    // 0 it is 1136 - 10 - 100 = 1016.
    const float moreGamesX = column ? o.x + G::canvasSize.width - kLandscapeEdge - kRowButtonSize
                                    : o.x + G::iOSValue(514.f, 515.f, 643.f);
    // Distance between the two buttons' corners, not the gap: with buttons 100 wide, 102 leaves a
    // gap of 2.
    const float spacing = G::iOSValue(102.f, 103.f, 120.f);

    // The cross-promotion module makes this button; its popup leaves the banner alone.
    Ref<Layer> moreGames;
    // The button can be absent for three reasons: it is not wanted, there is no maker, or the
    // maker returns nothing. Each is logged and leaves moreGames empty, which the sound button's
    // place depends on.
    if (!LayerMenuSec::moreGamesButtonWanted()) {
        eng::log("HomeScene: no More Games list address; no More Games button");
    } else if (auto& make = LayerMenuSec::getMoreGamesButtonFactory()) {
        moreGames = make("", false);
        if (!moreGames) eng::log("HomeScene: the More Games button maker made nothing");
    } else {
        eng::log("HomeScene: no More Games button maker");
    }
    // This button arrives ready made instead of through a layout entry, so its anchor, priority,
    // place and responder entry are set by hand.
    if (moreGames) {
        moreGames->setAnchorPoint({0, 0});
        moreGames->setTouchPriority(10);
        moreGames->setPosition(moreGamesX, bottomY);
        addChild(moreGames, 1001, kMoreGamesTag);
        addToTouchResponders(moreGames.get());
    }

    // Without More Games the sound button takes its corner, so no gap is left beside it.
    const Vec2 soundCorner = !moreGames ? Vec2(moreGamesX, bottomY)
                             : column   ? Vec2(moreGamesX, bottomY + spacing)
                                        : Vec2(moreGamesX - spacing, bottomY);
    LayoutEntry background{.className = "SpriteLayer",
                           .image = G::orientedImage(G::iOSValue<std::string>("home/i4.png", "home/i5.png", "home/ipad.png")),
                           .x = o.x,
                           .y = o.y,
                           .tag = 0,
                           .z = -999,
                           .touch = -1};
    // With a More Games button in portrait, the first device case gives x = 514 - 102 = 412 from
    // the canvas's corner. In landscape x stays the same and y rises by 102. The click handler can
    // hold this, as the button is this layer's own child.
    LayoutEntry sound{.className = "ButtonLayer",
                      .image = std::string(soundImage()),
                      .x = soundCorner.x,
                      .y = soundCorner.y,
                      .tag = btnSounds,
                      .z = 1001,
                      .touch = 1,
                      .attributes = {
                          {"minClickInterval", double(kSoundClickInterval)},
                          {"clickHandler", ClickHandler([this](ButtonLayer*) { toggleSound(); })},
                      }};
    layout({background, sound});
    ButtonLayer::setClassDefaultTouchSound("");

    // Order 10 keeps the girl's layer under the two corner buttons at 1001. The member set at the
    // end is a plain pointer; the child list keeps the layer alive.
    Ref<LayerModel> model = LayerModel::create();
    model->touchThroughTransparent = true;
    addChild(model, 10);
    model->setTouchPriority(0);
    addToTouchResponders(model.get());
    m_layerModel = model.get();
}

// Looked up by tag on each call; the answer is null when there is no such child or it is not a
// button, so callers must test it.
ButtonLayer* LayerBackGround::soundButton() const {
    return dynamic_cast<ButtonLayer*>(getChildByTag(btnSounds));
}

void LayerBackGround::toggleSound() {
    // The flip comes first because soundImage reads the flag afterwards.
    G::soundMute(!G::isSoundMute);
    eng::log("HomeScene: sound %s", G::isSoundMute ? "muted" : "on");
    if (ButtonLayer* b = soundButton()) b->setStateSprite(soundImage(), "normal");
}

// --- root layer -----------------------------------------------------------------------------

Ref<LayerMain> LayerMain::create() {
    Ref<LayerMain> l(new LayerMain);
    l->build();
    return l;
}

void LayerMain::build() {
    Ref<LayerBackGround> bg = LayerBackGround::create();
    addChild(bg, -999);
    bg->setTouchPriority(10);
    bg->touchThroughTransparent = true;
    addToTouchResponders(bg.get());
    m_layerBackground = bg.get();
    enableTouchDispatching(true);
    enableKeypadHandling(true);
}

void LayerMain::play() {
    // The flag is set before the delay starts. Without it, two presses within 0.25 s would queue
    // two scene changes.
    if (leaving_) return;
    leaving_ = true;
    // The next scene is looked up by its registered name when the delay ends, so this code needs
    // no header of that scene.
    runAction(Sequence::make(DelayTime::create(kPlayDelay), CallFunc::create([] {
                                 Director::getInstance().replaceScene(makeLoadingScene(
                                     {}, sceneFactory(kNextScene), "CBCP"));
                             })));
}

void LayerMain::onEnter() {
    Layer::onEnter();
    // Cleared here so that a root entered again can be left again.
    leaving_ = false;
    auto& audio = AudioEngine::getInstance();
    audio.stopBackgroundMusic(true);
    audio.playBackgroundMusic(ConfigSounds::tblHome.bkgndMusic, true);
    runAction(Sequence::make(DelayTime::create(kTitleVoiceDelay), CallFunc::create([] {
                                 AudioEngine::getInstance().playEffect(ConfigSounds::tblHome.onEnterEffect);
                             })));
    ads::AdsPopupManager::sharedManager().hideBannerAd();
    // The flag is cleared when the news blast is scheduled, not when it is shown, so another entry
    // during the 1.5 s wait schedules no second one.
    if (G::isHomeInit) {
        G::isHomeInit = false;
        runAction(Sequence::make(DelayTime::create(kNewsBlastDelay), CallFunc::create([] {
                                     ads::AdsPopupManager::sharedManager().showNewsBlast();
                                     getGlobalInstance().removeAllADs();
                                 })));
    }
    // Static, so it counts over all home scenes made in this run; it serves the log line alone.
    static int visits = 0;
    eng::log("HomeScene: entered, visit %d", ++visits);
}

void LayerMain::visit(Renderer& r, const DrawState& parent) { skeleton::visitOnCanvas(*this, r, parent); }

// The layer leaves the stage before the cache is emptied. The whole cache goes, not just this
// scene's pictures, so a picture needed later has to be loaded again.
void LayerMain::onExit() {
    Layer::onExit();
    TextureCache::getInstance().removeAllTextures();
}

} // namespace home

Ref<HomeScene> HomeScene::create() {
    eng::log("===========HomeScene:create--->");
    getGlobalInstance().initGame();
    Ref<HomeScene> scene(new HomeScene);
    Ref<home::LayerMain> root = home::LayerMain::create();
    // A plain pointer for layerMain(); the scene owns the root through its child list.
    scene->layerMain_ = root.get();
    scene->addChild(root);
    return scene;
}

namespace {
// Nothing refers to this constant: constructing it at program start does the registering. The
// lambda runs later, when a scene of that name is asked for.
const SceneRegistration registration("scene_home", [] { return Ref<Scene>(HomeScene::create()); });
} // namespace
