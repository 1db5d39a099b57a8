/*
 * Places nodes around the canvas centre, prepares scratch, particle and dark layers, and draws
 * half-transparent debug boxes on the desktop build. addNodeBackground and showSpriteMoveBounds
 * make their boxes through addColorLayer, which notes them in a static map keyed by node.
 * getLayerColor and getColorBackground read that map, but confirm that the box is still a child of
 * the node before returning it. randI stands apart and gives clock-seeded numbers.
 */
#include "framework/GlobalOper.h"

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <map>

#include "engine/Log.h"
#include "engine/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "native/Global.h"

using namespace eng;

// --- TapParticleLayer -------------------------------------------------------

Ref<TapParticleLayer> TapParticleLayer::create() { return Ref<TapParticleLayer>(new TapParticleLayer); }

// An emitter whose file did not load leaves a gap in the tags; the cast of a null child is null,
// so the gap is skipped.
void TapParticleLayer::stopAllSystem() {
    for (int tag = 1; tag <= 4; ++tag)
        if (auto* p = dynamic_cast<ParticleSystem*>(getChildByTag(tag))) p->stopSystem();
}

void TapParticleLayer::resetAllSystem() {
    for (int tag = 1; tag <= 4; ++tag)
        if (auto* p = dynamic_cast<ParticleSystem*>(getChildByTag(tag))) p->resetSystem();
}

