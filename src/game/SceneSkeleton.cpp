/*
 * Assembles a scene root from the layers its init hooks return, places them on the canvas and runs
 * entering, leaving and exit. The background is built first, in landscape under a StageScope that
 * swaps the global canvas values for a portrait stage's, and those values are restored before the
 * bench, sidebar and menu are made. Placement then depends on that order: the bench sets the
 * menu's inset, and menu and bench together bound the room into which the stage is scaled. Scene
 * changes made through changeScene and the menu's own go through leave(), whose flag stays set
 * until the next onEnter().
 */
#include "game/SceneSkeleton.h"

#include <algorithm>

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "engine/render/Renderer.h"
#include "engine/audio/AudioEngine.h"
#include "native/AdsPopupManager.h"
#include "native/Global.h"
#include "native/Language.h"
#include "native/Utils.h"

using namespace eng;

// Compares the window with the canvas and clips only when the window is larger in at least one
// direction. The qualified Layer::visit matters: SceneLayerMain::visit calls this function, so a
// virtual call would come straight back here.
void skeleton::visitOnCanvas(Layer& root, Renderer& r, const DrawState& parent) {
    if (G::visibleSize.height <= G::canvasSize.height && G::visibleSize.width <= G::canvasSize.width) {
        root.Layer::visit(r, parent);
        return;
    }
    DrawState own = parent;
    // The clip rectangle is given in the root's coordinates, so it needs the root's transform on
    // top of the parent's. The visit below is still handed the plain parent state.
    own.toTarget = parent.toTarget * root.getNodeToParentTransform();
    // The root's own coordinates are the window's: the canvas lies at its origin.
    r.pushClip(Rect(G::canvasOrigin.x, G::canvasOrigin.y, G::canvasSize.width, G::canvasSize.height), own);
    root.Layer::visit(r, parent);
    r.popClip();
}

// --- the landscape stage ----------------------------------------------------------------------

namespace {
// Number of open scopes that took effect; above 0, the global canvas values are the stage's and
// not the screen's.
int& scopeDepth() {
    static int depth = 0;
    return depth;
}
// The screen's canvas while a scope is open.
Rect& screenCanvas() {
    static Rect canvas;
    return canvas;
}
float screenCanvasHeight() {
    return skeleton::StageScope::active() ? screenCanvas().size.height : G::canvasSize.height;
}
} // namespace

bool skeleton::stageInLandscape() { return G::isOrientationLandscape; }

// Works on each axis alone and returns 0 where the box already fits. On an area from 0 to 640 the
// limits are 10 and 630: a box from 600 to 700 moves by -70, one from 5 to 100 by +5. A box from
// 20 to 700 is too wide, so max(-10, -70) moves it by -10 and its right edge stays outside.
Vec2 skeleton::shiftOnto(const Rect& box, const Rect& area) {
    auto along = [](float lo, float hi, float areaLo, float areaHi) {
        const float from = areaLo + kEdgeClearance, to = areaHi - kEdgeClearance;
        if (lo < from) return from - lo;
        return hi > to ? std::max(from - lo, to - hi) : 0.f;
    };
    return {along(box.getMinX(), box.getMaxX(), area.getMinX(), area.getMaxX()),
            along(box.getMinY(), box.getMaxY(), area.getMinY(), area.getMaxY())};
}

// In landscape the stage is the design resolution with its sides swapped. It does not read the
// canvas values there, so the answer is the same inside and outside a scope.
Size skeleton::stageSize() {
    if (!stageInLandscape()) return G::canvasSize;
    return Size(G::designResolutionSize.height, G::designResolutionSize.width);
}

// Whether the scope acts is decided once, here, and the destructor goes by that. Each scope saves
// the values it found, so scopes may nest as long as they close in reverse order. In portrait it
// changes nothing.
skeleton::StageScope::StageScope(bool on) : on_(on && stageInLandscape()) {
    if (!on_) return;
    origin_ = G::canvasOrigin, size_ = G::canvasSize, centre_ = G::canvasCenter;
    // Only the outermost scope records the screen's canvas; an inner one would find the stage's
    // values in the globals and record those instead.
    if (scopeDepth()++ == 0) screenCanvas() = Rect(G::canvasOrigin, G::canvasSize);
    G::canvasOrigin = Vec2(0, 0);
    G::canvasSize = stageSize();
    G::canvasCenter = Vec2(G::canvasSize.width / 2, G::canvasSize.height / 2);
}

