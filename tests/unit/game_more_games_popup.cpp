// The More Games popup: its art by orientation, brand and device, "Coming Soon..." for an empty
// list, the entries from the first game at the top, and an entry's "free" button with its
// callback request and store link.
#include "app/common.h"
#include "engine/Label.h"
#include "game/MoreGamesUI.h"
#include "game/config_popup.h"
#include "game/config_sidebar.h"
#include "game_more_games_fixture.h"

using namespace eng;
using menutest::centreOf;
using menutest::findNamed;
using mgtest::MoreGamesTest;

namespace {

// Opens the More Games popup over a running scene and checks its layout, its contents and what
// taps on it do. Data comes from a loopback server through readyData() or fetched(), open() hands
// it to the popup, and the tests then find the parts in the node tree by tag, name or type. Two
// kinds of time matter: seconds() moves the scene through animations and delays, while pumpFor()
// lets real HTTP requests get through, so a click on "free" needs both. The device is chosen
// before open(), since the expected art and sizes depend on it.
class MoreGamesPopup : public MoreGamesTest {
  protected:
    void SetUp() override {
        MoreGamesTest::SetUp();
        moreGamesArt();
        // A tap on a free button can bring up the parental gate, so its art has to be there as
        // well.
        gateArt();
    }
    // Opens the popup for the data over a running scene; the backdrop.
    Layer* open(std::shared_ptr<MoreGamesData> data) {
        // A scene that is already running is reused. Tests that go through several devices set
        // rootLayer to null first, which makes this build a new one.
        if (!rootLayer) runScene();
        // showPopup() gets a function that builds the popup, not the popup itself, and passes it
        // the callback that closes it. The lambda captures the shared pointer by value, so it
        // holds its own reference to the data.
        Layer* p = G::showPopup(
            [data](std::function<void()> close) {
                return config_popup::createMoreGames(std::move(close), data);
            },
            rootLayer.get(), false);
        seconds(0.3f);
        return p;
    }
    static Layer* background(Layer* popup) {
        return dynamic_cast<Layer*>(popup->getChildByTag(config_popup::kMoreGamesBackgroundTag));
    }
    static SidebarIconList* list(Layer* popup) {
        // Null when the popup has no list, which is what the test of the empty list expects.
        return dynamic_cast<SidebarIconList*>(findNamed(popup, config_popup::kMoreGamesListName));
    }
    static Vec2 cornerIn(Node* n) {
        // Gives the lower left corner in the parent's coordinates whatever the anchor and scale
        // are. A 40 x 30 node anchored at its middle and placed at (40, 105) has its corner at
        // (20, 90).
        return n->getPosition() - Vec2(n->getContentSize().width * n->getAnchorPoint().x * n->getScaleX(),
                                       n->getContentSize().height * n->getAnchorPoint().y * n->getScaleY());
    }
    bool isOpen(Layer* p) const {
        // Only addresses are compared and p is not dereferenced, so this may be called for a popup
        // that has been closed and destroyed.
        for (auto& c : rootLayer->getChildren())
            if (c.get() == p) return true;
        return false;
    }
    std::vector<std::string> clicks() const {
        std::vector<std::string> out;
        if (!server) return out;
        // The same server also delivers the list and the icons; the prefix leaves only the
        // callback requests, in the order they came.
        for (auto& p : server->paths())
            if (p.rfind("/click/", 0) == 0) out.push_back(p);
        return out;
    }
    // Pumps real answers for a short while (the callback request's).
    void pumpFor(int ms) {
        // pumpFor(300) makes 30 rounds of pumpWait(10); a value below 10 makes none.
        for (int i = 0; i < ms / 10; ++i)
            http::pumpWait(10);
    }
};

TEST_F(MoreGamesPopup, BackgroundAndCloseButtonByOrientationBrandAndDevice) {
    // "bg" is the part of the texture path that must occur, "close" the corner of the close button
    // inside the background, "list" the size of the list, and "shift" how far the list's centre
    // lies from the background's centre.
    struct Case {
        const char* name;
        float w, h;
        TargetPlatform platform;
        const char* bg;
        Vec2 close;
        Size list;
        Vec2 shift;
    };
    // The shape of the screen decides between the plain and the landscape folder. Android takes
    // TZN, the other platforms KVR. The ipad folder goes with the tablet sizes, except on Android:
    // 1536 x 2048 gives KVR/ipad on an iPad but TZN/iphone on Android, with the phone's positions
    // too.
    const Case cases[] = {
        {"portrait phone KVR",
         640,
         960,
         TargetPlatform::Desktop,
         "moregames/KVR/iphone/bg.png",
         {10, 795},
         {520, 700},
         {0, 10}},
        {"portrait tablet KVR",
         1536,
         2048,
         TargetPlatform::IPad,
         "moregames/KVR/ipad/bg.png",
         {60, 925},
         {588, 830},
         {0, 10}},
        {"landscape phone KVR",
         1136,
         640,
         TargetPlatform::IPhone,
         "moregames/KVR/landscape/iphone/bg.png",
         {18, 485},
         {639, 430},
         {0, 0}},
        {"landscape tablet KVR",
         2048,
         1536,
         TargetPlatform::Desktop,
         "moregames/KVR/landscape/ipad/bg.png",
         {-13, 500},
         {717, 500},
         {0, 0}},
        {"portrait android TZN",
         1536,
         2048,
         TargetPlatform::Android,
         "moregames/TZN/iphone/bg.png",
         {10, 795},
         {520, 700},
         {0, 10}},
        {"landscape android TZN",
         1136,
         640,
         TargetPlatform::Android,
         "moregames/TZN/landscape/iphone/bg.png",
         {18, 485},
         {639, 430},
         {0, 0}},
    };
    auto data = readyData(2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each device needs a scene of its own, so the old one is dropped before the new size is
        // set. The data does not depend on the device and is shared by all cases.
        Director::reset();
        rootLayer = nullptr;
        useDevice(c.w, c.h, c.platform);
        Layer* popup = open(data);
        ASSERT_NE(popup, nullptr);
        auto* bg = dynamic_cast<SpriteLayer*>(background(popup));
        ASSERT_NE(bg, nullptr);
        // The texture's path may have a folder in front, hence a search and not a comparison. A
        // portrait name cannot match landscape art, because "landscape/" would stand in the middle
        // of it.
        EXPECT_NE(pictureOf(bg->getSprite()).find(c.bg), std::string::npos) << pictureOf(bg->getSprite());
        EXPECT_EQ(bg->getLocalZOrder(), 1);
        EXPECT_EQ(bg->getPosition(), Vec2(G::canvasSize.width / 2, G::canvasSize.height / 2));
        // Touches are handed down a chain: the popup dispatches to the background, and the
        // background to the list, as checked below.
        EXPECT_EQ(bg->getTouchDispatcher(), popup);

        auto* close = dynamic_cast<ButtonLayer*>(bg->getChildByTag(config_popup::kMoreGamesCloseTag));
        ASSERT_NE(close, nullptr);
        EXPECT_EQ(cornerIn(close), c.close);
        EXPECT_EQ(close->getTouchPriority(), 10);
        EXPECT_EQ(close->getLocalZOrder(), 2);
        EXPECT_EQ(close->touchSound, "sfx/common/share close.mp3");

        SidebarIconList* l = list(popup);
        ASSERT_NE(l, nullptr);
        EXPECT_EQ(l->getContentSize(), c.list);
        // For a background of 600 x 870 and a shift of (0, 10), the centre of the list has to be
        // at (300, 445).
        const Size bs = bg->getContentSize();
        // Its centre, wherever its anchor is.
        EXPECT_EQ(bg->convertToNodeSpace(l->convertToWorldSpace(Vec2(c.list.width / 2, c.list.height / 2))),
                  Vec2(bs.width / 2, bs.height / 2) + c.shift);
        EXPECT_EQ(l->getTouchDispatcher(), bg);
        EXPECT_FLOAT_EQ(l->buttonYPadding, 30);
        EXPECT_TRUE(l->noEnlarge);
        EXPECT_TRUE(l->silent);
    }
}

TEST_F(MoreGamesPopup, AnEmptyListSaysComingSoon) {
    for (auto [w, h, size] : {std::tuple{640.f, 960.f, 70.f}, std::tuple{1536.f, 2048.f, 90.f}}) {
        SCOPED_TRACE(size);
        Director::reset();
        rootLayer = nullptr;
        useDevice(w, h);
        // readyData(0) yields data that is ready and has no entries, so the label stands for an
        // empty list and not for a failed fetch. No list node is made in that case.
        Layer* popup = open(readyData(0));
        auto* soon = dynamic_cast<Label*>(findNamed(popup, config_popup::kComingSoonName));
        ASSERT_NE(soon, nullptr);
        EXPECT_EQ(soon->getString(), "Coming Soon...");
        EXPECT_EQ(soon->getSystemFontName(), "Marker Felt");
        EXPECT_FLOAT_EQ(soon->getFontSize(), size);
        EXPECT_EQ(soon->getColor(), (Color3B{255, 255, 255}));
        Layer* bg = background(popup);
        EXPECT_EQ(soon->getParent(), bg);
        EXPECT_EQ(soon->getPosition(), Vec2(bg->getContentSize().width / 2, bg->getContentSize().height / 2));
        EXPECT_EQ(list(popup), nullptr);
    }
}

TEST_F(MoreGamesPopup, EntriesFromTheFirstGameAtTheTopWithIconOverlayNameAndButton) {
    useDevice(640, 960);
    auto data = readyData(3);
    Layer* popup = open(data);
    SidebarIconList* l = list(popup);
    ASSERT_NE(l, nullptr);
    ASSERT_EQ(l->totalItems, 3);
    // Starts above any real position so that the first entry passes; from then on each entry must
    // lie below the one before.
    float lastY = 1e9f;
    for (int k = 1; k <= 3; ++k) {
        SCOPED_TRACE(k);
        // An entry's tag is its position counted from 1, while entries() counts from 0, hence the
        // k - 1 further down.
        auto* entry = dynamic_cast<SpriteLayer*>(l->container->getChildByTag(k));
        ASSERT_NE(entry, nullptr);
        EXPECT_LT(entry->getPosition().y, lastY) << "each later game lower down";
        lastY = entry->getPosition().y;
        EXPECT_NE(pictureOf(entry->getSprite()).find("moregames/KVR/iphone/entry.png"), std::string::npos);
        const Size es = entry->getContentSize(); // 520 x 140

        Sprite* icon = nullptr;
        Sprite* overlay = nullptr;
        Label* name = nullptr;
        ButtonLayer* free = nullptr;
        // The parts are told apart by type, and the two sprites by their texture: the icon shows
        // the game's cached file, the overlay the shared picture.
        for (auto& c : entry->getChildren()) {
            if (auto* lab = dynamic_cast<Label*>(c.get()))
                name = lab;
            else if (auto* b = dynamic_cast<ButtonLayer*>(c.get()))
                free = b;
            else if (auto* sp = dynamic_cast<Sprite*>(c.get())) {
                if (pictureOf(sp) == data->entries()[size_t(k - 1)].iconFile)
                    icon = sp;
                else if (pictureOf(sp).find("moregames/6.png") != std::string::npos)
                    overlay = sp;
            }
        }
        ASSERT_NE(icon, nullptr);
        ASSERT_NE(overlay, nullptr);
        ASSERT_NE(name, nullptr);
        ASSERT_NE(free, nullptr);
        // The icon keeps 20 from the left and top edges: in an entry 140 high, y is 140 - 30 - 20
        // = 90.
        EXPECT_EQ(cornerIn(icon), Vec2(20, es.height - 30 - 20));
        EXPECT_EQ(overlay->getPosition(), icon->getPosition());
        EXPECT_GT(overlay->getLocalZOrder(), icon->getLocalZOrder());
        EXPECT_EQ(name->getString(), "Game " + std::to_string(k));
        EXPECT_EQ(name->getSystemFontName(), "Helvetica");
        EXPECT_FLOAT_EQ(name->getFontSize(), 32);
        EXPECT_EQ(name->getColor(), (Color3B{0, 0, 0}));
        // The 60 is three gaps of 20: before the icon, between icon and name, and after the name.
        // In an entry 520 wide the name gets 420, runs from x = 80 to 500 and so ends 20 short of
        // the edge.
        EXPECT_EQ(name->getDimensions(), Size(es.width - 40 - 60, 96));
        EXPECT_EQ(name->getHorizontalAlignment(), TextHAlignment::LEFT);
        EXPECT_EQ(name->getVerticalAlignment(), TextVAlignment::TOP);
        EXPECT_EQ(cornerIn(name), Vec2(20 + 40 + 20, es.height - 20 - 96))
            << "its first line level with the icon's top";
        // The button is 120 wide and keeps 20 from the right and bottom edges, which puts its
        // corner at (380, 20).
        EXPECT_EQ(cornerIn(free), Vec2(es.width - 120 - 20, 20));
        EXPECT_EQ(free->touchSound, "sfx/common/bottom icon click.mp3");
        EXPECT_FALSE(free->isTouchEnabled) << "the entry hands it its taps";
    }
}

TEST_F(MoreGamesPopup, AListOfThousandsOfGamesHoldsTheFiftyAChildCanScroll) {
    useDevice(640, 960);
    // 5,000 games once built 5,000 entries at once (763 MB).
    std::string apps;
    for (int k = 1; k <= 5000; ++k)
        apps += std::string(k > 1 ? "," : "") + "{\"icon\": \"http://127.0.0.1:9/i/" + std::to_string(k) +
                ".png\", \"name\": \"Game " + std::to_string(k) + "\"}";
    server = std::make_unique<mgtest::TinyServer>(
        std::map<std::string, mgtest::Route>{{"/list", json("{\"apps\": [" + apps + "]}")}});
    // fetched() asks only that the refresh ends, not that it succeeds. The server has no icons to
    // give here, and the popup still builds its list from the entries.
    auto data = fetched(server->url("/list"));
    Layer* popup = open(data);
    SidebarIconList* l = list(popup);
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->totalItems, 50);
    // Tags count from 1, so 50 is the last entry built and 51 the first one left out.
    EXPECT_NE(l->container->getChildByTag(50), nullptr);
    EXPECT_EQ(l->container->getChildByTag(51), nullptr);
}

