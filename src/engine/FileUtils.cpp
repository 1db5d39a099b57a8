/*
 * Finds resource files by trying the search paths in order and then the root, reads them whole,
 * and picks the folder for saved data. Lookup, existence test and reading share
 * fullPathForFilename(), so they agree on which file a name means. The root is made absolute when
 * set, so changing the current folder later does not move it.
 */
#include "engine/FileUtils.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string_view>

#include "engine/Log.h"

namespace fs = std::filesystem;

namespace eng {

namespace {
// The error_code overload turns a missing or unreachable path into false where the other would
// throw.
bool isFile(const std::string& p) {
    std::error_code ec;
    return fs::is_regular_file(p, ec);
}
std::string join(const std::string& a, const std::string& b) {
    if (a.empty()) return b;
    return a.back() == '/' ? a + b : a + "/" + b;
}
} // namespace

FileUtils& FileUtils::getInstance() {
    static FileUtils f;
    return f;
}

namespace {
// Resolved against the current folder once: every full path handed out is then absolute, and a
// name already resolved (a file found, the texture beside a particle file) resolves to itself.
std::string absolute(const std::string& path) {
    std::error_code ec;
    fs::path p = fs::absolute(path.empty() ? fs::path(".") : fs::path(path), ec);
    if (ec) return path.empty() ? "." : path;
    // Works on the text alone, so links are not followed: from /app, "data/../res/" becomes
    // "/app/res".
    std::string out = p.lexically_normal().string();
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out;
}
} // namespace

FileUtils::FileUtils() : root_(absolute(".")) {}

void FileUtils::setResourceRoot(const std::string& root) { root_ = absolute(root); }

void FileUtils::addSearchPath(const std::string& path, bool front) {
    if (front)
        paths_.insert(paths_.begin(), path);
    else
        paths_.push_back(path);
}

void FileUtils::setSearchPaths(std::vector<std::string> paths) { paths_ = std::move(paths); }

// With root /app and search path "hd", "a.png" is tried as /app/hd/a.png, then /app/a.png. Folders
// do not count as found, and an absolute name skips the search paths.
std::string FileUtils::fullPathForFilename(const std::string& name) const {
    if (name.empty()) return {};
    if (name.front() == '/') return isFile(name) ? name : std::string();
    for (const auto& p : paths_) {
        std::string dir = (!p.empty() && p.front() == '/') ? p : join(root_, p);
        std::string full = join(dir, name);
        if (isFile(full)) return full;
    }
    std::string full = join(root_, name);
    return isFile(full) ? full : std::string();
}

std::optional<std::string> FileUtils::getContents(const std::string& name, size_t maxBytes) const {
    std::string full = fullPathForFilename(name);
    if (full.empty()) return std::nullopt;
    std::error_code ec;
    auto size = fs::file_size(full, ec);
    // The limit is inclusive: a file of exactly maxBytes is still read.
    if (!ec && size > maxBytes) {
        log("[engine] %s is %llu bytes, more than the %llu such a file may have; not read", name.c_str(),
            (unsigned long long)size, (unsigned long long)maxBytes);
        return std::nullopt;
    }
    std::ifstream in(full, std::ios::binary);
    if (!in) return std::nullopt;
    std::string data((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (in.bad()) return std::nullopt;
    return data;
}

// The choice is made once and kept in writable_, but the folder is created on each call, so one
// deleted meanwhile comes back. If creation fails, that is logged and the path is returned all the
// same.
std::string FileUtils::getWritablePath() {
    if (writable_.empty()) {
        const char* xdg = std::getenv("XDG_DATA_HOME");
        const char* home = std::getenv("HOME");
        std::string base;
        // A relative XDG_DATA_HOME is ignored, as the XDG rules ask.
        if (xdg && *xdg == '/')
            base = xdg;
        else if (home && *home)
            base = join(home, ".local/share");
        else
            base = fs::temp_directory_path().string();
        writable_ = join(base, "sweet-cafe/");
    }
    std::error_code ec;
    fs::create_directories(writable_, ec);
    if (ec) log("[engine] cannot create the writable folder %s: %s", writable_.c_str(), ec.message().c_str());
    return writable_;
}

// An empty path forgets the choice, so the next getWritablePath() picks the default again.
// absolute() strips the trailing slash, hence it is put back here.
void FileUtils::setWritablePath(const std::string& path) {
    writable_ = path.empty() ? path : absolute(path);
    if (!writable_.empty() && writable_.back() != '/') writable_ += '/';
}

// Judges the text only; the file need not exist.
bool FileUtils::isResourceName(const std::string& name) {
    if (name.empty() || name.front() == '/') return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7f || c == '\\') return false;
    size_t begin = 0;
    while (begin <= name.size()) {
        size_t end = name.find('/', begin);
        if (end == std::string::npos) end = name.size();
        std::string_view seg(name.data() + begin, end - begin);
        // Whole segments are compared, so "a/../b" is refused at its second segment while "a..b"
        // passes.
        if (seg == "." || seg == "..") return false;
        begin = end + 1;
    }
    return true;
}

// For "/app/fx/fire.plist" and "fire.png" the result is "/app/fx/fire.png" if that file exists,
// else "fire.png".
std::string FileUtils::nameBeside(const std::string& fullPathOfReferrer, const std::string& name) const {
    if (!isResourceName(name)) return {};
    auto slash = fullPathOfReferrer.find_last_of('/');
    if (slash == std::string::npos) return name;
    std::string beside = fullPathOfReferrer.substr(0, slash + 1) + name;
    return isFileExist(beside) ? beside : name;
}

} // namespace eng