skeleton::StageScope::~StageScope() {
    if (!on_) return;
    G::canvasOrigin = origin_, G::canvasSize = size_, G::canvasCenter = centre_;
    --scopeDepth();
}

bool skeleton::StageScope::active() { return scopeDepth() > 0; }

Vec2 skeleton::StageScope::screenCanvasOrigin() { return active() ? screenCanvas().origin : G::canvasOrigin; }

Size skeleton::stageWindowSize() {
    if (StageScope::active()) return G::canvasSize;
    return Director::getInstance().getWinSize();
}

// The smaller of two scales: one fits the stage's height below the band to the screen's, the other
// fits its width into the free room. With a band of 40, a screen canvas 640 high and a 640 x 960
// stage, the height gives 600 / 920 = 0.652; a free width of 320 gives 0.5, which wins. The
// screen's height is read through the helper because the global one is the stage's while a scope
// is open.
float skeleton::stageScale(float freeWidth) {
    const float band = LayerMenuSec::topBand();
    const Size s = stageSize();
    const float byHeight = (screenCanvasHeight() - band) / (s.height - band);
    return std::min(byHeight, s.width > 0 ? freeWidth / s.width : byHeight);
}

// Shrinks but does not enlarge. A bench 600 high under a top line at 490 gets 480 / 600 = 0.8 and
// so ends 10 above the bottom; a bench without height gets 1.
float skeleton::landscapeBenchScale(float benchHeight, float topLine) {
    return benchHeight > 0 ? std::min(1.f, (topLine - kEdgeClearance) / benchHeight) : 1.f;
}

// --- background -------------------------------------------------------------------------------

Ref<SceneBackGround> SceneBackGround::create(const std::string& image, const Ref<SpriteLayer>& model,
                                             bool modelIsResponder) {
    Ref<SceneBackGround> bg(new SceneBackGround);
    bg->build(image, model, modelIsResponder);
    return bg;
}

// The open scope, not a parameter, decides whether the model goes onto a stage node or straight
// into the background, so callers must hold the scope during this call. Without a model the
// picture is still laid out and m_layerModel and m_stage stay null.
void SceneBackGround::build(const std::string& image, const Ref<SpriteLayer>& model, bool modelIsResponder,
                            const skeleton::BackgroundPlacement& placement) {
    LayoutEntry entry;
    entry.className = "SpriteLayer";
    entry.image = G::orientedImage(image);
    entry.tag = placement.imageTag;
    // The canvas's corner: on a window taller than the canvas the picture sits under the girl
    // and the menu, which are placed on the canvas too.
    const Vec2 corner = skeleton::StageScope::screenCanvasOrigin();
    // With a scope open G::canvasOrigin is (0, 0), but the picture is a child of the background
    // and not of the stage, so it needs the screen's origin.
    entry.x = corner.x;
    entry.y = corner.y;
    entry.z = 0;
    entry.touch = -1;
    layout({entry});
    if (!model) {
        eng::log("SceneBackGround: no model layer");
        return;
    }
    model->touchThroughTransparent = true;
    if (skeleton::StageScope::active()) {
        // Placed once the furniture stands (SceneLayerMain::placeStage).
        Ref<Node> stage = Node::create();
        // The scope is open here, so this is the portrait stage's size.
        stage->setContentSize(G::canvasSize);
        addChild(stage, placement.modelZ, skeleton::kStageTag);
        stage->addChild(model);
        m_stage = stage.get();
    } else {
        addChild(model, placement.modelZ);
    }
    // The background passes touches to the model itself, also when the model's parent is the stage
    // node.
    if (modelIsResponder) addToTouchResponders(model.get());
    m_layerModel = model.get();
}

// --- root layer -------------------------------------------------------------------------------

SceneFactory SceneLayerMain::homeSceneFactory() {
    return sceneFactory(skeleton::kHomeScene);
}

