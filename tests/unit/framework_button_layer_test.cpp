// ButtonLayer: state sprites, press and release order, touch animation, dimming, minimum
// click interval and the class-wide default sound.
#include "engine/RenderTexture.h"
#include "framework/ButtonLayer.h"
#include "framework/ToolLayer.h"
#include "framework_fixture.h"
#include "native/Utils.h"

using namespace eng;
using fwtest::FrameworkTest;
using TP = TouchPhase;

namespace {

// Records dimming in the shared journal; the other bridge calls are not used by buttons.
class RecordingUtils : public Utils::SharedUtils {
  public:
    // The journal is borrowed, not owned: it must outlive this object.
    explicit RecordingUtils(std::vector<std::string>* j) : journal(j) {}
    // Besides noting the call it really sets the colour, so tests can check the order in the
    // journal and the tint on the node.
    void setColorDim(Node* node, bool on) override {
        journal->push_back(on ? "dim" : "undim");
        node->setColor(on ? Utils::kDimColor : Color3B::WHITE);
    }
    void startAlertView(const std::string&, const std::string&, const std::string&, const std::string&,
                        std::function<void(const std::string&)>) override {}
    void messageBox(const std::string&, const std::string&, const std::string&, std::function<void()>) override {}
    void openURL(const std::string&) override {}
    void saveToPhotosAlbum(const std::string&, std::function<void(const std::string&)>) override {}
    // The same vector the tests' handlers write to, which is what puts dimming and callbacks into
    // one sequence.
    std::vector<std::string>* journal;
};

// Feeds touches straight into the root layer, which passes them to the button as its responder.
// Time moves when a test calls frames(), at 1/60 s a frame, so anything timed needs frames after
// the touch.
class ButtonLayerTest : public FrameworkTest {
  protected:
    void SetUp() override {
        FrameworkTest::SetUp();
        Utils::installSharedUtils(std::make_unique<RecordingUtils>(&journal));
        // The class-wide sound is copied into each button when it is created, so it has to be set
        // before the test makes one.
        ButtonLayer::setClassDefaultTouchSound("");
        root = box(0, 0, 960, 640);
        scene->addChild(root);
    }
    void TearDown() override {
        // The recorder points into this fixture's journal, so it is removed before the fixture is
        // destroyed.
        Utils::installSharedUtils(nullptr);
        ButtonLayer::setClassDefaultTouchSound("");
        FrameworkTest::TearDown();
    }
    // A 100 x 50 button centred at (200, 200), a responder of the root.
    Ref<ButtonLayer> button(const SpriteSource& selected = {}) {
        auto b = ButtonLayer::create(fwtest::solidSprite(100, 50), selected);
        // The button covers x 150..250 and y 175..225; the touch points in the tests are chosen
        // against this box.
        b->setPosition(200, 200);
        root->addChild(b);
        b->setTouchPriority(1);
        root->addToTouchResponders(b.get());
        // Records the state at the moment of the click, which tells a click made while pressed
        // from one made after the state went back.
        b->clickHandler = [this](ButtonLayer* btn) { journal.push_back("click:" + btn->getState()); };
        return b;
    }
    // Press and release with no frame between them. A click made by the touch animation is
    // therefore not in the journal yet when this returns.
    void tap(float x = 200, float y = 200) {
        root->onTouch(TP::Began, x, y);
        root->onTouch(TP::Ended, x, y);
    }
    Ref<Layer> root;
    std::vector<std::string> journal;
};

TEST_F(ButtonLayerTest, PressAndReleaseRunInTheirOrder) {
    auto b = button(fwtest::solidSprite(110, 60));
    b->enableAutoState = true;
    // Without the animation the click comes at the press itself, which is why the journal starts
    // with it.
    b->enableOnTouchAnimation = false;
    b->touchSound = "sfx/click.mp3";
    b->touchBeganHandler = [this](Layer*, float, float) { journal.push_back("began"); };
    b->touchEndedHandler = [this](Layer* l, float, float) {
        // Shows that the minimum click interval has already switched touches off by the time this
        // handler runs.
        journal.push_back(std::string("ended:") + (l->isTouchEnabled ? "on" : "off"));
    };
    b->tapHandler = [this](Layer*) { journal.push_back("tap"); };
    b->minClickInterval = 0.5f;
    ASSERT_TRUE(root->onTouch(TP::Began, 200, 200));
    EXPECT_EQ(playedEffects(), (std::vector<std::string>{"sfx/click.mp3"}));
    EXPECT_EQ(b->getColor(), Utils::kDimColor);
    EXPECT_EQ(b->getContentSize(), Size(110, 60)); // the selected sprite's size
    root->onTouch(TP::Ended, 200, 200);
    // The press gives the first three entries and the release the rest. The click sees "selected"
    // because the state changes before the handler is called, and dimming follows the click.
    EXPECT_EQ(journal, (std::vector<std::string>{"click:selected", "dim", "began", "undim", "ended:off", "tap"}));
    EXPECT_EQ(b->getState(), "normal");
    EXPECT_EQ(b->getColor(), Color3B::WHITE);
}

TEST_F(ButtonLayerTest, ClickOnReleaseOnlyForAFingerLiftedOnTheButton) {
    struct Case {
        const char* name;
        TP last;
        // Where the finger is last seen: (240, 220) is still inside the button near its corner,
        // (900, 600) is on the root but well off the button.
        Vec2 at;
        std::vector<std::string> want;
    };
    const Case cases[] = {
        {"lifted on it: after state and dimming", TP::Ended, {240, 220}, {"dim", "undim", "click:normal"}},
        {"slid off and lifted outside", TP::Ended, {900, 600}, {"dim", "undim"}},
        {"cancelled on it", TP::Cancelled, {200, 200}, {"dim", "undim"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        journal.clear();
        // The root serves all the cases, so the previous button must leave both the children and
        // the responders, or it could take this case's touch.
        root->removeAllChildren();
        root->removeAllTouchResponders();
        auto b = button(fwtest::solidSprite(100, 50));
        b->enableAutoState = true;
        b->doClickHandlerOnTouchEnded = true;
        ASSERT_TRUE(root->onTouch(TP::Began, 200, 200));
        root->onTouch(TP::Moved, c.at.x, c.at.y);
        root->onTouch(c.last, c.at.x, c.at.y);
        // A quarter of a second, longer than the touch animation, so a late click from it would
        // show up here.
        frames(15);
        EXPECT_EQ(journal, c.want);
    }
}

TEST_F(ButtonLayerTest, ACancelledTouchDropsTheClickItsAnimationWouldMake) {
    auto b = button();
    root->onTouch(TP::Began, 200, 200);
    frames(3);
    // Cancelled 0.05 s into the animation. The frames that follow would have carried it to its end
    // and its click.
    root->onTouch(TP::Cancelled, 200, 200);
    frames(15);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "click:normal"), 0);
    EXPECT_FALSE(b->isTouchAnimating());
    tap(); // the next touch clicks as usual
    frames(15);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "click:normal"), 1);
}

