#include "native/Utils.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <unordered_map>

#include "engine/BackgroundWork.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Sprite.h"
#include "engine/audio/AudioEngine.h"
#include "native/AlertView.h"
#include "native/GameInfo.h"
#include "native/HttpClient.h"
#include "native/MainLoop.h"

extern char** environ;

namespace Utils {
namespace {
std::string& moreGamesUrlSetting() {
    static std::string s;
    return s;
}
// While this is empty, photosAlbumFolder() takes the user's pictures folder.
std::string& albumBaseOverride() {
    static std::string s;
    return s;
}
// While no launcher is set, openURL() starts the real program; one that is set takes its place and
// reports success itself.
UrlLauncher& launcher() {
    static UrlLauncher l;
    return l;
}

// Whether a sprite's picture has a covered pixel at a world point.
bool opaqueAt(eng::Sprite* s, eng::Vec2 world) {
    // A sprite without a texture covers nothing.
    if (!s->getTexture()) return false;
    eng::Vec2 p = s->convertToNodeSpace(world);
    eng::Size cs = s->getContentSize();
    // The right and top edges are outside, so neighbouring sprites do not both claim a shared
    // border.
    if (p.x < 0 || p.y < 0 || p.x >= cs.width || p.y >= cs.height) return false;
    eng::Rect r = s->getTextureRect();
    float u = s->isFlippedX() ? cs.width - p.x : p.x;
    float v = s->isFlippedY() ? p.y : cs.height - p.y; // texture rows run downwards
    // Scales from content size to texture pixels. A content 100 wide showing a texture area 50
    // wide that starts at 200 gives a factor of 0.5: p.x = 30 reads column 215, or 235 when
    // flipped, where u is 70.
    float sx = cs.width > 0 ? r.size.width / cs.width : 1, sy = cs.height > 0 ? r.size.height / cs.height : 1;
    int px = int(r.origin.x + u * sx), py = int(r.origin.y + v * sy);
    // Any alpha above zero counts, so a faint shadow or soft edge is covered too.
    return s->getTexture()->alphaAt(px, py) != 0;
}

// The node's picture as it is drawn: every visible sprite of its subtree (a hidden node hides
// its children too).
bool subtreeOpaqueAt(eng::Node* node, eng::Vec2 world) {
    // The visibility of the node itself is not asked, just that of its descendants; a caller that
    // passes a hidden node still gets its picture tested.
    if (auto* s = dynamic_cast<eng::Sprite*>(node); s && opaqueAt(s, world)) return true;
    for (auto& c : node->getChildren())
        if (c->isVisible() && subtreeOpaqueAt(c.get(), world)) return true;
    return false;
}

bool spawnLauncher(const std::string& program, const std::string& url) {
    const char* argv[] = {program.c_str(), url.c_str(), nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, const_cast<char* const*>(argv), environ) != 0)
        return false;
    // Reaped from the frame loop so that neither a zombie stays nor the game waits for it.
    mainloop::addPoller([pid, url] {
        int status = 0;
        pid_t r = waitpid(pid, &status, WNOHANG);
        if (r == 0) return false;
        if (r == pid && !(WIFEXITED(status) && WEXITSTATUS(status) == 0))
            eng::log("openURL: xdg-open failed for %s", eng::printable(url).c_str());
        return true;
    });
    return true;
}

std::string homeDir() {
    const char* h = std::getenv("HOME");
    // An empty HOME is treated like an unset one; otherwise the paths built on it would start at
    // the root.
    return h && *h ? h : "/tmp";
}

// XDG_PICTURES_DIR from user-dirs.dirs, else ~/Pictures.
std::string xdgPicturesDir() {
    const char* cfg = std::getenv("XDG_CONFIG_HOME");
    std::string dirs = (cfg && *cfg ? std::string(cfg) : homeDir() + "/.config") + "/user-dirs.dirs";
    std::ifstream in(dirs, std::ios::binary);
    std::string text;
    // The file is a few lines; a huge one is no user-dirs file.
    constexpr size_t kMaxBytes = 64 * 1024;
    text.resize(kMaxBytes);
    in.read(text.data(), std::streamsize(kMaxBytes));
    text.resize(size_t(in.gcount()));
    return picturesDirFrom(text, homeDir()).value_or(homeDir() + "/Pictures");
}

constexpr const char* kAlbumTemporaryMark = ".tmp";

// ".NAME.tmpPID": hidden in the album while it is written, and tells which run writes it.
std::string albumTemporaryName(const std::string& photoName, long pid) {
    return "." + photoName + kAlbumTemporaryMark + std::to_string(pid);
}

// The run that writes an album copy, from its temporary name; -1 for any other name.
long albumTemporaryOwner(const std::string& name) {
    const size_t mark = name.rfind(std::string(".jpg") + kAlbumTemporaryMark);
    if (name.rfind(".photo-", 0) != 0 || mark == std::string::npos) return -1;
    const std::string pid = name.substr(mark + 4 + std::strlen(kAlbumTemporaryMark));
    if (pid.empty() || pid.size() > 18 || pid.find_first_not_of("0123456789") != std::string::npos) return -1;
    return std::stol(pid);
}

class DesktopUtils : public SharedUtils {
  public:
    void setColorDim(eng::Node* node, bool on) override {
        if (!node) return;
        // Nodes are only read through the pointer passed in; an entry left by a node destroyed
        // while dimmed is replaced when its address is dimmed again.
        const bool showsDim = node->getColor() == kDimColor;
        if (on) {
            auto [it, fresh] = undimmed_.try_emplace(node, node->getColor());
            if (!fresh && !showsDim) it->second = node->getColor(); // not dimmed by us any more
            node->setColor(kDimColor);
            return;
        }
        auto it = undimmed_.find(node);
        if (it == undimmed_.end()) return; // not dimmed: its colour stays
        // A colour set while dimmed wins over the one saved.
        if (showsDim) node->setColor(it->second);
        undimmed_.erase(it);
    }
    void startAlertView(const std::string& title, const std::string& message, const std::string& yes,
                        const std::string& cancel, std::function<void(const std::string&)> answer) override {
        eng::log("alert: %s -- %s [%s] [%s]", title.c_str(), message.c_str(), yes.c_str(), cancel.c_str());
        alerts::showAlert(title, message, yes, cancel, std::move(answer));
    }
    void messageBox(const std::string& title, const std::string& message, const std::string& button,
                    std::function<void()> closed) override {
        eng::log("message box: %s -- %s [%s]", title.c_str(), message.c_str(), button.c_str());
        alerts::showAlert(title, message, button, "", [closed = std::move(closed)](const std::string&) {
            if (closed) closed();
        });
    }
    void prepareMessageBox(const std::string& title, const std::string& message, const std::string& button) override {
        alerts::prepareAlert(title, message, button, "");
    }
    void openURL(const std::string& url) override {
        if (!isOpenableURL(url)) {
            eng::log("openURL refused (only http and https, no control characters): %s",
                     eng::printable(url).c_str());
            return;
        }
        eng::log("openURL: %s", eng::printable(url).c_str());
        auto& l = launcher();
        bool ok = l ? l("xdg-open", url) : spawnLauncher("xdg-open", url);
        if (!ok) eng::log("openURL: xdg-open failed for %s", eng::printable(url).c_str());
    }
    void saveToPhotosAlbum(const std::string& jpegPath, std::function<void(const std::string&)> answer) override {
        // What the copy needs from the environment is read here, on the frame thread.
        std::time_t now = std::time(nullptr);
        char stamp[32];
        std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", std::localtime(&now));
        auto copy = std::make_shared<AlbumCopy>();
        eng::background::run(
            [copy, src = jpegPath, dir = photosAlbumFolder(), stamp = std::string(stamp)] {
                *copy = copyToAlbum(src, dir, stamp);
            },
            [copy, answer = std::move(answer)] {
                eng::log("%s", copy->line.c_str());
                if (answer) answer(copy->saved ? "saveToPhotosAlbumSuccess" : "saveToPhotosAlbumFailed");
            });
    }

