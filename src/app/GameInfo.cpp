/*
 * Follows /proc/self/exe to the program's real folder and tests the candidate folders in order; a
 * link that cannot be read gives an empty string.
 */
#include "app/GameInfo.h"

#include <filesystem>

namespace fs = std::filesystem;

namespace G {

namespace {
bool holdsTree(const fs::path& dir) {
    // With the error code, a folder that cannot be examined counts as no tree instead of throwing.
    std::error_code ec;
    return fs::is_regular_file(dir / "app.csv", ec) && fs::is_directory(dir / "assets", ec);
}
} // namespace

std::string resourceRootBeside(const std::string& programFolder) {
    const fs::path bin(programFolder);
    for (const fs::path& candidate : {bin / CAFE_DATA_FROM_BIN, bin / "res"})
        if (holdsTree(candidate)) return candidate.lexically_normal().string();
    return "";
}

std::string defaultResourceRoot() {
    std::error_code ec;
    const fs::path self = fs::read_symlink("/proc/self/exe", ec);
    if (ec || self.empty()) return "";
    return resourceRootBeside(self.parent_path().string());
}

} // namespace G
