/*
 * Polls the shared data object until its list is ready, then turns the promoted games' icons over
 * on the button's face and opens the popup on a click. Two keyed timers carry this: entering the
 * scene starts the check, and the first ready answer stops it and hands over to the rotation. The
 * data outlives any one button, so each tick reads its current state instead of keeping a copy. At
 * start-up the code also registers a maker with LayerMenuSec, through which menu scenes get their
 * button.
 */
#include "game/MoreGamesUI.h"

#include "app/common.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "game/LayerMenuSec.h"
#include "game/config_popup.h"
#include "native/Utils.h"
#include "native/Language.h"

using namespace eng;

namespace {
// A timer can only be stopped by the key it was scheduled under, so both calls take it from here.
constexpr const char* kCheckTimer = "moreGames.check";
constexpr const char* kRotationTimer = "moreGames.rotation";
} // namespace

Ref<MoreGamesButton> MoreGamesButton::create(std::shared_ptr<MoreGamesData> data,
                                             std::optional<bool> hideBanner, float checkInterval,
                                             float iconInterval) {
    Ref<MoreGamesButton> b(new MoreGamesButton);
    b->setStateSprite(kImage, "normal");
    b->emptyBoxWithoutSprite();
    b->setState("normal");
    b->data = std::move(data);
    b->hideBannerOnPopup = hideBanner;
    b->checkInterval = checkInterval;
    b->iconInterval = iconInterval;
    b->touchSound = kTouchSound;
    b->minClickInterval = kClickInterval;
    b->doClickHandlerOnTouchEnded = true;
    // The handler gets the button as an argument and captures nothing, so the button holds no
    // reference to itself. The cast holds because the handler is set on the object made above.
    b->clickHandler = [](ButtonLayer* self) { static_cast<MoreGamesButton*>(self)->onClick(); };
    return b;
}

// The answer is taken before the retry, so a fetch started here counts on the next check at the
// earliest. Calling this at every check is fine, since retry() itself waits out the back-off.
bool MoreGamesButton::checkMoreGamesData() {
    bool ready = data && data->isReady();
    // A failed fetch is tried again, at the pace of the data's back-off.
    if (data && !ready && data->hasError()) data->retry();
    eng::log("check More Games data ready -- %s", ready ? "true" : "false");
    return ready;
}

void MoreGamesButton::onEnter() {
    ButtonLayer::onEnter();
    schedule(
        [this](float) {
            if (!checkMoreGamesData()) return;
            unschedule(kCheckTimer);
            revolveMoreGamesIcons();
        },
        kCheckTimer, checkInterval);
}

void MoreGamesButton::onExit() {
    unschedule(kCheckTimer);
    ButtonLayer::onExit();
}

// May be called again: the overlay is found by its tag and reused, and the restarted timer gives
// the new icon a full interval. Without the overlay picture the icons still rotate.
void MoreGamesButton::revolveMoreGamesIcons() {
    if (!getChildByTag(kOverlayTag)) {
        Ref<Sprite> overlay = Sprite::create(kOverlayImage);
        if (overlay) {
            overlay->setPosition(getContentSize().width / 2, getContentSize().height / 2);
            overlay->setVisible(false);
            addChild(overlay, kOverlayZOrder, kOverlayTag);
        } else {
            eng::log("MoreGamesButton: no overlay \"%s\"", kOverlayImage);
        }
    }
    unschedule(kRotationTimer);
    showNextIcon();
    schedule([this](float) { showNextIcon(); }, kRotationTimer, iconInterval);
}

void MoreGamesButton::showNextIcon() {
    Node* overlay = getChildByTag(kOverlayTag);
    const std::vector<MoreGamesData::Entry> games =
        data ? data->entries() : std::vector<MoreGamesData::Entry>{};
    // The list is read afresh each turn and may have become empty; the face then keeps its picture
    // without the overlay.
    if (games.empty()) {
        if (overlay) overlay->setVisible(false);
        return;
    }
    // The next game that has an icon; games without one are passed over.
    Ref<Sprite> icon;
    // At most one round, so a list in which no game has a usable icon ends the loop.
    for (size_t tried = 0; tried < games.size() && !icon; ++tried) {
        // The index counts from 1 and wraps: with 3 games it runs 0, 1, 2, 3, 1. An index of 5
        // left from a longer list also goes back to 1.
        currAppIdx = currAppIdx >= int(games.size()) ? 1 : currAppIdx + 1;
        const MoreGamesData::Entry& game = games[size_t(currAppIdx - 1)];
        if (game.iconFile.empty()) continue;
        icon = Sprite::create(game.iconFile);
        // The size divides the scale below, so a picture without width or height is passed over
        // like a missing one.
        if (!icon || icon->getContentSize().width <= 0 || icon->getContentSize().height <= 0) {
            eng::log("MoreGamesButton: no icon picture for game %d (\"%s\")", currAppIdx,
                     eng::printable(game.iconFile).c_str());
            icon = nullptr;
        }
    }
    if (!icon) return;
    const Size box = getContentSize(), own = icon->getContentSize();
    // Each direction has its own factor, so the icon is stretched to the face: 100 by 50 on a 200
    // by 200 button gets 1.8 and 3.6 and shows as 180 by 180.
    const float sx = kIconShare * box.width / own.width, sy = kIconShare * box.height / own.height;
    icon->setScale(sx, sy);
    setStateSprite(icon, "normal");
    if (overlay) {
        overlay->setScale(sx, sy);
        overlay->setVisible(true);
    }
}

void MoreGamesButton::onClick() {
    if (!data || !data->isReady()) {
        Utils::sharedUtils().messageBox(i18n::tr("More Games"), i18n::tr("Downloading More Games! Please try again later."),
                                        i18n::tr("Ok"),
                                        nullptr);
        return;
    }
    // The popup's maker holds its own share of the data and does not need the button to stay
    // alive.
    std::shared_ptr<MoreGamesData> d = data;
    G::showPopup(
        [d](std::function<void()> close) { return config_popup::createMoreGames(std::move(close), d); },
        config_popup::topLayerOf(this), hideBannerOnPopup);
}

namespace MoreGamesUI {

Ref<MoreGamesButton> createButton(std::shared_ptr<MoreGamesData> data, std::optional<bool> hideBanner,
                                  float checkInterval, float iconInterval) {
    return MoreGamesButton::create(std::move(data), hideBanner, checkInterval, iconInterval);
}

} // namespace MoreGamesUI

namespace {
// The home scene and the show scene's menu bar make their buttons through this maker; the given
// image stands on the face until the promoted games' icons arrive.
const bool registered = [] {
    // The variable exists so that its initialiser registers the maker. G::moreGamesData is read
    // when a button is made, not here, because it is set only when the common services load.
    LayerMenuSec::setMoreGamesButtonFactory([](const std::string& image, bool hideBanner) -> Ref<Layer> {
        Ref<MoreGamesButton> b = MoreGamesUI::createButton(G::moreGamesData, hideBanner);
        if (!image.empty()) b->setStateSprite(image, "normal");
        return b;
    });
    return true;
}();
} // namespace
