/*
 * Checks the lists of files to preload for a change of scene, first by content and then against
 * the disk. The first test compares list sizes and the first and last entries for a set of keys,
 * so a dropped entry shows up without the whole lists being copied here. The second walks the
 * listed paths under the generated resource tree.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/config_preload.h"

namespace {

struct PreloadCase {
    const char* key;
    size_t images, sounds, musics;
    const char* first; // first entry of the non-empty list
    const char* last;
};

TEST(AppConfigPreload, ListsByScene) {
    const PreloadCase cases[] = {
        {"global", 0, 9, 0, "sfx/common/arrow.mp3", "sfx/common/swipe right.mp3"},
        {"home", 0, 5, 0, "sfx/home/1 - Tansywick.mp3", "sfx/home/5 - Tiffany.mp3"},
        {"makeup", 0, 12, 0, "sfx/makeup/1 - Help me design a pretty summer makeup.mp3", "sfx/makeup/12 - Perfect!.mp3"},
        {"dress", 7, 0, 0, "menu/dress/1.png", "menu/dress/7.png"},
        {"show", 0, 3, 0, "sfx/show/1 - Scene1.mp3", "sfx/show/3 - Scene3.mp3"},
        // every other change of scene preloads nothing
        {"spa", 0, 0, 0, nullptr, nullptr},
        {"", 0, 0, 0, nullptr, nullptr},
    };
    for (const PreloadCase& c : cases) {
        SCOPED_TRACE(c.key);
        const PreloadList& l = config_preload::get(c.key);
        EXPECT_EQ(l.images.size(), c.images);
        EXPECT_EQ(l.sounds.size(), c.sounds);
        EXPECT_EQ(l.musics.size(), c.musics);
        // Rows with no first entry expect empty lists, where front() and back() would be
        // undefined.
        if (!c.first) continue;
        // No row fills both images and sounds, so a non-zero image count is enough to pick the
        // list: dress takes images, home takes sounds.
        const auto& list = c.images ? l.images : l.sounds;
        EXPECT_EQ(list.front(), c.first);
        EXPECT_EQ(list.back(), c.last);
    }
    // The makeup list keeps its odd spellings.
    const auto& makeup = config_preload::get("makeup").sounds;
    EXPECT_EQ(makeup.at(3), "sfx/makeup/4- yeah thats my style.mp3");
    EXPECT_EQ(makeup.at(2), "sfx/makeup/3 - Vow,that's a pretty makeup.mp3");
}

TEST(AppConfigPreload, EveryFileExistsInTheGeneratedResourceTree) {
    const std::filesystem::path root = std::filesystem::path(CAFE_RES_DIR) / "assets/iPhone";
    // Without the generated tree every path would fail, so the test is skipped instead.
    if (!std::filesystem::exists(root)) GTEST_SKIP() << "no generated resource tree";
    for (const char* key : {"global", "home", "makeup", "dress", "show"}) {
        const PreloadList& l = config_preload::get(key);
        for (const auto* list : {&l.images, &l.sounds, &l.musics})
            for (const auto& f : *list) EXPECT_TRUE(std::filesystem::exists(root / f)) << key << ": " << f;
    }
}

} // namespace
