// The HTTP client against a real server on 127.0.0.1 that the test starts.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "app_support.h"
#include "engine/FileUtils.h"
#include "engine/backend/Application.h"
#include "engine/backend/Backend.h"
#include "native/HttpClient.h"
#include "native/MainLoop.h"
#include "native/Utils.h"
#include "native_http_fixture.h"

namespace fs = std::filesystem;
using httptest::Route;
using httptest::TinyServer;

namespace {

// Runs the HTTP client against a TinyServer whose routes each test sets up, then compares the
// answer, the paths the server was asked for and the files left on disk. NativeHttp gives a test
// its own folder and puts the shared settings and writable path back afterwards; its get() starts
// a request and pumps the loop until the callback has filled an Answer. Callbacks run only while
// something pumps, so tests that call http::get directly must pump too, by pumpWait,
// Director::step or Application::runFrame. Status 0 stands for a refused or failed transfer,
// whatever the cause.
struct Answer {
    // Stays -1 when no callback ran, which keeps "never answered" apart from the 0 of a failed
    // transfer.
    int status = -1;
    std::string headers, body;
};

// The writable folder sits one level below the test folder, so a download that climbs out with
// ".." still lands where files() sees it.
class NativeHttp : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        // A copy, because tests lower the limits through the reference that settings() returns.
        saved = http::settings();
        // The pid keeps two test programs running at the same time out of each other's folder; the
        // removal below clears what an earlier run with the same pid left.
        dir = fs::temp_directory_path() / ("cafe-http-" + std::to_string(::getpid()));
        fs::remove_all(dir);
        fs::create_directories(dir / "writable");
        auto& fu = eng::FileUtils::getInstance();
        savedWritable = fu.getWritablePath();
        fu.setWritablePath((dir / "writable").string() + "/");
    }
    void TearDown() override {
        // Nothing may be left in flight for the next test.
        for (int i = 0; i < 200 && http::pendingCount() > 0; ++i) http::pumpWait(20);
        // Settings, path and folder go back only after the drain above, so a transfer that ends
        // during it still finds the limits and the folder it started with. The drain gives up
        // after 200 rounds rather than hang.
        http::settings() = saved;
        eng::FileUtils::getInstance().setWritablePath(savedWritable);
        fs::remove_all(dir);
        AppTest::TearDown();
    }
    // Starts a request through the bridge and pumps until it answers (or 10 s pass).
    Answer get(const std::string& url, bool toFile = false, const std::string& name = "") {
        std::optional<Answer> a;
        // The callback copies inCall at the moment it runs. The flag drops to false only once
        // httpGet has returned, so answeredInCall ends up true only for an answer given from
        // inside the call.
        bool inCall = true, answeredInCall = false;
        auto req = Utils::HttpRequest::create();
        req->httpGet(
            url,
            [&](int status, const std::string& headers, const std::string& body) {
                answeredInCall = inCall;
                a = Answer{status, headers, body};
            },
            toFile, name);
        inCall = false;
        // A steady clock, so that setting the system time can neither cut the wait short nor
        // stretch it.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!a && std::chrono::steady_clock::now() < until) http::pumpWait(20);
        // Reached after a time-out as well, so the request is released once on both ways out of
        // the loop.
        req->release();
        EXPECT_FALSE(answeredInCall) << "answers come from the frame loop, never inside the call";
        EXPECT_TRUE(a.has_value()) << "no answer for " << url;
        // The checks above are EXPECT, not ASSERT, because ASSERT cannot be used in a function
        // that returns a value. Without an answer the caller gets the default one, with status -1.
        return a.value_or(Answer{});
    }
    // Every file in the test folder, writable folder included, by path relative to it.
    std::vector<std::string> files() const {
        // Directory iteration has no fixed order, so a test that expects several files has to sort
        // the result first.
        std::vector<std::string> out;
        for (auto& e : fs::recursive_directory_iterator(dir))
            if (e.is_regular_file()) out.push_back(fs::relative(e.path(), dir).string());
        return out;
    }

    http::Settings saved;
    fs::path dir;
    std::string savedWritable;
};

