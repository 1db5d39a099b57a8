#include "game/config_popup.h"

#include <memory>

#include "app/GameScene.h"
#include "app/Global.h"
#include "app/Startup.h"
#include "app/common.h"
#include "app/loading/AdRequest.h"
#include "app/loading/AdRetry.h"
#include "engine/ColorLayer.h"
#include "engine/Director.h"
#include "engine/Log.h"
#include "framework/ButtonLayer.h"
#include "native/AdsPopupManager.h"
#include "native/Utils.h"

using namespace eng;

namespace config_popup {

namespace {

std::string& prefixSetting() {
    static std::string p =
        "https://itunes.apple.com/WebObjects/MZStore.woa/wa/viewContentsUserReviews?type=Purple+Software&id=";
    return p;
}

constexpr float kMissingButtonSize = 100;

// A button laid out like a layout entry: (x, y) is its lower-left corner in the parent's
// coordinates, tag 0, touch priority 1, a responder of the parent.
ButtonLayer* placeButton(Layer* parent, const std::string& image, float x, float y, int z, const char* sound,
                         const char* name, ClickHandler click) {
    Ref<ButtonLayer> b = ButtonLayer::create(image);
    if (!b->getSprite()) {
        // An unseen but usable box in its place: a popup without its art can still be closed,
        // and one missing button does not cover the others.
        eng::log("config_popup: no image \"%s\"", image.c_str());
        b->setContentSize(Size(kMissingButtonSize, kMissingButtonSize));
    }
    Size s = b->getContentSize();
    b->setPosition(x + s.width / 2, y + s.height / 2);
    b->touchSound = sound;
    b->clickHandler = std::move(click);
    b->setName(name);
    parent->addChild(b, z, 0);
    b->setTouchPriority(1);
    parent->addToTouchResponders(b.get());
    return b.get();
}

Ref<SpriteLayer> spriteLayer(const std::string& image) {
    Ref<SpriteLayer> l = SpriteLayer::create(image);
    if (!l->getSprite()) eng::log("config_popup: no image \"%s\"", image.c_str());
    return l;
}

// An empty layer of the canvas size positioned by its centre.
Ref<Layer> canvasLayer() {
    Ref<Layer> l = Layer::create();
    l->setContentSize(G::canvasSize);
    l->setAnchorPoint({0.5f, 0.5f});
    return l;
}

// The resume screen tells its state when it leaves the scene without having ended (its scene
// was replaced under it): its ticks would never run again.
class ResumeLoadingLayer : public SpriteLayer {
  public:
    static Ref<ResumeLoadingLayer> create(const std::string& image) {
        Ref<ResumeLoadingLayer> l(new ResumeLoadingLayer);
        l->setSprite(image);
        return l;
    }
    std::function<void()> onLeave;
    // It covers the screen: while it stands it takes every new touch, nothing beneath does.
    void onEnter() override {
        SpriteLayer::onEnter();
        Director::getInstance().pushModal(this);
        enableTouchDispatching(true);
    }
    void onExit() override {
        enableTouchDispatching(false);
        Director::getInstance().popModal(this);
        SpriteLayer::onExit();
        if (!onLeave) return;
        auto leave = std::move(onLeave);
        onLeave = nullptr;
        leave();
    }

