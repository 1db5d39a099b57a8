// libFuzzer target for the More Games data, the whole chain: the list's answer, its decoding,
// every icon's cache check, download, picture check and storing, the retry after failures and a
// second refresh that finds the icons cached. The network is simulated: the input holds the
// answers, the first for the list, each after it for the next request, in turn.
//
// Input: answers separated by a line "~~". An answer is a first line "STATUS" or "STATUS now"
// (now: answered within the request, as no real client does), header lines up to an empty line,
// then the body. An input that does not start with a digit is the list's body alone, answered
// 200 as JSON.
#include <cstddef>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "FuzzResources.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/TextureCache.h"
#include "game/MoreGamesData.h"
#include "native/HttpClient.h"
#include "native/Utils.h"

namespace {

namespace fs = std::filesystem;

struct Answer {
    int status = 0;
    bool now = false;
    std::string headers, body;
};

std::vector<Answer> answersOf(const std::string& input) {
    std::vector<Answer> out;
    if (input.empty() || input[0] < '0' || input[0] > '9') {
        out.push_back({200, false, "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n\r\n", input});
        return out;
    }
    size_t at = 0;
    while (at <= input.size()) {
        size_t end = input.find("\n~~\n", at);
        if (end == std::string::npos) end = input.size();
        const std::string part = input.substr(at, end - at);
        at = end + 4;
        Answer a;
        const size_t eol = part.find('\n');
        const std::string first = part.substr(0, eol);
        a.status = 0;
        for (size_t i = 0; i < first.size() && i < 4 && first[i] >= '0' && first[i] <= '9'; ++i)
            a.status = a.status * 10 + (first[i] - '0');
        a.now = first.find(" now") != std::string::npos;
        const std::string rest = eol == std::string::npos ? "" : part.substr(eol + 1);
        const size_t blank = rest.find("\n\n");
        a.headers = "HTTP/1.1 " + std::to_string(a.status) + " X\r\n" + rest.substr(0, blank);
        a.body = blank == std::string::npos ? "" : rest.substr(blank + 2);
        out.push_back(std::move(a));
        if (end == input.size()) break;
    }
    return out;
}

// The simulated network: answers in turn, delivered later from a queue (or at once for "now").
struct Network {
    std::vector<Answer> answers;
    size_t next = 0;
    std::deque<std::function<void()>> queue;
    size_t requests = 0;
};
Network* net = nullptr;

class SimRequest : public Utils::HttpRequest {
  public:
    void httpGet(const std::string& url, Callback cb, bool toFile, const std::string& fileName,
                 size_t maxBytes) override {
        ++net->requests;
        Answer a = net->next < net->answers.size() ? net->answers[net->next++] : Answer{};
        // What the real client refuses never reaches a server.
        if (http::hasControlCharacter(url) || !http::hasWebScheme(url)) a = Answer{};
        std::string third = a.body;
        if (toFile) {
            // The data never asks for a name that leaves the writable folder.
            if (!http::isSafeFileName(fileName)) __builtin_trap();
            third.clear();
            if (maxBytes == 0 || a.body.size() > maxBytes) a.status = 0;
            if (a.status == 200) {
                const std::string path = eng::FileUtils::getInstance().getWritablePath() + fileName;
                fs::create_directories(fs::path(path).parent_path());
                std::ofstream(path, std::ios::binary | std::ios::trunc).write(a.body.data(), std::streamsize(a.body.size()));
                third = path;
            }
        }
        auto deliver = [cb = std::move(cb), a, third] { cb(a.status, a.headers, third); };
        if (a.now)
            deliver();
        else
            net->queue.push_back(std::move(deliver));
    }
    void release() override {}
};

void drain() {
    // Each answer is one request; requests end when the answers and the list run out.
    for (int i = 0; i < 100000 && !net->queue.empty(); ++i) {
        auto f = std::move(net->queue.front());
        net->queue.pop_front();
        f();
    }
    if (!net->queue.empty()) __builtin_trap();
}

void check(const MoreGamesData& data) {
    if (data.isRefreshing()) __builtin_trap(); // every answer came, so the chain ended
    const auto games = data.entries();
    if (games.size() > MoreGamesData::kMaxGames) __builtin_trap();
    const std::string folder = MoreGamesData::iconFolder();
    for (const auto& g : games) {
        if (g.iconFile.empty()) continue;
        if (g.iconFile.rfind(folder, 0) != 0 || g.iconFile.find('/', folder.size()) != std::string::npos)
            __builtin_trap();
        if (!fs::is_regular_file(g.iconFile)) __builtin_trap(); // the cache kept what is in use
    }
    size_t files = 0;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) ++files;
    if (files > MoreGamesData::kMaxCachedIcons) __builtin_trap();
}

void checkName(const std::string& address) {
    auto name = MoreGamesData::iconFileName(address);
    if (!name) return;
    if (name->empty() || *name == "." || *name == ".." || name->find('/') != std::string::npos ||
        name->find('\\') != std::string::npos)
        __builtin_trap();
    for (unsigned char c : *name)
        if (c < 0x20 || c == 0x7f) __builtin_trap();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (eng::setLogToStderr(false), true);
    static FuzzResources res;
    static double clock = 0;
    static bool setUp = [] {
        eng::FileUtils::getInstance().setWritablePath(res.root() + "/../writable");
        MoreGamesData::setClock([] { return clock; });
        Utils::setHttpRequestMaker([] { return std::make_shared<SimRequest>(); });
        return true;
    }();
    (void)quiet;
    (void)setUp;
    const std::string input(reinterpret_cast<const char*>(data), size);
    Network n;
    n.answers = answersOf(input);
    net = &n;

    // The answer reader alone, and the names of every address the list holds.
    const Answer& list = n.answers.front();
    if (auto table = MoreGamesData::decodeAnswer(list.status, list.headers, list.body)) {
        for (const auto& g : MoreGamesData::entriesOf(*table)) {
            checkName(g.icon);
            checkName(g.url);
            checkName(g.clickCallback);
        }
        MoreGamesData::inspect(*table);
    }
    checkName(list.body);

    auto games = MoreGamesData::create("http://list.example/list?app=fuzz&format=json");
    games->refresh();
    drain();
    check(*games);
    // A failure is tried again once its back-off ran out: only what failed is fetched.
    for (int round = 0; round < 3 && games->hasError(); ++round) {
        clock += MoreGamesData::kMaxRetryDelay + 1;
        if (!games->retry()) __builtin_trap();
        drain();
        check(*games);
    }
    // A refresh finds the stored icons in the cache.
    games->refresh();
    drain();
    check(*games);

    net = nullptr;
    eng::TextureCache::getInstance().removeAllTextures();
    std::error_code ec;
    fs::remove_all(eng::FileUtils::getInstance().getWritablePath(), ec);
    return 0;
}