// The order carries dependencies: initMenu() reads m_layerBackground for the screenshot and
// m_layerBench for its inset, so both must be set before it runs. A hook that returns null just
// leaves its part out.
void SceneLayerMain::buildScene() {
    // 1-2: background, let through where the girl's responders are not hit; its content on the
    // portrait stage.
    Ref<SceneBackGround> bg;
    {
        // Closes at the end of this block, so the bench, sidebar and menu below are built with the
        // screen's canvas values.
        skeleton::StageScope stage(settings.portraitStage);
        bg = initBackground();
    }
    if (!bg) {
        eng::log("SceneLayerMain: the scene made no background layer");
    } else {
        m_layerBackground = bg.get();
        m_layerModel = bg->m_layerModel;
        m_layerMakeup = bg->m_layerMakeup;
        addChild(bg, skeleton::kBackgroundZ);
        bg->touchThroughTransparent = true;
        addToTouchResponders(bg.get());
        bg->setTouchPriority(skeleton::kBackgroundPriority);
    }
    // 3: bench.
    if (Ref<Layer> bench = initBench()) {
        m_layerBench = bench.get();
        addChild(bench, settings.benchZ, skeleton::kBenchTag);
        addToTouchResponders(bench.get());
        bench->setTouchPriority(skeleton::kBenchPriority);
        attachBench(bench.get());
    }
    // 4: sidebar.
    if (Ref<Layer> sidebar = initSidebar()) {
        m_layerSidebar = sidebar.get();
        addChild(sidebar, settings.sidebarZ, skeleton::kSidebarTag);
        addToTouchResponders(sidebar.get());
        sidebar->setTouchPriority(skeleton::kSidebarPriority);
    }
    // 5: menu.
    if (Ref<LayerMenuSec> menu = initMenu()) {
        m_layerMenu = menu.get();
        addChild(menu, settings.menuZ);
        addToTouchResponders(menu.get());
        menu->setTouchPriority(skeleton::kMenuPriority);
    }
    // 6-7: emitter, then touches and keys (or the other way round).
    if (!emitterAfterTouchSetup) addEmitter();
    enableTouchDispatching(true);
    enableKeypadHandling(true);
    if (emitterAfterTouchSetup) addEmitter();
    // 8: the bench hangs from the menu's top-left limit, 2 points from the canvas's left edge.
    if (landscapeMenuInset() > 0) {
        placeLandscapeBench();
    } else if (m_layerBench) {
        // Puts the bench's centre half its height under the top line: with a top of 800 and a
        // height of 600 it lies 500 above the canvas's origin.
        Size s = m_layerBench->getContentSize();
        const float top = m_layerMenu ? m_layerMenu->topLeftOffset.y : G::canvasSize.height;
        m_layerBench->setPosition(G::canvasOrigin.x + s.width / 2 + 2, G::canvasOrigin.y + top - s.height / 2);
    }
    if (landscapeFurniture()) {
        // Must follow the placing of the bench, since the free room is measured from where the
        // furniture actually stands.
        placeStage();
        if (Node* stage = m_layerBackground ? m_layerBackground->m_stage : nullptr) stagePlaced(stage);
    }
}

bool SceneLayerMain::landscapeFurniture() const { return settings.portraitStage && skeleton::stageInLandscape(); }

// How far the menu's left buttons move aside for the scaled bench; 0 in portrait or without a
// bench. The menu does not exist yet when initMenu() asks, so the top line is computed from the
// canvas and not read from the menu.
float SceneLayerMain::landscapeMenuInset() const {
    if (!landscapeFurniture() || !m_layerBench) return 0;
    const Size s = m_layerBench->getContentSize();
    const float top = G::canvasSize.height - LayerMenuSec::topBand() - LayerMenuSec::kMarginY;
    return 2 + s.width * skeleton::landscapeBenchScale(s.height, top) + LayerMenuSec::kGapX - LayerMenuSec::kMarginX;
}