  private:
    ResumeLoadingLayer() = default;
};

// The wait counted in ticks, so that it runs out on the 30th tick exactly.
int waitTicksOf() {
    return int(kResumeWait / kResumeTick + 0.5f);
}

struct RatePlacement {
    Vec2 close, rate;
};

RatePlacement ratePlacement(bool landscape, bool android) {
    if (landscape) return android ? RatePlacement{{0, 440}, {210, 29}} : RatePlacement{{3, 425}, {215, 9}};
    return android ? RatePlacement{{0, 590}, {135, 23}} : RatePlacement{{0, 649}, {197, 17}};
}

} // namespace

void setReviewUrlPrefix(std::string prefix) {
    prefixSetting() = std::move(prefix);
}
const std::string& reviewUrlPrefix() {
    return prefixSetting();
}
std::string reviewUrl() {
    return prefixSetting() + G::AppStoreID;
}

Ref<SpriteLayer> createDimBackdrop() {
    Ref<SpriteLayer> backdrop = SpriteLayer::create(G::canvasSize.width, G::canvasSize.height);
    backdrop->addChild(ColorLayer::create(Color4B{0, 0, 0, 153}, G::canvasSize.width, G::canvasSize.height),
                       -100);
    return backdrop;
}

Ref<Layer> createRateUs(MenuLayer::CloseFunc close) {
    Ref<SpriteLayer> backdrop = createDimBackdrop();
    const std::string brand = G::brandCode();
    const std::string folder = "menu/rateus/" + brand + "/";
    Ref<SpriteLayer> panel = spriteLayer(folder + (G::isOrientationLandscape ? "Lbg.png" : "bg.png"));
    panel->setName(kPanelName);
    panel->setPosition(G::canvasSize.width / 2, G::canvasSize.height / 2);
    backdrop->addChild(panel, 2);
    backdrop->addToTouchResponders(panel.get());

    const RatePlacement at = ratePlacement(G::isOrientationLandscape, G::isAndroid);
    placeButton(panel.get(), folder + "close.png", at.close.x, at.close.y, 2, "sfx/common/share close.mp3",
                kCloseButtonName, [close](ButtonLayer*) {
                    if (close) close();
                });
    placeButton(panel.get(), folder + "rate.png", at.rate.x, at.rate.y, 3, "sfx/common/bottom icon click.mp3",
                kRateButtonName, [](ButtonLayer* b) {
                    b->runAction(Sequence::make(DelayTime::create(0.2f), CallFunc::create([] {
                                                    if (G::isAndroid)
                                                        Utils::rateUsGP();
                                                    else
                                                        Utils::sharedUtils().openURL(reviewUrl());
                                                })));
                });
    return backdrop;
}

Ref<Layer> createSaveImage(const Ref<RenderTexture>& screenshot, MenuLayer::CloseFunc close) {
    Ref<SpriteLayer> backdrop = createDimBackdrop();
    const float W = G::canvasSize.width, H = G::canvasSize.height;

    Ref<SpriteLayer> frame = spriteLayer(
        G::iOSValue<std::string>("menu/share/i4.png", "menu/share/i5.png", "menu/share/ipad.png"));
    frame->setName(kFrameName);
    Size fs = frame->getContentSize();
    frame->setPosition(G::iOSValue(24.f, 53.f, 30.f) + fs.width / 2,
                       G::iOSValue(23.f, 83.f, 23.f) + fs.height / 2);
    backdrop->addChild(frame, 1, 0);

    // The photo: screenshot and logo only, so the saved file never holds the frame or buttons.
    Ref<Layer> photo = canvasLayer();
    photo->setName(kPhotoName);
    photo->setPosition(W / 2, H / 2);
    if (screenshot) {
        if (Texture* t = screenshot->getTexture()) t->setAntiAliasTexParameters();
        screenshot->setPosition(W / 2, H / 2);
        photo->addChild(screenshot, 1);
    } else {
        eng::log("config_popup.createSaveImage: no screenshot");
    }
    Ref<SpriteLayer> logo = spriteLayer("menu/share/logo.png");
    Size ls = logo->getContentSize();
    logo->setScale(G::iOSValue(0.7f, 0.7f, 0.8f));
    logo->setPosition(W + G::iOSValue(50.f, 50.f, 20.f) - ls.width / 2, ls.height / 2);
    photo->addChild(logo, 2);

    Ref<Layer> holder = canvasLayer();
    holder->setName(kPhotoHolderName);
    holder->addChild(photo);
    holder->setScale(G::iOSValue(0.84375f, 0.7453125f, 0.84375f));
    holder->setPosition(W / 2, H / 2 + 20.5f);
    backdrop->addChild(holder, 10);

    Layer* popup = backdrop.get();
    Layer* photoLayer = photo.get();
    placeButton(
        backdrop.get(), "menu/share/2.png", G::iOSValue(457.f, 405.f, 544.f), G::iOSValue(31.f, 100.f, 30.f),
        2, "sfx/common/bottom icon click.mp3", kSaveButtonName, [popup, photoLayer, close](ButtonLayer*) {
            std::optional<std::string> path = G::saveImageFile(photoLayer, "screenshot.jpg");
            if (!path) return;
            // Answers arrive later: hold the popup until then, and act only while it is up.
            Ref<Layer> keep(popup);
            Utils::sharedUtils().saveToPhotosAlbum(*path, [keep, close](const std::string& result) {
                if (result != "saveToPhotosAlbumSuccess" || !keep->isRunning()) return;
                Utils::sharedUtils().messageBox(
                    "Photo Saved!", "Your image was saved to your Camera Roll!", "Ok", [keep, close] {
                        if (!keep->isRunning()) return;
                        keep->runAction(Sequence::make(DelayTime::create(0.2f), CallFunc::create([close] {
                                                           if (close) close();
                                                       })));
                    });
            });
        });
    placeButton(backdrop.get(), "menu/share/1.png", G::iOSValue(5.f, 40.f, 16.f),
                G::iOSValue(897.f, 1014.f, 958.f), 2, "sfx/common/share close.mp3", kCloseButtonName,
                [close](ButtonLayer*) {
                    if (close) close();
                });
    return backdrop;
}

void createResumeLoading(const std::string& adCode) {
    Scene* scene = Director::getInstance().getRunningScene();
    if (!scene) {
        eng::log("config_popup.createResumeLoading: no running scene");
        return;
    }
    const std::string image =
        G::isAndroid ? std::string("menu/loadingbg/android/i5.png")
                     : G::iOSValue<std::string>("menu/loadingbg/ios/i4.png", "menu/loadingbg/ios/i5.png",
                                                "menu/loadingbg/ios/ipad.png");
    Ref<ResumeLoadingLayer> popup = ResumeLoadingLayer::create(image);
    if (!popup->getSprite()) eng::log("config_popup: no image \"%s\"", image.c_str());
    popup->setPosition(G::canvasCenter);
    scene->addChild(popup, 10, kResumeLoadingTag);

    struct State {
        bool bannerHidden = false, bannerRestored = false, shown = false, ended = false;
        int ticksLeft = 0;
        std::function<void()> adCall;
        std::function<void()> end;
        void restoreBanner() {
            if (!bannerHidden || bannerRestored) return;
            bannerRestored = true;
            ads::AdsPopupManager::sharedManager().showBannerAd();
        }
    };
    auto st = std::make_shared<State>();
    st->ticksLeft = waitTicksOf();

    auto& ads = ads::AdsPopupManager::sharedManager();
    if (ads.bannerIsShowing()) {
        ads.hideBannerAd();
        st->bannerHidden = true;
    }
    st->adCall = adrequest::forCode(adCode);
    if (st->adCall)
        popup->runAction(Sequence::make(DelayTime::create(kResumeAdDelay), CallFunc::create([st] {
                                            if (!st->ended) st->adCall();
                                        })));

    // The ending holds the popup (not the other way round) so that the start-up can still end
    // it after its scene has gone.
    ResumeLoadingLayer* raw = popup.get();
    st->end = [st = st.get(), keep = popup]() mutable {
        if (st->ended) return;
        st->ended = true;
        Ref<ResumeLoadingLayer> self = std::move(keep); // released once it has left the scene
        self->unschedule("resumeLoading.tick");
        self->removeFromParentAndCleanup(true);
        G::ADLoadingCall = false;
    };
    // Gone with its scene: it counts as ended, and the banner it hid comes back.
    raw->onLeave = [st] {
        if (st->ended) return;
        st->ended = true;
        st->restoreBanner();
        G::ADLoadingCall = false;
        // The scene still holds the screen while it leaves; this drops only the ending's hold.
        auto drop = std::move(st->end);
        st->end = [] {};
    };
    raw->schedule(
        [st](float) {
            if (st->ended) return;
            if (!st->adCall || st->shown) {
                st->end();
                return;
            }
            if (--st->ticksLeft > 0) return;
            if (adretry::tryUse()) {
                st->ticksLeft = waitTicksOf();
                st->adCall();
                return;
            }
            st->ticksLeft = 0;
            st->restoreBanner();
            st->end();
        },
        "resumeLoading.tick", kResumeTick);

    G::ADLoadingCall = true;
    G::ADLoadingCallFunc = [st] { st->end(); };

    // Joins the scene's own handler (a loading scene waiting for its interstitial): both hear.
    if (auto* handler = runningSceneAdHandler()) {
        *handler = [st, scenes = std::move(*handler)](const std::string& event) {
            if (scenes) scenes(event);
            if (event == "interstitialDidShow")
                st->shown = true;
            else if (event == "interstitialDidDismiss")
                st->restoreBanner();
        };
    }
}

} // namespace config_popup

namespace {
// The menus open these popups; the start-up's foreground handler lays the resume screen.
const bool registered = [] {
    G::setResumeLoadingPopup([](const std::string& adCode) { config_popup::createResumeLoading(adCode); });
    MenuLayer::setRateUsPopupBuilder(
        [](MenuLayer::CloseFunc close) { return config_popup::createRateUs(std::move(close)); });
    MenuLayer::setSaveImagePopupBuilder([](const Ref<RenderTexture>& shot, MenuLayer::CloseFunc close) {
        return config_popup::createSaveImage(shot, std::move(close));
    });
    return true;
}();
} // namespace
