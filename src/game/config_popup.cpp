#include "game/config_popup.h"

#include <algorithm>
#include <memory>
#include <utility>

#include "app/ConfigSounds.h"
#include "app/GameScene.h"
#include "app/Startup.h"
#include "app/common.h"
#include "app/loading/AdRequest.h"
#include "app/loading/AdRetry.h"
#include "engine/ColorLayer.h"
#include "engine/Director.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/TextureCache.h"
#include "framework/ButtonLayer.h"
#include "game/MoreGamesData.h"
#include "game/MoreGamesUI.h"
#include "game/config_sidebar.h"
#include "native/AdsPopupManager.h"
#include "native/Global.h"
#include "native/Language.h"
#include "native/Utils.h"

using namespace eng;

namespace config_popup {

namespace {

// The string is a function-local static, so it is built on first use and is ready even when
// another file's static initialiser asks for it.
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
    // Without its art the button stands in its place: the popup can still be closed, and one
    // missing button does not cover the others.
    Ref<ButtonLayer> b = ButtonLayer::createWithStandInSize(image, Size(kMissingButtonSize, kMissingButtonSize));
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

// Hands back a layer even when the picture is missing, so callers can go on measuring and filling
// it without a check.
Ref<SpriteLayer> spriteLayer(const std::string& image) {
    Ref<SpriteLayer> l = SpriteLayer::create(image);
    if (!l->getSprite()) eng::log("config_popup: no image \"%s\"", image.c_str());
    return l;
}

// An empty layer of the canvas size positioned by its centre.
Ref<Layer> canvasLayer() {
    Ref<Layer> l = Layer::create();
    l->setContentSize(G::canvasSize);
    // With the anchor in the middle, a layer put on the canvas centre covers the canvas, and
    // scaling it shrinks it towards that centre.
    l->setAnchorPoint({0.5f, 0.5f});
    return l;
}

// The resume screen tells its state when it leaves the scene without having ended (its scene
// was replaced under it): its ticks would never run again.
class ResumeLoadingLayer : public SpriteLayer {
  public:
    // Uses setSprite on its own object because SpriteLayer::create would make a plain SpriteLayer
    // without the enter and exit behaviour below.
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
        // Undoes the steps of onEnter in reverse order; a modal entry left behind would go on
        // pointing at a layer that has gone.
        enableTouchDispatching(false);
        Director::getInstance().popModal(this);
        SpriteLayer::onExit();
        if (!onLeave) return;
        // Moved out and cleared before the call, so it runs once at most, and the handler may drop
        // what it holds without destroying the function that is still running.
        auto leave = std::move(onLeave);
        onLeave = nullptr;
        leave();
    }