TEST_F(ButtonLayerTest, DefaultButtonClicksAtTheEndOfItsAnimation) {
    auto b = button();
    // A scale other than 1 shows that the pulse works from the button's own scale: 0.5 at rest,
    // about 0.6 at the top, then 0.5 again.
    b->setScale(0.5f);
    tap();
    EXPECT_EQ(journal, (std::vector<std::string>{"dim", "undim"}));
    EXPECT_TRUE(b->isTouchAnimating());
    frames(6); // 0.1 s: at the top of the pulse
    EXPECT_NEAR(b->getScaleX(), 0.6f, 0.01f);
    // 13 frames in all, just past the 0.2 s the animation lasts.
    frames(7);
    EXPECT_FALSE(b->isTouchAnimating());
    EXPECT_FLOAT_EQ(b->getScaleX(), 0.5f);
    EXPECT_EQ(journal.back(), "click:normal");
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "click:normal"), 1);
}

TEST_F(ButtonLayerTest, SecondTouchDuringTheAnimationClicksAtOnceAndTheFirstStillClicks) {
    auto b = button();
    tap();
    frames(3);
    // 0.05 s into the first animation. This touch clicks without waiting, and the running
    // animation keeps its own click for its end.
    tap();
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "click:normal"), 1); // the second touch's
    frames(12);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "click:normal"), 2);
    // The second touch must not stack another pulse on an already enlarged button, or the scale
    // would not come back to 1.
    EXPECT_FLOAT_EQ(b->getScaleX(), 1);
}

