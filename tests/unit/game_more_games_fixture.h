#pragma once
// Shared by the More Games tests: the menu fixture's device, fakes and writable folder, a list
// server on 127.0.0.1, icon pictures as the server sends them, and waits for real answers.
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/ImageIO.h"
#include "game/MoreGamesData.h"
#include "game_menu_fixture.h"
#include "native/HttpClient.h"
#include "native_http_fixture.h"

namespace mgtest {

using httptest::Route;
using httptest::TinyServer;

inline const char* kJson = "Content-Type: application/json; charset=utf-8";

class MoreGamesTest : public menutest::MenuTest {
  protected:
    void SetUp() override {
        MenuTest::SetUp();
        savedData = G::moreGamesData;
    }
    void TearDown() override {
        // Nothing may be left in flight for the next test.
        for (int i = 0; i < 200 && http::pendingCount() > 0; ++i)
            http::pumpWait(20);
        server.reset();
        G::moreGamesData = savedData;
        MenuTest::TearDown();
    }

    // The bytes of a solid PNG, as a server would send an icon.
    std::string pngBytes(int w, int h, uint32_t argb) {
        auto path = root / ("icon-src-" + std::to_string(++serial) + ".png");
        std::vector<uint32_t> px(size_t(w) * h, argb);
        EXPECT_TRUE(eng::imageio::writePng(path.string(), px.data(), w, h, w * 4));
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        std::filesystem::remove(path);
        return bytes;
    }
    static Route json(const std::string& body) { return Route{200, body, {kJson}, 0}; }
    static Route png(const std::string& bytes) { return Route{200, bytes, {"Content-Type: image/png"}, 0}; }

    // Pumps the HTTP client (real time) until the data has finished its refresh; false after 10 s.
    static bool settle(const MoreGamesData& data) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (data.isRefreshing() && std::chrono::steady_clock::now() < until)
            http::pumpWait(20);
        return !data.isRefreshing();
    }
    // Steps game time frame by frame while real answers arrive, until done() or 10 s of real time.
    template <class F> bool stepUntil(F done, float dt = menutest::kFrame) {
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!done() && std::chrono::steady_clock::now() < until) {
            eng::Director::getInstance().step(dt);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return done();
    }
    // A data object for the server's list, refreshed until it is done.
    std::shared_ptr<MoreGamesData> fetched(const std::string& url) {
        auto data = MoreGamesData::create(url);
        data->refresh();
        EXPECT_TRUE(settle(*data)) << "no end of the refresh of " << url;
        return data;
    }
    std::filesystem::path writable() const { return root / "writable"; }
    // The icon cache's folder (made, for tests that put files into it).
    std::filesystem::path iconDir() const {
        std::filesystem::create_directories(writable() / "moregames-icons");
        return writable() / "moregames-icons";
    }
    // Files in the icon cache, by name.
    std::vector<std::string> cached() const {
        std::vector<std::string> out;
        std::error_code ec;
        for (std::filesystem::directory_iterator it(writable() / "moregames-icons", ec), end; !ec && it != end;
             it.increment(ec))
            out.push_back(it->path().filename().string());
        std::sort(out.begin(), out.end());
        return out;
    }
    size_t logIndex(const std::string& line, size_t from = 0) const {
        for (size_t i = from; i < logLines.size(); ++i)
            if (logLines[i] == line) return i;
        return std::string::npos;
    }

    // The button's and the popup's art. The button is 100 x 80 and icons 40 x 30, so that the
    // two scale factors differ.
    void moreGamesArt() {
        picture("moregames/mg.png", 100, 80, 0xff4060a0u);
        picture("moregames/6.png", 100, 100, 0x80ffffffu);
        picture("moregames/close.png", 70, 70, 0xff000000u);
        for (const char* brand : {"KVR", "TZN"})
            for (const char* orient : {"/", "/landscape/"}) {
                const std::string f = std::string("moregames/") + brand + orient;
                const bool land = orient[1] == 'l';
                picture(f + "iphone/bg.png", land ? 880 : 600, land ? 560 : 870, 0xffe0e0ffu);
                picture(f + "ipad/bg.png", land ? 940 : 700, land ? 580 : 1000, 0xffe0e0ffu);
                picture(f + "iphone/entry.png", 520, 140, 0xffffffffu);
                picture(f + "ipad/entry.png", 600, 160, 0xffffffffu);
                picture(f + "iphone/free.png", 120, 56, 0xff30a0f0u);
                picture(f + "ipad/free.png", 140, 64, 0xff30a0f0u);
            }
    }

    // A list server with n games: icons 40 x 30 of different colours, store links and click
    // callbacks (on the server, so that their requests can be seen).
    std::shared_ptr<MoreGamesData> readyData(int n, bool links = true) {
        server = std::make_unique<TinyServer>(std::map<std::string, Route>{});
        std::string apps;
        for (int k = 1; k <= n; ++k) {
            const std::string icon = server->url("/icons/" + std::to_string(k) + ".png");
            server->setRoute("/icons/" + std::to_string(k) + ".png",
                             png(pngBytes(40, 30, 0xff000000u | (0x401020u * k))));
            apps += std::string(k > 1 ? "," : "") + "{\"icon\": \"" + icon + "\", \"name\": \"Game " +
                    std::to_string(k) + "\"";
            if (links)
                apps += ", \"url\": \"https://store.example/" + std::to_string(k) +
                        "\", \"click_callback\": \"" + server->url("/click/" + std::to_string(k)) + "\"";
            apps += "}";
        }
        server->setRoute("/list", json("{\"apps\": [" + apps + "]}"));
        auto data = fetched(server->url("/list"));
        EXPECT_TRUE(data->isReady());
        return data;
    }
    // The texture file a sprite shows.
    static std::string pictureOf(eng::Sprite* s) {
        return s && s->getTexture() ? s->getTexture()->getPath() : "";
    }

    std::shared_ptr<MoreGamesData> savedData;
    std::unique_ptr<TinyServer> server;
    int serial = 0;
};

} // namespace mgtest