TEST_F(MoreGamesPopup, AnIconTallerThanItsEntryIsShownSmallerInside) {
    useDevice(640, 960);
    server = std::make_unique<mgtest::TinyServer>(std::map<std::string, mgtest::Route>{});
    // The entry is 140 high, which leaves 100 for the icon between the two margins. A picture 200
    // high is therefore halved, and its width goes from 300 to 150 with it.
    server->setRoute("/big.png", png(pngBytes(300, 200, 0xff00aa00u)));
    server->setRoute(
        "/list", json("{\"apps\": [{\"icon\": \"" + server->url("/big.png") + "\", \"name\": \"Big\"}]}"));
    Layer* popup = open(fetched(server->url("/list")));
    auto* entry = list(popup)->container->getChildByTag(1);
    ASSERT_NE(entry, nullptr);
    for (auto& c : entry->getChildren())
        if (auto* sp = dynamic_cast<Sprite*>(c.get());
            sp && pictureOf(sp).find("big.png") != std::string::npos) {
            EXPECT_FLOAT_EQ(sp->getScaleX(), 0.5f); // 100 of the entry's 140, less 20 above and below
            // cornerIn() counts the scaled size, so the corner's height is 140 - 20 - 100 = 20.
            EXPECT_EQ(cornerIn(sp), Vec2(20, 20));
        }
}

