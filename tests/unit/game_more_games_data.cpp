// The cross-promotion data against a list server on 127.0.0.1: decoding the answer, the icon
// chain and its file cache, and the names of the games.
#include <algorithm>
#include <filesystem>

#include "app/common.h"
#include "game_more_games_fixture.h"
#include "native/Utils.h"

using mgtest::MoreGamesTest;
using mgtest::Route;
using mgtest::TinyServer;

namespace {

// Runs MoreGamesData against a real loopback server and judges it by its state flags, its entries,
// the exact log lines, the paths the server was asked for and the files left in the icon cache.
// The usual path is: set the routes, create the data with the list's URL, call refresh(), then
// pump the HTTP client with settle() until the refresh has ended. A list body that holds icon
// addresses is built after its server, because server.url() supplies them. Log lines pile up
// during a test, so loops and second refreshes clear them before looking for new ones.
class MoreGamesData_ : public MoreGamesTest {};

// An empty apps array counts as success. Before the first refresh all three flags are false and
// getData() is null; afterwards getData() is not null although entries() is empty, so the two tell
// "nothing fetched" from "fetched, and there are no games".
TEST_F(MoreGamesData_, AnEmptyListIsReadyWithoutEntries) {
    TinyServer server({{"/list", json("{\"apps\": []}")}});
    const std::string url = server.url("/list") + "?app=cafe&format=json";
    auto data = MoreGamesData::create(url);
    EXPECT_FALSE(data->isReady());
    EXPECT_FALSE(data->hasError());
    EXPECT_FALSE(data->isRefreshing());
    EXPECT_EQ(data->getData(), nullptr);
    data->refresh();
    // The flag has to be up as soon as refresh() returns, before any pumping: settle() loops on it
    // and would otherwise report an end that has not happened yet.
    EXPECT_TRUE(data->isRefreshing());
    ASSERT_TRUE(settle(*data));
    EXPECT_TRUE(data->isReady());
    EXPECT_FALSE(data->hasError());
    ASSERT_NE(data->getData(), nullptr);
    EXPECT_TRUE(data->entries().empty());

    const size_t sent = logIndex("HTTP request to " + url + " sent, waiting for response...");
    // logIndex() compares whole lines and returns npos when it finds none. Starting a search at
    // npos finds nothing either, so the one assertion on the code line also covers a missing
    // "sent" line, and it proves their order.
    const size_t code = logIndex("More Games HTTP code: 200", sent);
    ASSERT_NE(code, std::string::npos);
    // The next two checks index the vector directly, so a line after the code line must exist.
    ASSERT_LT(code + 1, logLines.size());
    EXPECT_EQ(logLines[code + 1].rfind("More Games HTTP response header:\nHTTP/1.1 200", 0), 0u);
    EXPECT_NE(logLines[code + 1].find(mgtest::kJson), std::string::npos);
    EXPECT_NE(logIndex("More Games is ready, JSON inspect:\n{\n  \"apps\": []\n}", code), std::string::npos);
    EXPECT_EQ(server.paths(), std::vector<std::string>{"/list?app=cafe&format=json"});
}

// Four things can refuse an answer, each with its own log line: the Content-Type, the HTTP status,
// the JSON parser and the lookup of the apps list. Whichever it is, the data ends failed, without
// data, and no longer refreshing.
TEST_F(MoreGamesData_, EveryFailedAnswerLeavesTheDataFailedWithItsLine) {
    // 200 opening and 200 closing brackets balance, so the syntax is valid and only the depth of
    // nesting can be refused. The /top-list route, a single pair, gets past the parser and fails
    // later for having no apps list.
    const std::string deep = std::string(200, '[') + std::string(200, ']');
    TinyServer server({
        {"/html", Route{200, "{\"apps\": []}", {"Content-Type: text/html; charset=utf-8"}, 0}},
        {"/plain-json-word",
         Route{200, "{\"apps\": []}", {"Content-Type: text/plain", "X-Note: application/JSON"}, 0}},
        {"/500", Route{500, "{\"apps\": []}", {mgtest::kJson}, 0}},
        {"/garbage", json("<html>not json</html>")},
        {"/cut", json("{\"apps\": [{\"icon\": \"x")},
        {"/number", json("42")},
        {"/no-apps", json("{\"games\": []}")},
        {"/apps-object", json("{\"apps\": {\"icon\": \"x\"}}")},
        {"/top-list", json("[]")},
        {"/deep", json(deep)},
    });
    struct Case {
        const char* path;
        const char* line;
    };
    // The bodies of /html, /plain-json-word and /500 are valid lists, so only the header or the
    // status can refuse them. /plain-json-word names the JSON type in another header, which a
    // search through the whole header block would wrongly accept. /missing has no route at all. A
    // bare 42 is reported as a parse error, while [] and an object without a usable apps list get
    // the line about the list.
    const Case cases[] = {
        {"/html", "not application/json Content-Type error."},
        {"/plain-json-word", "not application/json Content-Type error."},
        {"/500", "non-200 HTTP code error."},
        {"/missing", "non-200 HTTP code error."},
        {"/garbage", "JSON data parse error."},
        {"/cut", "JSON data parse error."},
        {"/number", "JSON data parse error."},
        {"/deep", "JSON data parse error."},
        {"/no-apps", "More Games data has no apps list."},
        {"/apps-object", "More Games data has no apps list."},
        {"/top-list", "More Games data has no apps list."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        // Several cases expect the same line, so one left by the previous case would satisfy the
        // next.
        logLines.clear();
        auto data = fetched(server.url(c.path));
        EXPECT_FALSE(data->isReady());
        EXPECT_TRUE(data->hasError());
        EXPECT_EQ(data->getData(), nullptr);
        EXPECT_NE(logIndex(c.line), std::string::npos);
        EXPECT_FALSE(logHas("More Games data done with error")) << "that line ends the icons' chain only";
        EXPECT_FALSE(data->isRefreshing());
    }
    const auto asked = server.paths();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "/html"), 1) << "one request per refresh";
    // No failed list gets as far as storing an icon. cached() also gives an empty result when the
    // folder does not exist.
    EXPECT_TRUE(cached().empty());
}

