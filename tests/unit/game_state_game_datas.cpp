/*
 * Checks the per-girl outfit data in GameDatas against a table of expected defaults, then checks
 * how entries change and log. Choosing a girl fills a map from category name to entry, and each
 * entry pairs a current index and visibility with their defaults, which the reset calls copy back.
 * Most tests build their own GameDatas and call setModelID1 before looking entries up with at(),
 * which throws if the name is absent. Tests of log output open a LogCapture after their setup, so
 * that only the calls under test are compared.
 */
#include <gtest/gtest.h>

#include "app_support.h"

#include <string>
#include <vector>

#include "engine/Log.h"
#include "game/GameDatas.h"

namespace {

// One category's expected defaults for all three girls. The arrays are zero-based while girl IDs
// start at 1, so girl 2's hair is index[1], which is 26.
struct Expected {
    const char* name;
    int index[3];
    bool shown[3];
    const char* format;
};

// A category that a girl does not wear still has an entry, hidden and with index 1. The row count
// also serves as the expected map size, so a category added to the game data needs a row here too.
const Expected kTable[] = {
    {"body", {1, 2, 3}, {true, true, true}, "dress/model/%d.png"},
    {"eyebrow", {8, 14, 6}, {true, true, true}, "makeup/eyebrow/%d.png"},
    {"pupil", {1, 8, 9}, {true, true, true}, "makeup/pupil/%d.png"},
    {"hair", {36, 26, 12}, {true, true, true}, "dress/hairs/%d.png"},
    {"headwear", {1, 1, 1}, {false, false, false}, "dress/headwear/%d.png"},
    {"earring", {1, 1, 1}, {false, false, false}, "dress/earrings/%d.png"},
    {"glasses", {1, 1, 1}, {false, false, false}, "dress/glasses/%d.png"},
    {"necklace", {1, 1, 1}, {false, false, false}, "dress/necklace/%d.png"},
    {"bracelet", {1, 1, 1}, {false, false, false}, "dress/bracelets/%d.png"},
    {"holding", {1, 1, 1}, {false, false, false}, "dress/holdings/%d.png"},
    {"shoes", {7, 10, 6}, {true, true, true}, "dress/shoes/%d.png"},
    {"dress", {10, 23, 1}, {true, true, false}, "dress/dress/%d.png"},
    {"dressup", {1, 1, 24}, {false, false, true}, "dress/dress-up/%d.png"},
    {"dressdown", {1, 1, 16}, {false, false, true}, "dress/dress-down/%d.png"},
    {"coat", {1, 1, 1}, {false, false, false}, "dress/coat/%d.png"},
    {"eyelash", {21, 20, 20}, {true, true, true}, "makeup/eyelash/%d.png"},
    {"eyeshadow", {6, 7, 23}, {true, true, true}, "makeup/eye shadow/%d.png"},
    {"lipstick", {12, 1, 8}, {true, true, true}, "makeup/lipstick/%d.png"},
    {"blusher", {1, 1, 15}, {false, false, true}, "makeup/blusher/%d.png"},
};

} // namespace

TEST(GameStateGameDatas, EveryGirlStartsFromHerDefaults) {
    for (int girl = 1; girl <= 3; ++girl) {
        SCOPED_TRACE("girl " + std::to_string(girl));
        GameDatas d;
        d.setModelID1(girl);
        EXPECT_EQ(d.m_modelID1, girl);
        const ModelData& m = d.getModelData1();
        // The loop below only proves that each table row exists in the map; comparing sizes first
        // also rules out extra categories. It is an ASSERT because row checks on a map of the
        // wrong size would only add noise.
        ASSERT_EQ(m.size(), std::size(kTable));
        for (const Expected& e : kTable) {
            SCOPED_TRACE(e.name);
            auto it = m.find(e.name);
            // This must stop the test, since the next line dereferences the iterator.
            ASSERT_NE(it, m.end());
            const ModelDataEntry& entry = it->second;
            EXPECT_EQ(entry.index, e.index[girl - 1]);
            EXPECT_EQ(entry.indexDefault, e.index[girl - 1]);
            EXPECT_EQ(entry.show, e.shown[girl - 1]);
            EXPECT_EQ(entry.showDefault, e.shown[girl - 1]);
            EXPECT_EQ(entry.format, e.format);
        }
    }
}