TEST_F(MoreGamesPopup, TheFreeButtonRequestsTheCallbackAndOpensTheLinkAFifthOfASecondLater) {
    useDevice(640, 960);
    // With the gate off the link opens directly, so the delay can be measured without a question
    // in between.
    G::parentalGateSetting = false;
    auto data = readyData(3);
    Layer* popup = open(data);
    auto* entry = list(popup)->container->getChildByTag(2);
    ASSERT_NE(entry, nullptr);
    auto* free = dynamic_cast<ButtonLayer*>(findNamed(entry, config_popup::kFreeButtonName));
    ASSERT_NE(free, nullptr);

    // Beside the button, on the entry: nothing.
    tap(entry->convertToWorldSpace({40, 40}));
    // Longer than the press animation and the 0.2 s delay together, and followed by pumping, so
    // that even a late reaction would show.
    seconds(0.6f);
    pumpFor(100);
    EXPECT_FALSE(logHas("clicked"));
    EXPECT_TRUE(urls.empty());

    // Taken just before the tap, so that only sounds played from here on are counted.
    const std::vector<std::string> sounds = effects();
    tap(centreOf(free));
    seconds(0.25f); // the press animation, then the click
    EXPECT_TRUE(logHas("button 2 clicked"));
    EXPECT_FALSE(logHas("button 1 clicked"));
    EXPECT_TRUE(urls.empty()) << "not before 0.2 s after the click";
    // The click came at some moment within the last 0.25 s. Another 0.2 s covers its whole delay,
    // however late it was.
    seconds(0.2f);
    ASSERT_EQ(urls, std::vector<std::string>{"https://store.example/2"});
    // The callback travels over real HTTP, which scene time does not drive, so the client is
    // pumped before the server's record is read.
    pumpFor(300);
    EXPECT_EQ(clicks(), std::vector<std::string>{"/click/2"});
    const std::vector<std::string> after = effects();
    ASSERT_EQ(after.size(), sounds.size() + 1) << "the button's sound only: the list is silent";
    EXPECT_EQ(after.back(), "sfx/common/bottom icon click.mp3");
    EXPECT_TRUE(isOpen(popup)) << "the popup stays";

    tap(centreOf(findNamed(popup, config_popup::kCloseButtonName)));
    seconds(0.3f);
    EXPECT_FALSE(isOpen(popup));
}

