// libFuzzer target for the names of leftover downloads and unfinished photo copies: the bytes
// name a file (made in the writable folder, in a folder of it and in the photo album, beside the
// player's photo) and the start-of-run clean-up runs. Only a temporary download's or album
// copy's name of a process that is gone, and the photo's own temporary file, may be removed; the
// photo and every other file stay. The reader also takes back the process number of a name it
// writes.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "FuzzResources.h"
#include "app/common.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "native/HttpClient.h"
#include "native/Utils.h"

namespace fs = std::filesystem;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static bool quiet = (eng::setLogToStderr(false), true);
    static FuzzResources res;
    static const std::string writable = [] {
        eng::FileUtils::getInstance().setWritablePath(res.root() + "/../writable");
        Utils::setPhotosAlbumBase(res.root() + "/../album");
        return eng::FileUtils::getInstance().getWritablePath();
    }();
    static const std::string album = Utils::photosAlbumFolder();
    (void)quiet;
    const std::string raw(reinterpret_cast<const char*>(data), size);
    const long rawOwner = http::leftoverOwner(raw);
    if (rawOwner < -1) __builtin_trap();

    // A name the file system takes: no '/' or NUL, not "." or "..", not too long.
    std::string name = raw.substr(0, 200);
    for (char& c : name)
        if (c == '/' || c == '\0') c = '_';
    if (name.empty() || name == "." || name == "..") name.replace(0, name.size(), 1, '_');
    // The form the client writes: ".NAME.partPID-N".
    if (name.find("..") == std::string::npos && name.find('\\') == std::string::npos) {
        const std::string part = "." + name + ".part" + std::to_string(::getpid()) + "-7";
        if (part.size() < 250 && http::leftoverOwner(part) != ::getpid()) __builtin_trap();
    }
    const long owner = http::leftoverOwner(name);

    fs::create_directories(writable + "icons");
    fs::create_directories(album);
    const std::string photo = writable + "screenshot.jpg";
    std::ofstream(photo) << "photo";
    std::error_code ec;
    const fs::path files[] = {fs::path(writable) / name, fs::path(writable) / "icons" / name};
    for (const fs::path& f : files) std::ofstream(f) << "x";
    const fs::path inAlbum = fs::path(album) / name;
    std::ofstream(inAlbum) << "x";
    const bool made = fs::exists(files[0], ec);
    const int removed = http::removeLeftoverParts();
    G::removeLeftoverPhotoFiles();
    if (!fs::exists(photo, ec) && name != "screenshot.jpg") __builtin_trap();
    // The photo's own temporary file is the one other name the writable folder may lose.
    if (made && !fs::exists(files[0], ec) && owner < 0 && name != "screenshot.jpg.tmp") __builtin_trap();
    if (made && !fs::exists(files[1], ec) && owner < 0) __builtin_trap(); // not a download's name
    // An album copy's temporary name: ".photo-...jpg.tmpPID".
    const bool albumTemporary = name.rfind(".photo-", 0) == 0 && name.find(".jpg.tmp") != std::string::npos;
    if (made && !fs::exists(inAlbum, ec) && !albumTemporary) __builtin_trap();
    // Our own downloads are never taken away from under us.
    if (made && owner == ::getpid() && removed != 0) __builtin_trap();
    fs::remove_all(writable, ec);
    fs::remove_all(album, ec);
    fs::create_directories(writable, ec);
    return 0;
}