  private:
    ResumeLoadingLayer() = default;
};

// The wait counted in ticks, so that it runs out on the 30th tick exactly.
int waitTicksOf() {
    // Adding 0.5 rounds to the nearest whole number; a quotient that comes out as 29.9999 would
    // otherwise be cut to 29.
    return int(kResumeWait / kResumeTick + 0.5f);
}

// Lower-left corners of the two buttons on the rate panel, in the panel's own coordinates.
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
// Put together at the moment of the call, so a prefix set after the popup was opened still counts
// when its button is pressed.
std::string reviewUrl() {
    return prefixSetting() + G::AppStoreID;
}

// The black sheet has alpha 153 of 255, which is 60 percent, and z -100 keeps it beneath whatever
// the caller adds.
Ref<SpriteLayer> createDimBackdrop() {
    Ref<SpriteLayer> backdrop = SpriteLayer::create(G::canvasSize.width, G::canvasSize.height);
    backdrop->addChild(ColorLayer::create(Color4B{0, 0, 0, 153}, G::canvasSize.width, G::canvasSize.height),
                       -100);
    return backdrop;
}

namespace {
// Named once: the popups show them and loadPopupPictures loads them ahead.
std::string rateUsFolder() { return std::string("menu/rateus/") + G::brandCode() + "/"; }
std::string rateUsPanel() { return rateUsFolder() + (G::isOrientationLandscape ? "Lbg.png" : "bg.png"); }
std::string rateUsClose() { return rateUsFolder() + "close.png"; }
std::string rateUsRate() { return rateUsFolder() + "rate.png"; }
const char* const kShareLogo = "menu/share/logo.png";
const char* const kShareSave = "menu/share/2.png";
const char* const kShareClose = "menu/share/1.png";
} // namespace

Ref<Layer> createRateUs(MenuLayer::CloseFunc close) {
    Ref<SpriteLayer> backdrop = createDimBackdrop();
    Ref<SpriteLayer> panel = spriteLayer(rateUsPanel());
    panel->setName(kPanelName);
    panel->setPosition(G::canvasSize.width / 2, G::canvasSize.height / 2);
    backdrop->addChild(panel, 2);
    backdrop->addToTouchResponders(panel.get());

    const RatePlacement at = ratePlacement(G::isOrientationLandscape, G::isAndroid);
    placeButton(panel.get(), rateUsClose(), at.close.x, at.close.y, 2, "sfx/common/share close.mp3",
                kCloseButtonName, [close](ButtonLayer*) {
                    if (close) close();
                });
    placeButton(panel.get(), rateUsRate(), at.rate.x, at.rate.y, 3, "sfx/common/bottom icon click.mp3",
                kRateButtonName, [](ButtonLayer* b) {
                    b->runAction(Sequence::make(DelayTime::create(0.2f), CallFunc::create([b] {
                                                    leaveGame(b, [] {
                                                        if (G::isAndroid)
                                                            Utils::rateUsGP();
                                                        else
                                                            Utils::sharedUtils().openURL(reviewUrl());
                                                    });
                                                })));
                });
    return backdrop;
}

namespace {

// Where the photo popup's parts go. Portrait: the frames drawn for each phone and tablet.
// Landscape: a frame as large as the canvas less a margin, the photo scaled to leave a strip for
// the save button (bottom right) under it, the close button in the frame's top-left corner.
struct SavePlacement {
    std::string frame;
    Vec2 frameCorner;
    float photoScale;
    Vec2 photoCentre;
    Vec2 save, close; // lower-left corners
};

SavePlacement savePlacement() {
    const float W = G::canvasSize.width, H = G::canvasSize.height;
    if (!G::isOrientationLandscape)
        return {G::iOSValue<std::string>("menu/share/i4.png", "menu/share/i5.png", "menu/share/ipad.png"),
                {G::iOSValue(24.f, 53.f, 30.f), G::iOSValue(23.f, 83.f, 23.f)},
                G::iOSValue(0.84375f, 0.7453125f, 0.84375f),
                {W / 2, H / 2 + 20.5f},
                {G::iOSValue(457.f, 405.f, 544.f), G::iOSValue(31.f, 100.f, 30.f)},
                {G::iOSValue(5.f, 40.f, 16.f), G::iOSValue(897.f, 1014.f, 958.f)}};
    // The generator draws the frames to these measures (save button 160 x 64, close 60 x 60).
    const float mx = 16, my = 10, strip = 84, above = 24;
    const float scale = (H - 2 * my - strip - above) / H;
    return {G::iOSValue<std::string>("menu/share/landscape/i4.png", "menu/share/landscape/i5.png",
                                     "menu/share/landscape/ipad.png"),
            {mx, my},
            scale,
            {W / 2, my + strip + H * scale / 2},
            {W - mx - 20 - 160, my + 10},
            {mx + 4, H - my - 10 - 60}};
}

} // namespace

void loadPopupPictures(int menuButtonType) {
    std::vector<std::string> pictures;
    if (menuButtonType == MenuLayer::typeCamera)
        pictures = {savePlacement().frame, kShareLogo, kShareSave, kShareClose};
    else if (menuButtonType == MenuLayer::typeRateUs)
        pictures = {rateUsPanel(), rateUsClose(), rateUsRate()};
    for (const std::string& p : pictures) TextureCache::getInstance().addImage(p);
}

Ref<Layer> createSaveImage(const Ref<RenderTexture>& screenshot, MenuLayer::CloseFunc close) {
    Ref<SpriteLayer> backdrop = createDimBackdrop();
    const float W = G::canvasSize.width, H = G::canvasSize.height;

    const SavePlacement at = savePlacement();
    Ref<SpriteLayer> frame = spriteLayer(at.frame);
    frame->setName(kFrameName);
    Size fs = frame->getContentSize();
    frame->setPosition(at.frameCorner.x + fs.width / 2, at.frameCorner.y + fs.height / 2);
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
    Ref<SpriteLayer> logo = spriteLayer(kShareLogo);
    Size ls = logo->getContentSize();
    logo->setScale(G::iOSValue(0.7f, 0.7f, 0.8f));
    logo->setPosition(W + G::iOSValue(50.f, 50.f, 20.f) - ls.width / 2, ls.height / 2);
    photo->addChild(logo, 2);

    Ref<Layer> holder = canvasLayer();
    holder->setName(kPhotoHolderName);
    holder->addChild(photo);
    holder->setScale(at.photoScale);
    holder->setPosition(at.photoCentre);
    backdrop->addChild(holder, 10);

    Layer* popup = backdrop.get();
    Layer* photoLayer = photo.get();
    // The box that answers a save, as it is made ahead and then shown.
    struct SavedBox {
        std::string title = i18n::tr("Photo Saved!"), message = i18n::tr("Your image was saved to your Camera Roll!"),
                    button = i18n::tr("Ok");
    };
    struct SaveState {
        // One photo per save: while the photo is being written or the album has not answered,
        // or once it has taken the photo, the button saves nothing more (a failure lets the
        // player try again).
        bool saving = false;
        bool boxShown = false;
        Ref<RenderTexture> drawn; // the photo drawn ahead for its file
    };
    auto state = std::make_shared<SaveState>();
    // The box's texts laid out (5 ms) and the photo drawn at frame size for its file (4-12 ms)
    // once the pop-in has ended, each on a frame that has little else to do, rather than on the
    // box's frame and Save's; the drawing is held while the popup is up (a frame-sized texture),
    // and a Save pressed sooner draws it then.
    backdrop->runAction(Sequence::make(DelayTime::create(kSavedBoxAheadDelay), CallFunc::create([state] {
                                           if (state->boxShown) return;
                                           const SavedBox box;
                                           Utils::sharedUtils().prepareMessageBox(box.title, box.message, box.button);
                                       }),
                                       DelayTime::create(kPhotoAheadGap), CallFunc::create([photoLayer, state] {
                                           if (!state->saving && !state->drawn)
                                               state->drawn = G::renderImageFile(photoLayer);
                                       })));
    placeButton(
        backdrop.get(), kShareSave, at.save.x, at.save.y,
        2, "sfx/common/bottom icon click.mp3", kSaveButtonName, [popup, photoLayer, close, state](ButtonLayer*) {
            if (state->saving) return;
            state->saving = true;
            // Answers arrive later: hold the popup until then, and act only while it is up.
            Ref<Layer> keep(popup);
            Ref<RenderTexture> photo = std::exchange(state->drawn, nullptr);
            if (!photo) photo = G::renderImageFile(photoLayer);
            G::saveImageFile(std::move(photo), G::kPhotoFileName, [keep, close, state](std::optional<std::string> path) {
                if (!path) {
                    state->saving = false;
                    return;
                }
                Utils::sharedUtils().saveToPhotosAlbum(*path, [keep, close, state](const std::string& result) {
                    if (result != "saveToPhotosAlbumSuccess") state->saving = false;
                    if (result != "saveToPhotosAlbumSuccess" || !keep->isRunning()) return;
                    const SavedBox box;
                    state->boxShown = true;
                    Utils::sharedUtils().messageBox(
                        box.title, box.message, box.button,
                        [keep, close] {
                            if (!keep->isRunning()) return;
                            keep->runAction(Sequence::make(DelayTime::create(0.2f), CallFunc::create([close] {
                                                               if (close) close();
                                                           })));
                        });
                });
            });
        });
    placeButton(backdrop.get(), kShareClose, at.close.x, at.close.y, 2, "sfx/common/share close.mp3",
                kCloseButtonName,
                [close](ButtonLayer*) {
                    if (close) close();
                });
    return backdrop;
}

namespace {

// Bottom-left corner of the More Games close button on its background.
Vec2 moreGamesClosePlace() {
    // A negative value lets the button stick out past the left edge of the background.
    if (G::isOrientationLandscape) return {G::iOSValue2(18.f, -13.f), G::iOSValue2(485.f, 500.f)};
    return {G::iOSValue2(10.f, 60.f), G::iOSValue2(795.f, 925.f)};
}

Size moreGamesListSize() {
    if (G::isOrientationLandscape) return {G::iOSValue2(639.f, 717.f), G::iOSValue2(430.f, 500.f)};
    return {G::iOSValue2(520.f, 588.f), G::iOSValue2(700.f, 830.f)};
}

// Only http and https leave the game; anything else a list sends is logged and dropped.
bool isLinkOut(const std::string& address, const char* what) {
    if (Utils::isOpenableURL(address)) return true;
    eng::log("More Games: the %s \"%s\" is no http or https address; it is ignored", what,
             eng::printable(address).c_str());
    return false;
}

// One game of the list: entry picture, icon under its overlay, name, and the "free" button,
// which a tap on the entry clicks when it lies on the button.
Ref<SpriteLayer> moreGamesEntry(const std::string& art, const MoreGamesData::Entry& game,
                                ButtonLayer*& freeButton) {
    Ref<SpriteLayer> entry = spriteLayer(art + "entry.png");
    const Size es = entry->getContentSize();

    // Icons are drawn for the entry; one taller than its band is shown smaller, never past it.
    Ref<Sprite> icon = game.iconFile.empty() ? nullptr : Sprite::create(game.iconFile);
    Size is = icon ? icon->getContentSize() : Size();
    if (!icon) eng::log("config_popup.createMoreGames: no icon picture for game %d", game.position);
    const float band = es.height - 40;
    const float fit = is.height > band && is.height > 0 ? band / is.height : 1;
    is = Size(is.width * fit, is.height * fit);
    const Vec2 iconCorner(20, es.height - is.height - 20);
    const Vec2 iconCentre = iconCorner + Vec2(is.width / 2, is.height / 2);
    if (icon) {
        icon->setScale(fit);
        icon->setPosition(iconCentre);
        entry->addChild(icon, 1);
    }
    if (Ref<Sprite> overlay = Sprite::create(MoreGamesButton::kOverlayImage)) {
        const Size os = overlay->getContentSize();
        if (icon && os.width > 0 && os.height > 0)
            overlay->setScale(is.width / os.width, is.height / os.height);
        overlay->setPosition(iconCentre);
        overlay->setVisible(bool(icon));
        entry->addChild(overlay, 2);
    }

    Ref<Label> name = Label::create(game.name, "Helvetica", 32, Size(es.width - is.width - 60, 96),
                                    TextHAlignment::LEFT, TextVAlignment::TOP);
    name->setColor(Color3B{0, 0, 0});
    name->setAnchorPoint({0, 0});
    name->setPosition(iconCorner.x + is.width + 20, iconCorner.y + is.height - 96);
    entry->addChild(name, 3);

    // A child of the entry, not a responder: the list hands taps to the entry.
    Ref<ButtonLayer> button =
        ButtonLayer::createWithStandInSize(art + "free.png", Size(kMissingButtonSize, kMissingButtonSize / 2));
    const Size bs = button->getContentSize();
    button->setPosition(es.width - bs.width - 20 + bs.width / 2, 20 + bs.height / 2);
    button->touchSound = "sfx/common/bottom icon click.mp3";
    button->setName(kFreeButtonName);
    button->clickHandler = [game](ButtonLayer* b) {
        eng::log("button %d clicked", game.position);
        if (!game.clickCallback.empty() && isLinkOut(game.clickCallback, "click callback")) {
            auto request = Utils::HttpRequest::create();
            request->httpGet(game.clickCallback,
                             [request](int, const std::string&, const std::string&) { request->release(); });
        }
        if (!game.url.empty() && isLinkOut(game.url, "store link")) {
            const std::string url = game.url;
            b->runAction(Sequence::make(DelayTime::create(0.2f), CallFunc::create([b, url] {
                                            leaveGame(b, [url] { Utils::sharedUtils().openURL(url); });
                                        })));
        }
    };
    entry->addChild(button, 4);
    freeButton = button.get();
    return entry;
}

const char* const kNumberWords[10] = {N_("zero"), N_("one"), N_("two"),   N_("three"), N_("four"),
                                      N_("five"), N_("six"), N_("seven"), N_("eight"), N_("nine")};

// What the open check asks and how far the player got.
struct GateState {
    // `done` counts the right taps and is also the index of the number expected next. Once `over`
    // is set, further taps and refusals do nothing.
    std::array<int, 3> asked{};
    int done = 0;
    bool over = false;
};

// A type of its own so that parentalGateNumbers can recognise a gate and read its numbers. The
// state is shared with the key handlers, which capture it instead of the layer.
class GateLayer : public SpriteLayer {
  public:
    static Ref<GateLayer> create() {
        Ref<GateLayer> l(new GateLayer);
        l->setContentSize(G::canvasSize);
        l->setName(kGateName);
        return l;
    }
    std::shared_ptr<GateState> state = std::make_shared<GateState>();

