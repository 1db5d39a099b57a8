/*
 * Fills the bench sidebars of the dress scene from one table and carries out what is picked in
 * them. configTools turns each row of sidebarRows into a sidebar configuration whose handlers call
 * chooseImage, chooseHairStyle or chooseHairColor. Each choice changes two things that must agree:
 * the girl's picture or hair layer, and the model data entries from which the girl is built the
 * next time. The one-piece dress and the top with trousers exclude each other, so choosing one of
 * these also updates the others. The hair choices go through the girl's style and colour, which
 * together give one hair number for the entry.
 */
#include "scenes/dress/DressChoices.h"

#include "engine/Action.h"
#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "game/GameDatas.h"
#include "scenes/dress/SceneDress.h"

using namespace eng;

namespace dress {

const std::vector<SidebarRow>& sidebarRows() {
    using K = ChoiceKind;
    // Built once on the first call and never changed, so the row pointers that rowFor hands out
    // stay valid. Both hair rows share the target Hair and the entry "hair"; only their kind tells
    // them apart.
    static const std::vector<SidebarRow> rows = {
        {1, 3, K::ImageReplacing, Headwear, "dress/icons/headwear/%d.png", 1, 15, "headwear"},
        {1, 4, K::ImageReplacing, Earrings, "dress/icons/earrings/%d.png", 1, 15, "earring"},
        {2, 1, K::ImageReplacing, Necklace, "dress/icons/necklace/%d.png", 1, 17, "necklace"},
        {2, 2, K::ImageReplacing, Shirt, "dress/icons/dress-up/%d.png", 1, 24, "dressup"},
        {2, 3, K::ImageReplacing, Trousers, "dress/icons/dress-down/%d.png", 1, 24, "dressdown"},
        {2, 4, K::ImageReplacing, Dress, "dress/icons/dress/%d.png", 1, 24, "dress"},
        {3, 1, K::ImageReplacing, Shoes, "dress/icons/shoes/%d.png", 1, 15, "shoes"},
        {3, 2, K::ImageReplacing, Bracelet, "dress/icons/bracelets/%d.png", 1, 15, "bracelet"},
        {3, 3, K::ImageReplacing, Coat, "dress/icons/coat/%d.png", 1, 15, "coat"},
        {3, 4, K::ImageReplacing, Holding, "dress/icons/holdings/%d.png", 1, 15, "holding"},
        {1, 1, K::HairStyle, Hair, "dress/icons/hair/style/%d.png", 1, 6, "hair"},
        {1, 2, K::HairColor, Hair, "dress/icons/hair/color/%d/%s.png", 1, 6, "hair"},
    };
    return rows;
}

// The target counts for picture rows only. Each hair kind has a single row, so it is found by kind
// alone and the default target of 0 does no harm there.
const SidebarRow* rowFor(ChoiceKind kind, int target) {
    for (const SidebarRow& r : sidebarRows())
        if (r.kind == kind && (kind != ChoiceKind::ImageReplacing || r.target == target)) return &r;
    return nullptr;
}

namespace {

// Works on a copy, so asking for the picture of another number leaves the entry's own index, the
// recorded choice, as it was.
std::string imageOf(const ModelDataEntry& e, int number) {
    ModelDataEntry copy = e;
    copy.index = number;
    return copy.getImage();
}

// Shows picture `number` of the entry's format on the part.
void wear(SpriteLayer* part, const ModelDataEntry& e, int number) {
    // A part is null when the girl was built without its entry; the choice is then still recorded
    // in the data although nothing is shown.
    if (!part) return;
    part->setSprite(imageOf(e, number));
    part->setVisible(true);
}

// Changes the drawing order among the girl's parts. The order belongs to the parent, so a part
// that is missing or not attached is left alone.
void restack(SpriteLayer* part, int z) {
    if (part && part->getParent()) part->getParent()->reorderChild(part, z);
}

bool visible(SpriteLayer* part) { return part && part->isVisible(); }

} // namespace

void LayerMain::configTools() {
    LayerModel* girl = model();
    // Without a girl there is nothing for the handlers to act on, and no sidebar is configured at
    // all.
    if (!girl) return;
    for (const SidebarRow& row : sidebarRows()) {
        const ModelDataEntry& e = dataEntry(row.entry);
        SidebarConfig config;
        config.page = row.page;
        config.slot = row.slot;
        config.targetTag = row.target;
        config.iconFormat = row.iconFormat;
        config.first = row.first;
        config.last = row.last;
        // The handlers below record the choices themselves: no entry is kept in the record.
        config.imageFormat = e.format;
        SidebarHandlers handlers;
        if (row.kind == ChoiceKind::ImageReplacing) {
            config.targetParent = girl;
            // Only the tag is passed on; chooseImage finds the row again from it. That is why each
            // picture row needs a target of its own.
            handlers.onItem = [this](const SidebarConfig& c, int item, Layer*) { chooseImage(c.targetTag, item); };
            handlers.onReset = [this](const SidebarConfig& c) { chooseImage(c.targetTag, SidebarResetButton); };
            configSidebarForImageReplacing(config, handlers);
            continue;
        }
        const bool style = row.kind == ChoiceKind::HairStyle;
        config.targetParent = m_layerDress;
        config.resetOnChoice = true; // the handlers below set the layer's mode themselves
        // Read when the sidebar asks, not now: the colour icons are kept per style, so they must
        // follow a style chosen after this set-up.
        if (!style) config.style = [girl] { return std::optional<int>(girl->m_hairStyle); };
        handlers.onItem = [this, style](const SidebarConfig& c, int item, Layer* icon) {
            ToolLayer* button = benchTool(c.page, c.slot);
            if (button && button->m_subTool) button->m_subTool->setVisible(true);
            // The choice has to come before the brush picture is set, because it writes the new
            // hair number into the entry and the brush picture is picked by that number.
            if (style) chooseHairStyle(item);
            else chooseHairColor(item);
            // The brush in her hand takes the chosen colour, as the lipstick does.
            if (!style && button && button->m_subTool && item != SidebarCloseButton)
                button->m_subTool->setStateSprite(fillImageNumber(kHairBrushFormat, dataEntry("hair").index), "normal");
            if (LayerSidebarSec* s = sidebar()) s->selectedItem = icon;
        };
        handlers.onReset = [this, style](const SidebarConfig&) {
            if (style) chooseHairStyle(SidebarResetButton);
            else chooseHairColor(SidebarResetButton);
        };
        configSidebarForScratch(config, handlers);
        if (ToolLayer* button = benchTool(row.page, row.slot); button && button->m_subTool)
            configScratchTool(button->m_subTool.get(), Ref<ScratchLayer>(girl->hairLayer()), skeleton::kDotSmall);
    }
}

void LayerMain::startSparkles() {
    // A choice made during a burst neither restarts nor lengthens it. This also keeps a single
    // stop timer pending, so an older timer cannot cut a newer burst short.
    if (!m_emitter || m_emitter->isActive()) return;
    ParticleSystem* emitter = m_emitter;
    emitter->runAction(Sequence::make(DelayTime::create(kSparkleSeconds), CallFunc::create([emitter] { emitter->stopSystem(); })));
    emitter->resetSystem();
}

// Puts picture number item on the part with this tag, or takes the part back to its default for
// SidebarResetButton. Closing the sidebar changes nothing. A real choice ends with sparkles; a
// reset returns before them.
void LayerMain::chooseImage(int target, int item) {
    LayerModel* girl = model();
    const SidebarRow* row = rowFor(ChoiceKind::ImageReplacing, target);
    if (!girl || !row) {
        eng::log("DressScene: no picture with tag %d to change", target);
        return;
    }
    if (item == SidebarCloseButton) return;
    SpriteLayer* image = girl->part(target);
    SpriteLayer* top = girl->part(Shirt);
    SpriteLayer* bottom = girl->part(Trousers);
    SpriteLayer* onePiece = girl->part(Dress);
    ModelDataEntry& dressE = dataEntry("dress");
    ModelDataEntry& topE = dataEntry("dressup");
    ModelDataEntry& bottomE = dataEntry("dressdown");

    if (item == SidebarResetButton) {
        if (target == Dress) {
            // With no one-piece dress showing, a reset from the dress sidebar must not disturb the
            // top and trousers she is wearing, so the data stays untouched.
            if (!visible(onePiece)) {
                if (onePiece) onePiece->setVisible(false);
                return;
            }
            for (ModelDataEntry* e : {&dressE, &topE, &bottomE})
                e->resetIndex();
            // The dress entry's default decides which outfit comes back: with showDefault true the
            // one-piece shows and top and trousers are hidden, with false the other way round.
            // Since wear makes each part visible, the visibility is set again after the three
            // calls.
            const bool onePieceDefault = dressE.showDefault;
            dressE.show = onePieceDefault;
            topE.show = bottomE.show = !onePieceDefault;
            wear(onePiece, dressE, dressE.index);
            wear(top, topE, topE.index);
            wear(bottom, bottomE, bottomE.index);
            if (onePiece) onePiece->setVisible(onePieceDefault);
            if (top) top->setVisible(!onePieceDefault);
            if (bottom) bottom->setVisible(!onePieceDefault);
            // The default top and bottom lie as their numbers say, whatever was worn before.
            restack(top, topZOrder(topE.index));
            restack(bottom, bottomZOrder(bottomE.index));
        } else if (target == Shirt || target == Trousers) {
            // A one-piece dress covers this case: the top or trousers stay hidden under it, and
            // their entry is not reset.
            if (visible(onePiece)) {
                if (image) image->setVisible(false);
                return;
            }
            ModelDataEntry& e = target == Shirt ? topE : bottomE;
            e.resetIndex();
            wear(image, e, e.index);
            restack(image, target == Shirt ? topZOrder(e.index) : bottomZOrder(e.index));
        } else {
            // Accessories, shoes and coat have no default picture to return to here; a reset takes
            // them off, in the data and on the girl.
            dataEntry(row->entry).hide();
            if (image) image->setVisible(false);
        }
        return;
    }

    wear(image, dataEntry(row->entry), item);
    if (target == Dress) {
        if (top) top->setVisible(false);
        if (bottom) bottom->setVisible(false);
        dressE.setup(item);
        // The covered top and trousers go back to number 1. If she wears top 5 and then a dress,
        // choosing trousers afterwards brings back top 1, not top 5.
        topE.index = bottomE.index = 1;
        topE.show = bottomE.show = false;
    } else if (target == Shirt) {
        if (onePiece) onePiece->setVisible(false);
        dressE.show = false;
        topE.setup(item);
        bottomE.show = true;
        restack(top, topZOrder(item));
        // After a one-piece dress the trousers are hidden, so a new top alone would leave her half
        // dressed; the recorded trousers come back with it. Trousers that already show are kept as
        // they are.
        if (!visible(bottom)) wear(bottom, bottomE, bottomE.index);
    } else if (target == Trousers) {
        if (onePiece) onePiece->setVisible(false);
        dressE.show = false;
        topE.show = true;
        bottomE.setup(item);
        restack(bottom, bottomZOrder(item));
        if (!visible(top)) wear(top, topE, topE.index);
    } else {
        dataEntry(row->entry).setup(item);
    }
    startSparkles();
}

void LayerMain::chooseHairStyle(int item) {
    LayerModel* girl = model();
    if (!girl || item == SidebarCloseButton) return;
    ModelDataEntry& hair = dataEntry("hair");
    if (item == SidebarResetButton) {
        // The entry is reset first because initHairStyleAndColor reads style and colour back out
        // of its index. In the other branch data flows the opposite way, from the girl's style
        // into the index.
        hair.resetIndex();
        girl->initHairStyleAndColor();
    } else {
        girl->setHairStyle(item);
        hair.index = girl->getHairIndex();
        hair.show = true;
    }
    // The style shows at once, fully.
    hairImageToLayer(true, true);
}

void LayerMain::chooseHairColor(int item) {
    LayerModel* girl = model();
    if (!girl || item == SidebarCloseButton) return;
    ModelDataEntry& hair = dataEntry("hair");
    if (item == SidebarResetButton) {
        // Only the colour is reset; the style stays. The index is computed again before
        // hairImageToLayer, which takes its picture from the entry.
        girl->setHairColor(girl->getDefaultColor());
        hair.index = girl->getHairIndex();
        hairImageToLayer(true, true);
        return;
    }
    girl->setHairColor(item);
    hair.index = girl->getHairIndex();
    hair.show = true;
    // The hair keeps its look; the brush paints the new colour where it is dragged.
    hairImageToLayer(false, false);
}

} // namespace dress
