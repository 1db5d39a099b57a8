#pragma once
// The native utilities bridge as the desktop build provides it.
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "engine/Node.h"

namespace Utils {

// A bare name on the resource search paths, or a full path (in the writable folder).
bool isFileExist(const std::string& nameOrPath);
// Whole file found on the resource search paths; nothing when missing.
std::optional<std::string> getFileData(const std::string& name, size_t maxBytes = SIZE_MAX);
// True when the node's picture as it is drawn (the node itself when it is a sprite and every
// visible sprite among its descendants) is transparent at the point given in the node's own
// coordinates.
bool transparentHitTest(eng::Node* node, eng::Vec2 pointInNode);
void pauseGame();
void resumeGame();
void rateUsGP();
// Address of the cross-promotion list (a setting, empty by default).
std::string moreGamesURL();
void setMoreGamesURL(std::string url);
// Store page prefix the rating link is built on (followed by the store id).
std::string rateUsURL();

// One HTTP request; answers arrive on the main thread, pumped by the frame loop.
class HttpRequest {
  public:
    using Callback = std::function<void(int status, const std::string& headers, const std::string& bodyOrPath)>;
    static std::shared_ptr<HttpRequest> create();
    virtual ~HttpRequest() = default;
    // toFile: the body goes into the writable folder under fileName (a plain name, or one
    // folder and a plain name; no ".."); the callback's third value is then the file's full path.
    // maxBytes (0: the client's own limit) bounds the answer. Failures answer status 0 (or the
    // HTTP status) and write nothing.
    virtual void httpGet(const std::string& url, Callback cb, bool toFile = false,
                         const std::string& fileName = "", size_t maxBytes = 0) = 0;
    virtual void release() = 0;
};
// Replaces what HttpRequest::create makes (tests and fuzzing simulate the network with it);
// null puts the real client back.
using HttpRequestMaker = std::function<std::shared_ptr<HttpRequest>()>;
void setHttpRequestMaker(HttpRequestMaker maker);

class SharedUtils {
  public:
    virtual ~SharedUtils() = default;
    // On: the node shows kDimColor; off: it gets back the colour it had before dimming.
    virtual void setColorDim(eng::Node* node, bool on) = 0;
    // answer: "alertViewYes" for the first button, "alertViewCancel" for the other.
    virtual void startAlertView(const std::string& title, const std::string& message, const std::string& yes,
                                const std::string& cancel, std::function<void(const std::string&)> answer) = 0;
    virtual void messageBox(const std::string& title, const std::string& message, const std::string& button,
                            std::function<void()> closed) = 0;
    // A message box about to be shown made ahead (its texts laid out), for a frame with time to
    // spare: messageBox with the same texts then shows it at once. Nothing where boxes cost
    // nothing to make.
    virtual void prepareMessageBox(const std::string& title, const std::string& message, const std::string& button) {
        (void)title, (void)message, (void)button;
    }
    virtual void openURL(const std::string& url) = 0;
    // answer: "saveToPhotosAlbumSuccess" or "saveToPhotosAlbumFailed". The desktop copies the
    // file on a worker thread (its fsync alone takes a frame's milliseconds); the answer comes
    // on a later frame, once the copy is on the disk or has failed.
    virtual void saveToPhotosAlbum(const std::string& jpegPath, std::function<void(const std::string&)> answer) = 0;
};
SharedUtils& sharedUtils();
// Replaces the shared object (tests); null puts the desktop one back.
void installSharedUtils(std::unique_ptr<SharedUtils> u);

// --- desktop details, exposed for the options and for tests -------------------------------
// Colour a pressed node is dimmed to.
inline constexpr eng::Color3B kDimColor{166, 166, 166};
// Folder the album copies go to: the XDG pictures folder (user-dirs.dirs, else ~/Pictures)
// followed by the game's name. A non-empty override replaces the XDG base.
std::string photosAlbumFolder();
void setPhotosAlbumBase(std::string folder);
// What saveToPhotosAlbum does off the frame thread: the file copied whole into the folder under
// the first free "photo-<stamp>-<n>.jpg" (stamp: the local time as YYYYmmdd-HHMMSS), on the disk
// when it answers true. It logs nothing and reads no setting (it may run on any thread): line
// is the log line telling what became of it.
struct AlbumCopy {
    bool saved = false;
    std::string line;
};
AlbumCopy copyToAlbum(const std::string& jpegPath, const std::string& folder, const std::string& stamp);
// XDG_PICTURES_DIR read from the text of a user-dirs.dirs file: an absolute folder, "$HOME" at
// its start replaced by home; nothing when the file names none that can be used.
std::optional<std::string> picturesDirFrom(const std::string& userDirs, const std::string& home);
// Album copies that a run killed while writing them left under their temporary names; those of
// a game still running stay. Returns how many were removed.
int removeLeftoverAlbumCopies();
// Only http and https addresses; the opener is started without a shell. Tests replace the
// launcher (it gets the program and the address) to see what would run.
bool isOpenableURL(const std::string& url);
using UrlLauncher = std::function<bool(const std::string& program, const std::string& url)>;
void setUrlLauncher(UrlLauncher launcher);

} // namespace Utils