  private:
    GateLayer() = default;
};

} // namespace

Ref<Layer> createMoreGames(MenuLayer::CloseFunc close, std::shared_ptr<MoreGamesData> data) {
    Ref<SpriteLayer> backdrop = createDimBackdrop();
    const std::string folder =
        std::string("moregames/") + G::brandCode() + (G::isOrientationLandscape ? "/landscape/" : "/");
    const std::string art = folder + G::iOSValue2<std::string>("iphone/", "ipad/");
    Ref<SpriteLayer> bg = spriteLayer(art + "bg.png");
    bg->setPosition(G::canvasSize.width / 2, G::canvasSize.height / 2);
    backdrop->addChild(bg, 1, kMoreGamesBackgroundTag);
    backdrop->addToTouchResponders(bg.get());
    const Size bgs = bg->getContentSize();

    const Vec2 at = moreGamesClosePlace();
    ButtonLayer* closeButton =
        placeButton(bg.get(), "moregames/close.png", at.x, at.y, 2, "sfx/common/share close.mp3",
                    kCloseButtonName, [close](ButtonLayer*) {
                        if (close) close();
                    });
    closeButton->setTag(kMoreGamesCloseTag);
    closeButton->setTouchPriority(10);

    const std::vector<MoreGamesData::Entry> games =
        data ? data->entries() : std::vector<MoreGamesData::Entry>{};
    if (games.empty()) {
        Ref<Label> soon = Label::create(i18n::tr("Coming Soon..."), "Marker Felt", G::iOSValue2(70.f, 90.f));
        soon->setColor(Color3B{255, 255, 255});
        soon->setPosition(bgs.width / 2, bgs.height / 2);
        soon->setName(kComingSoonName);
        bg->addChild(soon, 2);
        return backdrop;
    }

    const Size ls = moreGamesListSize();
    Ref<SidebarIconList> list = config_sidebar::createSidebar(ls.width, ls.height, 0, 30, true, true);
    list->setName(kMoreGamesListName);
    // From the last game to the first: each lands above the earlier ones.
    for (auto it = games.rbegin(); it != games.rend(); ++it) {
        ButtonLayer* freeButton = nullptr;
        Ref<SpriteLayer> entry = moreGamesEntry(art, *it, freeButton);
        list->addSubLayer(entry, it->position, [freeButton](Layer*, float x, float y) {
            freeButton->isTouchEnabled = true;
            if (!freeButton->touchHit(x, y)) return;
            freeButton->onTouchBegan(x, y);
            freeButton->onTouchEnded(x, y);
        });
    }
    const Vec2 shift = G::isOrientationLandscape ? Vec2(0, 0) : Vec2(0, 10);
    const Vec2 a = list->getAnchorPoint();
    list->setPosition(bgs.width / 2 + ls.width * (a.x - 0.5f) + shift.x,
                      bgs.height / 2 + ls.height * (a.y - 0.5f) + shift.y);
    bg->addChild(list, 1);
    bg->addToTouchResponders(list.get());
    return backdrop;
}

Ref<Layer> createParentalGate(MenuLayer::CloseFunc close, std::function<void()> passed) {
    Ref<GateLayer> gate = GateLayer::create();
    gate->addChild(ColorLayer::create(Color4B{0, 0, 0, 153}, G::canvasSize.width, G::canvasSize.height),
                   -100);
    std::shared_ptr<GateState> st = gate->state;
    // Three different numbers: no number is tapped twice, so a drummed key never passes.
    for (int k = 0; k < 3; ++k) {
        int n = 0;
        do
            n = ConfigSounds::randomIndex(9);
        while (std::find(st->asked.begin(), st->asked.begin() + k, n) != st->asked.begin() + k);
        st->asked[size_t(k)] = n;
    }
    eng::log("parental gate: asks for %d, %d, %d", st->asked[0], st->asked[1], st->asked[2]);
    auto refuse = [st, close] {
        if (st->over) return;
        st->over = true;
        eng::log("parental gate: refused");
        if (close) close();
    };
    // Anything beside the panel is a refusal too.
    gate->touchEndedHandler = [refuse](Layer*, float, float) { refuse(); };

    Ref<SpriteLayer> panel = spriteLayer("menu/gate/bg.png");
    panel->setName(kGatePanelName);
    panel->setPosition(G::canvasSize.width / 2, G::canvasSize.height / 2);
    gate->addChild(panel, 2);
    gate->addToTouchResponders(panel.get());
    const Size ps = panel->getContentSize();

    const std::string prompt = std::string(i18n::tr("Tap the numbers")) + "\n" + i18n::tr(kNumberWords[st->asked[0]]) +
                               ", " + i18n::tr(kNumberWords[st->asked[1]]) + ", " + i18n::tr(kNumberWords[st->asked[2]]);
    Ref<Label> text = Label::create(prompt, "Marker Felt", 36, Size(ps.width - 60, 0), TextHAlignment::CENTER,
                                    TextVAlignment::TOP);
    text->setColor(Color3B{120, 60, 110});
    text->setAnchorPoint({0.5f, 1});
    text->setPosition(ps.width / 2, ps.height - 110);
    text->setName(kGatePromptName);
    panel->addChild(text, 1);

    // Keys 1 to 9 as on a phone's keypad, 100 wide with 24 between them.
    constexpr float kKey = 100, kGap = 24, kBottom = 40;
    for (int n = 1; n <= 9; ++n) {
        const int row = (n - 1) / 3, column = (n - 1) % 3; // row 0 at the top
        const float x = ps.width / 2 + float(column - 1) * (kKey + kGap) - kKey / 2;
        const float y = kBottom + float(2 - row) * (kKey + kGap);
        ButtonLayer* key =
            placeButton(panel.get(), "menu/gate/" + std::to_string(n) + ".png", x, y, 2,
                        "sfx/common/menu-item-click.mp3", "", [st, n, refuse, close, passed](ButtonLayer*) {
                            if (st->over) return;
                            if (st->asked[size_t(st->done)] != n) return refuse();
                            if (++st->done < 3) return;
                            st->over = true;
                            eng::log("parental gate: passed");
                            if (close) close();
                            if (passed) passed();
                        });
        key->setTag(n);
        key->doClickHandlerOnTouchEnded = true;
    }
    placeButton(panel.get(), "moregames/close.png", -15, ps.height - 55, 3, "sfx/common/share close.mp3",
                kCloseButtonName, [refuse](ButtonLayer*) { refuse(); });
    return gate;
}

std::array<int, 3> parentalGateNumbers(Layer* gate) {
    // The cast gives null for a null pointer as well as for another kind of layer, and both return
    // three zeros.
    auto* g = dynamic_cast<GateLayer*>(gate);
    return g ? g->state->asked : std::array<int, 3>{};
}

// With the gate off the action runs before this returns; with it on, this returns at once and the
// action runs after a passed gate or not at all. An empty action shows no gate.
void leaveGame(Node* from, std::function<void()> open) {
    if (!open) return;
    if (!G::parentalGateOn()) {
        open();
        return;
    }
    // The gate is attached to the topmost layer above the node, so that it covers the whole scene
    // and not just the popup the tap came from.
    G::showPopup([open](std::function<void()> close) { return createParentalGate(std::move(close), open); },
                 topLayerOf(from), false);
}

Layer* topLayerOf(Node* node) {
    // Nodes that are no layers (a scroll view's clipping window) are climbed over too.
    Layer* top = dynamic_cast<Layer*>(node);
    // Climbs to the root without stopping at the first layer, so the last one found is the
    // outermost. The result is null for a null node or a chain with no layer.
    for (Node* n = node ? node->getParent() : nullptr; n; n = n->getParent())
        if (auto* l = dynamic_cast<Layer*>(n)) top = l;
    return top;
}

// Hides a showing banner, asks for the ad after a short delay, and then lets a tick decide when to
// leave. The screen goes when the ad has shown, when there is no ad to ask for, when the wait and
// its retries are used up, when G::ADLoadingCallFunc is called, or with its scene.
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