TEST_F(MoreGamesPopup, WithTheGateOnTheLinkOpensOnlyForTheGrownUp) {
    useDevice(640, 960);
    G::parentalGateSetting = true;
    auto data = readyData(2);
    Layer* popup = open(data);
    auto* free = findNamed(list(popup)->container->getChildByTag(1), config_popup::kFreeButtonName);
    // The wrong answer comes first, on the same popup: it must open nothing and still leave the
    // button usable for a second try.
    for (bool right : {false, true}) {
        SCOPED_TRACE(right);
        tap(centreOf(free));
        // Covers the press animation and the delay of 0.2 s, after which the gate appears in place
        // of the link.
        seconds(0.5f);
        Layer* gate = openGate();
        ASSERT_NE(gate, nullptr);
        EXPECT_EQ(gate->getParent(), rootLayer.get())
            << "over everything of the scene, the list's clip included";
        EXPECT_TRUE(urls.empty());
        ASSERT_TRUE(answerGate(right));
        EXPECT_EQ(openGate(), nullptr) << "the check closes either way";
        // The list of opened links grows over both rounds: still empty after the wrong answer, one
        // link after the right one.
        EXPECT_EQ(urls.size(), right ? 1u : 0u);
        EXPECT_TRUE(isOpen(popup));
        seconds(1);
    }
    EXPECT_EQ(urls, std::vector<std::string>{"https://store.example/1"});
    pumpFor(300);
    EXPECT_EQ(clicks().size(), 2u) << "the callback is the maker's count of clicks, asked or not";
}

