#pragma once
// Resource lookup through ordered search paths under a resource root, and the writable folder.
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace eng {

class FileUtils {
  public:
    static FileUtils& getInstance();

    // Root that relative search paths and names are resolved against (default: current folder).
    // A relative root is taken from the current folder at once.
    void setResourceRoot(const std::string& root);
    const std::string& getResourceRoot() const { return root_; }
    void addSearchPath(const std::string& path, bool front = false);
    void setSearchPaths(std::vector<std::string> paths);
    const std::vector<std::string>& getSearchPaths() const { return paths_; }

    // Full path of an existing file: absolute names as they are, else each search path in order,
    // then the root itself. Empty when not found.
    std::string fullPathForFilename(const std::string& name) const;
    bool isFileExist(const std::string& name) const { return !fullPathForFilename(name).empty(); }
    // Whole file; nothing when missing, unreadable or larger than maxBytes (logged): a hostile
    // file must not cost time and memory without bound.
    std::optional<std::string> getContents(const std::string& name, size_t maxBytes = SIZE_MAX) const;
    // A file another one refers to (a particle texture, a sheet's image): the name beside that
    // file when it exists there, else the name itself for the search paths. A name that could
    // leave the resource tree (see isResourceName) gives "".
    std::string nameBeside(const std::string& fullPathOfReferrer, const std::string& name) const;
    // A name read from a resource file may only point into the resource tree: relative, no "."
    // or ".." segment, no backslash, no control character.
    static bool isResourceName(const std::string& name);

    // Writable folder (XDG data dir of the game, created on demand), with a trailing '/'.
    std::string getWritablePath();
    void setWritablePath(const std::string& path); // tests and --data-dir; relative: from the current folder

  private:
    FileUtils();
    std::string root_;
    std::vector<std::string> paths_;
    std::string writable_;
};

} // namespace eng