TEST_F(NativeHttp, AnswersStatusHeadersAndBody) {
    TinyServer server({{"/list", {200, "{\"apps\":[]}", {"X-Cafe: yes"}, 0}}, {"/gone", {404, "nope", {}, 0}}});
    // The query is no part of the route: the server matches "/list" alone, yet records the path
    // with the query, as the last check shows.
    Answer a = get(server.url("/list") + "?x=1&format=json");
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.body, "{\"apps\":[]}");
    // The header text includes the status line, not just the fields.
    EXPECT_NE(a.headers.find("HTTP/1.1 200"), std::string::npos);
    EXPECT_NE(a.headers.find("X-Cafe: yes"), std::string::npos);
    Answer b = get(server.url("/gone"));
    EXPECT_EQ(b.status, 404);
    EXPECT_EQ(b.body, "nope");
    // Without toFile the body stays in memory and the disk is not touched.
    EXPECT_TRUE(files().empty());
    EXPECT_EQ(server.paths(), (std::vector<std::string>{"/list?x=1&format=json", "/gone"}));
}

TEST_F(NativeHttp, SchemesAreCaseInsensitive) {
    // The refused entries each break one thing: a longer scheme name, a single slash, another
    // protocol, a scheme with nothing after it, and no text at all.
    const std::pair<const char*, bool> schemes[] = {
        {"http://a", true}, {"HTTP://a", true}, {"HtTpS://a", true}, {"https://a", true},
        {"httpx://a", false}, {"http:/a", false}, {"ftp://a", false}, {"HTTP", false}, {"", false},
    };
    for (auto [url, web] : schemes) EXPECT_EQ(http::hasWebScheme(url), web) << url;
    TinyServer server({{"/list", {200, "ok", {}, 0}}});
    const std::string rest = server.url("/list").substr(4); // "://127.0.0.1:port/list"
    for (const char* scheme : {"HTTP", "Http"}) {
        SCOPED_TRACE(scheme);
        Answer a = get(scheme + rest);
        EXPECT_EQ(a.status, 200);
        EXPECT_EQ(a.body, "ok");
    }
}

TEST_F(NativeHttp, ToFileWritesInsideTheWritableFolderOnly) {
    TinyServer server({{"/icon.png", {200, std::string(3000, 'p'), {}, 0}}});
    Answer a = get(server.url("/icon.png"), true, "icon_1.png");
    ASSERT_EQ(a.status, 200);
    const fs::path expect = dir / "writable" / "icon_1.png";
    // For a download to a file, the body of the answer is the path of the finished file, not its
    // contents.
    EXPECT_EQ(fs::path(a.body), expect);
    std::ifstream in(expect, std::ios::binary);
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(data, std::string(3000, 'p'));
    EXPECT_EQ(files(), std::vector<std::string>{"writable/icon_1.png"}) << "no temporary file is left";
}

TEST_F(NativeHttp, UnsafeFileNamesAreRefusedBeforeAnyTransfer) {
    TinyServer server({{"/icon.png", {200, "data", {}, 0}}});
    for (const char* name : {"", "../escape.png", "a/../b.png", "a/b/c.png", "..", ".", "a/..", "./x.png", "a/",
                             "/tmp/abs.png", "sub\\x.png"}) {
        SCOPED_TRACE(std::string("name \"") + name + "\"");
        EXPECT_FALSE(http::isSafeFileName(name));
        // The name check alone would not prove that the client uses it, so each name also goes
        // through a whole request.
        Answer a = get(server.url("/icon.png"), true, name);
        EXPECT_EQ(a.status, 0);
        EXPECT_EQ(a.body, "");
    }
    EXPECT_TRUE(server.paths().empty()) << "nothing was asked of the server";
    EXPECT_TRUE(files().empty());
    EXPECT_FALSE(fs::exists(dir / "escape.png"));
    // Dots inside a name are fine as long as no path part is "." or "..". One folder in front is
    // accepted, while the two of "a/b/c.png" above are not.
    for (const char* name : {"icon 3.png", "a..b.png", "..png", "icons/icon 3.png"})
        EXPECT_TRUE(http::isSafeFileName(name)) << name;
}

