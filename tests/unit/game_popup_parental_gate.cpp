// The grown-up's check before a link leaves the game: what it asks, passing it, every way of
// failing it, and the links that go through it.
#include <set>

#include "app/ConfigSounds.h"
#include "app/common.h"
#include "engine/Label.h"
#include "game/config_popup.h"
#include "game_menu_fixture.h"

using namespace eng;
using menutest::centreOf;
using menutest::findNamed;
using menutest::MenuTest;

namespace {

// Each test drives the check with taps on the real layers and judges it by two counters: opened
// rises when the link's action runs, beneath when a touch ends on the scene's own layer under the
// check.
class Gate : public MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        useDevice(640, 960);
        gateArt();
        runScene()->touchEndedHandler = [this](Layer*, float, float) { ++beneath; };
    }
    // Opens the check the way a link does, from a node deep in the scene.
    Layer* ask() {
        // Set on every call, because leaveGame() runs the action at once, without a gate, while
        // the setting is off.
        G::parentalGateSetting = true;
        config_popup::leaveGame(holder.get(), [this] { ++opened; });
        seconds(0.3f);
        return openGate();
    }
    // Each key carries its number as its tag inside the panel, so key(gate, 7) is the panel's
    // child tagged 7. The gate must be open.
    Node* key(Layer* gate, int n) { return findNamed(gate, config_popup::kGatePanelName)->getChildByTag(n); }
    void tapKey(Layer* gate, int n) {
        tap(centreOf(key(gate, n)));
        // Kept short: one failing case goes on tapping through the same gate pointer after its
        // wrong key.
        frames(2);
    }

    int opened = 0, beneath = 0;
};

TEST_F(Gate, AsksForThreeDifferentNumbersInWordsAndLogsThem) {
    // The empty entry at 0 lets a number index its own word: words[4] is "four".
    const char* words[] = {"", "one", "two", "three", "four", "five", "six", "seven", "eight", "nine"};
    std::set<int> seen;
    for (uint32_t seed = 1; seed <= 40; ++seed) {
        SCOPED_TRACE(seed);
        // One fixed seed per turn keeps the draws repeatable; the check after the loop needs these
        // 40 draws of three to cover all nine keys.
        ConfigSounds::seedRandom(seed);
        Layer* gate = ask();
        ASSERT_NE(gate, nullptr);
        const auto n = config_popup::parentalGateNumbers(gate);
        for (int v : n) {
            EXPECT_GE(v, 1);
            EXPECT_LE(v, 9);
            seen.insert(v);
        }
        // All three pairs are compared, since 1, 2, 1 would pass the first two comparisons and
        // fail only the last.
        EXPECT_TRUE(n[0] != n[1] && n[1] != n[2] && n[0] != n[2]);
        auto* prompt = dynamic_cast<Label*>(findNamed(gate, config_popup::kGatePromptName));
        ASSERT_NE(prompt, nullptr);
        // For 4, 7, 1 the prompt reads "four, seven, one" under its first line.
        EXPECT_EQ(prompt->getString(),
                  std::string("Tap the numbers\n") + words[n[0]] + ", " + words[n[1]] + ", " + words[n[2]]);
        EXPECT_TRUE(logHas("parental gate: asks for " + std::to_string(n[0]) + ", " + std::to_string(n[1]) +
                           ", " + std::to_string(n[2])));
        // Closing the gate lets the next turn's ask() start without one, and as a refusal it must
        // leave opened at 0.
        tap(centreOf(findNamed(gate, config_popup::kCloseButtonName)));
        seconds(0.3f);
    }
    EXPECT_EQ(seen.size(), 9u) << "every key is asked for some time";
    EXPECT_EQ(opened, 0);
}

TEST_F(Gate, TheNumbersInOrderOpenTheLinkOnce) {
    Layer* gate = ask();
    ASSERT_NE(gate, nullptr);
    // ask() hands over holder, a node deep in the scene, yet the gate has to hang on the root
    // layer.
    EXPECT_EQ(gate->getParent(), rootLayer.get()) << "over the scene's top layer";
    EXPECT_EQ(gate->getTouchPriority(), G::kPopupTouchPriority);
    const auto n = config_popup::parentalGateNumbers(gate);
    tapKey(gate, n[0]);
    tapKey(gate, n[1]);
    EXPECT_EQ(opened, 0);
    tapKey(gate, n[2]);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(logHas("parental gate: passed"));
    seconds(0.3f);
    EXPECT_EQ(openGate(), nullptr);
    EXPECT_EQ(beneath, 0) << "nothing beneath took a touch";
}

