/*
 * Builds a bar of picture buttons in the corners of the canvas and works out where each one
 * stands. create stores the menu type and left inset, applies the attributes and runs build, which
 * measures the cell, picks one of three button tables and makes a child for each entry, tagged
 * with its button type. The top-corner lookups also lower topLeftOffset or topRightOffset, so
 * those offsets are ready once create has returned. A click reaches runHandler with the type; the
 * More Games button comes from a registered maker instead and may be left out.
 */
#include "game/LayerMenuSec.h"

#include <vector>

#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "game/config_popup.h"
#include "native/Global.h"
#include "native/Utils.h"

using namespace eng;

namespace {

enum class Corner { LeftTop, RightTop, LeftBottom, RightBottom };

struct ButtonSpec {
    int type;
    Corner corner;
    // In a bottom corner rows count upwards, so the show menu's home button in row 2 stands above
    // its camera button in row 1.
    int row, column;
    const char* image;
};

// Buttons of each menu type, in the order they are made.
const std::vector<ButtonSpec>* buttonsOf(const std::string& menuType) {
    using M = MenuLayer;
    static const std::vector<ButtonSpec> selection = {
        {M::typeBackward, Corner::LeftTop, 1, 2, "menu/4.png"},
        {M::typeHome, Corner::LeftTop, 1, 1, "menu/8.png"},
        {M::typeForward, Corner::RightTop, 1, 1, "menu/5.png"},
    };
    static const std::vector<ButtonSpec> play = {
        {M::typeBackward, Corner::LeftTop, 1, 2, "menu/4.png"},
        {M::typeHome, Corner::LeftTop, 1, 1, "menu/8.png"},
        {M::typeForward, Corner::RightTop, 1, 1, "menu/5.png"},
        {M::typeReset, Corner::LeftTop, 2, 1, "menu/9.png"},
    };
    static const std::vector<ButtonSpec> show = {
        {M::typeBackward, Corner::LeftTop, 1, 1, "menu/4.png"},
        {M::typeHome, Corner::LeftBottom, 2, 1, "show/home.png"},
        {M::typeCamera, Corner::LeftBottom, 1, 1, "show/camera.png"},
        {M::typeRateUs, Corner::RightBottom, 2, 1, "show/rateus.png"},
        {M::typeMorePage, Corner::RightBottom, 1, 1, "show/mg.png"},
    };
    if (menuType == LayerMenuSec::FUNC_MENU || menuType == LayerMenuSec::MODEL_MENU) return &selection;
    if (menuType == LayerMenuSec::SPA_MENU || menuType == LayerMenuSec::MAKEUP_MENU ||
        menuType == LayerMenuSec::DRESS_MENU)
        return &play;
    if (menuType == LayerMenuSec::SHOW_MENU) return &show;
    return nullptr;
}

// A function-local static is built at the first call, so a maker can be registered during static
// initialisation without depending on its order.
LayerMenuSec::MoreGamesButtonFactory& moreGamesFactory() {
    static LayerMenuSec::MoreGamesButtonFactory f;
    return f;
}

} // namespace

float LayerMenuSec::topBand() {
    return G::iOSValue2(100.f, 90.f);
}

bool LayerMenuSec::moreGamesButtonWanted() { return !Utils::moreGamesURL().empty() || G::adStandIns; }

// Reaches only bars built afterwards, because addButton asks for the maker while its bar is being
// built.
void LayerMenuSec::setMoreGamesButtonFactory(MoreGamesButtonFactory f) {
    moreGamesFactory() = std::move(f);
}
const LayerMenuSec::MoreGamesButtonFactory& LayerMenuSec::getMoreGamesButtonFactory() {
    return moreGamesFactory();
}

Ref<LayerMenuSec> LayerMenuSec::create(const std::string& menuType, const Attributes& attrs, float leftInset) {
    Ref<LayerMenuSec> bar(new LayerMenuSec);
    bar->menuType = menuType;
    bar->leftInset_ = leftInset;
    // build and addButton read the bar's fields, needHideBannerAdOnPopup among them, so type,
    // inset and attributes must be in place before build runs.
    bar->applyAttributes(attrs);
    bar->build();
    return bar;
}

void LayerMenuSec::build() {
    // The bar's own coordinates are canvas coordinates.
    setPosition(G::canvasOrigin);
    setContentSize(G::canvasSize);

    if (Ref<Texture> cell = TextureCache::getInstance().addImage(kCellImage))
        itemSize = cell->getContentSize();
    else
        eng::log("LayerMenuSec: no cell image \"%s\"; cells have no size", kCellImage);
    // On a phone with a canvas 960 high this is 960 - 100 - 15 = 845. Both offsets start on that
    // line, so a top corner without buttons reports the line itself.
    topLine_ = G::canvasSize.height - topBand() - kMarginY;
    topLeftOffset = Vec2(kMarginX, topLine_);
    topRightOffset = Vec2(kMarginX, topLine_);

    const std::vector<ButtonSpec>* buttons = buttonsOf(menuType);
    if (!buttons) {
        eng::log("LayerMenuSec: unknown menu type \"%s\"; the bar has no buttons", menuType.c_str());
    } else {
        auto centreOf = [this](const ButtonSpec& b, int row) {
            switch (b.corner) {
            case Corner::LeftTop: return getLeftTop(row, b.column);
            case Corner::RightTop: return getRightTop(row, b.column);
            case Corner::LeftBottom: return getLeftBottom(row, b.column);
            case Corner::RightBottom: break;
            }
            return getRightBottom(row, b.column);
        };
        for (const ButtonSpec& b : *buttons) addButton(b.type, b.image, centreOf(b, b.row));
        // Without a More Games button its corner closes up, so no gap is left where it would stand.
        for (const ButtonSpec& gone : *buttons) {
            // Asking getItem covers every reason addButton has for leaving the button out. Only
            // the show menu lists it: there the rate-us button drops from row 2 to row 1 of the
            // right-bottom corner, while the left corner keeps its places.
            if (gone.type != typeMorePage || getItem(typeMorePage)) continue;
            for (const ButtonSpec& b : *buttons)
                if (b.corner == gone.corner && b.column == gone.column && b.row > gone.row)
                    if (Layer* item = getItem(b.type)) item->setPosition(centreOf(b, b.row - 1));
        }
    }
    setTouchPriority(1);
}

