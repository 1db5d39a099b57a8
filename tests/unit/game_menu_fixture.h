#pragma once
// Shared by the menu, popup and skeleton tests: a simulated device, a small resource tree of
// solid pictures written for the case, and recording doubles of the two native bridges.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "app/loading/AdRetry.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/ImageIO.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/NullAudioEngine.h"
#include "framework/Layer.h"
#include "game/LayerMenuSec.h"
#include "game/config_popup.h"
#include "native/AdsPopupManager.h"
#include "native/Global.h"
#include "native/Utils.h"

namespace menutest {

constexpr float kFrame = 1.f / 60;

// The first node of the tree under n with that name, or null.
inline eng::Node* findNamed(eng::Node* n, const std::string& name) {
    if (!n) return nullptr;
    if (n->getName() == name) return n;
    for (auto& c : n->getChildren())
        if (eng::Node* f = findNamed(c.get(), name)) return f;
    return nullptr;
}
// The centre of a node's box in world coordinates.
inline eng::Vec2 centreOf(eng::Node* n) {
    eng::Size s = n->getContentSize();
    return n->convertToWorldSpace({s.width / 2, s.height / 2});
}

struct Alert {
    std::string title, message, yes, cancel;
    std::function<void(const std::string&)> answer;
};
struct Box {
    std::string title, message, button;
    std::function<void()> closed;
};

// Keeps every request; the test answers them when it wants.
class FakeUtils : public Utils::SharedUtils {
  public:
    std::vector<Alert>* alerts;
    std::vector<Box>* boxes;
    std::vector<std::string>* urls;
    std::vector<std::pair<std::string, std::function<void(const std::string&)>>>* albumSaves;
    std::vector<Box>* preparedBoxes;
    FakeUtils(std::vector<Alert>* a, std::vector<Box>* b, std::vector<std::string>* u,
              std::vector<std::pair<std::string, std::function<void(const std::string&)>>>* s, std::vector<Box>* p)
        : alerts(a), boxes(b), urls(u), albumSaves(s), preparedBoxes(p) {}
    void setColorDim(eng::Node*, bool) override {}
    void startAlertView(const std::string& t, const std::string& m, const std::string& y, const std::string& c,
                        std::function<void(const std::string&)> answer) override {
        alerts->push_back({t, m, y, c, std::move(answer)});
    }
    void messageBox(const std::string& t, const std::string& m, const std::string& b, std::function<void()> closed) override {
        boxes->push_back({t, m, b, std::move(closed)});
    }
    void prepareMessageBox(const std::string& t, const std::string& m, const std::string& b) override {
        preparedBoxes->push_back({t, m, b, nullptr});
    }
    void openURL(const std::string& url) override { urls->push_back(url); }
    void saveToPhotosAlbum(const std::string& path, std::function<void(const std::string&)> answer) override {
        albumSaves->push_back({path, std::move(answer)});
    }
};

// A More Games list address for the life of a case (the button is shown only with one).
struct WithListAddress {
    WithListAddress() { Utils::setMoreGamesURL("http://127.0.0.1:9/list?app=cafe"); }
    ~WithListAddress() { Utils::setMoreGamesURL(""); }
};

// A banner that is shown or not, and every interstitial request with its game time.
class FakeAds : public ads::AdsPopupManager {
  public:
    struct State {
        bool banner = false;
        std::vector<std::pair<std::string, double>> calls;
    };
    explicit FakeAds(State* s) : s_(s) {}
    void setBannerAdPosition(int) override {}
    void configNormalAds(const std::string&, const std::string&) override {}
    void configCrossPromote(const std::string&) override {}
    void registerScriptCallback(Callback) override {}
    void preloadAllAds() override {}
    void showBannerAd() override { rec("showBannerAd"); s_->banner = true; }
    void hideBannerAd() override { rec("hideBannerAd"); s_->banner = false; }
    bool bannerIsShowing() override { return s_->banner; }
    void showInterstitial() override { rec("showInterstitial"); }
    void showInterstitialCrossPromote() override { rec("showInterstitialCrossPromote"); }
    void showNewsBlast() override { rec("showNewsBlast"); }