    // Held jointly by the tick, the delayed ad call, the removal handler, the ad handler and
    // G::ADLoadingCallFunc, so it can outlive the layer. `ended` is what makes a late call from
    // one of them harmless to the others.
    struct State {
        bool bannerHidden = false, bannerRestored = false, shown = false, ended = false;
        int ticksLeft = 0;
        std::function<void()> adCall;
        std::function<void()> end;
        // Acts once, and only if this screen hid the banner; a banner that was off before stays
        // off.
        void restoreBanner() {
            if (!bannerHidden || bannerRestored) return;
            bannerRestored = true;
            ads::AdsPopupManager::sharedManager().showBannerAd();
        }
    };
    auto st = std::make_shared<State>();
    st->ticksLeft = waitTicksOf();

    auto& ads = ads::AdsPopupManager::sharedManager();
    // Recorded before the ad is asked for, so that only a banner hidden here is brought back.
    if (ads.bannerIsShowing()) {
        ads.hideBannerAd();
        st->bannerHidden = true;
    }
    st->adCall = adrequest::forCode(adCode);
    // With no ad for this code nothing is scheduled here, and the first tick ends the screen.
    if (st->adCall)
        popup->runAction(Sequence::make(DelayTime::create(kResumeAdDelay), CallFunc::create([st] {
                                            // Ending may come within the delay; without this test
                                            // an ad would be asked for after the screen has gone.
                                            if (!st->ended) st->adCall();
                                        })));

