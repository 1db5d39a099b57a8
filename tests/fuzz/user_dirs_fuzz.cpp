// libFuzzer target for the reading of user-dirs.dirs, where the photo album's folder comes from:
// the bytes become the file in a configuration folder of its own (XDG_CONFIG_HOME), read by
// photosAlbumFolder as the game does; the answer is always an absolute folder ending in the
// game's name, with no control character.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <string>

#include "FuzzResources.h"
#include "engine/Log.h"
#include "native/GameInfo.h"
#include "native/HttpClient.h"
#include "native/Utils.h"

namespace {
void checkFolder(const std::string& f) {
    if (f.empty() || f.front() != '/' || http::hasControlCharacter(f)) __builtin_trap();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (eng::setLogToStderr(false), true);
    static FuzzResources res;
    static bool setUp = [] {
        ::setenv("XDG_CONFIG_HOME", res.root().c_str(), 1);
        ::setenv("HOME", (res.root() + "/home").c_str(), 1);
        Utils::setPhotosAlbumBase("");
        return true;
    }();
    (void)quiet;
    (void)setUp;
    const std::string text(reinterpret_cast<const char*>(data), size);
    if (auto dir = Utils::picturesDirFrom(text, "/home/fuzz")) checkFolder(*dir);
    res.write("user-dirs.dirs", data, size);
    const std::string album = Utils::photosAlbumFolder();
    checkFolder(album);
    const std::string tail = std::string("/") + G::kGameName;
    if (album.size() <= tail.size() || album.compare(album.size() - tail.size(), tail.size(), tail) != 0)
        __builtin_trap();
    return 0;
}