TEST_F(Gate, AnythingElseClosesItWithNothingOpened) {
    struct Case {
        const char* name;
        std::function<void(Layer*, std::array<int, 3>)> act;
    };
    // The wrong first key is the next number, wrapping round: 4 gives 5 and 9 gives 1, so it stays
    // within 1 to 9 and never equals n[0].
    const Case cases[] = {
        {"a wrong first key", [this](Layer* g, auto n) { tapKey(g, n[0] % 9 + 1); }},
        {"right, then wrong",
         [this](Layer* g, auto n) {
             tapKey(g, n[0]);
             // The three numbers differ, so the third one is certain to be wrong in second place.
             tapKey(g, n[2]);
         }},
        {"the first key twice",
         [this](Layer* g, auto n) {
             tapKey(g, n[0]);
             tapKey(g, n[0]);
             // These two taps would complete the right order if the repeated key had merely been
             // ignored; opened staying 0 shows that the repeat ended the check.
             tapKey(g, n[1]);
             tapKey(g, n[2]);
         }},
        {"the close button",
         [](Layer* g, auto) { tap(centreOf(findNamed(g, config_popup::kCloseButtonName))); }},
        {"beside the panel",
         [](Layer*, auto) {
             tap({20, 20});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this, the refusal logged by an earlier case would satisfy the check below.
        logLines.clear();
        Layer* gate = ask();
        ASSERT_NE(gate, nullptr);
        c.act(gate, config_popup::parentalGateNumbers(gate));
        seconds(0.3f);
        EXPECT_EQ(openGate(), nullptr);
        EXPECT_TRUE(logHas("parental gate: refused"));
        // The counters are not reset between cases, so a zero here also covers the cases before.
        EXPECT_EQ(opened, 0);
        EXPECT_EQ(beneath, 0);
    }
}

TEST_F(Gate, ATapOnThePanelBetweenTheKeysChangesNothing) {
    Layer* gate = ask();
    const auto n = config_popup::parentalGateNumbers(gate);
    tapKey(gate, n[0]);
    // Between keys 1 and 2 of the top row: the 24-point gap.
    const Vec2 a = centreOf(key(gate, 1)), b = centreOf(key(gate, 2));
    tap((a + b) * 0.5f);
    seconds(0.3f);
    // It must be the same gate, not a new one: n still holds its numbers, and the first key tapped
    // still counts, as two more keys open the link.
    ASSERT_EQ(openGate(), gate);
    tapKey(gate, n[1]);
    tapKey(gate, n[2]);
    EXPECT_EQ(opened, 1);
}

TEST_F(Gate, WhenOffTheLinkOpensAtOnce) {
    G::parentalGateSetting = false;
    config_popup::leaveGame(holder.get(), [this] { ++opened; });
    // Checked before any game time passes: the action runs inside leaveGame() itself.
    EXPECT_EQ(opened, 1);
    seconds(0.3f);
    EXPECT_EQ(openGate(), nullptr);
    EXPECT_FALSE(logHas("parental gate"));
}

TEST_F(Gate, TheRateUsLinkWaitsForTheGrownUp) {
    G::parentalGateSetting = true;
    G::AppStoreID = "424242";
    picture("menu/rateus/KVR/bg.png", 500, 700);
    picture("menu/rateus/KVR/close.png", 60, 60);
    picture("menu/rateus/KVR/rate.png", 150, 60);
    Layer* popup = G::showPopup([](std::function<void()> close) { return config_popup::createRateUs(close); },
                                holder.get(), false);
    seconds(0.3f);
    // The refusal comes first, and the second turn taps the same button again, so the rate popup
    // has to survive a failed check.
    for (bool right : {false, true}) {
        SCOPED_TRACE(right);
        tap(centreOf(findNamed(popup, config_popup::kRateButtonName)));
        seconds(0.5f);
        ASSERT_NE(openGate(), nullptr);
        EXPECT_TRUE(urls.empty());
        ASSERT_TRUE(answerGate(right));
        seconds(1);
    }
    // Exactly one address after both turns: the refused one opened nothing, the passed one opened
    // the page once.
    EXPECT_EQ(urls, std::vector<std::string>{config_popup::reviewUrl()});
}

} // namespace
