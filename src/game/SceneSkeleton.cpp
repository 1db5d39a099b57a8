#include "game/SceneSkeleton.h"

#include "engine/Director.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "engine/render/Renderer.h"
#include "engine/audio/AudioEngine.h"
#include "native/AdsPopupManager.h"
#include "native/Global.h"
#include "native/Utils.h"

using namespace eng;

void skeleton::visitOnCanvas(Layer& root, Renderer& r, const DrawState& parent) {
    if (G::visibleSize.height <= G::canvasSize.height && G::visibleSize.width <= G::canvasSize.width) {
        root.Layer::visit(r, parent);
        return;
    }
    DrawState own = parent;
    own.toTarget = parent.toTarget * root.getNodeToParentTransform();
    // The root's own coordinates are the window's: the canvas lies at its origin.
    r.pushClip(Rect(G::canvasOrigin.x, G::canvasOrigin.y, G::canvasSize.width, G::canvasSize.height), own);
    root.Layer::visit(r, parent);
    r.popClip();
}

// --- background -------------------------------------------------------------------------------

Ref<SceneBackGround> SceneBackGround::create(const std::string& image, const Ref<SpriteLayer>& model,
                                             bool modelIsResponder) {
    Ref<SceneBackGround> bg(new SceneBackGround);
    bg->build(image, model, modelIsResponder);
    return bg;
}

void SceneBackGround::build(const std::string& image, const Ref<SpriteLayer>& model, bool modelIsResponder,
                            const skeleton::BackgroundPlacement& placement) {
    LayoutEntry entry;
    entry.className = "SpriteLayer";
    entry.image = image;
    entry.tag = placement.imageTag;
    // The canvas's corner: on a window taller than the canvas the picture sits under the girl
    // and the menu, which are placed on the canvas too.
    entry.x = G::canvasOrigin.x;
    entry.y = G::canvasOrigin.y;
    entry.z = 0;
    entry.touch = -1;
    layout({entry});
    if (!model) {
        eng::log("SceneBackGround: no model layer");
        return;
    }
    model->touchThroughTransparent = true;
    addChild(model, placement.modelZ);
    if (modelIsResponder) addToTouchResponders(model.get());
    m_layerModel = model.get();
}

// --- root layer -------------------------------------------------------------------------------

SceneFactory SceneLayerMain::homeSceneFactory() {
    return [] { return createScene(skeleton::kHomeScene); };
}

void SceneLayerMain::buildScene() {
    // 1-2: background, let through where the girl's responders are not hit.
    Ref<SceneBackGround> bg = initBackground();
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
        addChild(bench, settings.benchZ);
        addToTouchResponders(bench.get());
        bench->setTouchPriority(skeleton::kBenchPriority);
        attachBench(bench.get());
    }
    // 4: sidebar.
    if (Ref<Layer> sidebar = initSidebar()) {
        m_layerSidebar = sidebar.get();
        addChild(sidebar, settings.sidebarZ);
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
    if (m_layerBench) {
        Size s = m_layerBench->getContentSize();
        const float top = m_layerMenu ? m_layerMenu->topLeftOffset.y : G::canvasSize.height;
        m_layerBench->setPosition(G::canvasOrigin.x + s.width / 2 + 2, G::canvasOrigin.y + top - s.height / 2);
    }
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
    Ref<LayerMenuSec> menu = LayerMenuSec::create(settings.menuType, attrs);
    // The root outlives its menu, so the handlers may reach it directly.
    menu->onBackward = [this](MenuLayer*) {
        if (!benchBackPage()) leaveBackward();
    };
    menu->onForward = [this](MenuLayer*) {
        if (!benchNextPage()) leaveForward();
    };
    if (settings.hasReset) menu->onReset = [this](MenuLayer*) { confirmReset(); };
    menu->leaveScene = [this](std::function<void()> go, float delay) { leave(std::move(go), delay); };
    menu->sceneIsLeaving = [this] { return isLeaving(); };
    return menu;
}

void SceneLayerMain::confirmReset() {
    if (isLeaving()) return; // the question would leave with the scene
    Ref<SceneLayerMain> keep(this);
    Utils::sharedUtils().startAlertView(
        "Reset", "Are you sure you want to reset and start over?", "Yes", "Cancel", [keep](const std::string& answer) {
            Node* runner = keep->m_layerMenu ? static_cast<Node*>(keep->m_layerMenu) : keep.get();
            if (!runner->isRunning()) return;
            SceneLayerMain* root = keep.get();
            runner->runAction(Sequence::make(DelayTime::create(skeleton::kAlertAnswerDelay), CallFunc::create([root, answer] {
                                                 if (answer == "alertViewYes") root->reset();
                                             })));
        });
}

void SceneLayerMain::changeScene(SceneFactory next, const PreloadList& preload, const std::string& adCode,
                                 float delay) {
    if (!next) {
        eng::log("SceneLayerMain.changeScene: no next scene");
        return;
    }
    leave([next, preload, adCode] { Director::getInstance().replaceScene(makeLoadingScene(preload, next, adCode)); },
          delay);
}

void SceneLayerMain::leave(std::function<void()> go, float delay) {
    if (isLeaving()) {
        eng::log("SceneLayerMain.changeScene: the scene is already being left");
        return;
    }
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

void SceneLayerMain::onEnter() {
    Layer::onEnter();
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
    if (!settings.sounds) return;
    auto& audio = AudioEngine::getInstance();
    audio.stopBackgroundMusic(true);
    if (!settings.sounds->bkgndMusic.empty()) audio.playBackgroundMusic(settings.sounds->bkgndMusic, true);
    if (!settings.sounds->onEnterEffect.empty()) audio.playEffect(settings.sounds->onEnterEffect);
}

void SceneLayerMain::onExit() {
    for (auto& d : brushDots_) d.reset();
    Layer::onExit();
    if (settings.dropAllTexturesOnExit) TextureCache::getInstance().removeAllTextures();
}

void SceneLayerMain::visit(Renderer& r, const DrawState& parent) { skeleton::visitOnCanvas(*this, r, parent); }

Ref<GameScene> makeSkeletonScene(const Ref<SceneLayerMain>& root) {
    Ref<GameScene> scene = GameScene::create();
    if (root) scene->addChild(root);
    return scene;
}
