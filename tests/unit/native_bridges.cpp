// The desktop build's native utilities and advertising bridges.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "app_support.h"
#include "engine/BackgroundWork.h"
#include "engine/ColorLayer.h"
#include "engine/FileUtils.h"
#include "engine/Label.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "engine/render/Renderer.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioEngine.h"
#include "framework/Layer.h"
#include "native/AdsPopupManager.h"
#include "native/AlertView.h"
#include "native/Overlay.h"
#include "native/Panel.h"
#include "native/Utils.h"
#include "test_environment.h"

namespace fs = std::filesystem;
using eng::Director;
using eng::TouchPhase;

namespace {

// Drives alerts, links, the photo album, file helpers and the ad bridges through a running
// Director, with one game scene and one root layer built anew for each test. Alert and album
// answers are queued, so a test makes its call, checks that nothing has come back yet, steps a
// frame and then reads the answer. Album copies run on a worker thread, and background::waitIdle()
// has to come before the frame that delivers their answers. The URL launcher, album base, ad
// network and audio engine are process-wide; TearDown puts them back so that one test's hooks
// don't reach the next.
class NativeBridge : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // Drops whatever engine was installed before. The pause test further down casts
        // getInstance() to NullAudioEngine by reference, which would throw std::bad_cast if
        // another kind of engine were still in place.
        eng::AudioEngine::install(nullptr);
        // The device is chosen before the scene is created, so the scene is built for this frame
        // size. The pixel coordinates in the dimming test also count on 960 by 640.
        useDevice({960, 640}, eng::TargetPlatform::IPhone);
        scene = GameScene::create();
        root = Layer::create();
        scene->addChild(root);
        Director::getInstance().runScene(scene);
        // A step of no length lets the Director take up the scene without any time passing, so
        // each test body starts with it running.
        Director::getInstance().step(0);
    }
    void TearDown() override {
        // The ad network goes first: the callback that SimulatedAds registers holds a pointer to
        // the fixture and writes to its events, so it must not outlive the test.
        ads::AdsPopupManager::install(nullptr);
        Utils::setUrlLauncher(nullptr);
        // Back to the suite's own album folder. Several tests point the base at a temporary folder
        // which they delete at their end.
        Utils::setPhotosAlbumBase(testenv::albumBase());
        eng::AudioEngine::install(nullptr);
        AppTest::TearDown();
    }
    // One frame at 60 per second. Queued answers are delivered here, so a check placed before
    // frame() sees the state inside the call and one placed after it sees the outcome.
    static void frame() { Director::getInstance().step(1.f / 60); }
    // Sends press and release at one point without stepping a frame, which lets a test tell what
    // happens inside the touch from what waits for the next frame.
    static void tapAt(eng::Vec2 p) {
        auto& d = Director::getInstance();
        d.dispatchTouch(TouchPhase::Began, p);
        d.dispatchTouch(TouchPhase::Ended, p);
    }
    // Centre, in world space, of the dialog button with the tag (1 first, 2 second).
    static std::optional<eng::Vec2> alertButton(int tag) {
        eng::Node* a = alerts::topAlert();
        if (!a) return std::nullopt;
        // The buttons are grandchildren of the dialog: each child is searched for the tag, and the
        // first match wins. With no dialog up, or no such tag, the result is empty, so callers
        // that dereference it must first know that the dialog is showing.
        for (auto& panel : a->getChildren())
            if (eng::Node* b = panel->getChildByTag(tag)) {
                eng::Size s = b->getContentSize();
                // The point is given in the button's own space, measured from its lower left
                // corner, so half the width and half the height is the centre wherever the box
                // stands on the screen.
                return b->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
            }
        return std::nullopt;
    }

    // Both references are held for the whole test, so scene.get() and root.get() stay valid for
    // comparisons even after another scene has replaced this one or the Director was reset.
    eng::Ref<GameScene> scene;
    eng::Ref<Layer> root;
};

// --- alerts and message boxes -------------------------------------------------------------------

