#pragma once
// Base of the game's menus: the button types, the fields a menu carries from its scene, and the
// handlers every menu bar shares (forward, backward, screenshot, rate us, home, reset).
// A menu lets through every touch none of its buttons takes, so it may cover the whole canvas.
#include <functional>
#include <optional>
#include <string>

#include "engine/RenderTexture.h"
#include "framework/Layer.h"
#include "framework/SceneRegistry.h"

class MenuLayer : public Layer {
  public:
    // A button's type is also its tag and picks its handler. 12, 13 and 18 are never used.
    enum ButtonType : int {
        typeForward = 10,
        typeBackward = 11,
        typeReset = 14,
        typeCamera = 15,
        typeRateUs = 16,
        typeMorePage = 17, // the More Games button handles its own touch
        typeHome = 19,
    };

    using Handler = std::function<void(MenuLayer*)>;
    // The close operation a popup is given by the popup host.
    using CloseFunc = std::function<void()>;
    using PopupBuilder = std::function<eng::Ref<Layer>(CloseFunc close)>;
    using SaveImagePopupBuilder =
        std::function<eng::Ref<Layer>(const eng::Ref<eng::RenderTexture>& screenshot, CloseFunc close)>;

    // Values copied onto a new menu; unset ones keep the class defaults.
    struct Attributes {
        std::optional<bool> needHideBannerAdOnPopup;
        std::optional<int> sceneStackDepth;
        eng::Ref<eng::Node> screenshotLayer;
        SceneFactory homeSceneCreateFunc;
        SceneFactory nextSceneCreateFunc;
        SceneFactory previousSceneCreateFunc;
    };

    static eng::Ref<MenuLayer> create(const Attributes& attrs = {});

    // --- fields -----------------------------------------------------------------------------
    bool needHideBannerAdOnPopup = true;
    int sceneStackDepth = 1;
    eng::Ref<eng::Node> screenshotLayer; // drawn by onScreenshot (the scene's background layer)
    SceneFactory homeSceneCreateFunc;
    SceneFactory nextSceneCreateFunc, previousSceneCreateFunc;

    // --- set by the scene that holds the menu: its one-change-at-a-time guard ----------------
    // leaveScene runs `leave` (which replaces the running scene) `delay` seconds later, unless the
    // scene is already being left; sceneIsLeaving says whether it is, and then no question is
    // asked. Without them the menu changes the scene itself, after a delay run on the menu.
    std::function<void(std::function<void()> leave, float delay)> leaveScene;
    std::function<bool()> sceneIsLeaving;
    void changeScene(std::function<void()> leave, float delay = 0);
    bool isSceneLeaving() const { return sceneIsLeaving && sceneIsLeaving(); }

    // --- handlers: start as the shared ones; a scene assigns its own -------------------------
    Handler onForward = &MenuLayer::sharedOnForward;
    Handler onBackward = &MenuLayer::sharedOnBackward;
    Handler onScreenshot = &MenuLayer::sharedOnScreenshot;
    Handler onRateUs = &MenuLayer::sharedOnRateUs;
    Handler onHome = &MenuLayer::sharedOnHome;
    Handler onReset = &MenuLayer::sharedOnReset;

    // The handler field of a button type, looked up when called (null for other types).
    Handler* handlerForType(int type);
    // Runs the handler currently assigned for the type; nothing when there is none.
    void runHandler(int type);

    // Opens a popup over this menu's parent, hiding the banner while open when
    // needHideBannerAdOnPopup. Null (logged) without a parent or without a popup.
    Layer* showPopup(const PopupBuilder& make);

    // --- the shared handlers ------------------------------------------------------------------
    static void sharedOnForward(MenuLayer* menu);
    static void sharedOnBackward(MenuLayer* menu);
    // Draws screenshotLayer into an RGB565 target of the canvas size now and opens the photo
    // popup on the next frame (the drawing alone takes much of a frame on a tablet; the popup's
    // first frame is composed whole).
    static void sharedOnScreenshot(MenuLayer* menu);
    static void sharedOnRateUs(MenuLayer* menu);
    // Asks first; on "Yes", 0.2 s later, pops sceneStackDepth - 1 scenes and goes home
    // through the loading scene with the cross-promotion ad code.
    static void sharedOnHome(MenuLayer* menu);
    static void sharedOnReset(MenuLayer* menu);

    // The popups the shared handlers open, registered by the popup module.
    static void setRateUsPopupBuilder(PopupBuilder b);
    static void setSaveImagePopupBuilder(SaveImagePopupBuilder b);
    // An RGB565 target of the canvas size holding the layer drawn once as it is now.
    static eng::Ref<eng::RenderTexture> makeScreenshot(eng::Node* layer);

    bool setAttribute(const std::string& name, const AttributeValue& value) override;

  protected:
    MenuLayer();
    void applyAttributes(const Attributes& attrs);
};