// Girl 3 wears a separate top and bottom (24 and 16) with the dress hidden, while girl 1 wears
// dress 10 with both pieces hidden. Switching from 3 to 1 must therefore turn entries off as well
// as on.
TEST(GameStateGameDatas, SwitchingGirlsSwapsOnePieceAndTwoPieceOutfits) {
    GameDatas d;
    d.setModelID1(3);
    // The reference is taken once and read again after the second setModelID1, so the map object
    // itself has to stay in place across a switch.
    auto& m = d.getModelData1();
    EXPECT_FALSE(m["dress"].show);
    EXPECT_TRUE(m["dressup"].show);
    EXPECT_EQ(m["dressup"].index, 24);
    EXPECT_TRUE(m["dressdown"].show);
    EXPECT_EQ(m["dressdown"].index, 16);
    d.setModelID1(1);
    EXPECT_TRUE(m["dress"].show);
    EXPECT_EQ(m["dress"].index, 10);
    EXPECT_FALSE(m["dressup"].show);
    EXPECT_FALSE(m["dressdown"].show);
}

// Uses a category that starts hidden with index 1, so both halves of setup(4) are visible: the
// index becomes 4 and the entry is shown. hide() then clears only the visibility.
TEST(GameStateGameDatas, SetupShowsAndHideKeepsTheNumber) {
    GameDatas d;
    d.setModelID1(1);
    ModelDataEntry& glasses = d.getModelData1().at("glasses");
    ASSERT_FALSE(glasses.show);
    glasses.setup(4);
    EXPECT_TRUE(glasses.show);
    EXPECT_EQ(glasses.index, 4);
    glasses.hide();
    EXPECT_FALSE(glasses.show);
    EXPECT_EQ(glasses.index, 4);
    glasses.show = true; // scenes also show a category directly
    EXPECT_EQ(glasses.getImage(), "dress/glasses/4.png");
    // Defaults are untouched by the changes.
    EXPECT_EQ(glasses.indexDefault, 1);
    EXPECT_FALSE(glasses.showDefault);
}

// Each reset restores one field. After setup(5) and hide(), resetIndex() brings back 26 but leaves
// the hair hidden until resetShow() is called.
TEST(GameStateGameDatas, ResetsReturnToTheLastSetGirlsDefaults) {
    GameDatas d;
    d.setModelID1(2);
    ModelDataEntry& hair = d.getModelData1().at("hair");
    hair.setup(5);
    hair.hide();
    hair.resetIndex();
    EXPECT_EQ(hair.index, 26); // girl 2, not girl 1's 36
    EXPECT_FALSE(hair.show);
    hair.resetShow();
    EXPECT_TRUE(hair.show);
}

// Choosing the current girl again is a full reset, not a no-op: lipstick goes from 3 back to 12.
TEST(GameStateGameDatas, SettingTheSameGirlAgainDiscardsChangesButKeepsEntriesValid) {
    GameDatas d;
    d.setModelID1(1);
    ModelDataEntry& lips = d.getModelData1().at("lipstick");
    lips.setup(3);
    // This key is in no girl's defaults, so its absence afterwards shows that the rebuild removes
    // foreign entries as well as rewriting known ones.
    d.getModelData1()["extra"] = ModelDataEntry{"extra", 1, 1, true, true, "x/%d.png"};
    d.setModelID1(1);
    // The reference a scene held still names the (rebuilt) entry.
    EXPECT_EQ(lips.index, 12);
    // The same address means the known entry was updated in place. Erasing and reinserting it
    // would leave references held by callers dangling.
    EXPECT_EQ(&lips, &d.getModelData1().at("lipstick"));
    EXPECT_EQ(d.getModelData1().count("extra"), 0u);
}