TEST_F(NativeBridge, AlertsAreAnsweredByTouchKeysAndTheDriverOnALaterFrame) {
    enum class Way { TapYes, TapCancel, Enter, Escape, DriverYes, DriverCancel };
    struct Case {
        const char* name;
        Way way;
        const char* answer;
    };
    const Case cases[] = {
        {"tap yes", Way::TapYes, "alertViewYes"},         {"tap cancel", Way::TapCancel, "alertViewCancel"},
        {"enter", Way::Enter, "alertViewYes"},            {"escape", Way::Escape, "alertViewCancel"},
        {"driver yes", Way::DriverYes, "alertViewYes"},   {"driver cancel", Way::DriverCancel, "alertViewCancel"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> answers;
        // The first button's text is "Yes" and the second's "No", yet the callback gets the fixed
        // words alertViewYes and alertViewCancel: the answer names the button's role, not its
        // label.
        Utils::sharedUtils().startAlertView("Home", "Go back home?", "Yes", "No",
                                            [&answers](const std::string& a) { answers.push_back(a); });
        ASSERT_TRUE(alerts::isShowing());
        // Drawn over the scene, yet the scene's game child is still its root layer.
        EXPECT_EQ(overlay::rootOf(scene.get()), root.get());
        switch (c.way) {
        case Way::TapYes: tapAt(*alertButton(1)); break;
        case Way::TapCancel: tapAt(*alertButton(2)); break;
        case Way::Enter: Director::getInstance().dispatchKey(eng::KeyCode::Enter); break;
        case Way::Escape: Director::getInstance().dispatchKey(eng::KeyCode::Back); break;
        case Way::DriverYes: EXPECT_TRUE(alerts::answerTop(true)); break;
        case Way::DriverCancel: EXPECT_TRUE(alerts::answerTop(false)); break;
        }
        EXPECT_FALSE(alerts::isShowing());
        EXPECT_TRUE(answers.empty()) << "never inside the touch or key";
        frame();
        EXPECT_EQ(answers, std::vector<std::string>{c.answer});
        frame();
        EXPECT_EQ(answers.size(), 1u);
    }
    EXPECT_FALSE(alerts::answerTop(true)) << "no dialog up";
}

// The root layer counts the touches that reach it. The same point is tapped before, during and
// after the dialog, so the count must go 1, 1, 2; the first tap proves that the layer would have
// received the second one.
TEST_F(NativeBridge, ADialogTakesEveryTouchAwayFromTheScene) {
    int began = 0;
    root->isTouchEnabled = true;
    root->touchBeganHandler = [&began](Layer*, float, float) {
        ++began;
        return true;
    };
    root->enableTouchDispatching(true);
    tapAt(eng::Vec2(20, 20));
    ASSERT_EQ(began, 1);
    bool closed = false;
    Utils::sharedUtils().messageBox("Saved", "The photo is in the album.", "OK", [&closed] { closed = true; });
    tapAt(eng::Vec2(20, 20)); // outside the box: swallowed, the box stays
    EXPECT_EQ(began, 1);
    EXPECT_TRUE(alerts::isShowing());
    // One button: Escape closes it too.
    Director::getInstance().dispatchKey(eng::KeyCode::Back);
    frame();
    EXPECT_TRUE(closed);
    tapAt(eng::Vec2(20, 20));
    EXPECT_EQ(began, 2);
}

// A box made ahead is the one shown by the next message box with the same texts (its labels
// laid out once); other texts, or another visible size, get a box of their own.
TEST_F(NativeBridge, AMessageBoxMadeAheadIsShownByTheNextBoxWithItsTexts) {
    // These locals hide the fixture's members of the same names; the rest of the test runs on this
    // scene.
    auto root = Layer::create();
    auto scene = eng::Scene::create();
    scene->addChild(root);
    Director::getInstance().runScene(scene);
    frame();
    int closed = 0;
    // Gives back the dialog's node, so the test can tell a reused box from a new one by comparing
    // pointers. Each box shown this way adds one to closed when it is answered.
    auto show = [&closed](const std::string& message) {
        Utils::sharedUtils().messageBox("Saved", message, "OK", [&closed] { ++closed; });
        return alerts::topAlert();
    };
    // The empty last text stands for "no second button", which is the form a message box has;
    // without it the prepared box would not match the one shown below.
    eng::Node* ahead = alerts::prepareAlert("Saved", "The photo is in the album.", "OK", "");
    ASSERT_NE(ahead, nullptr);
    EXPECT_FALSE(alerts::isShowing()) << "made, not shown";
    EXPECT_EQ(show("The photo is in the album."), ahead);
    EXPECT_EQ(alerts::topMessage(), "The photo is in the album.");
    EXPECT_TRUE(alerts::answerTop(true));
    frame();
    EXPECT_EQ(closed, 1) << "the box made ahead answers the box shown";
    // Let go once a box was shown: the same texts again make a new box.
    eng::Node* again = show("The photo is in the album.");
    ASSERT_NE(again, nullptr);
    alerts::answerTop(true);
    frame();
    ahead = alerts::prepareAlert("Saved", "The photo is in the album.", "OK", "");
    EXPECT_NE(show("Another message."), ahead);
    alerts::answerTop(true);
    frame();
    const eng::Size visibleBefore = Director::getInstance().getVisibleSize();
    ahead = alerts::prepareAlert("Saved", "The photo is in the album.", "OK", "");
    const eng::Size frameSize = Director::getInstance().getFrameSize();
    // Doubling the width alone, from 960x640 to 1920x640, changes the shape of the frame. The
    // assertion after it makes sure that the visible size really changed, as otherwise the
    // comparison of the two boxes would prove nothing.
    Director::getInstance().setFrameSize(eng::Size(frameSize.width * 2, frameSize.height));
    ASSERT_NE(Director::getInstance().getVisibleSize(), visibleBefore);
    eng::Node* wide = show("The photo is in the album.");
    EXPECT_NE(wide, ahead) << "made for another visible size";
    alerts::answerTop(true);
    frame();
    Director::getInstance().setFrameSize(frameSize);
    // Four boxes were shown and answered: the prepared one, the repeat, the other message and the
    // wide one. Boxes that were prepared but not shown add nothing to the count.
    EXPECT_EQ(closed, 4);
}

// The frame as the window would show it, at the frame's pixel size.
eng::Ref<eng::Texture> composeFrame() {
    auto& d = Director::getInstance();
    const eng::Size f = d.getFrameSize();
    auto img = eng::Texture::create(int(f.width), int(f.height));
    {
        // The renderer lives in its own block, so it is gone before the texture is returned and
        // its pixels are read.
        eng::Renderer r(*img);
        // Starts from opaque black, so a pixel that the scene leaves uncovered reads as black and
        // can't be mistaken for the white layer.
        r.clear(eng::Color4B{0, 0, 0, 255});
        d.drawScene(r, d.designToTarget(int(f.width), int(f.height)));
    }
    return img;
}

TEST_F(NativeBridge, ADialogDimsTheWholeSceneBehindItsBox) {
    // A white scene with a picture in one corner: the backdrop must cover the picture and the
    // rest of the screen alike.
    root->addChild(eng::ColorLayer::create(eng::Color4B{255, 255, 255, 255}, 960, 640));
    auto tex = eng::Texture::create(40, 40);
    tex->fill(eng::Color4B{0, 0, 255, 255});
    auto picture = eng::Sprite::createWithTexture(tex);
    picture->setPosition(30, 30);
    root->addChild(picture, 1);
    frame();
    const uint32_t before = composeFrame()->pixelAt(900, 40);
    // The mask drops the top byte, the alpha, and compares the colour alone. This confirms that
    // the spot is white before the dialog, so the darker reading later comes from the backdrop.
    EXPECT_EQ(before & 0xFFFFFF, 0xFFFFFFu);
    Utils::sharedUtils().startAlertView("Quit", "Leave the game?", "Yes", "No", nullptr);
    frame();
    auto img = composeFrame();
    // Three spots near the edges of the screen, clear of the box. Scene y counts up and texture
    // rows count down, so y 600 is read from row 640 - 600 = 40.
    for (auto [x, y] : {std::pair{900, 40}, std::pair{40, 600}, std::pair{10, 630}}) {
        const uint32_t p = img->pixelAt(x, 640 - y);
        // Black at alpha 110 leaves 255 - 110 = 145 of a white channel. The tolerance of 3 leaves
        // room for rounding in the blend.
        EXPECT_NEAR(int((p >> 16) & 0xFF), 255 - 110, 3) << x << "," << y; // black at alpha 110 over white
    }
    const uint32_t overPicture = img->pixelAt(30, 640 - 30);
    // The picture is pure blue and blue sits in the lowest byte, so that byte has to fall from 255
    // to 145 like the white around it. A backdrop drawn beneath the picture would leave it at 255.
    EXPECT_NEAR(int(overPicture & 0xFF), 255 - 110, 3) << "the picture is dimmed too";
    alerts::answerTop(false);
}

// The texts of the topmost dialog's box, top to bottom, and the box.
struct DialogTexts {
    // The pointers here and in labels belong to the dialog's node tree. They may be used only
    // while that dialog is up, which is why the layout test measures before it answers.
    eng::Node* box = nullptr;
    std::vector<eng::Label*> labels; // title and message, not the buttons' labels
    // Height of the buttons' upper edge in the box's own space: the highest one if they differ,
    // and 0 if the box has no child besides labels.
    float buttonsTop = 0;
};
// Finds the box by its shape: it is the child of the dialog that has children itself, while a bare
// child such as the backdrop is passed over. With no dialog up the result comes back empty, with
// box null, so a test checks box before using the rest.
DialogTexts dialogTexts() {
    DialogTexts out;
    eng::Node* a = alerts::topAlert();
    if (!a) return out;
    for (auto& c : a->getChildren())
        if (!c->getChildren().empty()) out.box = c.get();
    if (!out.box) return out;
    for (auto& c : out.box->getChildren()) {
        // Buttons are placed by their lower edge, so the full height is added: one at y 20 with
        // height 60 reaches up to 80. Labels are placed by their centre and are measured with
        // topOf and bottomOf instead.
        if (auto* l = dynamic_cast<eng::Label*>(c.get())) out.labels.push_back(l);
        else out.buttonsTop = std::max(out.buttonsTop, c->getPositionY() + c->getContentSize().height);
    }
    // y grows upwards, so sorting by falling y puts the title at index 0 and the message at index
    // 1.
    std::sort(out.labels.begin(), out.labels.end(), [](auto* x, auto* y) { return x->getPositionY() > y->getPositionY(); });
    return out;
}
// Holds for nodes placed by their centre, as the dialog's labels are: centre 100 and height 40
// give a top of 120 here and a bottom of 80 from the function below.
float topOf(eng::Node* n) { return n->getPositionY() + n->getContentSize().height / 2; }
float bottomOf(eng::Node* n) { return n->getPositionY() - n->getContentSize().height / 2; }

TEST_F(NativeBridge, ADialogLaysOutItsTitleAndMessageAsADialogDoesInAnInstalledFont) {
    // Without a title the message starts at the top, as far from it as from the buttons.
    Utils::sharedUtils().startAlertView("", "Are you sure you want to return to the main menu?", "Yes", "Cancel", nullptr);
    frame();
    DialogTexts d = dialogTexts();
    ASSERT_NE(d.box, nullptr);
    ASSERT_EQ(d.labels.size(), 1u);
    const float h = d.box->getContentSize().height;
    // For example, in a box 300 high with its buttons ending at 100, a label 80 high centred at
    // 200 has 300 - 240 = 60 above it and 160 - 100 = 60 below it. A band kept free for a missing
    // title would make the first figure larger.
    const float above = h - topOf(d.labels[0]), below = bottomOf(d.labels[0]) - d.buttonsTop;
    EXPECT_GT(above, 0);
    EXPECT_NEAR(above, below, 0.5f) << "no empty title band above the message";
    alerts::answerTop(false);
    // With a title: the bold title at the top, the message under it, closer to it than to the top.
    Utils::sharedUtils().startAlertView("Reset", "Are you sure you want to reset and start over?", "Yes", "Cancel", nullptr);
    frame();
    d = dialogTexts();
    ASSERT_EQ(d.labels.size(), 2u);
    EXPECT_EQ(d.labels[0]->getString(), "Reset");
    EXPECT_EQ(d.labels[0]->getSystemFontName(), overlay::kBoldFont);
    // The space between the title's lower edge and the message's upper edge. It must be positive,
    // so the two don't overlap, and smaller than the margin over the title, so they read as one
    // group.
    const float gap = bottomOf(d.labels[0]) - topOf(d.labels[1]);
    EXPECT_GT(gap, 0);
    EXPECT_LT(gap, d.box->getContentSize().height - topOf(d.labels[0]));
    // The outer margins match again, now measured from the title at the top and from the message
    // at the bottom, to within half a unit.
    EXPECT_NEAR(d.box->getContentSize().height - topOf(d.labels[0]), bottomOf(d.labels[1]) - d.buttonsTop, 0.5f);
    alerts::answerTop(false);
    // Looks through the log of the whole test, since a font name that can't be resolved on this
    // machine would leave its trace there and not in the layout figures.
    for (auto& line : log.lines) EXPECT_EQ(line.find("font not found"), std::string::npos) << line;
}

TEST_F(NativeBridge, AnAlertWithoutARunningSceneIsAnsweredAsDismissed) {
    // Leaves the Director without a running scene, so there is nothing to put a dialog on. The
    // callbacks must still be answered, or a caller waiting for one would be stuck.
    Director::reset();
    std::vector<std::string> answers;
    alerts::showAlert("t", "m", "Yes", "No", [&answers](const std::string& a) { answers.push_back(a); });
    alerts::showAlert("t", "m", "OK", "", [&answers](const std::string& a) { answers.push_back(a); });
    frame();
    // A dismissal counts as the cancelling button when there are two. A box with one button has no
    // cancel, so its dismissal is answered as Yes. The answers keep the order of the calls.
    EXPECT_EQ(answers, (std::vector<std::string>{"alertViewCancel", "alertViewYes"}));
    EXPECT_TRUE(log.has("alert without a running scene, dismissed: t"));
}

// --- links, photos, dimming, pausing, files -------------------------------------------------------

TEST_F(NativeBridge, OnlyHttpAndHttpsAreOpenedAndWithoutAShell) {
    std::vector<std::pair<std::string, std::string>> launched;
    // Stands in for starting a program, so the test opens no browser. Program and URL arrive as
    // two separate strings, which lets the test check that a URL with spaces and semicolons is
    // passed on whole and unchanged.
    Utils::setUrlLauncher([&launched](const std::string& program, const std::string& url) {
        launched.push_back({program, url});
        return true;
    });
    struct Case {
        const char* url;
        bool opened;
    };
    // The scheme is matched without regard to case, and something has to follow it: a bare
    // "https:" is refused. So is a leading dash, which a command line program could take for an
    // option.
    const Case cases[] = {
        {"https://play.google.com/store/apps/details?id=1", true},
        {"http://example.org/a b;rm -rf ~", true}, // one argument to the opener, never a command line
        {"HTTPS://example.org/", true},
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"ftp://example.org/", false},
        {"", false},
        {"https:", false},
        {"-https://example.org", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        // Emptied for each case, so the counts below belong to this URL alone.
        launched.clear();
        EXPECT_EQ(Utils::isOpenableURL(c.url), c.opened);
        Utils::sharedUtils().openURL(c.url);
        if (c.opened) {
            ASSERT_EQ(launched.size(), 1u);
            EXPECT_EQ(launched[0].first, "xdg-open");
            EXPECT_EQ(launched[0].second, c.url);
        } else {
            EXPECT_TRUE(launched.empty());
        }
    }
}

TEST_F(NativeBridge, ThePicturesFolderIsReadFromUserDirs) {
    struct Case {
        std::string text;
        std::optional<std::string> folder;
    };
    // With home /home/kid, "$HOME/Pictures" becomes /home/kid/Pictures. Leading blanks, a missing
    // last newline and a carriage return at the end are accepted. A value must be quoted and
    // absolute; an unquoted line is skipped and a later good one is used. Control characters
    // inside the path rule it out.
    const Case cases[] = {
        {"XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "/home/kid/Pictures"},
        {"# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\n  XDG_PICTURES_DIR=\"/srv/photos\"", "/srv/photos"},
        {"XDG_PICTURES_DIR=\"$HOME/Bilder\"\r\n", "/home/kid/Bilder"}, // written on another system
        {"XDG_PICTURES_DIR=relative\nXDG_PICTURES_DIR=\"$HOME/Second\"\n", "/home/kid/Second"},
        {"XDG_PICTURES_DIR=\"\"\n", std::nullopt},
        {"XDG_PICTURES_DIR=\"pics\"\n", std::nullopt},
        {std::string("XDG_PICTURES_DIR=\"/a") + '\0' + "b\"\n", std::nullopt}, // would be cut at the NUL
        {"XDG_PICTURES_DIR=\"/a\x1b[2Jb\"\n", std::nullopt},
        {"XDG_MUSIC_DIR=\"/music\"\n", std::nullopt},
        {"", std::nullopt},
    };
    // Some of the texts hold a NUL or an escape sequence, so they go through printable() before
    // they reach a failure message.
    for (const Case& c : cases)
        EXPECT_EQ(Utils::picturesDirFrom(c.text, "/home/kid"), c.folder) << eng::printable(c.text);
}

TEST_F(NativeBridge, PhotosGoIntoTheGamesAlbumFolderUnderUniqueNames) {
    // The process id keeps two test runs on one machine apart, and remove_all clears what an
    // earlier run with the same id may have left.
    const fs::path dir = fs::temp_directory_path() / ("cafe-album-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
    fs::create_directories(dir / "home");
    // The XDG pictures folder from user-dirs.dirs, "$HOME" expanded.
    std::ofstream(dir / "config/user-dirs.dirs") << "# written by xdg-user-dirs-update\n"
                                                    "XDG_DESKTOP_DIR=\"$HOME/Desktop\"\n"
                                                    "XDG_PICTURES_DIR=\"$HOME/Bilder\"\n";
    const char* oldCfg = std::getenv("XDG_CONFIG_HOME");
    const char* oldHome = std::getenv("HOME");
    // The values are copied, since setenv may invalidate what getenv returned. The old pointers
    // are later tested only for null, to tell a variable that was unset from one that was empty.
    const std::string savedCfg = oldCfg ? oldCfg : "", savedHome = oldHome ? oldHome : "";
    setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
    setenv("HOME", (dir / "home").c_str(), 1);
    Utils::setPhotosAlbumBase(""); // the XDG folder itself (the suite keeps its own album)
    EXPECT_EQ(Utils::photosAlbumFolder(), (dir / "home/Bilder/Sweet Cafe").string());
    // Without the file: ~/Pictures.
    fs::remove(dir / "config/user-dirs.dirs");
    EXPECT_EQ(Utils::photosAlbumFolder(), (dir / "home/Pictures/Sweet Cafe").string());

    const fs::path shot = dir / "screenshot.jpg";
    std::ofstream(shot, std::ios::binary) << "\xFF\xD8 jpeg bytes";
    std::vector<std::string> answers;
    auto save = [&answers](const std::string& path) {
        Utils::sharedUtils().saveToPhotosAlbum(path, [&answers](const std::string& a) { answers.push_back(a); });
    };
    save(shot.string());
    // The same photo is saved twice in a row, so a name made from the time alone could come out
    // the same for both copies. The files found below must be two.
    save(shot.string());
    save((dir / "missing.jpg").string());
    EXPECT_TRUE(answers.empty()) << "answers come on a later frame";
    eng::background::waitIdle(); // the copies are made on the worker thread
    // The order matters: waitIdle() lets the copies finish, and the frame after it delivers their
    // answers. The missing file is answered in its turn too, after the two that worked.
    frame();
    EXPECT_EQ(answers, (std::vector<std::string>{"saveToPhotosAlbumSuccess", "saveToPhotosAlbumSuccess",
                                                 "saveToPhotosAlbumFailed"}));
    std::vector<fs::path> photos;
    for (auto& e : fs::directory_iterator(dir / "home/Pictures/Sweet Cafe")) photos.push_back(e.path());
    ASSERT_EQ(photos.size(), 2u) << "the second photo did not overwrite the first";
    EXPECT_NE(photos[0], photos[1]);
    for (auto& p : photos) EXPECT_EQ(p.extension(), ".jpg");

    // The environment belongs to the whole process, so each variable gets its old value back, or
    // is removed if it wasn't set before.
    if (oldCfg) setenv("XDG_CONFIG_HOME", savedCfg.c_str(), 1);
    else unsetenv("XDG_CONFIG_HOME");
    if (oldHome) setenv("HOME", savedHome.c_str(), 1);
    else unsetenv("HOME");
    fs::remove_all(dir);
}

TEST_F(NativeBridge, DimmingPausingAndPixelHitTests) {
    auto& utils = Utils::sharedUtils();
    auto node = eng::ColorLayer::create(eng::Color4B{255, 255, 255, 255}, 10, 10);
    utils.setColorDim(node.get(), true);
    EXPECT_EQ(node->getColor(), Utils::kDimColor);
    utils.setColorDim(node.get(), false);
    EXPECT_EQ(node->getColor(), eng::Color3B::WHITE);
    utils.setColorDim(nullptr, true); // survived

    // Un-dimming gives back the colour the node had, not white.
    const eng::Color3B tint{200, 120, 40};
    auto tinted = eng::ColorLayer::create(eng::Color4B{200, 120, 40, 255}, 10, 10);
    utils.setColorDim(tinted.get(), true);
    utils.setColorDim(tinted.get(), true); // pressed twice: the saved colour is still the tint
    EXPECT_EQ(tinted->getColor(), Utils::kDimColor);
    utils.setColorDim(tinted.get(), false);
    EXPECT_EQ(tinted->getColor(), tint);
    utils.setColorDim(tinted.get(), false); // not dimmed: nothing changes
    EXPECT_EQ(tinted->getColor(), tint);
    // A colour set while dimmed is kept.
    utils.setColorDim(tinted.get(), true);
    tinted->setColor(eng::Color3B{10, 20, 30});
    utils.setColorDim(tinted.get(), false);
    EXPECT_EQ(tinted->getColor(), (eng::Color3B{10, 20, 30}));
    // Dimmed again after that change, it comes back to the new colour.
    utils.setColorDim(tinted.get(), true);
    utils.setColorDim(tinted.get(), false);
    EXPECT_EQ(tinted->getColor(), (eng::Color3B{10, 20, 30}));

    // The cast is to a reference, so it throws if the engine isn't the null one. That engine
    // reports whether it is paused, so the test can see that pauseGame() and resumeGame() reach
    // the sound as well as the Director.
    auto& audio = dynamic_cast<eng::NullAudioEngine&>(eng::AudioEngine::getInstance());
    Utils::pauseGame();
    EXPECT_TRUE(Director::getInstance().isPaused());
    EXPECT_TRUE(audio.isPaused());
    Utils::resumeGame();
    EXPECT_FALSE(Director::getInstance().isPaused());
    EXPECT_FALSE(audio.isPaused());

    // Left half opaque, right half transparent; y up in the node, rows down in the texture.
    auto tex = eng::Texture::create(20, 10);
    // The texture is 20 wide, so the pixel at column x of row y is at y * 20 + x. Columns 0 to 9
    // become fully opaque, with 0xFF in the alpha byte; columns 10 to 19 are left untouched and
    // count as transparent.
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x) tex->data()[y * 20 + x] = 0xFFFF0000u;
    // The pixels were written straight into the texture's memory, so it has to be told that they
    // changed.
    tex->markChanged();
    auto sprite = eng::Sprite::createWithTexture(tex);
    struct Case {
        eng::Vec2 p;
        bool transparent;
    };
    // The points at x 9.5 and 10.5 lie on either side of the edge, in columns 9 and 10. The last
    // two lie outside the picture, left of it and above it, and count as transparent.
    for (const Case& c : {Case{{2, 2}, false}, Case{{9.5f, 9}, false}, Case{{10.5f, 5}, true}, Case{{19, 1}, true},
                          Case{{-1, 5}, true}, Case{{5, 11}, true}}) {
        EXPECT_EQ(Utils::transparentHitTest(sprite.get(), c.p), c.transparent) << c.p.x << "," << c.p.y;
    }
    // A layer whose picture is a sprite child.
    auto holder = eng::Node::create();
    holder->setContentSize(eng::Size(20, 10));
    // Centred at (10, 5) in a holder of 20 by 10, the sprite covers it exactly, so a point in the
    // holder means the same point in the picture: (3, 3) is in the opaque half, (15, 3) in the
    // transparent one.
    sprite->setPosition(10, 5);
    holder->addChild(sprite);
    EXPECT_FALSE(Utils::transparentHitTest(holder.get(), eng::Vec2(3, 3)));
    EXPECT_TRUE(Utils::transparentHitTest(holder.get(), eng::Vec2(15, 3)));
    // Without a node there is nothing to hit, which is answered like a transparent spot.
    EXPECT_TRUE(Utils::transparentHitTest(nullptr, eng::Vec2(0, 0)));
}

TEST_F(NativeBridge, FileChecksAndReads) {
    const fs::path dir = fs::temp_directory_path() / ("cafe-files-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "assets/iPhone");
    std::ofstream(dir / "assets/iPhone/app.csv") << "a,b\n";
    auto& fu = eng::FileUtils::getInstance();
    fu.setResourceRoot(dir.string());
    // A plain name is now looked up through the search path: "app.csv" leads to
    // assets/iPhone/app.csv under the resource root. A full path is accepted as well, as one of
    // the checks below shows.
    fu.setSearchPaths({"assets/iPhone"});
    EXPECT_TRUE(Utils::isFileExist("app.csv"));
    EXPECT_FALSE(Utils::isFileExist("assets.pak"));
    EXPECT_TRUE(Utils::isFileExist((dir / "assets/iPhone/app.csv").string()));
    EXPECT_FALSE(Utils::isFileExist((dir / "assets/iPhone").string())) << "a folder is no file";
    EXPECT_FALSE(Utils::isFileExist(""));
    // A missing file would turn into an empty string here and fail the comparison, where reading
    // an empty optional would throw.
    EXPECT_EQ(Utils::getFileData("app.csv").value_or(""), "a,b\n");
    EXPECT_FALSE(Utils::getFileData("nope.csv").has_value());
    fu.setSearchPaths({});
    fs::remove_all(dir);
}

// --- advertising ------------------------------------------------------------------------------

// Every text drawn under a node.
static void textsUnder(eng::Node* n, std::vector<std::string>& out) {
    if (auto* l = dynamic_cast<eng::Label*>(n)) out.push_back(l->getString());
    for (auto& c : n->getChildren())
        textsUnder(c.get(), out);
}

TEST_F(NativeBridge, DesktopPlaceholderBannerIsARedTranslucentStripOverTheCanvasTop) {
    G::adStandIns = true;
    struct Case {
        eng::Size frame;
        float height;
    };
    // The strip's height depends on the device: 100 on the 960x640 frame and 90 on the 1536x2048
    // one.
    for (const Case& c : {Case{{960, 640}, 100}, Case{{1536, 2048}, 90}}) {
        SCOPED_TRACE(c.height);
        useDevice(c.frame, eng::TargetPlatform::Desktop);
        auto s = GameScene::create();
        auto r = Layer::create();
        s->addChild(r);
        // The placeholder puts its banner into the running scene's one child, so the new scene has
        // to be running, after a frame, before a banner is asked for.
        Director::getInstance().replaceScene(s);
        frame();
        ads::DesktopAdsPlaceholder ph;
        EXPECT_FALSE(ph.bannerIsShowing());
        ph.showBannerAd();
        auto* b = dynamic_cast<eng::ColorLayer*>(r->getChildByTag(99999));
        ASSERT_NE(b, nullptr);
        EXPECT_TRUE(ph.bannerIsShowing());
        EXPECT_EQ(b->getLocalZOrder(), 100000);
        EXPECT_EQ(b->getColor(), (eng::Color3B{255, 0, 0}));
        EXPECT_EQ(b->getOpacity(), 50);
        EXPECT_EQ(b->getContentSize(), eng::Size(G::canvasSize.width, c.height));
        // The strip is placed by its lower left corner inside the root layer. On a canvas 640
        // high, one of height 100 would start at 540 and so end exactly at the upper edge.
        EXPECT_EQ(b->getPosition(), eng::Vec2(0, G::canvasSize.height - c.height));
        // It reads as an advertisement's place: labelled, and framed at full strength.
        std::vector<std::string> texts;
        textsUnder(b, texts);
        EXPECT_NE(std::find(texts.begin(), texts.end(), "ADVERTISEMENT"), texts.end());
        // The strip itself is translucent, so its frame can be told by its panels with full alpha.
        // Four of them make one for each side.
        int frameStrips = 0;
        for (auto& k : b->getChildren())
            if (auto* p = dynamic_cast<overlay::Panel*>(k.get()); p && p->getFill().a == 255) ++frameStrips;
        EXPECT_EQ(frameStrips, 4);
        ph.hideBannerAd();
        EXPECT_FALSE(ph.bannerIsShowing());
        ph.showBannerAd();
        EXPECT_TRUE(ph.bannerIsShowing());
        EXPECT_EQ(r->getChildren().size(), 1u) << "made once, shown again";
        // A scene with other than one child gets no banner.
        s->addChild(eng::Node::create());
        ph.hideBannerAd();
        ph.showBannerAd();
        EXPECT_FALSE(b->isVisible());
    }
}

TEST_F(NativeBridge, WithoutTheStandInsTheDesktopPlaceholderShowsNoBanner) {
    ASSERT_FALSE(G::adStandIns) << "off unless asked for";
    useDevice({960, 640}, eng::TargetPlatform::Desktop);
    auto s = GameScene::create();
    auto r = Layer::create();
    s->addChild(r);
    Director::getInstance().replaceScene(s);
    frame();
    ads::DesktopAdsPlaceholder ph;
    std::vector<std::string> lines;
    // The observer writes to a local vector, so it is removed as soon as the two calls are done
    // and can't be called after the vector is gone.
    const int observer = eng::addLogObserver([&lines](const std::string& l) { lines.push_back(l); });
    ph.showBannerAd();
    ph.showBannerAd();
    eng::removeLogObserver(observer);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "DesktopAds: no banner stand-in (--ad-stand-ins on draws one)"), 1)
        << "said once, not at every scene";
    EXPECT_FALSE(ph.bannerIsShowing());
    EXPECT_EQ(r->getChildByTag(99999), nullptr);
    EXPECT_TRUE(r->getChildren().empty());
}

// Puts a simulated ad network in place of the real ones and records its events with the Director's
// time, so that tests can check their order as well as their delay.
class SimulatedAds : public NativeBridge {
  protected:
    // The manager takes ownership of the network; the pointer returned is borrowed and stays good
    // until another network is installed, which TearDown does. With fill false the network has no
    // ads to give, and delay is the wait in seconds before a full-screen view shows.
    ads::SimulatedAdNetwork* install(bool fill, float delay) {
        ads::SimulatedAdNetwork::Settings s;
        s.fill = fill;
        s.showDelay = delay;
        auto n = std::make_unique<ads::SimulatedAdNetwork>(s);
        auto* raw = n.get();
        // Registered before the network is handed over, so no event can be missed. The second
        // argument is ignored, since the tests look at event names and times only.
        n->registerScriptCallback([this](const std::string& e, const std::string&) {
            events.push_back({e, Director::getInstance().getTotalTime()});
        });
        ads::AdsPopupManager::install(std::move(n));
        return raw;
    }
    std::vector<std::string> names() const {
        std::vector<std::string> out;
        for (auto& e : events) out.push_back(e.first);
        return out;
    }
    void steps(float seconds) {
        // The small allowance keeps rounding in the sum from adding a frame: steps(0.2f) runs 12
        // frames, as the sum after them is about 0.2 and no longer below 0.1999.
        for (float t = 0; t < seconds - 1e-4f; t += 1.f / 60) frame();
    }
    // Centre of the full-screen view's button number i.
    eng::Vec2 viewButton(size_t i) {
        std::vector<eng::Node*> buttons;
        for (auto& c : scene->getChildren())
            if (overlay::is(c.get()) && c->getContentSize() == Director::getInstance().getVisibleSize())
                for (auto& b : c->getChildren())
                    if (!b->getChildren().empty() && b->getLocalZOrder() == 1) buttons.push_back(b.get());
        EXPECT_GT(buttons.size(), i);
        // EXPECT_GT doesn't end the function, so at() is used: with too few buttons it throws and
        // fails the test, where plain indexing would read past the end.
        eng::Node* b = buttons.at(i);
        eng::Size s = b->getContentSize();
        return b->convertToWorldSpace(eng::Vec2(s.width / 2, s.height / 2));
    }
    // Event name and the Director's total time in seconds when it came, in order of arrival.
    std::vector<std::pair<std::string, double>> events;
};

TEST_F(SimulatedAds, InterstitialShowsAfterTheDelayAndItsCloseButtonDismissesIt) {
    auto* net = install(true, 1.2f);
    const double t0 = Director::getInstance().getTotalTime();
    net->showInterstitial();
    net->showInterstitialCrossPromote(); // one full-screen ad at a time
    EXPECT_TRUE(log.has("simulated ads: a full-screen ad is already up or on its way"));
    // 1.1 seconds is still short of the 1.2 second delay, so nothing may have come. The next 0.2
    // seconds carry the time past it.
    steps(1.1f);
    EXPECT_TRUE(events.empty());
    steps(0.2f);
    ASSERT_EQ(names(), std::vector<std::string>{"interstitialDidShow"});
    // The view can appear only on a frame, so the time may miss the delay by up to one frame,
    // about 0.017 seconds; 0.02 allows for that.
    EXPECT_NEAR(events[0].second - t0, 1.2, 0.02);
    EXPECT_EQ(net->showing(), ads::SimulatedAdNetwork::Kind::Interstitial);
    EXPECT_EQ(overlay::rootOf(scene.get()), root.get()) << "the view is native, not the game's";
    tapAt(eng::Vec2(20, 20)); // not the close button
    EXPECT_EQ(net->showing(), ads::SimulatedAdNetwork::Kind::Interstitial);
    tapAt(viewButton(0));
    // No frame lies between the tap and this check: unlike an alert's answer, the dismissal is
    // reported inside the touch.
    EXPECT_EQ(names(), (std::vector<std::string>{"interstitialDidShow", "interstitialDidDismiss"}));
    EXPECT_EQ(net->showing(), ads::SimulatedAdNetwork::Kind::None);
    EXPECT_FALSE(net->close()) << "nothing left to close";
}

// Every full-screen view's words keep inside the screen, on the narrowest one too (a phone in
// portrait, 640 wide): none runs off its edges.
TEST_F(SimulatedAds, FullScreenViewsKeepTheirWordsOnTheScreen) {
    useDevice({640, 960}, eng::TargetPlatform::IPhone);
    auto* net = install(true, 0.1f);
    const std::function<void()> shows[] = {[net] { net->showInterstitial(); },
                                           [net] { net->showInterstitialCrossPromote(); },
                                           [net] { net->showNewsBlast(); }};
    const float w = Director::getInstance().getVisibleSize().width;
    for (const auto& show : shows) {
        show();
        steps(0.2f);
        ASSERT_NE(net->showing(), ads::SimulatedAdNetwork::Kind::None);
        int labels = 0;
        // A std::function, since the lambda has to call itself for the children and does so
        // through the variable it captures by reference.
        std::function<void(eng::Node*)> check = [&](eng::Node* n) {
            if (auto* l = dynamic_cast<eng::Label*>(n)) {
                ++labels;
                const eng::Rect box = l->getBoundingBox();
                // A bounding box is in the space of the label's parent, so the parent converts it.
                // The two points are the left and right ends of the label's lower edge, and only
                // their x is compared with the screen.
                const eng::Vec2 lo = l->getParent()->convertToWorldSpace(box.origin),
                                hi = l->getParent()->convertToWorldSpace(box.origin + eng::Vec2(box.size.width, 0));
                EXPECT_GE(lo.x, 0.f) << l->getString();
                EXPECT_LE(hi.x, w) << l->getString();
            }
            for (auto& c : n->getChildren()) check(c.get());
        };
        for (auto& c : scene->getChildren())
            if (overlay::is(c.get())) check(c.get());
        // Makes sure that the walk really found texts; a view without labels would pass the edge
        // checks without testing anything.
        EXPECT_GT(labels, 1);
        // Each view has to be closed before the next is asked for, since the network refuses a
        // second full-screen ad while one is up.
        EXPECT_TRUE(net->close());
    }
}

TEST_F(SimulatedAds, NoFillNeverShowsAnything) {
    auto* net = install(false, 0.5f);
    net->showInterstitial();
    net->showNewsBlast();
    net->showBannerAd();
    // Four times the delay, so a view that was merely late would have turned up by now.
    steps(2);
    EXPECT_TRUE(events.empty());
    EXPECT_FALSE(net->bannerIsShowing());
    EXPECT_EQ(net->showing(), ads::SimulatedAdNetwork::Kind::None);
    EXPECT_TRUE(log.has("simulated ads: no fill"));
}

TEST_F(SimulatedAds, NewsBlastAndBannerViewEventsInOrder) {
    auto* net = install(true, 0.5f);
    net->showNewsBlast();
    steps(0.6f);
    EXPECT_EQ(net->showing(), ads::SimulatedAdNetwork::Kind::NewsBlast);
    tapAt(viewButton(1)); // Cancel
    net->showNewsBlast();
    steps(0.6f);
    Director::getInstance().dispatchKey(eng::KeyCode::Back); // the back key cancels too
    net->showNewsBlast();
    steps(0.6f);
    tapAt(viewButton(0)); // OK
    net->showBannerAd();
    // No frame is stepped from here to the end, so both banner events have to come out of the
    // calls themselves.
    EXPECT_TRUE(net->bannerIsShowing());
    EXPECT_TRUE(net->tapBanner());
    EXPECT_TRUE(net->close());
    const std::vector<std::string> expect = {
        "newsblastDidShow", "newsblastDidClickCancel", "newsblastDidShow",           "newsblastDidClickCancel",
        "newsblastDidShow", "newsblastDidClickOK",     "willPresentModalViewForBanner", "didDismissModalViewForBanner"};
    EXPECT_EQ(names(), expect);
}

TEST_F(SimulatedAds, BannerSitsOverTheCanvasTopAndFollowsTheRunningScene) {
    auto* net = install(true, 0.5f);
    net->showBannerAd();
    ASSERT_TRUE(net->bannerIsShowing());
    eng::Node* banner = nullptr;
    for (auto& c : scene->getChildren())
        if (overlay::is(c.get())) banner = c.get();
    ASSERT_NE(banner, nullptr);
    EXPECT_EQ(banner->getContentSize(), eng::Size(G::canvasSize.width, 100));
    // This banner hangs on the scene and not on the root layer, so the canvas origin is added to
    // its position; the placeholder's strip, a child of the root layer, does without it.
    EXPECT_EQ(banner->getPosition(), eng::Vec2(G::canvasOrigin.x, G::canvasOrigin.y + G::canvasSize.height - 100));
    auto next = GameScene::create();
    next->addChild(Layer::create());
    Director::getInstance().replaceScene(next);
    frame();
    frame();
    EXPECT_EQ(banner->getParent(), next.get());
    EXPECT_TRUE(net->bannerIsShowing());
    net->hideBannerAd();
    EXPECT_FALSE(net->bannerIsShowing());
    EXPECT_FALSE(net->tapBanner()) << "a hidden banner cannot be tapped";
}

// The album's files, by name.
std::vector<std::string> albumFiles() {
    std::vector<std::string> out;
    std::error_code ec;
    // With the error code a folder that doesn't exist yet gives an empty list instead of an
    // exception. Names that start with a dot are listed too, so an unfinished copy shows up in
    // these checks.
    for (auto& e : fs::directory_iterator(Utils::photosAlbumFolder(), ec)) out.push_back(e.path().filename().string());
    // The directory is read in no particular order; sorting makes the list comparable.
    std::sort(out.begin(), out.end());
    return out;
}

// A photo file of 200 000 bytes, starting and ending as a JPEG does.
fs::path bigPhotoFile(const fs::path& dir) {
    fs::create_directories(dir);
    const fs::path p = dir / "screenshot.jpg";
    // Nearly twice the limit of 100 * 1024 = 102400 bytes used below, so a copy under that limit
    // is cut off about halfway.
    std::string bytes(200000, 'x');
    bytes[0] = char(0xFF), bytes[1] = char(0xD8), bytes[bytes.size() - 2] = char(0xFF), bytes.back() = char(0xD9);
    std::ofstream(p, std::ios::binary) << bytes;
    return p;
}

// Files may grow to 100 kB only, as on a disk that is nearly full.
struct FileSizeLimit {
    rlimit before{};
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &before);
        rlimit l = before;
        // Only the soft limit is lowered. The hard limit stays, so the destructor may raise the
        // soft one again without special rights. The limit holds for the whole process, the worker
        // thread included.
        l.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &l);
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &before); }
};