TEST_F(ButtonLayerTest, MinimumClickIntervalMakesTheSecondTouchMiss) {
    auto b = button();
    b->minClickInterval = 1;
    int below = 0;
    // Counts the touches the button lets through to the layer beneath it.
    root->touchBeganHandler = [&](Layer*, float, float) { ++below; };
    tap();
    frames(3);
    tap(); // the button cannot be hit: the root takes it
    EXPECT_EQ(below, 1);
    // Together with the 3 frames before, 1.05 s have passed since the first tap, so the interval
    // of 1 s is over.
    frames(60);
    EXPECT_EQ(std::count(journal.begin(), journal.end(), "click:normal"), 1);
    EXPECT_TRUE(b->isTouchEnabled);
    tap();
    // Still one: this tap went to the button again and not to the root.
    EXPECT_EQ(below, 1);
}

// A dragged button that restores over 0.2 s: its minimum interval may end before or after the
// restoring move, and either way the button takes touches again once both are over.
TEST_F(ButtonLayerTest, MinimumIntervalAndRestoringMoveBothEndBeforeTheNextTouch) {
    // The restoring move takes 0.2 s, so 0.1 ends before it and 0.5 after it. Whichever ends first
    // must not switch touches back on while the other runs.
    for (float interval : {0.1f, 0.5f}) {
        SCOPED_TRACE(interval);
        auto b = button();
        b->moveOnTouch = b->restoreOnTouchEnded = true;
        b->minClickInterval = interval;
        root->onTouch(TP::Began, 200, 200);
        root->onTouch(TP::Moved, 260, 200);
        root->onTouch(TP::Ended, 260, 200);
        EXPECT_FALSE(b->isTouchEnabled);
        frames(6); // 0.1 s: the interval of 0.1 is over, the move is not
        EXPECT_FALSE(b->isTouchEnabled);
        // 46 frames in all, about 0.77 s, which is past both the longer interval and the move.
        frames(40);
        EXPECT_FLOAT_EQ(b->getPositionX(), 200);
        EXPECT_TRUE(b->isTouchEnabled);
        // The next round puts its button at the same spot, so this one is taken away first.
        b->removeFromParent();
    }
}

// The press dimming and a layout colour are seen on the button's picture.
TEST_F(ButtonLayerTest, DimmingDarkensThePictureAndFadesReachIt) {
    auto b = ButtonLayer::create(fwtest::solidSprite(100, 50, 0xffffffffu));
    // Centres the button on a target of its own size, so the pixel read back, row 25 and column
    // 50, lies in the middle of the picture.
    b->setPosition(50, 25);
    auto shown = [&] {
        auto rt = RenderTexture::create(100, 50);
        rt->beginWithClear(0, 0, 0, 0);
        rt->visitInto(b.get());
        rt->end();
        return rt->readPixels()[size_t(25) * 100 + 50];
    };
    EXPECT_EQ(shown(), 0xffffffffu);
    Utils::sharedUtils().setColorDim(b.get(), true);
    uint32_t dim = shown();
    // The picture is white, so multiplying it by the dimming colour leaves exactly that colour.
    // The tint is set on the layer and has to reach its sprite.
    EXPECT_EQ((dim >> 16) & 0xff, Utils::kDimColor.r);
    EXPECT_EQ(dim & 0xff, Utils::kDimColor.b);
    Utils::sharedUtils().setColorDim(b.get(), false);
    EXPECT_EQ(shown(), 0xffffffffu);
    b->setOpacity(0);
    EXPECT_EQ(shown() >> 24, 0u);
}

