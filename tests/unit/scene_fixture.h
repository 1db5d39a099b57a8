#pragma once
// Shared by the scene tests: the menu fixture's device, fakes and pictures, plus the art of the
// home and selection scenes and a loading scene that records what it is asked for.
#include <filesystem>
#include <string>
#include <vector>

#include "app/GameScene.h"
#include "app/common.h"
#include "app/loading/LoadingScene.h"
#include "framework/SceneRegistry.h"
#include "game/GameDatas.h"
#include "game/GlobalObj.h"
#include "game/PlaySkeleton.h"
#include "game_menu_fixture.h"

namespace scenetest {

class SceneTest : public menutest::MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        G::isSoundMute = false;
        getGlobalInstance().initGame();
        for (int i = 1; i <= 3; ++i)
            getGlobalInstance().setFoodShowById(i, false);
        menuArt();
        sceneArt();
        setLoadingScene([this](const PreloadList& preload, SceneFactory next, const std::string& adCode) {
            loads.push_back({adCode, next, preload});
            auto s = GameScene::create();
            s->setName("loading");
            return eng::Ref<eng::Scene>(s);
        });
    }
    void TearDown() override {
        for (auto& name : fakeScenes)
            unregisterScene(name);
        installLoadingScene("");
        G::isSoundMute = false;
        MenuTest::TearDown();
    }

    // Reads pictures from the generated resource tree alone; false when the tree (judged by
    // one of its files) was not made, so the case can skip.
    static bool useGeneratedTree(const char* probe) {
        if (!std::filesystem::exists(std::filesystem::path(CAFE_RES_DIR) / "assets/iPhone" / probe)) return false;
        auto& fu = eng::FileUtils::getInstance();
        fu.setResourceRoot(CAFE_RES_DIR);
        fu.setSearchPaths({"assets/iPhone"});
        return true;
    }

    // The Play picture is opaque except for its left quarter, which is fully transparent.
    void sceneArt() {
        for (const char* bg : {"home/i4.png", "home/i5.png", "home/ipad.png", "backgrounds/i4.png",
                               "backgrounds/i5.png", "backgrounds/ipad.png"})
            picture(bg, 64, 64, 0xff204060u);
        picture("menu/14.png", 90, 90, 0xff00ff00u);
        picture("menu/15.png", 90, 90, 0xffff0000u);
        picture("home/title.png", 400, 200);
        picture("home/model.png", 300, 500);
        playPicture();
        for (int i = 1; i <= 3; ++i) {
            picture("characters/func/" + std::to_string(i) + ".png", 328, 422);
            picture("characters/model/m" + std::to_string(i) + ".png", 328, 422);
            picture("characters/model/d" + std::to_string(i) + ".png", 328, 422);
        }
        picture("characters/select.png", 60, 60);
    }
    void playPicture() {
        const int w = 200, h = 100;
        std::vector<uint32_t> px(size_t(w) * h, 0xffffcc00u);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w / 4; ++x)
                px[size_t(y) * w + x] = 0;
        auto path = root / "home/play.png";
        std::filesystem::create_directories(path.parent_path());
        ASSERT_TRUE(eng::imageio::writePng(path.string(), px.data(), w, h, w * 4));
    }

    // A scene registered for the test under the name; counts how often it is made. A scene the
    // game has registered itself is left in place (false), so later tests still find it.
    bool fakeScene(const std::string& name, int* made) {
        if (isSceneRegistered(name)) return false;
        fakeScenes.push_back(name);
        registerScene(name, [name, made] {
            if (made) ++*made;
            auto s = GameScene::create();
            s->setName(name);
            return eng::Ref<eng::Scene>(s);
        });
        return true;
    }

    void run(const eng::Ref<eng::Scene>& s) {
        eng::Director::getInstance().runScene(s);
        frames(1);
    }
    std::string runningName() const {
        auto* s = eng::Director::getInstance().getRunningScene();
        return s ? s->getName() : "";
    }
    // A node's point given in its own coordinates, in design (world) coordinates.
    static eng::Vec2 world(eng::Node* n, eng::Vec2 local) { return n->convertToWorldSpace(local); }
    static eng::Vec2 worldCentre(eng::Node* n) {
        eng::Size s = n->getContentSize();
        return world(n, {s.width / 2, s.height / 2});
    }
    std::vector<std::string> musics() const {
        std::vector<std::string> out;
        if (auto* a = dynamic_cast<eng::NullAudioEngine*>(&eng::AudioEngine::getInstance()))
            for (auto& c : a->callsOf("playBackgroundMusic"))
                out.push_back(c.file);
        return out;
    }
    bool played(const std::string& effect) const {
        auto e = effects();
        return std::find(e.begin(), e.end(), effect) != e.end();
    }

    // Play scenes: the bench turned to the page by the arrows' page turns, the button tapped,
    // past the bench's click interval.
    // A bench that does not turn fails the test instead of being turned for ever.
    void pressBench(PlayLayerMain* r, int page, int slot) {
        for (int turns = 0; r->bench()->currentPage != page && turns < 3; ++turns) {
            if (r->bench()->currentPage < page) r->benchNextPage();
            else r->benchBackPage();
            seconds(0.3f);
        }
        ASSERT_EQ(r->bench()->currentPage, page) << "the bench did not turn";
        ToolLayer* button = r->bench()->getTool(page, slot);
        ASSERT_NE(button, nullptr) << page << "/" << slot;
        tap(worldCentre(button));
        seconds(1.05f);
    }
    static Layer* sidebarIcon(PlayLayerMain* r, int tag) {
        return dynamic_cast<Layer*>(r->sidebar()->container->getChildByTag(tag));
    }
    // An icon of the open sidebar tapped, scrolled into the view first when it lies off it.
    void pickIcon(PlayLayerMain* r, int tag) {
        Layer* i = sidebarIcon(r, tag);
        ASSERT_NE(i, nullptr) << tag;
        const float y = worldCentre(i).y, h = G::canvasSize.height;
        if (y < 100 || y > h - 100) r->sidebar()->setContentOffset(r->sidebar()->getContentOffset() + eng::Vec2(0, h / 2 - y));
        tap(worldCentre(i));
        frames(10);
    }

    struct Load {
        std::string adCode;
        SceneFactory next;
        PreloadList preload;
    };
    std::vector<Load> loads;
    std::vector<std::string> fakeScenes;
};

} // namespace scenetest