  private:
    std::unordered_map<const eng::Node*, eng::Color3B> undimmed_; // the colour before dimming
};

// Every byte of src into a new file dst, on the disk when it returns true.
bool writeWholeCopy(const std::string& src, const std::filesystem::path& dst) {
    const int in = ::open(src.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    const int out = ::open(dst.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    bool ok = out >= 0;
    char buf[65536];
    while (ok) {
        const ssize_t got = ::read(in, buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            ok = got == 0;
            break;
        }
        for (ssize_t done = 0; ok && done < got;) {
            const ssize_t put = ::write(out, buf + done, size_t(got - done));
            if (put < 0 && errno == EINTR) continue;
            ok = put > 0;
            done += put > 0 ? put : 0;
        }
    }
    ::close(in);
    if (out >= 0) {
        ok = ::fsync(out) == 0 && ok;
        ok = ::close(out) == 0 && ok;
    }
    return ok;
}

// 0 when from now has the name to (and from is gone), else the error: EEXIST when to exists.
int renameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
    if (errno != EINVAL && errno != ENOSYS) return errno;
    // A file system that cannot refuse the replacement itself.
    std::error_code ec;
    if (std::filesystem::exists(to, ec)) return EEXIST;
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

} // namespace

AlbumCopy copyToAlbum(const std::string& src, const std::string& folder, const std::string& stamp) {
    namespace fs = std::filesystem;
    std::error_code ec;
    if (src.empty() || !fs::is_regular_file(src, ec)) return {false, "saveToPhotosAlbum: no such file: " + src};
    const fs::path dir = folder;
    fs::create_directories(dir, ec);
    if (!fs::is_directory(dir, ec)) return {false, "saveToPhotosAlbum: cannot create " + dir.string()};
    const std::string failed = "saveToPhotosAlbum: cannot copy " + src + " into " + dir.string();
    const std::string first = "photo-" + stamp + "-1.jpg";
    // The copy is whole under a temporary name before it gets a photo's name: neither a full
    // disk nor a kill leaves a broken photo in the album.
    const fs::path tmp = dir / albumTemporaryName(first, long(::getpid()));
    if (!writeWholeCopy(src, tmp)) {
        fs::remove(tmp, ec);
        return {false, failed};
    }
    for (int n = 1; n < 10000; ++n) {
        fs::path dst = dir / ("photo-" + stamp + "-" + std::to_string(n) + ".jpg");
        const int moved = renameNoReplace(tmp, dst); // no photo is overwritten
        if (moved == 0) return {true, "saveToPhotosAlbum: saved " + dst.string()};
        if (moved != EEXIST) break;
    }
    fs::remove(tmp, ec);
    return {false, failed};
}

namespace {

// Holds the installed services; empty until sharedUtils() is first called or a replacement is
// installed.
std::unique_ptr<SharedUtils>& sharedSlot() {
    static std::unique_ptr<SharedUtils> u;
    return u;
}

HttpRequestMaker& requestMaker() {
    static HttpRequestMaker m;
    return m;
}

class Request : public HttpRequest {
  public:
    void httpGet(const std::string& url, Callback cb, bool toFile, const std::string& fileName,
                 size_t maxBytes) override {
        http::get(url, std::move(cb), toFile, fileName, maxBytes);
    }
    // The answer of a pending request is still delivered: the transfer owns its callback.
    void release() override {}
};
} // namespace

bool isFileExist(const std::string& nameOrPath) {
    if (nameOrPath.empty()) return false;
    if (nameOrPath.front() == '/') {
        struct stat st;
        // stat follows symbolic links, so a link to a regular file counts and a folder does not.
        return ::stat(nameOrPath.c_str(), &st) == 0 && S_ISREG(st.st_mode);
    }
    return eng::FileUtils::getInstance().isFileExist(nameOrPath);
}

std::optional<std::string> getFileData(const std::string& name, size_t maxBytes) {
    return eng::FileUtils::getInstance().getContents(name, maxBytes);
}

bool transparentHitTest(eng::Node* node, eng::Vec2 p) {
    // With no node there is no picture to hit, so the point counts as transparent.
    if (!node) return true;
    // p is in the node's own space; it goes through world space because each sprite below converts
    // it into its own.
    return !subtreeOpaqueAt(node, node->convertToWorldSpace(p));
}

void pauseGame() {
    eng::log("pauseGame");
    // Stops the game's steps and timers; dialogs and network answers go on only if the platform
    // loop calls mainloop::pumpNative().
    eng::Director::getInstance().pause();
    eng::AudioEngine::getInstance().pauseAll();
}

void resumeGame() {
    eng::log("resumeGame");
    eng::Director::getInstance().resume();
    eng::AudioEngine::getInstance().resumeAll();
}

std::string rateUsURL() { return "https://play.google.com/store/apps/details?id="; }

// Goes through sharedUtils(), so a replacement installed there receives the address as well.
void rateUsGP() { sharedUtils().openURL(rateUsURL() + std::string("com.") + G::kGameId); }

std::string moreGamesURL() { return moreGamesUrlSetting(); }
void setMoreGamesURL(std::string url) { moreGamesUrlSetting() = std::move(url); }

std::shared_ptr<HttpRequest> HttpRequest::create() {
    if (auto& m = requestMaker()) return m();
    return std::make_shared<Request>();
}

void setHttpRequestMaker(HttpRequestMaker maker) { requestMaker() = std::move(maker); }

SharedUtils& sharedUtils() {
    auto& u = sharedSlot();
    if (!u) u = std::make_unique<DesktopUtils>();
    return *u;
}

// Destroys the previous services, so references got earlier from sharedUtils() must not be used
// any more. Installing null makes the next call build the desktop version again.
void installSharedUtils(std::unique_ptr<SharedUtils> u) { sharedSlot() = std::move(u); }

std::string photosAlbumFolder() {
    // Worked out anew at each call, so a changed setting or environment takes effect at once.
    // Trailing slashes are then dropped, but a lone "/" stays.
    std::string base = albumBaseOverride().empty() ? xdgPicturesDir() : albumBaseOverride();
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    return base + "/" + G::kGameName;
}

void setPhotosAlbumBase(std::string folder) { albumBaseOverride() = std::move(folder); }

std::optional<std::string> picturesDirFrom(const std::string& userDirs, const std::string& home) {
    size_t at = 0;
    while (at < userDirs.size()) {
        size_t end = userDirs.find('\n', at);
        if (end == std::string::npos) end = userDirs.size();
        std::string line = userDirs.substr(at, end - at);
        at = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t p = line.find_first_not_of(" \t");
        if (p == std::string::npos || line.compare(p, 17, "XDG_PICTURES_DIR=") != 0) continue;
        std::string v = line.substr(p + 17);
        if (v.size() >= 2 && v.front() == '"' && v.back() == '"') v = v.substr(1, v.size() - 2);
        if (v.rfind("$HOME", 0) == 0) v = home + v.substr(5);
        // A control character (NUL included) would cut the path or hide where photos go.
        if (v.empty() || v.front() != '/' || http::hasControlCharacter(v)) continue;
        return v;
    }
    return std::nullopt;
}

int removeLeftoverAlbumCopies() {
    namespace fs = std::filesystem;
    std::error_code ec;
    int removed = 0;
    for (fs::directory_iterator it(photosAlbumFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        const long owner = albumTemporaryOwner(it->path().filename().string());
        // A copy another running game is writing is no leftover.
        if (owner <= 0 || (::kill(pid_t(owner), 0) == 0 || errno == EPERM) || !it->is_regular_file(ec)) continue;
        if (fs::remove(it->path(), ec)) ++removed;
    }
    if (removed) eng::log("saveToPhotosAlbum: removed %d unfinished album copies left by an earlier run", removed);
    return removed;
}

bool isOpenableURL(const std::string& url) {
    // Control characters never belong in an address handed to another program.
    return http::hasWebScheme(url) && !http::hasControlCharacter(url);
}

// An empty launcher brings back the real program.
void setUrlLauncher(UrlLauncher l) { launcher() = std::move(l); }

} // namespace Utils