TEST_F(NativeHttp, FailuresAnswerAFailureStatusAndWriteNothing) {
    // Small limits make the failures quick and certain: the 50000 bytes of /big pass 1000, and the
    // 3000 ms delay of /slow passes 400 ms.
    http::settings().maxBodyBytes = 1000;
    http::settings().maxFileBytes = 1000;
    http::settings().totalTimeoutMs = 400;
    TinyServer server({
        {"/big", {200, std::string(50000, 'b'), {}, 0}},
        {"/slow", {200, "late", {}, 3000}},
        {"/to-ftp", {302, "", {"Location: ftp://127.0.0.1/file"}, 0}},
        {"/to-file", {302, "", {"Location: file:///etc/hostname"}, 0}},
        {"/missing", {404, "not here", {}, 0}},
        {"/loop", {302, "", {"Location: /loop"}, 0}},
    });
    // A port nothing listens on: bind one, then close it.
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    // Zeroed, so the port is 0 and bind picks a free one; getsockname then reads back which it
    // was.
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a);
    ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &len);
    const std::string refused = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/x";
    ::close(s);

    struct Case {
        const char* name;
        std::string url;
        int status;
    };
    const Case cases[] = {
        {"refused connection", refused, 0},
        {"time-out", server.url("/slow"), 0},
        {"oversized body", server.url("/big"), 0},
        {"redirect to ftp", server.url("/to-ftp"), 0},
        {"redirect to file", server.url("/to-file"), 0},
        {"redirect loop", server.url("/loop"), 0},
        {"non-200", server.url("/missing"), 404},
        {"other scheme", "file:///etc/hostname", 0},
    };
    for (const Case& c : cases) {
        // Both ways of receiving a body must fail alike, so every case runs twice, which also
        // doubles the requests to /loop counted at the end.
        for (bool toFile : {false, true}) {
            SCOPED_TRACE(std::string(c.name) + (toFile ? ", to file" : ""));
            Answer r = get(c.url, toFile, "answer.bin");
            EXPECT_EQ(r.status, c.status);
            // A 404 is a real answer, so in memory its body "not here" is kept. Asked for as a
            // file, it gives an empty body and writes nothing.
            if (toFile || c.status == 0) {
                EXPECT_EQ(r.body, "");
            }
            EXPECT_TRUE(files().empty());
        }
    }
    // The redirect loop stopped at the limit rather than running on.
    size_t loops = 0;
    // The comparison adds 1 for a match and 0 otherwise.
    for (auto& p : server.paths()) loops += p == "/loop";
    // Two runs, each with the first request plus at most maxRedirects followed ones: a limit of 5
    // would allow 2 * (5 + 1) = 12.
    EXPECT_LE(loops, size_t(2 * (http::settings().maxRedirects + 1)));
}

TEST_F(NativeHttp, RedirectWithinHttpIsFollowedAndTheLastHeadersAreKept) {
    TinyServer server({{"/old", {301, "", {"Location: /new", "X-Hop: first"}, 0}},
                       {"/new", {200, "fresh", {"X-Hop: last"}, 0}}});
    Answer a = get(server.url("/old"));
    EXPECT_EQ(a.status, 200);
    EXPECT_EQ(a.body, "fresh");
    EXPECT_NE(a.headers.find("X-Hop: last"), std::string::npos);
    // The headers of the redirect itself are dropped, not put in front of the final ones.
    EXPECT_EQ(a.headers.find("X-Hop: first"), std::string::npos);
}

TEST_F(NativeHttp, AFailedDownloadKeepsAnEarlierFileOfTheSameName) {
    // The 2 bytes of "v1" fit into 100, the 5000 of /huge do not, so the second download fails
    // after the first has made the file.
    http::settings().maxFileBytes = 100;
    TinyServer server({{"/small", {200, "v1", {}, 0}}, {"/huge", {200, std::string(5000, 'x'), {}, 0}}});
    ASSERT_EQ(get(server.url("/small"), true, "icon.png").status, 200);
    EXPECT_EQ(get(server.url("/huge"), true, "icon.png").status, 0);
    std::ifstream in(dir / "writable" / "icon.png");
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Holds only if a download replaces the target once it is complete, and never opens it for
    // writing beforehand.
    EXPECT_EQ(data, "v1");
    EXPECT_EQ(files(), std::vector<std::string>{"writable/icon.png"});
}