TEST_F(MoreGamesData_, AnAddressNobodyAnswersIsAFailureToo) {
    // The first address has neither scheme nor host; the second is well formed, but no answer is
    // expected on that port. Both must end as HTTP code 0, which then takes the same branch as any
    // other code that is not 200.
    for (const char* url : {"&format=json", "http://127.0.0.1:9/list?x=1&format=json"}) {
        SCOPED_TRACE(url);
        logLines.clear();
        auto data = fetched(url);
        EXPECT_TRUE(data->hasError());
        EXPECT_FALSE(data->isReady());
        EXPECT_NE(logIndex("More Games HTTP code: 0"), std::string::npos);
        EXPECT_NE(logIndex("non-200 HTTP code error."), std::string::npos);
    }
}

TEST_F(MoreGamesData_, WithoutAnAddressNothingIsRequested) {
    int made = 0;
    // Counting the calls of the maker shows that not even a request object is asked for. The null
    // pointer it returns is harmless only because the maker must not run.
    Utils::setHttpRequestMaker([&made] {
        ++made;
        return std::shared_ptr<Utils::HttpRequest>();
    });
    auto data = MoreGamesData::create("");
    data->refresh();
    EXPECT_FALSE(data->retry());
    // The maker is installed through a static call and holds a reference to the local counter, so
    // it has to be taken out before this test returns.
    Utils::setHttpRequestMaker(nullptr);
    EXPECT_EQ(made, 0);
    EXPECT_TRUE(logHas("More Games has no list address; nothing is fetched."));
    EXPECT_FALSE(data->isRefreshing());
    EXPECT_FALSE(data->hasError()) << "no error: the button's check never asks again";
    EXPECT_FALSE(data->isReady());
}

