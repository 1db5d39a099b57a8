/*
 * Pins the sound catalogue to its exact file names and checks the lookups and random picks built
 * on it. One helper flattens the background, common and scene tables into labelled file names,
 * which two tests then walk for form and for existence on disk. The random tests share one
 * generator, so they seed it before drawing wherever the outcome depends on the sequence.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/ConfigSounds.h"
#include "engine/Log.h"

using namespace ConfigSounds;

namespace {

// Every file the catalogue names, with where it comes from.
std::vector<std::pair<std::string, std::string>> allFiles() {
    // The first of each pair is a label used in failure messages, the second the file name.
    std::vector<std::pair<std::string, std::string>> out = {
        {"bkgnd1", tblBackground.bkgnd1},
        {"bkgnd2", tblBackground.bkgnd2},
        {"bkgnd3", tblBackground.bkgnd3},
        {"menuItem", tblCommon.menuItem},
    };
    // This list is kept by hand: a new table has to be added here, or the form and existence
    // checks pass over it.
    const std::pair<const char*, const SoundTable*> tables[] = {
        {"tblHome", &tblHome}, {"tblSelFunc", &tblSelFunc}, {"tblSelModel", &tblSelModel}, {"tblSpa", &tblSpa},
        {"tblMakeup", &tblMakeup}, {"tblDress", &tblDress}, {"tblShow", &tblShow},
    };
    for (auto [name, t] : tables) {
        std::string n = name;
        out.push_back({n + ".onEnterEffect", t->onEnterEffect});
        out.push_back({n + ".bkgndMusic", t->bkgndMusic});
        for (auto& f : t->randSounds) out.push_back({n + ".randSounds", f});
        for (auto& [k, f] : t->entries) out.push_back({n + "." + std::to_string(k), f});
        for (auto& [k, f] : t->tools) out.push_back({n + "." + k, f});
        // Pages are nested maps, page first and position second, so the second sound of page 1 in
        // tblSpa is labelled "tblSpa.page1.2".
        for (auto& [p, m] : t->pages)
            for (auto& [pos, f] : m) out.push_back({n + ".page" + std::to_string(p) + "." + std::to_string(pos), f});
    }
    return out;
}

} // namespace

TEST(AppSoundsConfigSounds, FileNamesKeepTheirOddBlanks) {
    // The double blank here, the blank before ".mp3" and the missing ones after a dash belong to
    // the names. Tidying them in the table alone would no longer match the files.
    EXPECT_EQ(tblMakeup.tool("eyeShadow"), "sfx/makeup/2 - Tell you a secret  I'm a foodie~.mp3");
    EXPECT_EQ(tblBackground.bkgnd2, "sfx/bgs/1 - Home+Show .mp3");
    EXPECT_EQ(tblSpa.randSounds.at(3), "sfx/spa/14 -Perfect!.mp3");
    EXPECT_EQ(tblDress.randSounds.at(0), "sfx/dress/2 -awesome.mp3");
    EXPECT_EQ(tblDress.randSounds.at(4), "sfx/dress/6-Perfect!.mp3");
}

TEST(AppSoundsConfigSounds, ScenesShareThreeMusics) {
    EXPECT_EQ(tblHome.bkgndMusic, tblBackground.bkgnd2);
    EXPECT_EQ(tblShow.bkgndMusic, tblBackground.bkgnd2);
    for (const SoundTable* t : {&tblSelFunc, &tblSelModel, &tblMakeup, &tblDress})
        EXPECT_EQ(t->bkgndMusic, "sfx/bgs/2 - Spa+Makeup BGM.mp3");
    EXPECT_EQ(tblSpa.bkgndMusic, "sfx/bgs/3 - Food Maker.mp3");
    EXPECT_EQ(tblCommon.menuItem, "sfx/common/menu-item-click.mp3");
}

TEST(AppSoundsConfigSounds, NumberedAndNamedEntries) {
    struct Case {
        std::string got, expected;
    };
    const Case cases[] = {
        {tblHome.onEnterEffect, "sfx/home/1 - Marvolet.mp3"},
        {tblSelFunc.onEnterEffect, "sfx/characters/1 - Choose a session to start playing.mp3"},
        {tblSelFunc.entry(1), "sfx/characters/3 - Food Maker.mp3"},
        {tblSelFunc.entry(2), "sfx/characters/1 - MAKE UP.mp3"},
        {tblSelFunc.entry(3), "sfx/characters/2 - DRESS UP.mp3"},
        {tblSelModel.onEnterEffect, "sfx/characters/1 - Choose your favorite girl.mp3"},
        {tblSelModel.entry(1), "sfx/characters/2 - Wendy.mp3"},
        {tblSelModel.entry(2), "sfx/characters/3 - Gemma.mp3"},
        {tblSelModel.entry(3), "sfx/characters/4 - Sonia.mp3"},
        {tblSpa.pageSound(1, 1), "sfx/spa/2 - Wow, that's a really nice tea pot!.mp3"},
        {tblSpa.pageSound(1, 2), "sfx/spa/3 - Which cup do u like.mp3"},
        {tblSpa.pageSound(2, 1), "sfx/spa/4 - Let's make a delicious sandwich.mp3"},
        {tblSpa.pageSound(2, 2), "sfx/spa/5 - Wow, so many tasty flavors.mp3"},
        {tblSpa.pageSound(3, 1), "sfx/spa/7 - Mmm, I love ice cream~.mp3"},
        {tblSpa.pageSound(3, 3), "sfx/spa/8 - What fruits do you like.mp3"},
        {tblMakeup.tool("eyeBrow"), "sfx/makeup/3 - The eyebrows frame the face.mp3"},
        {tblMakeup.tool("eyelineLick"), "sfx/makeup/4 - Do you like reading fashion magazine.mp3"},
        {tblMakeup.tool("singleLipstick"), "sfx/makeup/7 - So many lip colors to choose from.mp3"},
        {tblMakeup.tool("blusher"), "sfx/makeup/3 - Delicious food always makes me happy~.mp3"},
        {tblDress.onEnterEffect, "sfx/dress/1 - Help me pick up a cute outfit and apron.mp3"},
        {tblShow.onEnterEffect, "sfx/show/1 - Enjoy your delicious moments!.mp3"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
    // The sizes catch a line lost or added in the lists, which the single entries checked above
    // would not show.
    EXPECT_EQ(tblSpa.randSounds.size(), 7u);
    EXPECT_EQ(tblMakeup.randSounds.size(), 12u);
    EXPECT_EQ(tblDress.randSounds.size(), 9u);
}

TEST(AppSoundsConfigSounds, MissingSoundsAnswerEmpty) {
    // Page 3 has sounds at positions 1 and 3, so this is a gap inside a known page, whereas page 4
    // below is missing altogether. Both answer with an empty string.
    EXPECT_EQ(tblSpa.pageSound(3, 2), "") << "the second tool of the ice-cream page is silent";
    EXPECT_EQ(tblSpa.pageSound(4, 1), "");
    EXPECT_EQ(tblSelFunc.entry(4), "");
    EXPECT_EQ(tblMakeup.tool("mascara"), "");
    EXPECT_TRUE(tblHome.randSounds.empty());
}

TEST(AppSoundsConfigSounds, EveryFileIsAnMp3UnderSfx) {
    for (auto& [where, file] : allFiles()) {
        SCOPED_TRACE(where);
        // rfind with position 0 can match at the start alone, so it works as a prefix test. An
        // empty entry fails here too, which means each table needs its enter effect and music.
        EXPECT_EQ(file.rfind("sfx/", 0), 0u) << file;
        // Guards the substr below: with fewer than four characters the unsigned subtraction would
        // wrap and substr would throw.
        ASSERT_GE(file.size(), 4u);
        EXPECT_EQ(file.substr(file.size() - 4), ".mp3") << file;
    }
}

TEST(AppSoundsConfigSounds, EveryFileExistsInTheGeneratedResourceTree) {
    const std::filesystem::path root = std::filesystem::path(CAFE_RES_DIR) / "assets" / "iPhone";
    // The tree is generated, so a build without it skips the test instead of reporting each file
    // as missing.
    if (!std::filesystem::exists(root / "sfx")) GTEST_SKIP() << "no generated resource tree at " << root;
    for (auto& [where, file] : allFiles()) EXPECT_TRUE(std::filesystem::exists(root / file)) << where << ": " << file;
}

TEST(AppSoundsConfigSounds, RandomPicksCoverTheListEvenly) {
    // A fixed seed makes the counts the same on each run, so the tolerance below cannot fail by
    // chance from one run to the next.
    seedRandom(12345);
    const auto& list = tblMakeup.randSounds;
    std::map<std::string, int> counts;
    int repeats = 0;
    std::string last;
    const int picks = 12000;
    for (int i = 0; i < picks; ++i) {
        std::string s = getRandSounds(list);
        ++counts[s];
        if (s == last) ++repeats;
        last = s;
    }
    // Equal sizes also require that the list holds no name twice, since duplicates would share one
    // counter.
    ASSERT_EQ(counts.size(), list.size()) << "every entry can come up, nothing else does";
    for (auto& [s, n] : counts) {
        EXPECT_NE(std::find(list.begin(), list.end(), s), list.end()) << s;
        // With 12 entries, 12000 picks give 1000 each on average, so 850 to 1150 is accepted.
        EXPECT_NEAR(n, picks / int(list.size()), 150) << s;
    }
    EXPECT_GT(repeats, 0) << "consecutive picks may repeat";
}

TEST(AppSoundsConfigSounds, SeedGivesARepeatableSequence) {
    auto draw = [] {
        std::vector<std::string> out;
        for (int i = 0; i < 20; ++i) out.push_back(getRandSounds(tblDress.randSounds));
        return out;
    };
    seedRandom(7);
    auto a = draw();
    // Seeding again restarts the sequence; without it the second draw would carry on after the
    // first 20 picks.
    seedRandom(7);
    EXPECT_EQ(a, draw());
    seedRandom(8);
    EXPECT_NE(a, draw());
}

TEST(AppSoundsConfigSounds, EdgeListsOfRandomPicks) {
    EXPECT_EQ(getRandSounds({"only.mp3"}), "only.mp3");
    std::vector<std::string> lines;
    // The observer is added after the single-entry pick, so the one line counted below comes from
    // the empty list. It writes to a local vector and is therefore removed before the test ends.
    int id = eng::addLogObserver([&](const std::string& l) { lines.push_back(l); });
    EXPECT_EQ(getRandSounds({}), "");
    eng::removeLogObserver(id);
    EXPECT_EQ(lines.size(), 1u);
}