  private:
    void rec(const char* op) { s_->calls.push_back({op, eng::Director::getInstance().getTotalTime()}); }
    State* s_;
};

class MenuTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Director::reset();
        G::resetProfile();
        adretry::reset();
        eng::setLogToStderr(false);
        logId = eng::addLogObserver([this](const std::string& l) { logLines.push_back(l); });
        eng::AudioEngine::install(nullptr);
        root = std::filesystem::temp_directory_path() /
               ("cafe_menu_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root);
        std::filesystem::create_directories(root / "writable");
        auto& fu = eng::FileUtils::getInstance();
        fu.setResourceRoot(root.string());
        fu.setSearchPaths({});
        fu.setWritablePath((root / "writable").string() + "/");
        eng::TextureCache::getInstance().removeAllTextures();
        Utils::installSharedUtils(std::make_unique<FakeUtils>(&alerts, &boxes, &urls, &albumSaves, &preparedBoxes));
        ads::AdsPopupManager::install(std::make_unique<FakeAds>(&ads));
        // Cases may replace the cross-promotion module's button maker; the next case gets it back.
        savedMoreGamesFactory = LayerMenuSec::getMoreGamesButtonFactory();
    }
    void TearDown() override {
        holder = rootLayer = nullptr;
        eng::Director::reset();
        LayerMenuSec::setMoreGamesButtonFactory(savedMoreGamesFactory);
        eng::TextureCache::getInstance().keep({});
        eng::TextureCache::getInstance().removeAllTextures();
        Utils::installSharedUtils(nullptr);
        ads::AdsPopupManager::install(nullptr);
        G::resetProfile();
        eng::removeLogObserver(logId);
        eng::setLogToStderr(true);
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // Frame in pixels on a platform (the desktop build unless told); the device class follows from it.
    static void useDevice(float w, float h, eng::TargetPlatform platform = eng::TargetPlatform::Desktop) {
        auto& d = eng::Director::getInstance();
        d.setFrameSize(eng::Size(w, h));
        d.setTargetPlatform(platform);
        G::computeDeviceProfile();
        eng::Size design = G::chooseDesignSize();
        G::setDesignResolutionSize(design.width, design.height);
    }

    // A solid picture (premultiplied ARGB) written into the case's resource tree.
    void picture(const std::string& name, int w, int h, uint32_t argb = 0xff808080u) {
        auto path = root / name;
        std::filesystem::create_directories(path.parent_path());
        std::vector<uint32_t> px(size_t(w) * h, argb);
        ASSERT_TRUE(eng::imageio::writePng(path.string(), px.data(), w, h, w * 4)) << name;
    }
    // A running scene whose root dispatches touches and holds a plain layer (as a scene's
    // background layer holds its buttons); the parent for what a case adds.
    Layer* runScene() {
        auto scene = GameScene::create();
        rootLayer = Layer::create();
        scene->addChild(rootLayer);
        rootLayer->enableTouchDispatching(true);
        holder = Layer::create();
        rootLayer->addChild(holder);
        rootLayer->addToTouchResponders(holder.get());
        eng::Director::getInstance().runScene(scene);
        frames(1);
        return holder.get();
    }
    // The grown-up's check: panel, keys and close button.
    void gateArt() {
        picture("menu/gate/bg.png", 500, 600, 0xffffeeeeu);
        for (int n = 1; n <= 9; ++n) picture("menu/gate/" + std::to_string(n) + ".png", 100, 100, 0xff8080ffu);
        picture("moregames/close.png", 70, 70, 0xff000000u);
    }
    // The check on screen, or null.
    Layer* openGate() const {
        return dynamic_cast<Layer*>(findNamed(eng::Director::getInstance().getRunningScene(), config_popup::kGateName));
    }
    // Taps the keys of the open check: its numbers in order, or a wrong key first. False
    // without a check on screen.
    bool answerGate(bool right) {
        Layer* gate = openGate();
        if (!gate) return false;
        const std::array<int, 3> asked = config_popup::parentalGateNumbers(gate);
        eng::Node* panel = findNamed(gate, config_popup::kGatePanelName);
        for (int k = 0; k < 3; ++k) {
            int key = asked[size_t(k)];
            if (!right) key = key % 9 + 1; // the asked numbers differ, so this one is wrong
            tap(centreOf(panel->getChildByTag(key)));
            frames(2);
            if (!right) break;
        }
        seconds(0.3f);
        return true;
    }
    // The menu bar's art: a cell of 80 x 90 so that width and height cannot be mixed up.
    void menuArt() {
        picture("menu/8.png", 80, 90);
        for (const char* n : {"menu/4.png", "menu/5.png", "menu/9.png", "show/home.png", "show/camera.png",
                              "show/rateus.png", "show/mg.png"})
            picture(n, 80, 90);
    }

    void frames(int n, float dt = kFrame) {
        for (int i = 0; i < n; ++i) eng::Director::getInstance().step(dt);
    }
    void seconds(float s, float dt = kFrame) { frames(int(s / dt + 0.5f), dt); }
    double now() const { return eng::Director::getInstance().getTotalTime(); }

    // A full touch at a design point.
    static void tap(eng::Vec2 p) {
        auto& d = eng::Director::getInstance();
        d.dispatchTouch(eng::TouchPhase::Began, p);
        d.dispatchTouch(eng::TouchPhase::Ended, p);
    }
    bool logHas(const std::string& part) const {
        for (auto& l : logLines)
            if (l.find(part) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> effects() const {
        std::vector<std::string> out;
        if (auto* a = dynamic_cast<eng::NullAudioEngine*>(&eng::AudioEngine::getInstance()))
            for (auto& c : a->callsOf("playEffect")) out.push_back(c.file);
        return out;
    }
    int adCalls(const std::string& op) const {
        int n = 0;
        for (auto& c : ads.calls) n += c.first == op;
        return n;
    }

    std::filesystem::path root;
    std::vector<std::string> logLines;
    int logId = 0;
    std::vector<Alert> alerts;
    std::vector<Box> boxes;
    std::vector<Box> preparedBoxes; // message boxes made ahead
    std::vector<std::string> urls;
    std::vector<std::pair<std::string, std::function<void(const std::string&)>>> albumSaves;
    FakeAds::State ads;
    LayerMenuSec::MoreGamesButtonFactory savedMoreGamesFactory;
    eng::Ref<Layer> rootLayer, holder; // of runScene
};

} // namespace menutest