namespace GlobalOper {

bool debugSwitch = true;

namespace {
constexpr int kWinkActionTag = 0x3173;
constexpr int kSpriteBackdropZ = -99999;

struct DebugLayers {
    ColorLayer* color = nullptr;
    ColorLayer* background = nullptr;
};
// Entries stay when a node or its box goes away, so a stored pointer must pass isChild, which
// compares addresses without following them, before it is used.
std::map<const Node*, DebugLayers>& debugLayers() {
    static std::map<const Node*, DebugLayers> m;
    return m;
}
bool isChild(const Node* parent, const Node* child) {
    if (!parent || !child) return false;
    for (auto& c : parent->getChildren())
        if (c.get() == child) return true;
    return false;
}
} // namespace

bool debugOverlaysActive() { return debugSwitch && G::isDesktop; }

Vec2 getCenterPos() {
    return {G::canvasOrigin.x + G::canvasSize.width / 2, G::canvasOrigin.y + G::canvasSize.height / 2};
}

void setNodeToCenter(Node* node, float ox, float oy) {
    if (!node) return;
    Vec2 c = getCenterPos();
    Size s = node->getContentSize();
    Vec2 a = node->getAnchorPoint();
    // Shifts by the anchor so that the box's middle, not its anchor, lands on the canvas centre: a
    // node 100 wide with anchor x 0 goes to centre x minus 50. The result is in canvas
    // coordinates, whatever the parent's space is.
    Vec2 p(c.x + s.width * (a.x - 0.5f) + ox, c.y + s.height * (a.y - 0.5f) + oy);
    node->setPosition(p);
    eng::log("============GlobalOper.setNodeToCenter()==================");
    eng::log("x=%d,y=%d (nodeSize:%d,%d; offsetX:%d,offsetY:%d)", int(p.x), int(p.y), int(s.width), int(s.height),
             int(ox), int(oy));
    eng::log("==========================================================");
}

void setNodeToCenterX(Node* node, float ox) {
    if (!node) return;
    node->setPositionX(getCenterPos().x + node->getContentSize().width * (node->getAnchorPoint().x - 0.5f) + ox);
}

void setNodeToCenterY(Node* node, float oy) {
    if (!node) return;
    node->setPositionY(getCenterPos().y + node->getContentSize().height * (node->getAnchorPoint().y - 0.5f) + oy);
}

// Reversing puts the fast-changing digits first, so neighbouring seconds give distant seeds:
// 1700000123 becomes 3210000071 and then 321000, one second later 421000. Times shorter than six
// digits are used whole.
unsigned seedFromTime(long long seconds) {
    std::string t = std::to_string(seconds);
    std::reverse(t.begin(), t.end());
    t = t.substr(0, 6);
    return unsigned(std::stoul(t));
}

int randI(int n) {
    // Seeding on every call means that calls within one second with the same n agree.
    std::srand(seedFromTime(static_cast<long long>(std::time(nullptr))));
    // Catches n = 0 before the remainder below would divide by it.
    if (n < 1) {
        eng::log("GlobalOper.randI: no number from 1 to %d; answering 1", n);
        return 1;
    }
    return std::rand() % n + 1;
}

// --- scratch layers ---------------------------------------------------------------------

Ref<ScratchLayer> addScratchLayer(const std::string& image, bool scratchOut, const Ref<Sprite>& brush, Node* parent,
                                  float x, float y, int z, int tag) {
    Ref<ScratchLayer> l = ScratchLayer::create();
    l->scratchOut = scratchOut;
    l->scratchSprite = Sprite::create(image);
    if (!l->scratchSprite) eng::log("GlobalOper.addScratchLayer: invalid image \"%s\"", image.c_str());
    l->brushSprite = brush;
    // Mode, picture and brush are in place before setupScratch, and reset follows it;
    // setScratchImage keeps the same order.
    l->setupScratch();
    l->reset();
    l->isTouchEnabled = true;
    Size s = l->getContentSize();
    // x and y name the lower-left corner: a 200 by 100 layer at (10, 20) is positioned at (110,
    // 70).
    l->setPosition(x + s.width / 2, y + s.height / 2);
    l->scratchImageFile = image;
    l->releaseImageOffScreen = true;
    if (parent) parent->addChild(l, z, tag);
    else l->setTag(tag);
    return l;
}

void setScratchImage(ScratchLayer* layer, bool scratchOut, const std::string& image, bool reset) {
    if (!layer) return;
    layer->scratchOut = scratchOut;
    // Lets go of the old picture before the new one loads, so this layer does not hold both at
    // once.
    layer->scratchSprite.reset();
    layer->scratchSprite = Sprite::create(image);
    if (!layer->scratchSprite) eng::log("GlobalOper.setScratchImage: invalid image \"%s\"", image.c_str());
    layer->setupScratch();
    if (reset) layer->reset();
}

// --- particles and layers -----------------------------------------------------------------

Ref<Layer> createParticle() {
    Ref<Layer> l = Layer::create();
    float y = G::iOSValue(836.0f, 1050.0f, 900.0f);
    for (const char* file : {"particles/starlight.plist", "particles/littlestar.plist"}) {
        if (Ref<ParticleSystem> p = ParticleSystem::create(file)) {
            p->setPosition(G::visibleCenter.x, y);
            l->addChild(p);
        }
    }
    return l;
}

Ref<TapParticleLayer> createTapParticle() {
    Ref<TapParticleLayer> l = TapParticleLayer::create();
    const char* files[] = {"particles/blue-bubble.plist", "particles/pink-bubble.plist",
                           "particles/green-bubble.plist", "particles/purple-bubble.plist"};
    for (int i = 0; i < 4; ++i) {
        if (Ref<ParticleSystem> p = ParticleSystem::create(files[i])) {
            p->setPosition(0, -30);
            // The first file gets tag 1 and the fourth tag 4, the range stopAllSystem and
            // resetAllSystem search.
            l->addChild(p, 13, i + 1);
        }
    }
    return l;
}

Ref<SpriteLayer> createFullScreenDarkLayer() {
    Ref<SpriteLayer> l = SpriteLayer::create(G::canvasSize.width, G::canvasSize.height);
    // An alpha of 153 out of 255 is 60 percent black; z -100 puts it behind children added at 0 or
    // above.
    Ref<ColorLayer> dark = ColorLayer::create(Color4B{0, 0, 0, 153}, G::canvasSize.width, G::canvasSize.height);
    dark->setAnchorPoint({0.5f, 0.5f});
    dark->setPosition(G::canvasSize.width / 2, G::canvasSize.height / 2);
    l->addChild(dark, -100);
    return l;
}

void winkEyes(Node* node, bool wink) {
    if (!node) return;
    node->setVisible(!wink);
    // Stopped in both cases: with wink false the node stays visible, and a repeated call with true
    // does not run two cycles at once.
    node->stopActionByTag(kWinkActionTag);
    if (!wink) return;
    // Each round shows the node for 0.5 seconds and hides it for 4.1, so it repeats every 4.6
    // seconds.
    auto seq = Sequence::make(Show::create(), DelayTime::create(0.5f), Hide::create(), DelayTime::create(4.0f),
                              Hide::create(), DelayTime::create(0.1f));
    auto forever = RepeatForever::create(seq);
    forever->setTag(kWinkActionTag);
    node->runAction(forever);
}

// --- desktop debugging overlays -----------------------------------------------------------

void set_func_SpriteLayer_setSprite() {
    // Tested only when installing; turning debugSwitch off later does not take the function out
    // again.
    if (!debugOverlaysActive()) return;
    SpriteLayer::setSetSpriteFunc([](SpriteLayer* l, const Ref<Sprite>& sp) {
        // The default runs first because the backdrop takes its size and position from the result.
        l->setSpriteDefault(sp);
        Node* backdrop = l->getChildByTag(kDebugColorTag);
        if (!backdrop) {
            Ref<ColorLayer> c = ColorLayer::create(Color4B{255, 255, 255, 128}, l->getContentSize().width, l->getContentSize().height);
            l->addChild(c, kSpriteBackdropZ, kDebugColorTag);
            backdrop = c.get();
        }
        if (Sprite* s = l->getSprite()) {
            backdrop->setAnchorPoint(s->getAnchorPoint());
            backdrop->setPosition(s->getPosition());
        }
    });
}

void reset_func_SpriteLayer_setSprite() { SpriteLayer::setSetSpriteFunc(nullptr); }

ColorLayer* addColorLayer(Node* node, const Rect& rect, int z, int tag) {
    if (!debugOverlaysActive() || !node) return nullptr;
    // One box per tag: if the node already has a child with this tag, rect and z are ignored and
    // that child is returned, or null when it is not a ColorLayer.
    if (!node->getChildByTag(tag)) {
        Ref<ColorLayer> c = ColorLayer::create(Color4B{0, 255, 255, 128}, rect.size.width, rect.size.height);
        Vec2 a = node->getAnchorPoint();
        c->setAnchorPoint(a);
        // Offsets by the anchor so the box covers rect: with x 10, width 100 and anchor 0.5 it is
        // placed at 60 and spans 10 to 110.
        c->setPosition(rect.getMinX() + rect.size.width * a.x, rect.getMinY() + rect.size.height * a.y);
        node->addChild(c, z, tag);
        debugLayers()[node].color = c.get();
    }
    return dynamic_cast<ColorLayer*>(node->getChildByTag(tag));
}

void addNodeBackground(Node* node, int z, float extraWidth, float extraHeight) {
    if (!debugOverlaysActive() || !node) return;
    eng::log("***********addNodeBackground**********");
    Rect r = getRectBySprite(node, extraWidth, extraHeight);
    // A new box is stored as both color and background; one that was already there is only noted
    // as background.
    if (ColorLayer* c = addColorLayer(node, r, z)) debugLayers()[node].background = c;
}

ColorLayer* getLayerColor(Node* node) {
    auto it = debugLayers().find(node);
    return it != debugLayers().end() && isChild(node, it->second.color) ? it->second.color : nullptr;
}

ColorLayer* getColorBackground(Node* node) {
    auto it = debugLayers().find(node);
    return it != debugLayers().end() && isChild(node, it->second.background) ? it->second.background : nullptr;
}

void showToolPointSprite(Node* parent, BenchLayer* bench) {
    if (!debugOverlaysActive() || !parent || !bench) return;
    eng::log("***********begin config showToolPointSprite witch can pickup**********");
    std::vector<Ref<Sprite>> dots;
    const char* files[] = {"dot-large.png", "dot-medium.png", "dot-small.png"};
    const uint8_t opacity[] = {30, 20, 20};
    for (int i = 0; i < 3; ++i) {
        Ref<Sprite> s = Sprite::create(files[i]);
        if (!s) continue;
        s->setVisible(false);
        s->setPosition(G::canvasSize.width / 2, G::canvasSize.height / 2);
        s->setOpacity(opacity[i]);
        parent->addChild(s);
        dots.push_back(s);
    }
    // Holds references to the dots, so they outlive this call. An empty show moves them and leaves
    // their visibility alone.
    auto moveDots = [dots](ToolLayer* t, std::optional<bool> show) {
        if (!t->toolPoint) return;
        for (auto& d : dots) {
            Vec2 p = d->getParent() ? d->getParent()->convertToNodeSpace(*t->toolPoint) : *t->toolPoint;
            d->setPosition(p);
            if (show) d->setVisible(*show);
        }
    };
    auto equip = [&](ToolLayer* t) {
        if (!t || !t->canPickUp) return;
        // The actions capture moveDots by value since they run after this function has returned.
        t->addTouchBeganAction([moveDots](ToolLayer* tool, float, float) { moveDots(tool, true); });
        t->addTouchMovedAction([moveDots](ToolLayer* tool, float, float) { moveDots(tool, std::nullopt); });
        t->addTouchEndedAction([moveDots](ToolLayer* tool, float, float) { moveDots(tool, false); });
    };
    for (int page = 1; page <= bench->getPageCount(); ++page) {
        // getTool counts from 1 and gives null past the last tool, which ends the page.
        for (int i = 1;; ++i) {
            ToolLayer* tool = bench->getTool(page, i);
            if (!tool) break;
            equip(tool);
            equip(tool->m_subTool.get());
        }
    }
    eng::log("********************end config showToolPointSprite**********************");
}

void showSpriteMoveBounds(SpriteLayer* node, bool visible) {
    if (!debugOverlaysActive() || !node || !node->moveBounds || !node->getParent()) return;
    Node* parent = node->getParent();
    const Rect& b = *node->moveBounds;
    // The box becomes a child of parent, so the origin of the bounds is converted from world space
    // to the parent's.
    Vec2 lo = parent->convertToNodeSpace(b.origin);
    Size s = node->getContentSize();
    Rect r(lo.x + s.width, lo.y + s.height, b.size.width - s.width, b.size.height - s.height);
    if (ColorLayer* c = addColorLayer(parent, r)) c->setVisible(visible);
}

// --- rectangles ---------------------------------------------------------------------------

Rect getRectBySprite(Node* node, float ew, float eh) {
    Rect r;
    if (node) {
        Size s = node->getContentSize();
        // Stays in the node's own space and splits the extra evenly: 100 by 50 with extras 20 and
        // 10 gives (-10, -5, 120, 60).
        r = Rect(-ew / 2, -eh / 2, s.width + ew, s.height + eh);
    }
    printRect(r);
    return r;
}

Rect getWorldRectBySprite(Node* node, float ew, float eh) {
    Rect r;
    if (node) {
        Size s = node->getContentSize();
        Vec2 p = node->getParent() ? node->getParent()->convertToWorldSpace(node->getPosition()) : node->getPosition();
        Vec2 a = node->getAnchorPoint();
        // Steps back from the anchor to the lower-left corner: x 300, width 100, anchor 0.5 and
        // extra 20 give x 240 and width 120.
        r = Rect(p.x - s.width * a.x - ew / 2, p.y - s.height * a.y - eh / 2, s.width + ew, s.height + eh);
    }
    printRect(r);
    return r;
}

void printRect(const Rect& r) {
    eng::log("===================================Rect: ==================================");
    eng::log("minX=%d,maxX=%d; minY=%d,maxY=%d; width=%d,height=%d", int(r.getMinX()), int(r.getMaxX()),
             int(r.getMinY()), int(r.getMaxY()), int(r.size.width), int(r.size.height));
    eng::log("===========================================================================");
}

} // namespace GlobalOper