TEST_F(MoreGamesData_, IconsAreStoredInListOrderAndNamesArriveInUtf8) {
    TinyServer server({});
    const std::string body =
        "{\"apps\": ["
        "{\"icon\": \"" +
        server.url("/i/one.png?v=2") +
        "\", \"name\": \"Caf\\u00e9 \\\"Deluxe\\\"\","
        " \"url\": \"https://store.example/1\", \"click_callback\": \"https://t.example/1\"},"
        "{\"icon\": \"" +
        server.url("/i/two.png") +
        "\", \"name\": \"Cake \\ud83c\\udf70 back\\\\slash\"},"
        "{\"icon\": \"" +
        server.url("/i/three.png") +
        "\", \"name\": \"Tea\", \"url\": 7}"
        "]}";
    server.setRoute("/list", json(body));
    // The routes carry no query, yet the first icon is asked for with ?v=2: the server matches on
    // the path alone, while paths() keeps the query.
    for (const char* p : {"/i/one.png", "/i/two.png", "/i/three.png"})
        server.setRoute(p, png(pngBytes(40, 30, 0xffcc3366u)));

    auto data = fetched(server.url("/list"));
    ASSERT_TRUE(data->isReady());
    EXPECT_EQ(server.paths(),
              (std::vector<std::string>{"/list", "/i/one.png?v=2", "/i/two.png", "/i/three.png"}));
    auto games = data->entries();
    ASSERT_EQ(games.size(), 3u);
    const std::string dir = iconDir().string() + "/";
    EXPECT_EQ(games[0].position, 1);
    EXPECT_EQ(games[0].name, "Caf\xc3\xa9 \"Deluxe\"");
    EXPECT_EQ(games[0].url, "https://store.example/1");
    EXPECT_EQ(games[0].clickCallback, "https://t.example/1");
    EXPECT_EQ(games[0].iconFile, dir + "one.png");
    EXPECT_EQ(games[1].name, "Cake \xf0\x9f\x8d\xb0 back\\slash");
    EXPECT_EQ(games[1].url, "");
    EXPECT_EQ(games[1].iconFile, dir + "two.png");
    EXPECT_EQ(games[2].url, "") << "a link of another type than text is none";
    EXPECT_EQ(games[2].position, 3);
    // cached() sorts by name, so "three" stands before "two"; the order of the downloads is
    // checked through the log instead.
    EXPECT_EQ(cached(), (std::vector<std::string>{"one.png", "three.png", "two.png"}));

    // Each icon: announced, then saved, before the next one starts.
    size_t at = 0;
    // Each search starts at the line found last, so the six lines must appear in this order: one
    // announced, one saved, two announced, and so on. Downloads running side by side would break
    // the sequence.
    const char* names[] = {"one.png", "two.png", "three.png"};
    for (size_t i = 0; i < 3; ++i) {
        at = logIndex("downloading " + games[i].icon + " as ... " + names[i], at);
        ASSERT_NE(at, std::string::npos) << names[i];
        at = logIndex("URL " + games[i].icon + " saved to file " + dir + names[i], at);
        ASSERT_NE(at, std::string::npos) << names[i];
    }
    const std::string ready = "More Games is ready, JSON inspect:\n";
    auto dump =
        std::find_if(logLines.begin(), logLines.end(), [&](auto& l) { return l.rfind(ready, 0) == 0; });
    ASSERT_NE(dump, logLines.end());
    // The path of the stored file is added to the entry itself, so the dump printed at the end
    // contains it, with the name already decoded.
    EXPECT_NE(dump->find("\"icon_file\": \"" + dir + "one.png\""), std::string::npos);
    EXPECT_NE(dump->find("Caf\xc3\xa9"), std::string::npos);
}

