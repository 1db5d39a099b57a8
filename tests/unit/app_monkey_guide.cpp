// The travelling monkey's guide: the controls of the running scene it may aim at, and the only
// answers it may give while a native question is up.
#include <algorithm>

#include "app/MonkeyGuide.h"
#include "framework/ButtonLayer.h"
#include "framework/MenuLayer.h"
#include "framework/SpriteLayer.h"
#include "framework/ToolLayer.h"
#include "framework_fixture.h"
#include "native/AlertView.h"
#include "native/MainLoop.h"

using namespace eng;
using eng::backend::MonkeyMove;
using eng::backend::MonkeyView;

namespace {

// Frame and design resolution are both 640 by 960, so points need no scaling between them and the
// screen's middle is (320, 480). The tests hang their controls under root, the one layer put in
// the scene.
class MonkeyGuideTest : public fwtest::FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        director().setFrameSize({640, 960});
        director().setDesignResolutionSize({640, 960});
        scene->setName("scene_test");
        root = Layer::create();
        scene->addChild(root);
        root->enableTouchDispatching(true);
    }
    void TearDown() override {
        // Questions a test left open are answered with no, one at a time, until answerTop returns
        // false. The cap of 100 keeps teardown from hanging if answers keep raising new questions.
        // The native loop is then pumped before the base fixture tears down.
        for (int open = 0; open < 100 && alerts::answerTop(false); ++open) {
        }
        mainloop::pumpNative();
        FrameworkTest::TearDown();
    }
    // A responder of the root with its centre at (x, y).
    template <class T> T* add(Ref<T> l, float x, float y, float size = 80) {
        // The centred anchor makes the position the control's middle, which is the point has()
        // looks for. The Ref parameter ends with the call, so the returned pointer is good only
        // while root holds the layer.
        l->setContentSize(Size(size, size));
        l->setAnchorPoint(Vec2(0.5f, 0.5f));
        l->setPosition(x, y);
        l->isTouchEnabled = true;
        root->addChild(l);
        root->addToTouchResponders(l.get());
        return l.get();
    }
    // Matches kind and starting point, each axis within half a point; a move's target and key are
    // not compared.
    static bool has(const MonkeyView& v, MonkeyMove::Kind kind, Vec2 from) {
        return std::any_of(v.moves.begin(), v.moves.end(), [&](const MonkeyMove& m) {
            return m.kind == kind && std::abs(m.from.x - from.x) < 0.5f && std::abs(m.from.y - from.y) < 0.5f;
        });
    }
    Ref<Layer> root;
};

TEST_F(MonkeyGuideTest, AimsAtVisibleButtonsIconsAndDraggableToolsOnly) {
    add(ButtonLayer::create(fwtest::solidSprite(80, 80)), 100, 100);
    add(SpriteLayer::create(fwtest::solidSprite(80, 80)), 300, 500); // an icon of a list
    ToolLayer* tool = add(ToolLayer::create(fwtest::solidSprite(80, 80)), 500, 200);
    tool->canPickUp = true;
    // Same class as the tool above, but with canPickUp off it is expected as a Tap at (60, 700),
    // not as a Drag.
    ToolLayer* benchButton = add(ToolLayer::create(fwtest::solidSprite(80, 80)), 60, 700);
    benchButton->canPickUp = false;
    add(ButtonLayer::create(fwtest::solidSprite(80, 80)), 200, 200)->setVisible(false);
    // At 80 points high it spans y 1460 to 1540, wholly above the 960 point screen.
    add(ButtonLayer::create(fwtest::solidSprite(80, 80)), 320, 1500);                   // scrolled off the screen
    // add() makes this one 640 square, so it lies over several of the real controls, which must
    // still be offered.
    add(SpriteLayer::create(fwtest::solidSprite(640, 960)), 320, 480, 640);              // a backdrop
    // The button inside is touch-enabled and registered with root; the hidden flag sits on its
    // parent, so the guide has to look at ancestors too.
    auto hiddenParent = Layer::create();
    hiddenParent->setVisible(false);
    root->addChild(hiddenParent);
    auto inside = ButtonLayer::create(fwtest::solidSprite(80, 80));
    inside->isTouchEnabled = true;
    hiddenParent->addChild(inside);
    root->addToTouchResponders(inside.get());
    // The reverse case: a touch-enabled child of root that was never added to the touch
    // responders.
    auto unregistered = ButtonLayer::create(fwtest::solidSprite(80, 80));
    unregistered->isTouchEnabled = true;
    root->addChild(unregistered);

    MonkeyView v = G::monkeyView();
    EXPECT_EQ(v.scene, "scene_test");
    EXPECT_FALSE(v.onlyMoves);
    // The button, the icon, the tool and the bench button give 4 x 2 = 8; one extra control let
    // through would raise the total.
    EXPECT_EQ(v.moves.size(), 8u) << "four controls, each twice";
    EXPECT_TRUE(has(v, MonkeyMove::Kind::Tap, {100, 100}));
    EXPECT_TRUE(has(v, MonkeyMove::Kind::Tap, {300, 500}));
    EXPECT_TRUE(has(v, MonkeyMove::Kind::Tap, {60, 700}));
    ASSERT_TRUE(has(v, MonkeyMove::Kind::Drag, {500, 200}));
    // The ASSERT above guarantees a drag exists, so the iterator can be dereferenced.
    auto drag = std::find_if(v.moves.begin(), v.moves.end(), [](auto& m) { return m.kind == MonkeyMove::Kind::Drag; });
    EXPECT_EQ(drag->to, Vec2(320, 480)) << "towards the middle of the screen";
}