TEST_F(MoreGamesPopup, LinksOtherThanHttpAreNeitherRequestedNorOpened) {
    useDevice(640, 960);
    G::parentalGateSetting = false;
    server = std::make_unique<mgtest::TinyServer>(std::map<std::string, mgtest::Route>{});
    server->setRoute("/1.png", png(pngBytes(40, 30, 0xff0000ffu)));
    // The first game has links with other schemes, the second has none at all. Both buttons must
    // still register the click, and neither may open anything.
    server->setRoute("/list",
                     json("{\"apps\": [{\"icon\": \"" + server->url("/1.png") +
                          "\", \"name\": \"Odd\", \"url\": \"javascript:alert(1)\", \"click_callback\": "
                          "\"file:///etc/passwd\"}, {\"icon\": \"" +
                          server->url("/1.png") + "\", \"name\": \"None\"}]}"));
    Layer* popup = open(fetched(server->url("/list")));
    for (int k : {1, 2}) {
        tap(centreOf(findNamed(list(popup)->container->getChildByTag(k), config_popup::kFreeButtonName)));
        seconds(0.6f);
    }
    pumpFor(100);
    EXPECT_TRUE(logHas("button 1 clicked"));
    EXPECT_TRUE(logHas("button 2 clicked"));
    // The callback and the store link are checked separately, so each refused address gets its own
    // line, quoted as it came in the list.
    EXPECT_TRUE(logHas(
        "More Games: the store link \"javascript:alert(1)\" is no http or https address; it is ignored"));
    EXPECT_TRUE(logHas(
        "More Games: the click callback \"file:///etc/passwd\" is no http or https address; it is ignored"));
    EXPECT_TRUE(urls.empty());
    EXPECT_EQ(openGate(), nullptr);
}

} // namespace