void LayerMenuSec::addButton(int type, const std::string& image, Vec2 centre) {
    Ref<Layer> button;
    if (type == typeMorePage) {
        if (!moreGamesButtonWanted()) {
            eng::log("LayerMenuSec: no More Games list address; no More Games button");
            return;
        }
        if (!moreGamesFactory()) {
            eng::log("LayerMenuSec: no More Games button maker; no More Games button");
            return;
        }
        // Touch sound, click interval and click handler are set only on the ordinary buttons; a
        // made button gets just its place, tag and touch responder from the bar.
        button = moreGamesFactory()(image, needHideBannerAdOnPopup);
        if (!button) {
            eng::log("LayerMenuSec: the More Games button maker made nothing");
            return;
        }
    } else {
        // Without its picture the button still fills its cell.
        Ref<ButtonLayer> b = ButtonLayer::createWithStandInSize(image, itemSize);
        if (type == typeForward || type == typeBackward)
            b->touchSound = kArrowTouchSound;
        else if (type == typeCamera)
            b->touchSound = kCameraTouchSound;
        else
            b->touchSound = kDefaultTouchSound;
        // Its press shows a popup at once.
        if (type == typeCamera || type == typeRateUs) config_popup::loadPopupPictures(type);
        b->minClickInterval = kClickInterval;
        b->doClickHandlerOnTouchEnded = true;
        // Looked up at the touch, so a scene's own handler assigned later is the one that runs.
        b->clickHandler = [this, type](ButtonLayer*) { runHandler(type); };
        button = b;
    }
    button->setPosition(centre);
    // The tag is the button type, which is how getItem finds the button again.
    addChild(button, 10, type);
    addToTouchResponders(button.get());
}

// Besides answering, this lowers topLeftOffset.y to the cell's bottom edge. With 80 by 80 cells
// and no inset, row 2 column 1 gives x = 10 + 40 = 50 and y = topLine_ - 90 - 40, with its bottom
// edge at topLine_ - 170. A call never raises the offset again, so asking for a cell below the
// bar's own buttons shifts whatever is laid out from it.
Vec2 LayerMenuSec::getLeftTop(int row, int column) {
    const float w = itemSize.width, h = itemSize.height;
    Vec2 c(leftInset_ + kMarginX + (w + kGapX) * float(column - 1) + w / 2,
           topLine_ - (h + kGapY) * float(row - 1) - h / 2);
    if (c.y - h / 2 < topLeftOffset.y) topLeftOffset.y = c.y - h / 2;
    return c;
}

// Columns count leftwards from the right edge and leftInset_ plays no part: on a canvas 640 wide
// with cells 80 wide, column 1 centres on 590 and column 2 on 500.
Vec2 LayerMenuSec::getRightTop(int row, int column) {
    const float w = itemSize.width, h = itemSize.height;
    Vec2 c(G::canvasSize.width - kMarginX - (w + kGapX) * float(column - 1) - w / 2,
           topLine_ - (h + kGapY) * float(row - 1) - h / 2);
    if (c.y - h / 2 < topRightOffset.y) topRightOffset.y = c.y - h / 2;
    return c;
}

// Measured up from the canvas's bottom edge, without inset or top band: with cells 80 high, row 1
// centres on y 55 and row 2 on 145. No offset is tracked for the bottom corners.
Vec2 LayerMenuSec::getLeftBottom(int row, int column) const {
    const float w = itemSize.width, h = itemSize.height;
    return {kMarginX + (w + kGapX) * float(column - 1) + w / 2,
            kMarginY + (h + kGapY) * float(row - 1) + h / 2};
}

Vec2 LayerMenuSec::getRightBottom(int row, int column) const {
    const float w = itemSize.width, h = itemSize.height;
    return {G::canvasSize.width - kMarginX - (w + kGapX) * float(column - 1) - w / 2,
            kMarginY + (h + kGapY) * float(row - 1) + h / 2};
}

Layer* LayerMenuSec::getItem(int type) const {
    return dynamic_cast<Layer*>(getChildByTag(type));
}

void LayerMenuSec::setItemVisible(int type, bool visible) {
    if (Layer* item = getItem(type)) item->setVisible(visible);
}
