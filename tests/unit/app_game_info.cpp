// Where the game finds its resource tree when none is named, and its version.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>

#include "app/GameInfo.h"

namespace fs = std::filesystem;

namespace {

TEST(GameInfo, TheTreeIsTheInstalledOneElseTheBuildTreesElseNone) {
    const fs::path dir = fs::temp_directory_path() / ("cafe-layout-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    auto tree = [](const fs::path& at) {
        fs::create_directories(at / "assets/iPhone");
        std::ofstream(at / "app.csv") << "name,small,tall,tablet\n";
    };
    // An installed game: PREFIX/bin and PREFIX/share/sweet-cafe.
    fs::create_directories(dir / "prefix/bin");
    tree(dir / "prefix/share/sweet-cafe");
    EXPECT_EQ(fs::path(G::resourceRootBeside((dir / "prefix/bin").string())), dir / "prefix/share/sweet-cafe");
    // A build tree: the program with res beside it.
    tree(dir / "build/res");
    EXPECT_EQ(fs::path(G::resourceRootBeside((dir / "build").string())), dir / "build/res");
    // A folder that is no tree (no app.csv), or nothing at all.
    fs::create_directories(dir / "other/res/assets");
    EXPECT_EQ(G::resourceRootBeside((dir / "other").string()), "");
    EXPECT_EQ(G::resourceRootBeside((dir / "none").string()), "");
    fs::remove_all(dir);
}

TEST(GameInfo, TheVersionIsTheProjects) {
    const std::string v = G::kVersion;
    ASSERT_FALSE(v.empty());
    EXPECT_NE(v, "0.0.0") << "the build gives its version";
    EXPECT_EQ(std::count(v.begin(), v.end(), '.'), 2);
}

} // namespace
