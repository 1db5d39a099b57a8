#include "app/MonkeyGuide.h"

#include "engine/Director.h"
#include "framework/Layer.h"
#include "framework/MenuLayer.h"
#include "framework/SpriteLayer.h"
#include "framework/ToolLayer.h"
#include "native/AlertView.h"

using namespace eng;
using eng::backend::MonkeyMove;
using eng::backend::MonkeyView;

namespace {

// A layer covering this share of the screen is a backdrop (background, list, popup dimmer):
// a tap anywhere reaches it anyway.
constexpr float kBackdropShare = 0.5f;
constexpr size_t kPlainWeight = 2, kForwardWeight = 8;

struct Collector {
    Rect screen;
    Vec2 middle;
    MonkeyView& view;

    void visit(Node* n) {
        if (!n->isVisible()) return;
        if (auto* l = dynamic_cast<Layer*>(n)) consider(*l);
        for (auto& c : n->getChildren()) visit(c.get());
    }

    void consider(Layer& l) {
        // Only what a dispatcher would try: registered responders that take touches.
        if (!l.getTouchDispatcher() || !l.isTouchEnabled) return;
        if (!dynamic_cast<ButtonLayer*>(&l) && !dynamic_cast<SpriteLayer*>(&l)) return;
        Size cs = l.getContentSize();
        Vec2 lo = l.convertToWorldSpace(Vec2(0, 0)), hi = l.convertToWorldSpace(Vec2(cs.width, cs.height));
        float w = std::abs(hi.x - lo.x), h = std::abs(hi.y - lo.y);
        if (w * h >= kBackdropShare * screen.size.width * screen.size.height) return;
        Vec2 centre = l.convertToWorldSpace(Vec2(cs.width / 2, cs.height / 2));
        if (!screen.containsPoint(centre)) return; // a bench page scrolled away, say
        MonkeyMove m;
        m.from = centre;
        auto* tool = dynamic_cast<ToolLayer*>(&l);
        if (tool && tool->canPickUp) {
            m.kind = MonkeyMove::Kind::Drag;
            m.to = middle;
        }
        view.moves.insert(view.moves.end(), weight(l), m);
    }

    // Going on is favoured over going back, or the monkey would spend its run in the first
    // scenes: a play scene lies several forward taps (bench pages first) from the next.
    static size_t weight(const Layer& l) {
        if (!dynamic_cast<const MenuLayer*>(l.getTouchDispatcher())) return kPlainWeight;
        switch (l.getTag()) {
        case MenuLayer::typeForward: return kForwardWeight;
        case MenuLayer::typeBackward:
        case MenuLayer::typeHome: return 1;
        default: return kPlainWeight;
        }
    }
};

MonkeyMove keyMove(KeyCode k) {
    MonkeyMove m;
    m.kind = MonkeyMove::Kind::Key;
    m.key = k;
    return m;
}

} // namespace

namespace G {

MonkeyView monkeyView() {
    MonkeyView view;
    Scene* scene = Director::getInstance().getRunningScene();
    if (!scene) return view;
    view.scene = scene->getName();
    if (alerts::isShowing()) {
        // Blind taps would answer it at random; "Yes" to quitting ends the run.
        view.onlyMoves = true;
        // "Yes" now and then (home, reset), but mostly on with the game as it is.
        view.moves.insert(view.moves.end(), 3, keyMove(KeyCode::Back));
        if (alerts::topMessage() != i18n::tr(kQuitQuestion)) view.moves.push_back(keyMove(KeyCode::Enter));
        return view;
    }
    auto& d = Director::getInstance();
    Rect screen(d.getVisibleOrigin(), d.getVisibleSize());
    Collector c{screen, Vec2(screen.getMidX(), screen.getMidY()), view};
    c.visit(scene);
    return view;
}

} // namespace G