// The cache goes by file name alone: /a/icon.png and /b/icon.png both map to icon.png. The second
// entry therefore finds the first one's file and shows that picture, although its own address
// would serve another.
TEST_F(MoreGamesData_, CachedIconsAreNotDownloadedAgainAndSharedNamesShareOneFile) {
    TinyServer server({});
    const std::string icon = pngBytes(20, 20, 0xff3366ccu);
    server.setRoute("/list", json("{\"apps\": [{\"icon\": \"" + server.url("/a/icon.png") +
                                  "\"}, {\"icon\": \"" + server.url("/b/icon.png") + "\"}, {\"icon\": \"" +
                                  server.url("/kept.png") + "\"}]}"));
    server.setRoute("/a/icon.png", png(icon));
    server.setRoute("/b/icon.png", png(pngBytes(20, 20, 0xff00ff00u)));
    {
        // The inner scope closes the stream, so the whole picture is on disk before the refresh
        // looks for it.
        std::ofstream out(iconDir() / "kept.png", std::ios::binary);
        out << icon;
    }
    auto data = fetched(server.url("/list"));
    ASSERT_TRUE(data->isReady());
    EXPECT_EQ(server.paths(), (std::vector<std::string>{"/list", "/a/icon.png"}));
    EXPECT_TRUE(
        logHas("file cache for URL " + server.url("/b/icon.png") + " is found, no download required"));
    EXPECT_TRUE(logHas("file cache for URL " + server.url("/kept.png") + " is found, no download required"));
    auto games = data->entries();
    ASSERT_EQ(games.size(), 3u);
    EXPECT_EQ(games[0].iconFile, games[1].iconFile);
    EXPECT_EQ(games[2].iconFile, iconDir().string() + "/kept.png");
    EXPECT_EQ(cached(), (std::vector<std::string>{"icon.png", "kept.png"}));
}

// A failed download leaves the data failed as a whole, yet the third icon is still fetched and
// entries() still lists every game, the failed one with an empty iconFile.
TEST_F(MoreGamesData_, AFailedIconDoesNotStopTheChainAndTheRetryTakesTheStoredOnesFromTheCache) {
    TinyServer server({});
    server.setRoute("/list",
                    json("{\"apps\": [{\"icon\": \"" + server.url("/1.png") + "\"}, {\"icon\": \"" +
                         server.url("/2.png") + "\"}, {\"icon\": \"" + server.url("/3.png") + "\"}]}"));
    server.setRoute("/1.png", png(pngBytes(10, 10, 0xffff0000u)));
    server.setRoute("/2.png", Route{404, "gone", {}, 0});
    server.setRoute("/3.png", png(pngBytes(10, 10, 0xff0000ffu)));
    auto data = fetched(server.url("/list"));
    EXPECT_FALSE(data->isReady());
    EXPECT_TRUE(data->hasError());
    EXPECT_TRUE(logHas("download failed for URL " + server.url("/2.png")));
    EXPECT_TRUE(
        logHas("More Games data done with error, may initiate a refresh call to resolve the problem."));
    EXPECT_EQ(cached(), (std::vector<std::string>{"1.png", "3.png"}));
    auto games = data->entries();
    ASSERT_EQ(games.size(), 3u);
    EXPECT_EQ(games[1].iconFile, "");
    EXPECT_NE(games[2].iconFile, "");

    server.setRoute("/2.png", png(pngBytes(10, 10, 0xff00ff00u)));
    logLines.clear();
    data->refresh();
    ASSERT_TRUE(settle(*data));
    EXPECT_TRUE(data->isReady());
    EXPECT_FALSE(data->hasError());
    EXPECT_TRUE(logHas("file cache for URL " + server.url("/1.png") + " is found, no download required"));
    EXPECT_TRUE(logHas("file cache for URL " + server.url("/3.png") + " is found, no download required"));
    const auto asked = server.paths();
    // paths() covers both refreshes. The first icon was requested once and then found in the
    // cache; the second was requested twice, answered first with 404 and then with the picture.
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "/1.png"), 1);
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "/2.png"), 2);
}

TEST_F(MoreGamesData_, ASecondRefreshWhileOneIsUnderWayIsRefused) {
    TinyServer server({{"/list", Route{200, "{\"apps\": []}", {mgtest::kJson}, 300}}});
    auto data = MoreGamesData::create(server.url("/list"));
    data->refresh();
    // Nothing pumps the HTTP client between the two calls, so the first refresh is still open
    // here. The second is dropped, not queued, which is why the server sees one request in the
    // end.
    data->refresh();
    EXPECT_TRUE(logHas("More Games is already fetching data."));
    ASSERT_TRUE(settle(*data));
    EXPECT_TRUE(data->isReady());
    EXPECT_EQ(server.paths().size(), 1u);
}