TEST_F(ButtonLayerTest, AutoStateWithoutASelectedSpriteShowsNoChange) {
    auto b = button();
    b->enableAutoState = true;
    Sprite* normal = b->getStateSprite("normal");
    ASSERT_TRUE(root->onTouch(TP::Began, 200, 200));
    // The normal picture must stay: hiding it with no selected one to show would leave the button
    // blank while pressed.
    EXPECT_TRUE(normal->isVisible());
    EXPECT_EQ(b->getState(), "normal");
    root->onTouch(TP::Ended, 200, 200);
}

TEST_F(ButtonLayerTest, StateSpritesTakeTheirPlaceAndVisibility) {
    auto b = ButtonLayer::create(fwtest::solidSprite(80, 40));
    EXPECT_EQ(b->getContentSize(), Size(80, 40));
    Sprite* normal = b->getStateSprite("normal");
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(b->getSprite(), normal);
    // Moved off its default place, so the check on the next sprite can tell a copied position from
    // a centred one.
    normal->setPosition(30, 25);
    auto sel = fwtest::solidSprite(90, 50);
    b->setStateSprite(sel, "selected");
    EXPECT_EQ(sel->getPosition(), Vec2(30, 25)); // the normal sprite's position
    EXPECT_FALSE(sel->isVisible());
    EXPECT_EQ(b->getStates(), (std::set<std::string>{"normal", "selected"}));
    b->setState("selected");
    EXPECT_TRUE(sel->isVisible());
    EXPECT_FALSE(normal->isVisible());
    EXPECT_EQ(b->getContentSize(), Size(90, 50));
    // Showing a state resizes the button to that sprite and centres it, half of 90 x 50, replacing
    // the position taken over from the normal one.
    EXPECT_EQ(sel->getPosition(), Vec2(45, 25));
    // A replacement takes the old one's z-order and visibility; the old one leaves the button.
    sel->setLocalZOrder(3);
    auto sel2 = fwtest::solidSprite(90, 50);
    b->setStateSprite(sel2, "selected");
    EXPECT_EQ(sel2->getLocalZOrder(), 3);
    EXPECT_TRUE(sel2->isVisible());
    // The test's own reference keeps the old sprite alive after the button drops it, so its parent
    // can still be asked for.
    EXPECT_EQ(sel->getParent(), nullptr);
    EXPECT_EQ(b->getStateSprite("selected"), sel2.get());
    // A state without a sprite changes nothing; "disabled" is only a picture.
    b->setState("disabled");
    EXPECT_EQ(b->getState(), "selected");
    b->setStateSprite(fwtest::solidSprite(80, 40), "disabled");
    b->setState("disabled");
    EXPECT_EQ(b->getState(), "disabled");
}

TEST_F(ButtonLayerTest, ClassDefaultSoundIsCapturedAtCreation) {
    ButtonLayer::setClassDefaultTouchSound("sfx/pop.mp3");
    auto before = button();
    ButtonLayer::setClassDefaultTouchSound("sfx/other.mp3");
    auto after = ButtonLayer::create(fwtest::solidSprite(10, 10));
    EXPECT_EQ(before->defaultTouchSound, "sfx/pop.mp3");
    EXPECT_EQ(after->defaultTouchSound, "sfx/other.mp3");
    // The class default is another sound by now, yet this tap plays the one the button took at its
    // creation.
    tap();
    // A name set on the button itself wins over the default it captured.
    before->touchSound = "sfx/own.mp3";
    // Lets the touch animation finish, so each tap starts from a resting button.
    frames(20);
    tap();
    ButtonLayer::setClassDefaultTouchSound("");
    before->touchSound.clear();
    before->defaultTouchSound.clear();
    frames(20);
    tap(); // an empty name plays nothing
    EXPECT_EQ(playedEffects(), (std::vector<std::string>{"sfx/pop.mp3", "sfx/own.mp3"}));
    auto* audio = dynamic_cast<NullAudioEngine*>(&AudioEngine::getInstance());
    ASSERT_NE(audio, nullptr);
    for (auto& c : audio->calls()) {
        if (c.op == "playEffect") {
            // A press sound plays once; a looping one would go on after the touch.
            EXPECT_FALSE(c.loop);
        }
    }
}