void SceneLayerMain::placeLandscapeBench() {
    // The whole height below the band: five buttons do not fit under the menu's left column.
    const Size s = m_layerBench->getContentSize();
    const float top = m_layerMenu ? m_layerMenu->getTopLine()
                                  : G::canvasSize.height - LayerMenuSec::topBand() - LayerMenuSec::kMarginY;
    const float k = skeleton::landscapeBenchScale(s.height, top);
    m_layerBench->setScale(k);
    // A 120 x 600 bench at scale 0.8 under a top line at 490 gets its centre at (50, 250) from the
    // canvas's origin and so spans 10 to 490 in height.
    m_layerBench->setPosition(G::canvasOrigin.x + 2 + s.width * k / 2, G::canvasOrigin.y + top - s.height * k / 2);
}

// Narrows the canvas's width by each visible menu child and by the bench, then scales the stage to
// the room left and centres it there. Does nothing when the background holds no stage.
void SceneLayerMain::placeStage() {
    Node* stage = m_layerBackground ? m_layerBackground->m_stage : nullptr;
    if (!stage) return;
    // The room between the furniture of the left and of the right half of the canvas.
    const float mid = G::canvasCenter.x;
    float left = G::canvasOrigin.x, right = G::canvasOrigin.x + G::canvasSize.width;
    // A node counts as left or right furniture by the middle of its world box, and only the
    // innermost edge on each side counts. A node exactly on the centre line counts as right.
    auto take = [&](const Node* n) {
        const Rect b = n->getWorldBoundingBox();
        if (b.getMidX() < mid) left = std::max(left, b.getMaxX());
        else right = std::min(right, b.getMinX());
    };
    if (m_layerMenu)
        for (const auto& c : m_layerMenu->getChildren())
            if (c->isVisible()) take(c.get());
    if (m_layerBench) take(m_layerBench);
    const Size s = skeleton::stageSize();
    const float k = skeleton::stageScale(right - left);
    stage->setScale(k);
    // With room from 100 to 860 and a stage 640 wide at scale 0.5, the stage takes 320 of 760 and
    // starts at 100 + 220 = 320. It stands on the canvas's bottom edge, which is what the height
    // rule in stageScale() assumes.
    stage->setPosition(left + (right - left - s.width * k) / 2, G::canvasOrigin.y);
    eng::log("[layout] stage: scale %.3f at (%.1f, %.1f), room %.1f to %.1f", k, stage->getPositionX(),
             stage->getPositionY(), left, right);
}

void SceneLayerMain::addEmitter() {
    Ref<ParticleSystem> emitter = initEmitter();
    if (!emitter) return;
    m_emitter = emitter.get();
    addChild(emitter, skeleton::kEmitterZ);
    emitter->setPosition(G::canvasCenter);
    emitter->stopSystem();
}

Ref<LayerMenuSec> SceneLayerMain::initMenu() {
    MenuLayer::Attributes attrs;
    attrs.homeSceneCreateFunc = homeSceneFactory();
    if (settings.screenshotFromBackground && m_layerBackground) attrs.screenshotLayer = Ref<Node>(m_layerBackground);
    Ref<LayerMenuSec> menu = LayerMenuSec::create(settings.menuType, attrs, landscapeMenuInset());
    // The root outlives its menu, so the handlers may reach it directly.
    menu->onBackward = [this](MenuLayer*) {
        if (!benchBackPage()) leaveBackward();
    };
    menu->onForward = [this](MenuLayer*) {
        if (!benchNextPage()) leaveForward();
    };
    // Without hasReset the handler is left unset.
    if (settings.hasReset) menu->onReset = [this](MenuLayer*) { confirmReset(); };
    // Changes the menu makes by itself pass through the same guard as changeScene(), so a home
    // press and an arrow cannot both replace the scene.
    menu->leaveScene = [this](std::function<void()> go, float delay) { leave(std::move(go), delay); };
    menu->sceneIsLeaving = [this] { return isLeaving(); };
    return menu;
}