    // The ending holds the popup (not the other way round) so that the start-up can still end
    // it after its scene has gone.
    ResumeLoadingLayer* raw = popup.get();
    // Captures the state as a plain pointer because the state stores this very function; a shared
    // one would keep itself alive. The popup, in contrast, is held on purpose, and the lambda is
    // mutable so that the hold can be moved out.
    st->end = [st = st.get(), keep = popup]() mutable {
        if (st->ended) return;
        // Set before the removal below, which runs onExit and with it the onLeave handler; that
        // handler sees the flag and returns.
        st->ended = true;
        // From here a local holds the popup, so it lives through its own removal and is let go
        // when this function returns.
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
        // G::ADLoadingCallFunc may still call the ending later, and an empty std::function would
        // throw, so a function that does nothing takes its place.
        st->end = [] {};
    };
    raw->schedule(
        [st](float) {
            if (st->ended) return;
            // Tested before the countdown, so an ad on show ends the screen at the next tick and
            // uses up no retry.
            if (!st->adCall || st->shown) {
                st->end();
                return;
            }
            // Counts down first and compares afterwards: starting from 30, the 29th tick leaves 1
            // and returns, and the 30th reaches 0 and goes on.
            if (--st->ticksLeft > 0) return;
            // A granted retry starts a whole new wait and asks for the ad at once, without the
            // delay of the first request.
            if (adretry::tryUse()) {
                st->ticksLeft = waitTicksOf();
                st->adCall();
                return;
            }
            st->ticksLeft = 0;
            // Time is up with no ad seen, so no dismissal will bring the banner back; it has to
            // happen here, before the ending.
            st->restoreBanner();
            st->end();
        },
        "resumeLoading.tick", kResumeTick);