TEST_F(NativeBridge, AFullDiskLeavesNoBrokenPhotoInTheAlbum) {
    const fs::path dir = fs::temp_directory_path() / ("cafe-full-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    Utils::setPhotosAlbumBase((dir / "Pictures").string());
    // Written before the limit is set, since the photo itself is larger than the limit allows.
    const fs::path shot = bigPhotoFile(dir);
    std::vector<std::string> answers;
    {
        // Writing past the limit fails (EFBIG) instead of ending the process.
        auto old = std::signal(SIGXFSZ, SIG_IGN);
        FileSizeLimit limit(100 * 1024);
        Utils::sharedUtils().saveToPhotosAlbum(shot.string(), [&answers](const std::string& a) { answers.push_back(a); });
        eng::background::waitIdle(); // the copy, on the worker thread, within the limit
        std::signal(SIGXFSZ, old);
    }
    frame();
    EXPECT_EQ(answers, (std::vector<std::string>{"saveToPhotosAlbumFailed"}));
    // The list includes hidden files, so a temporary copy left under another name would fail this
    // as well.
    EXPECT_EQ(albumFiles(), std::vector<std::string>{}) << "no part of the copy stays";
    EXPECT_TRUE(log.hasPrefix("saveToPhotosAlbum: cannot copy"));
    // With room again the same photo is saved whole.
    answers.clear();
    Utils::sharedUtils().saveToPhotosAlbum(shot.string(), [&answers](const std::string& a) { answers.push_back(a); });
    eng::background::waitIdle();
    frame();
    EXPECT_EQ(answers, (std::vector<std::string>{"saveToPhotosAlbumSuccess"}));
    const std::vector<std::string> files = albumFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(fs::file_size(fs::path(Utils::photosAlbumFolder()) / files[0]), 200000u);
    fs::remove_all(dir);
}

// The copy and its fsync leave the frame thread: the call returns before the photo is in the
// album, and the answer, its log line with it, comes on the first frame after the copy is on the
// disk; a copy that fails is answered as a failure the same way.
TEST_F(NativeBridge, TheAlbumCopyIsMadeOffTheFrameThreadAndAnsweredOnceItIsOnTheDisk) {
    const fs::path dir = fs::temp_directory_path() / ("cafe-async-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    Utils::setPhotosAlbumBase((dir / "Pictures").string());
    const fs::path shot = bigPhotoFile(dir);
    // The worker is held by a job before it, so the copy cannot have been made inside the call.
    auto release = std::make_shared<std::promise<void>>();
    // The job waits until the promise is kept, and the two copies queue up behind it. share()
    // gives a future that can be copied, so the lambda holding it can be copied too.
    eng::background::run([gate = release->get_future().share()] { gate.wait(); }, nullptr);
    std::vector<std::string> answers;
    auto answer = [&answers](const std::string& a) { answers.push_back(a); };
    Utils::sharedUtils().saveToPhotosAlbum(shot.string(), answer);
    Utils::sharedUtils().saveToPhotosAlbum((dir / "missing.jpg").string(), answer);
    frame();
    EXPECT_TRUE(answers.empty());
    EXPECT_EQ(albumFiles(), std::vector<std::string>{}) << "copied on the frame thread";
    EXPECT_FALSE(log.hasPrefix("saveToPhotosAlbum:"));
    // Lets the worker go on to the two copies. Until here neither a file, an answer nor a log line
    // may have appeared, although a frame has passed.
    release->set_value();
    eng::background::waitIdle();
    const std::vector<std::string> files = albumFiles();
    // The copy is finished and whole, yet no frame has run since, so the answer is still waiting.
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(fs::file_size(fs::path(Utils::photosAlbumFolder()) / files[0]), 200000u);
    EXPECT_TRUE(answers.empty()) << "answered only on the frame thread";
    frame();
    EXPECT_EQ(answers, (std::vector<std::string>{"saveToPhotosAlbumSuccess", "saveToPhotosAlbumFailed"}));
    EXPECT_TRUE(log.has("saveToPhotosAlbum: saved " + (fs::path(Utils::photosAlbumFolder()) / files[0]).string()));
    EXPECT_TRUE(log.has("saveToPhotosAlbum: no such file: " + (dir / "missing.jpg").string()));
    fs::remove_all(dir);
}

TEST_F(NativeBridge, AKillDuringTheAlbumCopyLeavesNoPhotoAndItsLeftoverGoesAtTheNextStart) {
    const fs::path dir = fs::temp_directory_path() / ("cafe-kill-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    Utils::setPhotosAlbumBase((dir / "Pictures").string());
    const fs::path shot = bigPhotoFile(dir);
    const fs::path album = Utils::photosAlbumFolder();
    // A run killed halfway through the copy: the file size limit's signal ends it there.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The default action ends the process at the first write past the limit, which cuts the
        // copy short at a known point. It would also dump core, so the core size is set to 0
        // first.
        std::signal(SIGXFSZ, SIG_DFL);
        rlimit noCore{0, 0};
        setrlimit(RLIMIT_CORE, &noCore);
        FileSizeLimit limit(100 * 1024);
        // The copy itself, on this thread: a forked child has no worker thread.
        Utils::copyToAlbum(shot.string(), album.string(), "20270102-101010");
        ::_exit(0); // not reached when the copy is cut short
    }
    int status = 0;
    // Waiting for the child also clears its process entry, so the id in its leftover's name no
    // longer stands for a running process when the cleanup looks at the album.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGXFSZ) << "the copy was not cut short";
    std::vector<std::string> files = albumFiles();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_EQ(files[0].front(), '.') << files[0] << ": the unfinished copy has no photo's name";
    // The search starts four characters from the end, so it finds ".jpg" only if the name ends
    // with it. A name such as ".photo-1.jpg.tmp123" passes.
    EXPECT_EQ(files[0].find(".jpg", files[0].size() - 4), std::string::npos) << files[0];

    // Beside it: a copy a running game is writing (this one), and files that are not the game's.
    const std::string running = ".photo-20270102-101010-1.jpg.tmp" + std::to_string(::getpid());
    // Near misses that must stay: a foreign picture, a finished photo, a hidden name whose ending
    // is not a number, and one with no number after ".tmp".
    const std::vector<std::string> others = {"holiday.jpg", "photo-20270102-101010-1.jpg", ".photo-x.jpg.tmpabc",
                                             ".photo-20270102-101010-2.jpg.tmp"};
    for (const std::string& name : others) std::ofstream(album / name) << "keep";
    std::ofstream(album / running) << "being written";
    // One file goes, the child's unfinished copy. The comparison below checks that the other five
    // are all still there.
    EXPECT_EQ(Utils::removeLeftoverAlbumCopies(), 1);
    std::vector<std::string> want = others;
    want.push_back(running);
    std::sort(want.begin(), want.end());
    EXPECT_EQ(albumFiles(), want);
    EXPECT_TRUE(log.has("saveToPhotosAlbum: removed 1 unfinished album copies left by an earlier run"));
    fs::remove_all(dir);
}

} // namespace