TEST_F(MoreGamesData_, IconNamesThatCouldLeaveTheFolderAreRefused) {
    struct Case {
        std::string url;
        std::optional<std::string> name;
    };
    // The expected name is the last path segment, taken after the query and fragment are cut off:
    // searching "icon.png?v=1/2#frag/x" for its last slash first would give "x". Percent escapes
    // are decoded before the check, so %2e%2e is refused as ".." and a%2fb as a name with a slash.
    // A percent sign without two hex digits stays as it is, as in "100%.png". Control characters
    // are refused, whether escaped or plain.
    const Case cases[] = {
        {"http://h/i/icon.png", "icon.png"},
        {"http://h/i/icon.png?v=1/2#frag/x", "icon.png"},
        {"http://h/i/icon%20one.png", "icon one.png"},
        {"http://h/i/100%.png", "100%.png"},
        {"http://h/i/..", std::nullopt},
        {"http://h/i/.", std::nullopt},
        {"http://h/i/%2e%2e", std::nullopt},
        {"http://h/i/%2E%2E", std::nullopt},
        {"http://h/i/a%2fb", std::nullopt},
        {"http://h/i/a%5cb", std::nullopt},
        {"http://h/i/a\\b", std::nullopt},
        {"http://h/i/", std::nullopt},
        {"http://h/i/?name=icon.png", std::nullopt},
        {"", std::nullopt},
        {"http://h/i/a%00b.png", std::nullopt},
        {"http://h/i/a%0ab.png", std::nullopt},
        {"http://h/i/a\tb.png", std::nullopt},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MoreGamesData::iconFileName(c.url), c.name) << c.url;

    // Through a refresh: each refused icon is done without, nothing is asked for it and nothing
    // written; the list is ready with the icons it could store.
    TinyServer server({});
    std::string apps;
    // Entries 1 to 4 have refused names and entry 5 a good one; an object without an icon and a
    // bare string follow as 6 and 7. All seven stay in entries(), so positions still match the
    // list.
    for (const char* path : {"/i/..", "/i/a%2fb", "/i/%2e%2e", "/i/", "/i/ok.png"})
        apps += std::string(apps.empty() ? "" : ",") + "{\"icon\": \"" + server.url(path) + "\"}";
    apps += ", {\"name\": \"no icon\"}, \"not an entry\"";
    server.setRoute("/list", json("{\"apps\": [" + apps + "]}"));
    server.setRoute("/i/ok.png", png(pngBytes(8, 8, 0xff000000u)));
    auto data = fetched(server.url("/list"));
    EXPECT_TRUE(data->isReady());
    // A refused name is no error, unlike a failed download: asking again could not change it.
    EXPECT_FALSE(data->hasError());
    EXPECT_EQ(server.paths(), (std::vector<std::string>{"/list", "/i/ok.png"}));
    EXPECT_EQ(cached(), std::vector<std::string>{"ok.png"});
    EXPECT_TRUE(logHas("More Games game 3 goes without its icon " + server.url("/i/%2e%2e")));
    EXPECT_TRUE(logHas("More Games entry 6 has no icon address"));
    EXPECT_TRUE(logHas("More Games entry 7 has no icon address"));
    auto games = data->entries();
    ASSERT_EQ(games.size(), 7u);
    EXPECT_EQ(games[4].iconFile, iconDir().string() + "/ok.png");
    EXPECT_EQ(games[2].iconFile, "");
    // pngBytes() writes its scratch file into root but removes it again, so anything found here
    // beside the writable folder was put in the wrong place.
    std::vector<std::string> outside;
    for (auto& e : std::filesystem::directory_iterator(root))
        if (e.path().filename() != "writable") outside.push_back(e.path().filename().string());
    EXPECT_TRUE(outside.empty());
}