TEST_F(MonkeyGuideTest, WhileAQuestionIsUpOnlyItsAnswersAndNeverYesToQuitting) {
    add(ButtonLayer::create(fwtest::solidSprite(80, 80)), 100, 100);
    alerts::showAlert("", "Go home?", "Yes", "Cancel", nullptr);
    MonkeyView v = G::monkeyView();
    EXPECT_TRUE(v.onlyMoves);
    // Captures v by reference, so after v is reassigned below it counts the second question's
    // moves.
    auto keys = [&v](KeyCode k) {
        return std::count_if(v.moves.begin(), v.moves.end(),
                             [k](const MonkeyMove& m) { return m.kind == MonkeyMove::Kind::Key && m.key == k; });
    };
    EXPECT_EQ(keys(KeyCode::Back), 3) << "mostly on with the game as it is";
    EXPECT_EQ(keys(KeyCode::Enter), 1);
    // 3 Back + 1 Enter leaves no room for the button at (100, 100), which is out of reach while
    // the question is up.
    EXPECT_EQ(v.moves.size(), 4u);

    // Raised over the first question, which is still open: the Enter it allowed must vanish, so
    // the topmost question alone decides. TearDown closes both.
    alerts::showAlert("", kQuitQuestion, "Yes", "Cancel", nullptr);
    v = G::monkeyView();
    EXPECT_TRUE(v.onlyMoves);
    EXPECT_EQ(keys(KeyCode::Enter), 0) << "Cancel is the one answer that keeps the game";
    EXPECT_EQ(keys(KeyCode::Back), 3);
    EXPECT_EQ(v.moves.size(), 3u);
}

// A menu's forward arrow is tried far more often than its way back or home: the play scenes lie
// several forward taps apart, and going back undoes the way.
TEST_F(MonkeyGuideTest, AMenusForwardArrowIsFavouredOverBackAndHome) {
    auto menu = MenuLayer::create();
    menu->setContentSize(Size(640, 960));
    root->addChild(menu);
    root->addToTouchResponders(menu.get());
    // The tag carries the button's type. Buttons register with the menu, not with root, so the
    // guide must go down through the menu to find them.
    auto button = [&](int type, float x) {
        auto b = ButtonLayer::create(fwtest::solidSprite(80, 80));
        b->setTag(type);
        b->setAnchorPoint(Vec2(0.5f, 0.5f));
        b->setPosition(x, 900);
        b->isTouchEnabled = true;
        menu->addChild(b);
        menu->addToTouchResponders(b.get());
    };
    button(MenuLayer::typeForward, 580);
    button(MenuLayer::typeBackward, 60);
    button(MenuLayer::typeHome, 160);
    button(MenuLayer::typeReset, 260);
    MonkeyView v = G::monkeyView();
    auto at = [&v](float x) {
        return std::count_if(v.moves.begin(), v.moves.end(), [x](const MonkeyMove& m) { return m.from.x == x; });
    };
    // Repeated entries act as weights: forward has 8 against 1 each for back and home, while reset
    // keeps the 2 that an ordinary control gets.
    EXPECT_EQ(at(580), 8);
    EXPECT_EQ(at(60), 1);
    EXPECT_EQ(at(160), 1);
    EXPECT_EQ(at(260), 2);
}

} // namespace