TEST_F(NativeHttp, ShutdownDropsTransfersUnderWayWithTheirPartialFiles) {
    TinyServer server({{"/slow", {200, "late", {}, 3000}}});
    bool answered = false;
    // Called directly, since get() would wait for the answer, and this test has to stop the
    // transfer before one comes.
    http::get(server.url("/slow"), [&](int, const std::string&, const std::string&) { answered = true; }, true,
              "icon.png");
    for (int i = 0; i < 10; ++i) http::pumpWait(10);
    // The part file exists before any of the body has come, as /slow is still holding its answer
    // back. ASSERT, because the next line reads the first element.
    ASSERT_EQ(files().size(), 1u);
    // rfind with position 0 can match only at the start, which makes it a prefix test.
    EXPECT_EQ(files()[0].rfind("writable/.icon.png.part", 0), 0u) << files()[0];
    http::shutdown();
    EXPECT_TRUE(files().empty());
    EXPECT_EQ(http::pendingCount(), 0u);
    // Pumping on after the shutdown would bring out a callback that was still queued.
    for (int i = 0; i < 10; ++i) http::pumpWait(10);
    EXPECT_FALSE(answered) << "the run has ended: nobody is left to answer";
}

TEST_F(NativeHttp, PartialFilesOfEndedRunsAreRemovedAtStart) {
    // A process that has ended: its pid names no running program now.
    const pid_t ended = ::fork();
    // _exit ends the child without running the exit handlers or flushing the output buffers it
    // copied from the test program.
    if (ended == 0) ::_exit(0);
    // The wait that follows matters: until it is reaped, an ended child still holds its pid and
    // would look like a running process.
    ASSERT_GT(ended, 0);
    ::waitpid(ended, nullptr, 0);
    const fs::path w = dir / "writable";
    // Carries the pid of this very test, so its owner is running and the file must survive.
    const std::string mine = ".b.png.part" + std::to_string(::getpid()) + "-2";
    fs::create_directories(w / "icons");
    for (const std::string& name : {std::string(".a.png.part3"), ".a.png.part" + std::to_string(ended) + "-1", mine,
                                    std::string("icon.png"), std::string("notes.part"), std::string(".x.part1-"),
                                    std::string(".keep"), std::string("screenshot.jpg"),
                                    // A number beyond any process's: nobody is writing it.
                                    std::string(".c.png.part99999999999-1")})
        std::ofstream(w / name) << "x";
    // Downloads into a folder of the writable folder leave their parts there.
    std::ofstream(w / "icons" / (".i.png.part" + std::to_string(ended) + "-4")) << "x";
    std::ofstream(w / "icons" / "i.png") << "x";
    // The four are the part without a pid, the two of the ended process (one of them in icons) and
    // the one whose number is too large for a process.
    EXPECT_EQ(http::removeLeftoverParts(), 4);
    std::vector<std::string> left = files();
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::string>{"writable/" + mine, "writable/.keep", "writable/.x.part1-",
                                              "writable/icon.png", "writable/icons/i.png", "writable/notes.part",
                                              "writable/screenshot.jpg"}))
        << "a running program's part file, and files that are none, stay";
    struct Case {
        const char* name;
        long owner;
    };
    // The owner is the pid after the last ".part", 0 when a part name carries no pid, and -1 when
    // the name is no part file: no leading dot, nothing before ".part", a missing number, or one
    // with too many digits.
    const Case names[] = {{".icon.png.part123-4", 123}, {".icon.png.part7", 0}, {".a.part.b.part12-3", 12},
                          {"icon.png", -1},              {".part12", -1},       {".x.part-1", -1},
                          {".x.part12-", -1},            {"x.part12-3", -1},    {".x.part1234567890123456789-1", -1}};
    for (const Case& c : names) EXPECT_EQ(http::leftoverOwner(c.name), c.owner) << c.name;
}

