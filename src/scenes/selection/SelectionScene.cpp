/*
 * Turns a list of choices into picture buttons with one shared marker, and wraps them in a scene
 * root whose forward arrow starts hidden. A click speaks the choice's voice line and then goes
 * through onSelect, which stores the value, moves the marker to the card and climbs the parent
 * chain to the root to reveal the arrow. The derived scene supplies the buttons and the store
 * through makeChoiceLayer, and leaves through leaveTo.
 */
#include "scenes/selection/SelectionScene.h"

#include <map>

#include "engine/Log.h"
#include "engine/audio/AudioEngine.h"
#include "framework/GlobalOper.h"
#include "framework/SceneRegistry.h"
#include "native/Global.h"

using namespace eng;

namespace selection {

namespace {
// A class name not seen before starts at 0, so its first entry is logged as visit 1. Scenes with
// the same sceneClass would share a count.
std::map<std::string, int> visits; // entries per scene class, for the whole run
float upperY() {
    // Lower edge of the upper pictures: on a canvas 1000 high with the 180 gap, 1000 - 422 - 180 =
    // 398.
    return G::canvasSize.height - kPictureHeight - G::iOSValue(180.f, 240.f, 190.f);
}
} // namespace

Vec2 upperLeftCorner() {
    // Taking off half the picture width centres the nominal picture on the quarter line: for a
    // width of 768, 192 - 164 = 28.
    return {G::canvasSize.width / 4 - kHalfPictureWidth, upperY()};
}
Vec2 upperRightCorner() {
    return {G::canvasSize.width * 3 / 4 - kHalfPictureWidth, upperY()};
}
Vec2 bottomCentreCorner() {
    return {G::canvasSize.width * 2 / 4 - kHalfPictureWidth, G::iOSValue(10.f, 50.f, 20.f)};
}

// --- choice layer -----------------------------------------------------------------------------

Ref<ChoiceLayer> ChoiceLayer::create(const std::vector<Choice>& choices, Store store) {
    Ref<ChoiceLayer> l(new ChoiceLayer);
    l->store_ = std::move(store);
    l->build(choices);
    return l;
}

void ChoiceLayer::build(const std::vector<Choice>& choices) {
    // Canvas-sized, so that the layout's coordinates are canvas coordinates.
    setContentSize(G::canvasSize);
    std::vector<LayoutEntry> entries;
    for (const Choice& c : choices) {
        // Copied out of the choice because the click handler runs long after this loop, when the
        // caller's vector may be gone.
        const std::string voice = c.voice;
        const int value = c.value;
        entries.push_back(LayoutEntry{.className = "ButtonLayer",
                                      .image = c.image,
                                      .x = c.x,
                                      .y = c.y,
                                      .scale = G::iOSValue(0.9f, 1.f, 1.f),
                                      .tag = c.tag,
                                      .z = 10,
                                      .touch = 1,
                                      .attributes = {
                                          {"minClickInterval", double(kChoiceClickInterval)},
                                          // The pictures' margins are transparent and overlap
                                          // the neighbouring cards: only the card itself is hit.
                                          {"touchThroughTransparentStrict", true},
                                          {"clickHandler", ClickHandler([this, voice, value](ButtonLayer* b) {
                                               if (!voice.empty())
                                                   AudioEngine::getInstance().playEffect(voice);
                                               onSelect(b, value);
                                           })},
                                      }});
    }
    // One marker serves the whole layer. Its z of 11 lies above the buttons' 10, so it is not
    // covered by a neighbouring card.
    entries.push_back(LayoutEntry{.className = "SpriteLayer",
                                  .image = std::string(kSelectImage),
                                  .x = 0,
                                  .y = 0,
                                  .visible = false,
                                  .tag = imgSelect,
                                  .z = 11,
                                  .touch = -1});
    // The default sound is state of the whole ButtonLayer class. It is set just for this layout
    // and replaced right after, so that buttons built later elsewhere do not pick up this click.
    ButtonLayer::setClassDefaultTouchSound("sfx/common/menu-item-click.mp3");
    layout(entries);
    ButtonLayer::setClassDefaultTouchSound("");
    setScale(1);
    GlobalOper::setNodeToCenter(this);
}

// Null when the child is absent or of another type, which onSelect checks for.
SpriteLayer* ChoiceLayer::marker() const {
    return dynamic_cast<SpriteLayer*>(getChildByTag(imgSelect));
}
ButtonLayer* ChoiceLayer::button(int tag) const {
    return dynamic_cast<ButtonLayer*>(getChildByTag(tag));
}

// The value is stored first, and even without a button or marker. Choosing another card overwrites
// the value and moves the same marker.
void ChoiceLayer::onSelect(ButtonLayer* button, int value) {
    if (store_) store_(value);
    if (SpriteLayer* m = marker(); m && button) {
        // By the card's lower right corner, but on the canvas: on the tall phone in landscape the
        // lower cards reach below it, and the offset would put the marker 6 past its edge.
        const Size size(m->getContentSize().width * m->getScaleX(), m->getContentSize().height * m->getScaleY());
        // For a button at (200, 300) the marker's centre becomes (280, 150). Half the scaled size
        // is then taken off to get the corner of the box that is tested against the canvas.
        const Vec2 p = button->getPosition() + Vec2(kMarkerDx, kMarkerDy);
        const Rect box(p.x - size.width / 2, p.y - size.height / 2, size.width, size.height);
        m->setPosition(p + skeleton::shiftOnto(box, Rect(Vec2(0, 0), getContentSize()))); // onto the canvas
        m->setVisible(true);
    }
    // The layer keeps no pointer to its root, so it looks for the nearest SceneLayerMain above it.
    // Outside such a root the loop ends without effect.
    for (Node* n = getParent(); n; n = n->getParent())
        if (auto* root = dynamic_cast<SceneLayerMain*>(n)) {
            if (root->m_layerMenu) root->m_layerMenu->showForward(true);
            break;
        }
}

// --- root -------------------------------------------------------------------------------------

Ref<SceneBackGround> SelectionMain::initBackground() {
    // makeChoiceLayer is pure virtual in this class, so this must not be called from the
    // SelectionMain constructor.
    return SceneBackGround::create(
        G::iOSValue<std::string>(kBackgroundSmall, kBackgroundTall, kBackgroundTablet), makeChoiceLayer());
}

Ref<LayerMenuSec> SelectionMain::initMenu() {
    Ref<LayerMenuSec> menu = SceneLayerMain::initMenu();
    // hideBackward is read just here, so a derived scene must set it before its menu is built.
    if (hideBackward) menu->showBackward(false);
    menu->showForward(false);
    return menu;
}

void SelectionMain::onEnter() {
    SceneLayerMain::onEnter();
    eng::log("%s: entered, visit %d", sceneClass.c_str(), ++visits[sceneClass]);
}

void SelectionMain::leaveTo(const std::string& sceneName, float delay, SceneFactory factory) {
    // A given factory wins, and the name is then not looked up in the registry.
    if (!factory) factory = sceneFactory(sceneName);
    changeScene(std::move(factory), {}, "", delay);
}

} // namespace selection