    G::ADLoadingCall = true;
    // Lets code outside end the screen early; it holds the state, so the call stays valid after
    // the layer has gone.
    G::ADLoadingCallFunc = [st] { st->end(); };

    // Joins the scene's own handler (a loading scene waiting for its interstitial): both hear.
    if (auto* handler = runningSceneAdHandler()) {
        *handler = [st, scenes = std::move(*handler)](const std::string& event) {
            // The earlier handler was moved into this one and hears each event first; it may be
            // empty, hence the test. The show event merely sets a flag for the next tick to act
            // on, while the dismissal can restore the banner even after the screen has ended.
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
    // Runs while the program's static objects are initialised, before main; the constant exists so
    // that this lambda gets called. The setters just store the builders, and no popup is made
    // until one of them is used.
    G::setResumeLoadingPopup([](const std::string& adCode) { config_popup::createResumeLoading(adCode); });
    MenuLayer::setRateUsPopupBuilder(
        [](MenuLayer::CloseFunc close) { return config_popup::createRateUs(std::move(close)); });
    MenuLayer::setSaveImagePopupBuilder([](const Ref<RenderTexture>& shot, MenuLayer::CloseFunc close) {
        return config_popup::createSaveImage(shot, std::move(close));
    });
    return true;
}();
} // namespace
