// The More Games button: the data check that retries a failed fetch, the icon rotation with
// its overlay, and the click that opens the popup or asks to try again later.
#include "game/MoreGamesUI.h"

#include "app/common.h"
#include "game/LayerMenuSec.h"
#include "game/config_popup.h"
#include "game_more_games_fixture.h"

using namespace eng;
using menutest::centreOf;
using menutest::findNamed;
using mgtest::MoreGamesTest;
using mgtest::Route;

namespace {

// Fixture for one button in a running scene. Tests place it over chosen data, let simulated time
// pass, then read what it did from the log lines, its normal state's picture, its overlay and the
// recorded alert boxes.
class MoreGamesButtonTest : public MoreGamesTest {
  protected:
    void SetUp() override {
        MoreGamesTest::SetUp();
        useDevice(640, 960);
        moreGamesArt();
        menuArt();
    }
    // The returned pointer is raw and the local reference ends here, so it is good only while the
    // scene holds the button; a test that takes the button out must take its own Ref first. The
    // frame run at the end already counts towards the button's first check.
    MoreGamesButton* place(std::shared_ptr<MoreGamesData> data,
                           std::optional<bool> hideBanner = std::nullopt) {
        Layer* parent = runScene();
        Ref<MoreGamesButton> b = MoreGamesUI::createButton(std::move(data), hideBanner);
        b->setPosition(300, 200);
        parent->addChild(b, 1);
        parent->addToTouchResponders(b.get());
        frames(1);
        return b.get();
    }
    // Counts whole log lines equal to the message, over the entire test since the log is not
    // cleared in between. The count for "false" tells how many checks found the data not ready.
    size_t checks(const char* answer) const {
        return size_t(std::count(logLines.begin(), logLines.end(),
                                 std::string("check More Games data ready -- ") + answer));
    }
    std::string face(MoreGamesButton* b) const { return pictureOf(b->getStateSprite("normal")); }
    // Null until a check has found the data ready. With an empty list the overlay exists after
    // that check but stays hidden, so tests must tell missing from invisible.
    Node* overlay(MoreGamesButton* b) const { return b->getChildByTag(MoreGamesButton::kOverlayTag); }
};

TEST_F(MoreGamesButtonTest, IsMadeWithItsPictureSoundAndClickOnRelease) {
    // Null data is enough to make the button; the values below are its defaults before any scene
    // or check.
    Ref<MoreGamesButton> b = MoreGamesUI::createButton(nullptr);
    EXPECT_EQ(b->getContentSize(), Size(100, 80));
    EXPECT_NE(face(b.get()).find("moregames/mg.png"), std::string::npos);
    EXPECT_EQ(b->touchSound, "sfx/common/bottom icon click.mp3");
    EXPECT_FLOAT_EQ(b->minClickInterval, 1);
    EXPECT_TRUE(b->doClickHandlerOnTouchEnded);
    EXPECT_FLOAT_EQ(b->checkInterval, 3);
    EXPECT_FLOAT_EQ(b->iconInterval, 5);
    // Left unset when the caller gives nothing, which is a third state beside true and false: the
    // popup cases further down show that unset hides the banner.
    EXPECT_FALSE(b->hideBannerOnPopup.has_value());
    EXPECT_EQ(overlay(b.get()), nullptr) << "no overlay before the first icon";
}

TEST_F(MoreGamesButtonTest, ShowsTheIconsOneAfterAnotherEveryFiveSecondsScaledToTheButton) {
    auto data = readyData(3);
    MoreGamesButton* b = place(data);
    const auto games = data->entries();
    // With the frame that place() ran this is about 2.92 s, just short of the first check; the 0.2
    // s below carries it over 3 s.
    seconds(2.9f);
    EXPECT_EQ(checks("true"), 0u) << "the first check comes after 3 s";
    EXPECT_EQ(b->currAppIdx, 0);
    seconds(0.2f);
    EXPECT_EQ(checks("true"), 1u);
    ASSERT_NE(overlay(b), nullptr);
    EXPECT_TRUE(overlay(b)->isVisible());
    EXPECT_EQ(overlay(b)->getLocalZOrder(), MoreGamesButton::kOverlayZOrder);
    EXPECT_EQ(overlay(b)->getPosition(), Vec2(50, 40));

    // The index counts from 1, with 0 for no icon shown yet. With three games it goes 1, 2, 3 and
    // wraps to 1, never back to 0.
    const int expected[] = {1, 2, 3, 1, 2};
    for (size_t k = 0; k < std::size(expected); ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(b->currAppIdx, expected[k]);
        Sprite* icon = b->getStateSprite("normal");
        EXPECT_EQ(pictureOf(icon), games[size_t(expected[k] - 1)].iconFile);
        // 0.9 of 100 x 80 over 40 x 30, separately in each direction.
        EXPECT_FLOAT_EQ(icon->getScaleX(), 2.25f);
        // The width gives 0.9 * 100 / 40 = 2.25 and the height 0.9 * 80 / 30 = 2.4, so the icon is
        // stretched to the button rather than keeping its proportions.
        EXPECT_FLOAT_EQ(icon->getScaleY(), 2.4f);
        EXPECT_FLOAT_EQ(overlay(b)->getScaleX(), 2.25f);
        EXPECT_FLOAT_EQ(overlay(b)->getScaleY(), 2.4f);
        EXPECT_EQ(b->getContentSize(), Size(100, 80)) << "the button keeps its size";
        EXPECT_EQ(icon->getPosition(), Vec2(50, 40));
        // Shown 0.1 s after the check's tick: the next one is due 5 s after that tick.
        seconds(4.8f);
        EXPECT_EQ(b->currAppIdx, expected[k]) << "not before 5 s";
        // Each round takes 4.8 + 0.2 = 5 s, one icon interval, so every pass starts at the same
        // 0.1 s after a change and the margins do not drift.
        seconds(0.2f);
    }
    // The five rounds last 25 s, room for eight more checks at one every 3 s, had the check gone
    // on.
    EXPECT_EQ(checks("true"), 1u) << "the check stops once the data is ready";
}

TEST_F(MoreGamesButtonTest, AnEmptyListKeepsTheButtonsOwnPicture) {
    auto data = readyData(0);
    MoreGamesButton* b = place(data);
    const std::string own = face(b);
    seconds(3.1f);
    // An empty list still counts as ready, so the check ends here as it does with games.
    EXPECT_EQ(checks("true"), 1u);
    ASSERT_NE(overlay(b), nullptr);
    EXPECT_FALSE(overlay(b)->isVisible());
    // Two icon intervals, long enough for a rotation over zero games to show itself.
    seconds(10);
    EXPECT_EQ(face(b), own);
    EXPECT_EQ(b->currAppIdx, 0);
}

TEST_F(MoreGamesButtonTest, TheCheckRetriesFailedDataAtABackingOffPaceUntilItIsReady) {
    // Started without routes because the list must hold the server's own address, known only once
    // it runs.
    server = std::make_unique<mgtest::TinyServer>(std::map<std::string, Route>{});
    std::string apps;
    for (int k = 1; k <= 3; ++k)
        apps += std::string(k > 1 ? "," : "") + "{\"icon\": \"" +
                server->url("/" + std::to_string(k) + ".png") + "\"}";
    server->setRoute("/list", json("{\"apps\": [" + apps + "]}"));
    server->setRoute("/1.png", png(pngBytes(40, 30, 0xffff0000u)));
    // One failing icon is enough to put the data in error, while the other two are stored.
    server->setRoute("/2.png", Route{503, "busy", {}, 0});
    server->setRoute("/3.png", png(pngBytes(40, 30, 0xff0000ffu)));
    auto data = fetched(server->url("/list"));
    ASSERT_TRUE(data->hasError());
    MoreGamesButton* b = place(data);
    // Counted on the server: how fast the local answer comes decides whether the fetch is still
    // under way at the check.
    auto count = [&](const char* path) {
        const auto asked = server->paths();
        return std::count(asked.begin(), asked.end(), path);
    };

    // The first check, 3 s after the failure: the failed icon alone is fetched again.
    seconds(3.05f);
    // The check logs its answer before the fetch it starts has ended, so a check that leads to
    // success still says "false".
    EXPECT_EQ(checks("false"), 1u);
    ASSERT_TRUE(settle(*data));
    EXPECT_EQ(count("/2.png"), 2) << "the failed icon is fetched again";
    EXPECT_EQ(count("/list"), 1) << "the list came: it is not fetched again";
    EXPECT_FALSE(data->isReady());

    // Failed twice: the next fetch waits 6 s, so the check 3 s later fetches nothing.
    server->setRoute("/2.png", png(pngBytes(40, 30, 0xff00ff00u)));
    seconds(3);
    EXPECT_EQ(checks("false"), 2u);
    EXPECT_EQ(count("/2.png"), 2);
    seconds(3);
    // The checks fall at about 3, 6, 9 and 12 s. The one at 9 s starts the fetch that succeeds,
    // and the one at 12 s is the first to say "true".
    EXPECT_EQ(checks("false"), 3u);
    ASSERT_TRUE(settle(*data));
    EXPECT_TRUE(data->isReady());
    seconds(3);
    EXPECT_EQ(checks("true"), 1u);
    EXPECT_EQ(b->currAppIdx, 1);
    EXPECT_EQ(count("/list"), 1);
    EXPECT_EQ(count("/1.png"), 1) << "stored once";
    // The first fetch, the retry that failed and the retry that succeeded.
    EXPECT_EQ(count("/2.png"), 3);
}

TEST_F(MoreGamesButtonTest, LeavingTheSceneStopsTheCheck) {
    // Created but never refreshed, so the data stays not ready and every check says "false"
    // without any server.
    auto data = MoreGamesData::create("&format=json");
    MoreGamesButton* b = place(data);
    seconds(3.05f);
    EXPECT_EQ(checks("false"), 1u);
    // Keeps the button alive between its removal and its return to the holder.
    Ref<MoreGamesButton> keep(b);
    b->removeFromParentAndCleanup(false);
    holder->removeFromTouchResponders(b);
    // Time for two more checks, had the button kept its timer running outside the scene.
    seconds(7);
    EXPECT_EQ(checks("false"), 1u);
    holder->addChild(keep, 1);
    seconds(3.05f);
    // Exactly one more: the checks missed while away are not made up.
    EXPECT_EQ(checks("false"), 2u) << "back in the scene, it checks again";
}

TEST_F(MoreGamesButtonTest, AClickBeforeTheDataIsReadyShowsTheBoxAndNoPopup) {
    auto data = MoreGamesData::create("&format=json");
    MoreGamesButton* b = place(data);
    auto& d = Director::getInstance();
    d.dispatchTouch(TouchPhase::Began, b->getPosition());
    // Half a second of holding the touch must not fire the click.
    frames(30);
    EXPECT_TRUE(boxes.empty()) << "the click comes when the touch ends";
    d.dispatchTouch(TouchPhase::Ended, b->getPosition());
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].title, "More Games");
    EXPECT_EQ(boxes[0].message, "Downloading More Games! Please try again later.");
    EXPECT_EQ(boxes[0].button, "Ok");
    // The callback may be empty, so it is tested before the call.
    if (boxes[0].closed) boxes[0].closed();
    seconds(0.5f);
    EXPECT_EQ(rootLayer->getChildByTag(config_popup::kMoreGamesBackgroundTag), nullptr);
    // The popup would hang on the root layer at this order, as the next test shows, so both its
    // background tag and its order are looked for.
    for (auto& c : rootLayer->getChildren())
        EXPECT_NE(c->getLocalZOrder(), G::kPopupZOrder);
}