void SceneLayerMain::confirmReset() {
    if (isLeaving()) return; // the question would leave with the scene
    // The answer comes later, perhaps after the scene has gone; this reference keeps the root
    // alive until then, and the isRunning() test drops an answer that comes too late.
    Ref<SceneLayerMain> keep(this);
    Utils::sharedUtils().startAlertView(
        i18n::tr("Reset"), i18n::tr("Are you sure you want to reset and start over?"), i18n::tr("Yes"),
        i18n::tr("Cancel"), [keep](const std::string& answer) {
            Node* runner = keep->m_layerMenu ? static_cast<Node*>(keep->m_layerMenu) : keep.get();
            if (!runner->isRunning()) return;
            SceneLayerMain* root = keep.get();
            // Captures the plain pointer, so that an action waiting in the root's own tree does
            // not hold a reference to the root.
            runner->runAction(Sequence::make(DelayTime::create(skeleton::kAlertAnswerDelay), CallFunc::create([root, answer] {
                                                 if (answer == "alertViewYes") root->reset();
                                             })));
        });
}

void SceneLayerMain::changeScene(SceneFactory next, const PreloadList& preload, const std::string& adCode,
                                 float delay) {
    // Tested before leave(), which would otherwise set the leaving flag for a change that cannot
    // happen and block later ones.
    if (!next) {
        eng::log("SceneLayerMain.changeScene: no next scene");
        return;
    }
    // The arguments are captured by value because the callers' references may be gone when the
    // delay ends. The loading scene is made only then.
    leave([next, preload, adCode] { Director::getInstance().replaceScene(makeLoadingScene(preload, next, adCode)); },
          delay);
}

// The guard includes changeDecided(), so a scene that overrides it must have it return false again
// by the time it calls this, or its own change is refused.
void SceneLayerMain::leave(std::function<void()> go, float delay) {
    if (isLeaving()) {
        eng::log("SceneLayerMain.changeScene: the scene is already being left");
        return;
    }
    // Set before go() runs, so a second request made from inside it is refused too.
    leaving_ = true;
    if (delay <= 0) go();
    else runAction(Sequence::make(DelayTime::create(delay), CallFunc::create(go)));
}

void SceneLayerMain::toggleSidebar(bool on) {
    if (m_needShowBannerAd) {
        auto& ads = ads::AdsPopupManager::sharedManager();
        if (on) ads.hideBannerAd();
        else ads.showBannerAd();
    }
    if (m_layerSidebar) m_layerSidebar->setVisible(on);
}

// The banner is requested before its state is recorded, because toggleSidebar() relies on that
// record. The brush dots are made before configTools(), so a scene's tools can use them there.
void SceneLayerMain::onEnter() {
    Layer::onEnter();
    // A root that is entered again can be left again.
    leaving_ = false;
    auto& ads = ads::AdsPopupManager::sharedManager();
    ads.showBannerAd();
    m_needShowBannerAd = ads.bannerIsShowing();
    playSceneMusic();
    static const char* const dots[3] = {"dot-large.png", "dot-medium.png", "dot-small.png"};
    for (int i = 0; settings.brushDots && i < 3; ++i) {
        brushDots_[i] = Sprite::create(dots[i]);
        if (!brushDots_[i]) eng::log("SceneLayerMain: no brush dot \"%s\"", dots[i]);
    }
    configTools();
    if (m_layerSidebar) toggleSidebar(false);
}

void SceneLayerMain::playSceneMusic() {
    // Without a sound table the music already playing goes on; with one it stops even when the
    // table names no new music.
    if (!settings.sounds) return;
    auto& audio = AudioEngine::getInstance();
    audio.stopBackgroundMusic(true);
    if (!settings.sounds->bkgndMusic.empty()) audio.playBackgroundMusic(settings.sounds->bkgndMusic, true);
    if (!settings.sounds->onEnterEffect.empty()) audio.playEffect(settings.sounds->onEnterEffect);
}

void SceneLayerMain::onExit() {
    for (auto& d : brushDots_) d.reset();
    Layer::onExit();
    // Comes last, after the dots are released and the layer has left.
    if (settings.dropAllTexturesOnExit) TextureCache::getInstance().removeAllTextures();
}

void SceneLayerMain::visit(Renderer& r, const DrawState& parent) { skeleton::visitOnCanvas(*this, r, parent); }

// A null root gives an empty scene, not a null one.
Ref<GameScene> makeSkeletonScene(const Ref<SceneLayerMain>& root) {
    Ref<GameScene> scene = GameScene::create();
    if (root) scene->addChild(root);
    return scene;
}