// Four icons, four outcomes: bad.png arrives but is no picture, stale.png has a damaged cached
// copy, huge.png exceeds the size limit and gone.png is not delivered. Only the last makes the
// data failed, and only that one is worth a retry.
TEST_F(MoreGamesData_, AnIconThatIsNoUsablePictureIsDoneWithoutAndNotFetchedAgain) {
    TinyServer server({});
    server.setRoute("/list", json("{\"apps\": [{\"icon\": \"" + server.url("/bad.png") + "\"}, {\"icon\": \"" +
                                  server.url("/stale.png") + "\"}, {\"icon\": \"" + server.url("/huge.png") +
                                  "\"}, {\"icon\": \"" + server.url("/gone.png") + "\"}]}"));
    server.setRoute("/bad.png", png("<html>not a picture</html>"));
    server.setRoute("/stale.png", png(pngBytes(8, 8, 0xff00ff00u)));
    // Larger than an icon may be on a side: the popup and the button would hold it whole.
    server.setRoute("/huge.png", png(pngBytes(MoreGamesData::kMaxIconSide + 1, 4, 0xff00ff00u)));
    server.setRoute("/gone.png", Route{503, "busy", {}, 0});
    {
        // A file under the right name is not yet a cache hit: its content has to be a readable
        // picture too.
        std::ofstream out(iconDir() / "stale.png", std::ios::binary);
        out << "\x89PNG truncated";
    }
    double now = 0;
    // The clock reads a local variable by reference, so the test can move time without waiting,
    // and it must be reset before that variable goes away.
    MoreGamesData::setClock([&now] { return now; });
    auto data = fetched(server.url("/list"));
    EXPECT_TRUE(data->hasError()) << "only the icon the server failed to send is an error";
    EXPECT_TRUE(logHas("More Games game 1 goes without its icon " + server.url("/bad.png")));
    EXPECT_TRUE(logHas("More Games game 3 goes without its icon " + server.url("/huge.png")));
    EXPECT_TRUE(logHas("download failed for URL " + server.url("/gone.png")));
    EXPECT_EQ(cached(), std::vector<std::string>{"stale.png"}) << "the damaged cached file is fetched afresh";
    auto games = data->entries();
    EXPECT_EQ(games[1].iconFile, iconDir().string() + "/stale.png");
    EXPECT_EQ(games[0].iconFile, "");

    // The retry fetches the failed icon alone: neither the list nor the pictures that cannot be used.
    server.setRoute("/gone.png", png(pngBytes(8, 8, 0xff0000ffu)));
    // The clock stands exactly at the first delay after the failure, and retry() has to accept
    // that boundary.
    now += MoreGamesData::kFirstRetryDelay;
    ASSERT_TRUE(data->retry());
    ASSERT_TRUE(settle(*data));
    MoreGamesData::setClock(nullptr);
    EXPECT_TRUE(data->isReady());
    // Only gone.png appears twice. retry() works on from the list it already holds, so /list is
    // not requested again.
    EXPECT_EQ(server.paths(),
              (std::vector<std::string>{"/list", "/bad.png", "/stale.png", "/huge.png", "/gone.png", "/gone.png"}));
    EXPECT_EQ(cached(), (std::vector<std::string>{"gone.png", "stale.png"}));
}

TEST_F(MoreGamesData_, LoadingTheCommonServicesFetchesTheBridgesList) {
    TinyServer server({{"/list", json("{\"apps\": []}")}});
    Utils::setMoreGamesURL(server.url("/list") + "?app=cafe");
    // Dropping the old object ensures that the one examined below was made by
    // loadCommonServices(). The fixture keeps the earlier pointer and puts it back in TearDown().
    G::moreGamesData.reset();
    G::loadCommonServices();
    Utils::setMoreGamesURL("");
    ASSERT_NE(G::moreGamesData, nullptr);
    EXPECT_EQ(G::moreGamesData->url, server.url("/list") + "?app=cafe&format=json");
    EXPECT_TRUE(G::moreGamesData->isRefreshing()) << "refreshed at once";
    // The server is local to this test, so the answer has to arrive before the function returns.
    ASSERT_TRUE(settle(*G::moreGamesData));
    EXPECT_TRUE(G::moreGamesData->isReady());
}

} // namespace