// A button whose picture cannot be made still stands where it belongs and takes taps, drawn
// from a stand-in (100 x 100 without other word of its size, or the size its place expects);
// a plain sprite layer keeps an empty box that takes nothing.
TEST_F(ButtonLayerTest, AnUnloadablePictureIsStoodInForAndTheButtonStillClicks) {
    struct Case {
        const char* how;
        Ref<ButtonLayer> button;
        Size size;
    } cases[] = {
        {"created", ButtonLayer::create(std::string("no/such/button.png")), Size(100, 100)},
        {"sized by its place", ButtonLayer::createWithStandInSize("no/such/button.png", Size(80, 90)), Size(80, 90)},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.how);
        Ref<ButtonLayer> b = c.button;
        EXPECT_EQ(b->getContentSize(), c.size);
        ASSERT_NE(b->getSprite(), nullptr);
        EXPECT_EQ(b->getSprite()->getTexture()->getPixelsWide(), int(c.size.width));
        b->setPosition(200, 200);
        // The click then comes with the touch itself, and no frames are needed before counting it.
        b->enableOnTouchAnimation = false;
        int clicks = 0;
        b->clickHandler = [&clicks](ButtonLayer*) { ++clicks; };
        root->addChild(b);
        b->setTouchPriority(1);
        root->addToTouchResponders(b.get());
        // 2 points inside the right edge, x 248 for the first button and 238 for the second, to
        // show that the whole box takes touches.
        tap(200 + c.size.width / 2 - 2, 200);
        EXPECT_EQ(clicks, 1);
        // The next button stands at the same place, so this one must stop answering there.
        root->removeFromTouchResponders(b.get());
        root->removeChild(b.get());
    }
    EXPECT_TRUE(logHas("ButtonLayer: no picture \"no/such/button.png\"; a 100x100 stand-in takes its place"));
    auto t = ToolLayer::create(std::string("no/such/tool.png"));
    EXPECT_EQ(t->getContentSize(), Size(100, 100));
    auto plain = SpriteLayer::create(std::string("no/such/picture.png"));
    EXPECT_EQ(plain->getContentSize(), Size());
    EXPECT_EQ(plain->getSprite(), nullptr);
}

TEST_F(ButtonLayerTest, LayoutGivesTheImageToTheNormalStateAndSetsOptions) {
    int clicks = 0;
    // Declared by its type and not with auto, so the attribute table receives a ClickHandler and
    // not the lambda's own type.
    ClickHandler onClick = [&](ButtonLayer*) { ++clicks; };
    root->layout({{.className = "ButtonLayer",
                   .x = 0,
                   .y = 0,
                   .tag = 3,
                   .touch = 2,
                   .attributes = {{"clickHandler", onClick},
                                  {"enableOnTouchAnimation", false},
                                  {"dimOnPress", false},
                                  {"minClickInterval", 0.25},
                                  {"touchSound", std::string("sfx/a.mp3")},
                                  {"doClickHandlerOnTouchEnded", true},
                                  {"enableAutoState", true}}}});
    auto* b = dynamic_cast<ButtonLayer*>(root->getChildByTag(3));
    ASSERT_NE(b, nullptr);
    // The layout entry names no picture, so the normal sprite is supplied now. Choosing the state
    // again after it fits the button to the 40 x 40 sprite, and the tap at (20, 20) hits its
    // middle.
    b->setStateSprite(fwtest::solidSprite(40, 40), "normal");
    b->setState("normal");
    b->setPosition(20, 20);
    tap(20, 20);
    // One click with no frames run: it came from the release, and the press did not add another.
    EXPECT_EQ(clicks, 1);
    EXPECT_FLOAT_EQ(b->minClickInterval, 0.25f);
    EXPECT_EQ(b->touchSound, "sfx/a.mp3");
    EXPECT_TRUE(b->enableAutoState);
    // This test's click handler does not write to the journal, so an entry could come from dimming
    // alone.
    EXPECT_EQ(journal, std::vector<std::string>{}); // not dimmed
}

} // namespace