TEST_F(MoreGamesButtonTest, AClickOnReadyDataOpensThePopupOnTheScenesTopLayer) {
    struct Case {
        std::optional<bool> hide;
        bool bannerBefore;
        bool bannerWhileOpen;
    };
    // In order: an explicit false keeps the banner, an explicit true hides it, unset hides it as
    // well, and a banner that was absent does not appear.
    const Case cases[] = {
        {false, true, true}, {true, true, false}, {std::nullopt, true, false}, {std::nullopt, false, false}};
    auto data = readyData(2);
    for (const Case& c : cases) {
        // Three digits name the case in a failure: whether hide is set, its value, and the banner
        // before. The first case reads "101".
        SCOPED_TRACE(std::to_string(c.hide.has_value()) + std::to_string(c.hide.value_or(false)) +
                     std::to_string(c.bannerBefore));
        ads.banner = c.bannerBefore;
        MoreGamesButton* b = place(data, c.hide);
        tap(b->getPosition());
        seconds(0.3f);
        Node* popup = nullptr;
        for (auto& ch : rootLayer->getChildren())
            if (ch->getLocalZOrder() == G::kPopupZOrder) popup = ch.get();
        ASSERT_NE(popup, nullptr) << "on the root, not on the button's own parent";
        EXPECT_EQ(popup->getParent(), rootLayer.get());
        EXPECT_NE(popup->getChildByTag(config_popup::kMoreGamesBackgroundTag), nullptr);
        EXPECT_EQ(ads.banner, c.bannerWhileOpen);
        EXPECT_TRUE(boxes.empty());
    }
}