TEST(GameStateGameDatas, GetImageSubstitutesTheNumberWithoutFormatting) {
    GameDatas d;
    d.setModelID1(1);
    EXPECT_EQ(d.getModelData1().at("hair").getImage(), "dress/hairs/36.png");
    EXPECT_EQ(d.getModelData1().at("eyeshadow").getImage(), "makeup/eye shadow/6.png");
    // A pattern with other conversions is data, never a printf format.
    ModelData own;
    // Only %d is replaced, here by 7. The %s and %n stay as literal text; given to a printf-style
    // call, they would read arguments that were never passed.
    GameDatas::configTable(own, "plate", 7, true, "spa/%s/%d-%n.png");
    EXPECT_EQ(own.at("plate").getImage(), "spa/%s/7-%n.png");
    // A pattern with no %d comes back unchanged, and the index 2 has no effect on the path.
    GameDatas::configTable(own, "fixed", 2, false, "spa/plate.png");
    EXPECT_EQ(own.at("fixed").getImage(), "spa/plate.png");
}

// The single number and flag passed in fill both the current and the default fields, so a new
// entry already matches what a reset would restore.
TEST(GameStateGameDatas, ConfigTableFillsValueAndDefault) {
    ModelData m;
    GameDatas::configTable(m, "cup", 3, false, "spa/cup/%d.png");
    const ModelDataEntry& e = m.at("cup");
    EXPECT_EQ(e.name, "cup");
    EXPECT_EQ(e.index, 3);
    EXPECT_EQ(e.indexDefault, 3);
    EXPECT_FALSE(e.show);
    EXPECT_FALSE(e.showDefault);
    EXPECT_EQ(e.format, "spa/cup/%d.png");
}

// The whole sequence is compared, so order and count matter. Reading the ID logs too: the last
// three lines come from getModelID1, after four from setModelID1.
TEST(GameStateGameDatas, LogsSettingAndReadingTheGirl) {
    GameDatas d;
    LogCapture log;
    d.setModelID1(2);
    EXPECT_EQ(d.getModelID1(), 2);
    const std::string dash45(45, '-');
    const std::vector<std::string> expected = {
        "---------------设置第一人物ID为2----------------",
        "---------------初始化第一人物默认数据（modelID:2）----------------",
        "---------------打印当前人物数据----------------",
        dash45,
        "---------------获取第一人物ID：2----------------",
        "---------------打印当前人物数据----------------",
        dash45,
    };
    EXPECT_EQ(log.lines, expected);
}

// The calls build on each other: setup(2) sets index 2, resetIndex() returns it to 1, and so
// getImage() reports 1.png. resetShow() logs false because the coat is hidden by default.
TEST(GameStateGameDatas, EntryOperationsLogOneLineEach) {
    GameDatas d;
    d.setModelID1(1);
    ModelDataEntry& e = d.getModelData1().at("coat");
    LogCapture log;
    e.setup(2);
    e.hide();
    e.resetIndex();
    e.resetShow();
    e.getImage();
    const std::vector<std::string> expected = {
        "\t[coat]:\t setup( 2 )--->index=2,show=true\n",
        "\t[coat]:\t hide()--->show=false\n",
        "\t[coat]:\t resetIndex()--->index=1\n",
        "\t[coat]:\t resetShow()--->show=false\n",
        "\t[coat]:\t getImage()--->image=dress/coat/1.png\n",
    };
    EXPECT_EQ(log.lines, expected);
}

// Covers the values just outside the range 1 to 3 and a negative one. Hair is first changed to 2,
// which differs from girl 3's default of 12, so an unwanted rebuild would be noticed.
TEST(GameStateGameDatas, UnknownGirlIsLoggedAndIgnored) {
    GameDatas d;
    d.setModelID1(3);
    d.getModelData1().at("hair").setup(2);
    for (int bad : {0, 4, -1}) {
        // A new capture on each pass makes the line count below apply to one rejected ID rather
        // than to the running total.
        LogCapture log;
        d.setModelID1(bad);
        EXPECT_EQ(d.m_modelID1, 3);
        EXPECT_EQ(d.getModelData1().at("hair").index, 2) << "the look is kept";
        EXPECT_GE(log.lines.size(), 2u);
    }
}

TEST(GameStateGameDatas, SingleInstanceStartsWithGirlOne) {
    GameDatas& a = getGameDatasInstance();
    EXPECT_EQ(&a, &getGameDatasInstance());
    // The instance is shared, so it is initialised explicitly here; the checks then do not depend
    // on which girl was chosen earlier.
    a.initGameDatas();
    EXPECT_EQ(a.m_modelID1, 1);
    EXPECT_EQ(a.getModelData1().at("hair").index, 36);
}
