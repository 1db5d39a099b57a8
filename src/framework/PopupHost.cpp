#include "framework/PopupHost.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/Action.h"
#include "native/AdsPopupManager.h"
#include "native/Global.h"

namespace G {

namespace {
// A popup is modal: its hit box is the whole visible area, so that nothing beneath it takes a
// touch, in the bands beside the canvas neither.
void coverVisibleArea(Layer* popup) {
    const eng::Size s = popup->getContentSize();
    if (s.width <= 0 || s.height <= 0) return;
    const eng::Vec2 a = popup->convertToNodeSpace(visibleOrigin);
    const eng::Vec2 b = popup->convertToNodeSpace(visibleOrigin + eng::Vec2(visibleSize.width, visibleSize.height));
    const eng::Rect visible(std::min(a.x, b.x), std::min(a.y, b.y), std::fabs(b.x - a.x), std::fabs(b.y - a.y));
    const eng::Rect box = visible.unionWithRect(eng::Rect(0, 0, s.width, s.height));
    popup->touchHitScaleX = box.size.width / s.width;
    popup->touchHitScaleY = box.size.height / s.height;
    popup->moveTouchOffset = eng::Vec2(box.origin.x + (box.size.width - s.width) / 2,
                                       box.origin.y + (box.size.height - s.height) / 2);
}
} // namespace

Layer* showPopup(const PopupMaker& makePopup, Layer* parent, std::optional<bool> hideBanner) {
    if (!makePopup || !parent) {
        log("showPopup: %s", !parent ? "no parent layer" : "no popup maker");
        return nullptr;
    }
    auto& ads = ads::AdsPopupManager::sharedManager();
    const bool bannerWasShowing = ads.bannerIsShowing();
    const bool hide = hideBanner.value_or(bannerWasShowing);

    // The close operation outlives neither the popup nor the parent: it holds the popup and
    // finds the parent through it when it runs.
    struct Slot {
        Layer* popup = nullptr;
        bool closing = false;
    };
    auto slot = std::make_shared<Slot>();
    auto close = [slot, bannerWasShowing] {
        Layer* popup = slot->popup;
        if (!popup || slot->closing) return;
        slot->closing = true;
        popup->runAction(eng::Sequence::create({eng::DelayTime::create(0.1f), eng::CallFunc::create([slot, bannerWasShowing] {
            eng::Ref<Layer> keep(slot->popup);
            slot->popup = nullptr;
            if (auto* p = dynamic_cast<Layer*>(keep->getParent())) p->removeFromTouchResponders(keep.get());
            keep->removeFromParentAndCleanup(true);
            if (bannerWasShowing) ads::AdsPopupManager::sharedManager().showBannerAd();
        })}));
    };
    eng::Ref<Layer> popup = makePopup(close);
    if (!popup) {
        log("showPopup: the popup maker made nothing");
        return nullptr;
    }
    slot->popup = popup.get();
    // On the canvas, whatever the parent's coordinates (a scene root's are the window's, whose
    // corner lies below the canvas on a window taller than it).
    popup->setPosition(parent->convertToNodeSpace(canvasCenter));
    popup->setTouchPriority(kPopupTouchPriority);
    parent->addChild(popup, kPopupZOrder);
    parent->addToTouchResponders(popup.get());
    coverVisibleArea(popup.get());
    if (hide) ads.hideBannerAd();
    popup->runAction(eng::Sequence::create({eng::ScaleTo::create(0.1f, 1.1f), eng::ScaleTo::create(0.1f, 1.f)}));
    return popup.get();
}

} // namespace G