TEST_F(NativeHttp, DownloadsIntoAFolderOfTheWritableFolderMakeItAndLeaveNoPart) {
    TinyServer server({{"/icon.png", {200, std::string(100, 'i'), {}, 0}}});
    // SetUp makes only the writable folder, so the client has to create "icons" itself.
    Answer a = get(server.url("/icon.png"), true, "icons/icon.png");
    ASSERT_EQ(a.status, 200);
    EXPECT_EQ(fs::path(a.body), dir / "writable" / "icons" / "icon.png");
    EXPECT_EQ(files(), std::vector<std::string>{"writable/icons/icon.png"});
}

TEST_F(NativeHttp, AnAnswerOverTheRequestsOwnLimitFailsAndWritesNothing) {
    TinyServer server({{"/icon.png", {200, std::string(5000, 'i'), {}, 0}}});
    Answer a;
    bool done = false;
    // The last argument is a limit for this request alone: 5000 bytes against 4000 fail while the
    // shared settings stay untouched.
    http::get(server.url("/icon.png"),
              [&](int st, const std::string& h, const std::string& b) {
                  a = Answer{st, h, b};
                  done = true;
              },
              true, "icon.png", 4000);
    for (int i = 0; i < 500 && !done; ++i) http::pumpWait(10);
    ASSERT_TRUE(done);
    EXPECT_EQ(a.status, 0);
    EXPECT_TRUE(files().empty());
}

TEST_F(NativeHttp, AddressesHoldingControlCharactersAreRefusedBeforeAnyTransfer) {
    TinyServer server({{"/list", {200, "{}", {}, 0}}});
    // The explicit length keeps the leading NUL; built from the bare literal, the string would end
    // there and the tail would be empty.
    for (const std::string& tail : {std::string("\0.evil.example/x", 17), std::string("\r\nX-Forged: 1"),
                                    std::string("\x07"), std::string("\x7f")}) {
        SCOPED_TRACE(eng::printable(tail));
        Answer a = get(server.url("/list") + tail);
        EXPECT_EQ(a.status, 0);
        EXPECT_TRUE(log.has("http: request refused (the address holds a control character): " + server.url("/list") +
                           eng::printable(tail)));
    }
    EXPECT_TRUE(server.paths().empty()) << "never sent cut short at the NUL";
}

TEST_F(NativeHttp, TheFrameLoopDeliversAnswers) {
    TinyServer server({{"/ok", {200, "via frames", {}, 0}}});
    std::string body;
    http::get(server.url("/ok"), [&](int, const std::string&, const std::string& b) { body = b; });
    auto& d = eng::Director::getInstance();
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // An empty body means "not yet", so the route has to answer with some text.
    while (body.empty() && std::chrono::steady_clock::now() < until) {
        // No pumpWait here: stepping the director has to be enough to move the transfer along and
        // run the callback.
        d.step(1.f / 60);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(body, "via frames");
}

// An interstitial pauses the game; the platform loop still carries the transfer to its answer.
TEST_F(NativeHttp, AnswersArriveWhileTheGameIsPaused) {
    TinyServer server({{"/ok", {200, "while paused", {}, 0}}});
    eng::backend::Application app(std::make_unique<eng::backend::HeadlessBackend>(), false);
    // The hook runs from runFrame, outside the game's own clock, so it goes on while the director
    // is paused.
    app.onFrame = [] { mainloop::pumpNative(); };
    auto& d = eng::Director::getInstance();
    d.runScene(eng::Scene::create());
    d.pause();
    std::string body;
    http::get(server.url("/ok"), [&](int, const std::string&, const std::string& b) { body = b; });
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (body.empty() && std::chrono::steady_clock::now() < until) {
        app.runFrame();
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_EQ(body, "while paused");
    // Shows that the answer came during the pause and that delivering it did not resume the game.
    EXPECT_TRUE(d.isPaused());
    // The director is shared by all tests, so a pause left on would reach the next one.
    d.resume();
}

} // namespace
