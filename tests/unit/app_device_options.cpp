/*
 * Checks how command-line options become the settings of a run: frame and platform, parental gate,
 * advertising bridge, language, photo album and random seed. A test hands an options object to a
 * parser, parses a list of arguments, applies the result and reads the settings back from the
 * parts of the game they reach. These settings belong to the whole process, so the fixture puts
 * them back after each test, and tables of cases use a new parser and options object for each row.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/ConfigSounds.h"
#include "app/DeviceOptions.h"
#include "app_support.h"
#include "engine/FileUtils.h"
#include "native/GameInfo.h"
#include "native/Language.h"
#include "native/Utils.h"
#include "test_environment.h"

namespace {

using eng::TargetPlatform;
using Parser = eng::backend::OptionParser;

// The tests change settings that outlive them; TearDown returns the More Games address, album
// base, advertising bridge and language to what other tests expect.
class DeviceOptionsTest : public AppTest {
  protected:
    void TearDown() override {
        Utils::setMoreGamesURL("");
        Utils::setPhotosAlbumBase(testenv::albumBase());
        ads::AdsPopupManager::install(nullptr);
        i18n::setLanguage("en", "");
        AppTest::TearDown();
    }
};

// Follows one set of options through to the frame, the platform and the profile computed from
// them. Landscape is the device frame with its sides swapped, 640x960 becoming 960x640, while for
// a free frame the shape decides.
TEST_F(DeviceOptionsTest, ChoicesGiveFramePlatformDeviceClassAndTheParentalGate) {
    struct Case {
        std::vector<std::string> args;
        eng::Size frame;
        TargetPlatform platform;
        const char* label;
        bool landscape;
        bool parentalGate;
    };
    // The target changes what a frame means: 1536x2048 is "ipad" on the desktop but "iphone5" for
    // android. Under main the frame picks the platform, 800x600 giving IPad and 750x1334 giving
    // IPhone.
    const Case cases[] = {
        // without a device: a small phone, in portrait unless asked otherwise
        {{}, {640, 960}, TargetPlatform::Desktop, "iphone4", false, false},
        {{"--landscape"}, {960, 640}, TargetPlatform::Desktop, "iphone4", true, false},
        {{"--device", "small"}, {640, 960}, TargetPlatform::Desktop, "iphone4", false, false},
        {{"--device", "tall", "--landscape"}, {1136, 640}, TargetPlatform::Desktop, "iphone5", true, false},
        {{"--device=tablet"}, {1536, 2048}, TargetPlatform::Desktop, "ipad", false, false},
        {{"--device", "tablet", "--landscape", "--target", "main"}, {2048, 1536}, TargetPlatform::IPad, "ipad", true, true},
        {{"--device", "tall", "--target", "main"}, {640, 1136}, TargetPlatform::IPhone, "iphone5", false, true},
        {{"--device", "small", "--target", "main"}, {640, 960}, TargetPlatform::IPhone, "iphone4", false, true},
        {{"--device", "tablet", "--target", "android"}, {1536, 2048}, TargetPlatform::Android, "iphone5", false, true},
        // any frame: the desktop preview only knows the exact device frames
        {{"--frame", "800x600"}, {800, 600}, TargetPlatform::Desktop, "iphone4", true, false},
        {{"--frame", "800x600", "--target", "main"}, {800, 600}, TargetPlatform::IPad, "ipad", true, true},
        {{"--frame", "750x1334", "--target", "main"}, {750, 1334}, TargetPlatform::IPhone, "iphone4", false, true},
        // --frame wins over --device
        {{"--device", "tall", "--frame", "2048x1536"}, {2048, 1536}, TargetPlatform::Desktop, "ipad", true, false},
        // the grown-up's check: on for the device variants unless the option says otherwise
        {{"--parental-gate", "on"}, {640, 960}, TargetPlatform::Desktop, "iphone4", false, true},
        {{"--target", "main", "--parental-gate", "off"}, {640, 960}, TargetPlatform::IPhone, "iphone4", false, false},
        {{"--target", "android", "--parental-gate=off"}, {640, 960}, TargetPlatform::Android, "iphone5", false, false},
    };
    for (const Case& c : cases) {
        std::string joined;
        for (auto& a : c.args) joined += a + " ";
        SCOPED_TRACE(joined);
        // Frame, platform and parental gate persist between cases; without both resets a row could
        // pass on what the row before it had set.
        eng::Director::reset();
        G::resetProfile();
        G::DeviceOptions o;
        Parser p;
        // The options object is tied to the parser first, parsing fills it, and only then is it
        // applied.
        G::addDeviceOptions(p, o);
        ASSERT_EQ(p.parse(c.args), Parser::Result::Run) << p.error();
        // The chosen frame is returned and also set on the director, so both are compared with the
        // same expected size.
        EXPECT_EQ(G::applyDeviceOptions(o, p.options()), c.frame);
        auto& d = eng::Director::getInstance();
        EXPECT_EQ(d.getFrameSize(), c.frame);
        EXPECT_EQ(d.getTargetPlatform(), c.platform);
        // The profile is worked out from the director's frame and platform, so it has to be
        // computed after the options are applied.
        G::computeDeviceProfile();
        EXPECT_STREQ(G::deviceClassLabel(), c.label);
        EXPECT_EQ(G::isOrientationLandscape, c.landscape);
        EXPECT_EQ(G::parentalGateOn(), c.parentalGate);
    }
    G::resetProfile();
    // The last case turned the gate off explicitly, so there is a stored setting here for
    // resetProfile to clear.
    EXPECT_FALSE(G::parentalGateSetting.has_value()) << "a fresh start forgets the check's setting";
}

TEST_F(DeviceOptionsTest, BadValuesAreRefusedWithAReason) {
    struct Case {
        std::vector<std::string> args;
        std::string reason; // part of the message
    };
    // Rows cover words outside a fixed choice, addresses that are not http, delays that are
    // negative or not numbers, an option without its value, and language codes of the wrong form.
    const std::vector<Case> bad = {
        {{"--device", "phablet"}, "expects small, tall or tablet"},
        {{"--target", "ios"}, "expects desktop, main or android"},
        {{"--more-games-url", "ftp://x/list"}, "http"},
        {{"--ad-fill", "maybe"}, "expects yes or no"},
        {{"--parental-gate", "yes"}, "expects on or off"},
        {{"--ad-delay", "-1"}, "seconds"},
        {{"--ad-delay", "soon"}, "seconds"},
        {{"--device"}, "device"},
        {{"--more-games-url", "javascript:x"}, "http"},
        {{"--language", "../fr"}, "expects a language code"},
        {{"--language", "French"}, "expects a language code"},
    };
    for (auto& c : bad) {
        // The row with a bare --device has no second argument, hence the size check before it is
        // read.
        SCOPED_TRACE(c.args[0] + (c.args.size() > 1 ? " " + c.args[1] : ""));
        G::DeviceOptions o;
        Parser p;
        G::addDeviceOptions(p, o);
        EXPECT_EQ(p.parse(c.args), Parser::Result::Error);
        // Only a part of the message is looked for, so its wording may change around that part.
        EXPECT_NE(p.error().find(c.reason), std::string::npos) << p.error();
    }
}

TEST_F(DeviceOptionsTest, BridgeSettingsAndTheAdvertisingOfTheTarget) {
    G::DeviceOptions o;
    Parser p;
    G::addDeviceOptions(p, o);
    ASSERT_EQ(p.parse(std::vector<std::string>{"--target", "android", "--more-games-url",
                                               "https://example.org/more?app=1", "--ad-fill", "no", "--ad-delay",
                                               "0.5"}),
              Parser::Result::Run);
    G::applyDeviceOptions(o, p.options());
    EXPECT_EQ(Utils::moreGamesURL(), "https://example.org/more?app=1");
    // The target decides which bridge is installed: android gets the simulated network, set up
    // from --ad-fill and --ad-delay.
    G::installAdvertising(o);
    // The pointer cast gives null for another kind of bridge, and the ASSERT after it stops the
    // test before net is used.
    auto* net = dynamic_cast<ads::SimulatedAdNetwork*>(&ads::AdsPopupManager::sharedManager());
    ASSERT_NE(net, nullptr);
    EXPECT_FALSE(net->settings().fill);
    EXPECT_FLOAT_EQ(net->settings().showDelay, 0.5f);

    // Untouched options stand for the desktop, which gets the placeholder bridge. It takes the
    // place of the simulated network, so net is not used from here on.
    G::DeviceOptions desktop;
    G::installAdvertising(desktop);
    EXPECT_NE(dynamic_cast<ads::DesktopAdsPlaceholder*>(&ads::AdsPopupManager::sharedManager()), nullptr);
    EXPECT_EQ(desktop.moreGamesURL, "") << "empty by default";
    // --help lists the device options.
    const std::string usage = p.usage("sweetcafe");
    for (const char* name :
         {"--device", "--landscape", "--target", "--more-games-url", "--parental-gate", "--ad-fill", "--ad-delay"})
        EXPECT_NE(usage.find(name), std::string::npos) << name;
}

TEST_F(DeviceOptionsTest, TheLanguageOptionWinsOverTheLocaleAndFindsTheCatalogueBesideTheTree) {
    auto& fu = eng::FileUtils::getInstance();
    // The resource root is shared by the process; it is kept here and put back after the cases.
    const std::string root = fu.getResourceRoot();
    fu.setResourceRoot(CAFE_RES_DIR);
    struct Case {
        std::vector<std::string> args;
        const char* language;
    };
    // A full locale name is cut to its language, so pt_BR.UTF-8 gives "pt". The code nl is
    // accepted by the parser but the game runs in English.
    const Case cases[] = {{{"--language", "de"}, "de"}, {{"--language", "pt_BR.UTF-8"}, "pt"},
                          {{"--language", "en"}, "en"}, {{"--language", "nl"}, "en"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args[1]);
        G::DeviceOptions o;
        Parser p;
        G::addDeviceOptions(p, o);
        ASSERT_EQ(p.parse(c.args), Parser::Result::Run) << p.error();
        G::applyDeviceOptions(o, p.options());
        EXPECT_EQ(i18n::language(), c.language);
    }
    fu.setResourceRoot(root);
}

TEST_F(DeviceOptionsTest, ADataFolderHoldsThePhotoAlbumToo) {
    struct Case {
        std::vector<std::string> args;
        std::string album; // empty: the album stays where it was
    };
    // A relative data folder is made absolute from the current folder: runs/one/ becomes that
    // folder followed by /runs/one/Pictures/ and the game's name, with no doubled slash.
    const std::string cwd = std::filesystem::current_path().string();
    const Case cases[] = {
        {{"--data-dir", "/tmp/cafe-run"}, std::string("/tmp/cafe-run/Pictures/") + G::kGameName},
        {{"--data-dir=runs/one/"}, cwd + "/runs/one/Pictures/" + G::kGameName},
        {{}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? "no data folder" : c.args[0]);
        // A recognisable base set in advance. In the case without --data-dir the album must still
        // be below it.
        Utils::setPhotosAlbumBase("/before");
        G::DeviceOptions o;
        Parser p;
        G::addDeviceOptions(p, o);
        ASSERT_EQ(p.parse(c.args), Parser::Result::Run);
        G::applyDeviceOptions(o, p.options());
        EXPECT_EQ(Utils::photosAlbumFolder(), c.album.empty() ? std::string("/before/") + G::kGameName : c.album);
    }
}

// A seed replays one session: monkey and script runs start the game's random picks from it.
TEST_F(DeviceOptionsTest, MonkeyAndScriptRunsSeedTheGamesRandomPicks) {
    // Twelve draws out of 1000 make up a fingerprint of the generator's state; two different seeds
    // giving the same twelve by chance is out of the question in practice.
    auto picks = [] {
        std::vector<int> out;
        for (int i = 0; i < 12; ++i) out.push_back(ConfigSounds::randomIndex(1000));
        return out;
    };
    ConfigSounds::seedRandom(77);
    // The reference sequence, drawn straight after seeding with 77, the same number that the cases
    // pass as --seed.
    const std::vector<int> seeded77 = picks();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        bool seeded;
    };
    const Case cases[] = {
        {"monkey", {"--headless", "--monkey", "50", "--seed", "77"}, true},
        {"script", {"--headless", "--script", "x.script", "--seed", "77"}, true},
        {"fixed length", {"--headless", "--frames", "10", "--seed", "77"}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Parser p;
        ASSERT_EQ(p.parse(c.args), Parser::Result::Run) << p.error();
        ConfigSounds::seedRandom(1); // a different start: only a reseed gives the seed's picks
        // The answer tells whether the generator was seeded. A run that is only limited in frames
        // ignores --seed, so it reports false and its picks go on from seed 1.
        EXPECT_EQ(G::seedReplayRandomness(p.options()), c.seeded);
        // Compares two truth values: the picks must match the reference when seeded and must
        // differ from it when not.
        EXPECT_EQ(picks() == seeded77, c.seeded);
    }
}

} // namespace