TEST_F(MoreGamesButtonTest, TheHomeAndShowMenuButtonsComeFromTheModulesMaker) {
    const auto& make = LayerMenuSec::getMoreGamesButtonFactory();
    ASSERT_TRUE(make);
    // Set before the maker runs, since the made button takes its data from here.
    G::moreGamesData = readyData(2);

    // The second argument comes out as the button's hideBannerOnPopup.
    Ref<Layer> made = make("", false);
    auto* home = dynamic_cast<MoreGamesButton*>(made.get());
    ASSERT_NE(home, nullptr);
    EXPECT_EQ(home->data, G::moreGamesData);
    EXPECT_EQ(home->hideBannerOnPopup, std::optional<bool>(false));
    EXPECT_NE(face(home).find("moregames/mg.png"), std::string::npos);

    auto bar = LayerMenuSec::create(LayerMenuSec::SHOW_MENU);
    // The bar hands out its items by type, so the cast also proves that this one was built by the
    // maker; any other kind gives null.
    auto* shown = dynamic_cast<MoreGamesButton*>(bar->getItem(MenuLayer::typeMorePage));
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->hideBannerOnPopup, std::optional<bool>(true));
    EXPECT_NE(face(shown).find("show/mg.png"), std::string::npos);
    EXPECT_EQ(shown->getContentSize(), Size(100, 80)) << "it keeps the size of its own picture";
    Layer* parent = runScene();
    parent->addChild(bar);
    parent->addToTouchResponders(bar.get());
    seconds(3.1f);
    EXPECT_EQ(face(shown), G::moreGamesData->entries()[0].iconFile) << "until the icons arrive";
}

} // namespace
