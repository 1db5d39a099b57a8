// What a hostile or broken list server can cost the game, and the lists that once crashed it:
// the icon chain that never nests, long lists, the back-off of the retries, the cache's own
// folder and its bounds, JPEG icons, and outside text in log lines.
#include <algorithm>
#include <filesystem>
#include <fstream>

#include "engine/ImageIO.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"
#include "game_more_games_fixture.h"
#include "native/Utils.h"

using mgtest::MoreGamesTest;
using mgtest::Route;
using mgtest::TinyServer;
namespace fs = std::filesystem;

namespace {

// A network that answers within the request, as no real client does: the list, then a picture
// for every icon. It records how deeply requests nest.
struct AtOnceNetwork {
    // Body handed back for a request that is not stored to a file.
    std::string list;
    // Picture bytes written for every request that goes to a file, whatever its address.
    std::string icon;
    // depth counts the requests now inside httpGet, deepest its highest value, and requests all
    // that were made.
    int depth = 0, deepest = 0, requests = 0;
};

// Calls its callback before httpGet returns, so whatever the callback requests runs on top of this
// call's stack frame.
class AtOnceRequest : public Utils::HttpRequest {
  public:
    explicit AtOnceRequest(AtOnceNetwork& n) : net(n) {}
    void httpGet(const std::string&, Callback cb, bool toFile, const std::string& fileName, size_t) override {
        ++net.requests;
        // Raised before the comparison, so a single request alone counts as depth 1.
        net.deepest = std::max(net.deepest, ++net.depth);
        if (toFile) {
            const std::string path = eng::FileUtils::getInstance().getWritablePath() + fileName;
            // The file name can carry a folder, which must exist before the stream opens.
            fs::create_directories(fs::path(path).parent_path());
            // The temporary stream closes at the end of this statement, so the file is complete
            // before the callback reads it.
            std::ofstream(path, std::ios::binary) << net.icon;
            cb(200, "", path);
        } else {
            cb(200, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n", net.list);
        }
        // Lowered only after the callback has returned; requests started inside the callback are
        // therefore counted as nested.
        --net.depth;
    }
    void release() override {}
    // Held by reference and shared by all requests of a test, so it must outlive them.
    AtOnceNetwork& net;
};

class MoreGamesCosts : public MoreGamesTest {
  protected:
    // The maker and the clock are static and the tests' lambdas capture locals that are gone by
    // now, so both are cleared before the base fixture takes down the rest.
    void TearDown() override {
        Utils::setHttpRequestMaker(nullptr);
        MoreGamesData::setClock(nullptr);
        MoreGamesTest::TearDown();
    }
    // A list of games whose icons are /icons/N.png on the server.
    static std::string listOf(const TinyServer& s, int games, const char* ext = "png") {
        // The addresses hold the server's own, so the server must be running before its list can
        // be built; tests therefore add the "/list" route afterwards with setRoute.
        std::string apps;
        for (int k = 1; k <= games; ++k)
            apps += std::string(k > 1 ? "," : "") + "{\"icon\": \"" + s.url("/icons/" + std::to_string(k) + "." + ext) +
                    "\", \"name\": \"Game " + std::to_string(k) + "\"}";
        return "{\"apps\": [" + apps + "]}";
    }
    // Counts exact matches of the path. The cast lets callers pass a const server although paths()
    // needs a mutable one.
    size_t asked(const TinyServer& s, const std::string& path) {
        auto p = const_cast<TinyServer&>(s).paths();
        return size_t(std::count(p.begin(), p.end(), path));
    }
    // The JPEG writer works on files, so the picture takes a detour through a temporary one,
    // removed again. The serial number keeps the names apart, and w * 4 is the row length in bytes
    // for 32-bit pixels.
    std::string jpegBytes(int w, int h, uint32_t argb) {
        auto path = root / ("icon-src-" + std::to_string(++serial) + ".jpg");
        std::vector<uint32_t> px(size_t(w) * h, argb);
        EXPECT_TRUE(eng::imageio::writeJpeg(path.string(), px.data(), w, h, w * 4, 90));
        std::ifstream in(path, std::ios::binary);
        std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        fs::remove(path);
        return bytes;
    }
};

TEST_F(MoreGamesCosts, TheIconChainDoesNotNestWhenAnswersComeWithinTheRequest) {
    // Declared before the data and the maker that use it, so it lives longer than the requests.
    AtOnceNetwork net;
    std::string apps;
    for (int k = 1; k <= 40; ++k)
        apps += std::string(k > 1 ? "," : "") + "{\"icon\": \"http://h.example/i/" + std::to_string(k) + ".png\"}";
    net.list = "{\"apps\": [" + apps + "]}";
    net.icon = pngBytes(8, 8, 0xff336699u);
    Utils::setHttpRequestMaker([&net] { return std::make_shared<AtOnceRequest>(net); });
    auto data = MoreGamesData::create("http://h.example/list");
    // Every answer comes inside this call, so the whole chain has ended when it returns and
    // nothing needs to be waited for.
    data->refresh();
    EXPECT_TRUE(data->isReady());
    // One request for the list and one for each of the 40 icons. If each icon's answer started the
    // next fetch directly, the deepest level would be 41.
    EXPECT_EQ(net.requests, 41);
    // The list's answer starts the chain (2 deep); every icon after it starts at that depth again.
    EXPECT_EQ(net.deepest, 2);
    EXPECT_EQ(data->entries().back().iconFile, iconDir().string() + "/40.png");
}

TEST_F(MoreGamesCosts, LongListsEndTheirChainAndKeepTheGamesAChildCanScroll) {
    // 47,600 empty entries, and 12,500 games whose icons are cached: both once overflowed the
    // stack about a second after the start.
    std::string empties = "{\"apps\": [";
    for (int k = 0; k < 47600; ++k) empties += k ? ",{}" : "{}";
    empties += "]}";
    TinyServer server({{"/empties", json(empties)}});
    std::string cachedList = "{\"apps\": [";
    const std::string icon = pngBytes(8, 8, 0xff336699u);
    for (int k = 1; k <= 12500; ++k) {
        const std::string name = std::to_string(k) + ".png";
        cachedList += std::string(k > 1 ? "," : "") + "{\"icon\": \"" + server.url("/icons/" + name) + "\"}";
        // Only the icons of the games that are kept get a file. Were a later game's icon still
        // wanted, it would be requested and show up in the server's paths below.
        if (k <= int(MoreGamesData::kMaxGames)) std::ofstream(iconDir() / name, std::ios::binary) << icon;
    }
    cachedList += "]}";
    server.setRoute("/cached", json(cachedList));

    auto empty = fetched(server.url("/empties"));
    EXPECT_TRUE(empty->isReady()) << "entries without an icon are shown without one";
    EXPECT_EQ(empty->entries().size(), MoreGamesData::kMaxGames);
    EXPECT_TRUE(logHas("More Games list has 47600 games; the first 50 are kept"));

    // The first list's dump must go, or the search below would find that one instead of the second
    // list's.
    logLines.clear();
    auto cached = fetched(server.url("/cached"));
    EXPECT_TRUE(cached->isReady());
    const auto games = cached->entries();
    ASSERT_EQ(games.size(), MoreGamesData::kMaxGames);
    EXPECT_EQ(games.back().iconFile, iconDir().string() + "/50.png");
    EXPECT_EQ(server.paths(), (std::vector<std::string>{"/empties", "/cached"})) << "every icon from the cache";
    const std::string dump = "More Games is ready, JSON inspect:\n";
    // rfind from position 0 matches only at the start of the line, so this finds the line
    // beginning with the dump's heading.
    auto line = std::find_if(logLines.begin(), logLines.end(), [&](auto& l) { return l.rfind(dump, 0) == 0; });
    ASSERT_NE(line, logLines.end());
    // The kept icons end at 50.png, so this text can only come from a dropped game.
    EXPECT_EQ(line->find("51.png"), std::string::npos) << "the dropped games are not dumped";
}

TEST_F(MoreGamesCosts, FailedFetchesBackOffDoublingUpToTheirLimit) {
    TinyServer server({{"/list", Route{500, "down", {mgtest::kJson}, 0}}});
    double now = 100;
    // The back-off reads this variable, so minutes of waiting pass by adding to it.
    MoreGamesData::setClock([&now] { return now; });
    auto data = fetched(server.url("/list"));
    ASSERT_TRUE(data->hasError());
    EXPECT_EQ(data->retryDelay(), 3);
    // Each wait before the next fetch: 3 s, doubled after every failure, at most 192 s.
    const double waits[] = {3, 6, 12, 24, 48, 96, 192, 192, 192};
    // The first fetch, which failed above, is already counted.
    size_t lists = 1;
    for (double wait : waits) {
        SCOPED_TRACE(wait);
        EXPECT_EQ(data->retryDelay(), wait);
        now += wait - 0.5;
        // Half a second early: the retry is refused and must neither fetch nor lengthen the wait,
        // since the one below is accepted at exactly the full wait.
        EXPECT_FALSE(data->retry()) << "not before the back-off ran out";
        now += 0.5;
        ASSERT_TRUE(data->retry());
        ASSERT_TRUE(settle(*data));
        // Raised before comparing, so each round must add exactly one fetch of the list.
        EXPECT_EQ(asked(server, "/list"), ++lists);
    }
    EXPECT_TRUE(logHas("More Games tries again in 192 s"));
    // One success ends the back-off.
    server.setRoute("/list", json("{\"apps\": []}"));
    // Nine failed retries have left the wait at its limit, so the full 192 s must pass once more.
    now += 192;
    ASSERT_TRUE(data->retry());
    ASSERT_TRUE(settle(*data));
    EXPECT_TRUE(data->isReady());
    EXPECT_EQ(data->retryDelay(), 0);
    EXPECT_FALSE(data->retry()) << "nothing to retry when ready";
}

TEST_F(MoreGamesCosts, TheRetryOfAFailedIconFetchesThatIconAlone) {
    TinyServer server({});
    server.setRoute("/list", json(listOf(server, 3)));
    server.setRoute("/icons/1.png", png(pngBytes(10, 10, 0xffff0000u)));
    server.setRoute("/icons/2.png", Route{503, "busy", {}, 0});
    server.setRoute("/icons/3.png", png(pngBytes(10, 10, 0xff0000ffu)));
    double now = 0;
    MoreGamesData::setClock([&now] { return now; });
    auto data = fetched(server.url("/list"));
    ASSERT_TRUE(data->hasError());
    // The waits are 3, 6 and 12 s, each read from the data, so every retry is due exactly when it
    // is asked for.
    for (int round = 0; round < 3; ++round) {
        now += data->retryDelay();
        ASSERT_TRUE(data->retry());
        ASSERT_TRUE(settle(*data));
    }
    EXPECT_TRUE(data->hasError());
    EXPECT_EQ(asked(server, "/list"), 1u);
    EXPECT_EQ(asked(server, "/icons/1.png"), 1u);
    // The first fetch and three failed retries; the stored icons and the list stay at one request
    // each.
    EXPECT_EQ(asked(server, "/icons/2.png"), 4u);
    EXPECT_EQ(asked(server, "/icons/3.png"), 1u);
    EXPECT_TRUE(logHas("More Games fetches its missing icons again."));
    EXPECT_FALSE(logHas("file cache for URL")) << "stored icons are not even looked at again";
    server.setRoute("/icons/2.png", png(pngBytes(10, 10, 0xff00ff00u)));
    // The fourth wait; the icon is served now, and this one fetch is enough to make the data
    // ready.
    now += data->retryDelay();
    ASSERT_TRUE(data->retry());
    ASSERT_TRUE(settle(*data));
    EXPECT_TRUE(data->isReady());
    EXPECT_EQ(data->entries()[1].iconFile, iconDir().string() + "/2.png");
}

TEST_F(MoreGamesCosts, IconsLiveInTheirOwnFolderAwayFromTheGamesFiles) {
    // The player's photo, which is no icon: once the cache check took it for a damaged icon.
    std::ofstream(writable() / "screenshot.jpg", std::ios::binary) << "the player's photo";
    TinyServer server({});
    server.setRoute("/list", json("{\"apps\": [{\"icon\": \"" + server.url("/i/screenshot.jpg") + "\"}, {\"icon\": \"" +
                                  server.url("/i/Pictures") + "\"}]}"));
    // The names are chosen to clash: one equals the photo's, the other has no extension and could
    // be a folder's. The content is PNG under both, and both are accepted.
    server.setRoute("/i/screenshot.jpg", png(pngBytes(10, 10, 0xffff0000u)));
    server.setRoute("/i/Pictures", png(pngBytes(10, 10, 0xff00ff00u)));
    auto data = fetched(server.url("/list"));
    EXPECT_TRUE(data->isReady());
    std::ifstream photo(writable() / "screenshot.jpg", std::ios::binary);
    std::string kept((std::istreambuf_iterator<char>(photo)), std::istreambuf_iterator<char>());
    EXPECT_EQ(kept, "the player's photo");
    EXPECT_EQ(cached(), (std::vector<std::string>{"Pictures", "screenshot.jpg"}));
    std::vector<std::string> top;
    for (auto& e : fs::directory_iterator(writable())) top.push_back(e.path().filename().string());
    // A directory is listed in no particular order, so the names are sorted before they are
    // compared.
    std::sort(top.begin(), top.end());
    // Nothing else may appear beside the photo, so a "Pictures" written to the top folder would
    // fail here.
    EXPECT_EQ(top, (std::vector<std::string>{"moregames-icons", "screenshot.jpg"}));
}

TEST_F(MoreGamesCosts, TheCacheKeepsItsBoundsDroppingTheLeastRecentlyUsed) {
    // 150 icons of earlier lists, a second apart, the first the oldest; one of them 40 MB (its
    // size as the folder reports it), together over the cache's bytes too.
    const auto base = fs::file_time_type::clock::now() - std::chrono::hours(24);
    for (int k = 1; k <= 150; ++k) {
        const fs::path f = iconDir() / ("old" + std::to_string(k) + ".png");
        std::ofstream(f) << "x";
        // Only the reported size grows, to 40 * 1,048,576 bytes, without writing that much. It
        // comes before the write time is set because resizing would change that time.
        if (k == 120) fs::resize_file(f, 40u << 20);
        // All lie about a day back: old1 at one second after the base, old150 at 150 s, and so all
        // older than the two icons fetched below.
        fs::last_write_time(f, base + std::chrono::seconds(k));
    }
    // With the 40 MB of old120.png this makes 70 MB in two files, so the byte limit is at work
    // beside the limit on the number of files.
    fs::resize_file(iconDir() / "old130.png", 30u << 20);
    TinyServer server({});
    server.setRoute("/list", json(listOf(server, 2)));
    server.setRoute("/icons/1.png", png(pngBytes(10, 10, 0xffff0000u)));
    server.setRoute("/icons/2.png", png(pngBytes(10, 10, 0xff0000ffu)));
    auto data = fetched(server.url("/list"));
    ASSERT_TRUE(data->isReady());
    const auto files = cached();
    EXPECT_LE(files.size(), MoreGamesData::kMaxCachedIcons);
    uintmax_t bytes = 0;
    // Adds up the sizes as the folder reports them, the same measure by which the files were
    // enlarged.
    for (auto& f : files) bytes += fs::file_size(iconDir() / f);
    EXPECT_LE(bytes, MoreGamesData::kMaxCacheBytes);
    // The list's own icons stay, the oldest went first, the newest are kept.
    for (const char* f : {"1.png", "2.png", "old150.png", "old149.png"})
        EXPECT_NE(std::find(files.begin(), files.end(), f), files.end()) << f;
    // old120.png is among the later files, yet it has to go, while old149.png and old150.png stay.
    for (const char* f : {"old1.png", "old50.png", "old120.png"})
        EXPECT_EQ(std::find(files.begin(), files.end(), f), files.end()) << f;
    EXPECT_TRUE(logHas("More Games icon cache: " + (iconDir() / "old1.png").string() + " removed, the least recently used"));
}

TEST_F(MoreGamesCosts, JpegIconsAreStoredAndShown) {
    TinyServer server({});
    server.setRoute("/list", json(listOf(server, 1, "jpg")));
    server.setRoute("/icons/1.jpg", Route{200, jpegBytes(40, 30, 0xff2080c0u), {"Content-Type: image/jpeg"}, 0});
    auto data = fetched(server.url("/list"));
    ASSERT_TRUE(data->isReady());
    const auto games = data->entries();
    ASSERT_EQ(games.size(), 1u);
    // Loading the stored file as a sprite proves that the icon can be decoded, not only that it
    // was saved.
    auto sprite = eng::Sprite::create(games[0].iconFile);
    ASSERT_TRUE(sprite);
    EXPECT_EQ(sprite->getContentSize(), eng::Size(40, 30));
    const uint32_t px = sprite->getTexture()->pixelAt(20, 15);
    EXPECT_EQ(px >> 24, 0xffu);
    // JPEG is lossy, so 0x20 = 32 may come back as 26 to 38, and blue 0xc0 = 192 as 186 to 198.
    // The two lie far enough apart that swapped red and blue would fail.
    EXPECT_NEAR(int((px >> 16) & 0xff), 0x20, 6);
    EXPECT_NEAR(int(px & 0xff), 0xc0, 6);
    EXPECT_EQ(asked(server, "/icons/1.jpg"), 1u);
}

TEST_F(MoreGamesCosts, OutsideTextInLogLinesHasItsControlCharactersEscaped) {
    TinyServer server({});
    // The doubled backslashes reach the JSON as escapes, and its parser turns them into a real
    // carriage return, line feed, bell and, in the second address, a NUL.
    server.setRoute("/list", json("{\"apps\": [{\"icon\": \"" + server.url("/i/x.png") +
                                  "?a\\r\\nMore Games is ready\\u0007\"}, {\"icon\": \"" + server.url("/i/y.png") +
                                  "?\\u0000ignored\"}]}"));
    // Both icons are served, so their absence from the server's paths comes from the refusal and
    // not from a missing route.
    server.setRoute("/i/x.png", png(pngBytes(10, 10, 0xffff0000u)));
    server.setRoute("/i/y.png", png(pngBytes(10, 10, 0xffff0000u)));
    auto data = fetched(server.url("/list"));
    for (const std::string& l : logLines) {
        SCOPED_TRACE(l);
        // The header dump is one entry of several lines, each a line of the answer.
        const bool multiLine = l.rfind("More Games HTTP response header:\n", 0) == 0;
        for (char c : l) {
            if (!(multiLine && c == '\n')) {
                // Where char is signed, bytes from 0x80 up are negative; without the cast they
                // would fail as control characters.
                EXPECT_TRUE(static_cast<unsigned char>(c) >= 0x20 && c != 0x7f);
            }
        }
    }
    // The line break shows as \r\n in plain letters and the bell as \x07. The file name leaves out
    // everything from the question mark on.
    EXPECT_TRUE(logHas("downloading " + server.url("/i/x.png") + "?a\\r\\nMore Games is ready\\x07 as ... x.png"));
    // An address with a control character is refused whole; with a NUL it would go cut short.
    EXPECT_TRUE(logHas("http: request refused (the address holds a control character): " + server.url("/i/y.png") +
                       "?\\x00ignored"));
    EXPECT_TRUE(logHas("download failed for URL " + server.url("/i/y.png") + "?\\x00ignored"));
    // Neither icon's request reached the server, since both addresses hold control characters.
    EXPECT_EQ(server.paths(), std::vector<std::string>{"/list"});
    EXPECT_TRUE(data->hasError());
}

} // namespace
