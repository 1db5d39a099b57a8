/*
 * Holds the default look of three girls in one table and copies the chosen girl's column into a
 * map of live entries. Choosing a girl rewrites that map, after which scenes change entries
 * through setup, hide and the resets, or directly. An entry keeps its defaults beside its current
 * values, so it can be reset without going back to the table. Image names are made on request from
 * the entry's pattern and current number.
 */
#include "game/GameDatas.h"

#include <array>
#include <iterator>

#include "engine/Log.h"

namespace {

// One category for all three girls. Both arrays are indexed by girl number minus 1, so girl 3
// reads element 2: her "dress" is hidden, while "dressup" 24 and "dressdown" 16 are shown.
struct DefaultRow {
    const char* name;
    std::array<int, 3> index;  // girls 1, 2, 3
    std::array<bool, 3> shown; // girls 1, 2, 3
    const char* format;
};

// Single letters keep the shown columns of the table below aligned and readable.
constexpr bool Y = true, N = false;

// Girls 1 and 2 start in a one-piece dress, girl 3 in top and skirt with blusher.
const DefaultRow kDefaults[] = {
    {"body", {1, 2, 3}, {Y, Y, Y}, "dress/model/%d.png"},
    {"eyebrow", {8, 14, 6}, {Y, Y, Y}, "makeup/eyebrow/%d.png"},
    {"pupil", {1, 8, 9}, {Y, Y, Y}, "makeup/pupil/%d.png"},
    {"hair", {36, 26, 12}, {Y, Y, Y}, "dress/hairs/%d.png"},
    {"headwear", {1, 1, 1}, {N, N, N}, "dress/headwear/%d.png"},
    {"earring", {1, 1, 1}, {N, N, N}, "dress/earrings/%d.png"},
    {"glasses", {1, 1, 1}, {N, N, N}, "dress/glasses/%d.png"},
    {"necklace", {1, 1, 1}, {N, N, N}, "dress/necklace/%d.png"},
    {"bracelet", {1, 1, 1}, {N, N, N}, "dress/bracelets/%d.png"},
    {"holding", {1, 1, 1}, {N, N, N}, "dress/holdings/%d.png"},
    {"shoes", {7, 10, 6}, {Y, Y, Y}, "dress/shoes/%d.png"},
    {"dress", {10, 23, 1}, {Y, Y, N}, "dress/dress/%d.png"},
    {"dressup", {1, 1, 24}, {N, N, Y}, "dress/dress-up/%d.png"},
    {"dressdown", {1, 1, 16}, {N, N, Y}, "dress/dress-down/%d.png"},
    {"coat", {1, 1, 1}, {N, N, N}, "dress/coat/%d.png"},
    {"eyelash", {21, 20, 20}, {Y, Y, Y}, "makeup/eyelash/%d.png"},
    {"eyeshadow", {6, 7, 23}, {Y, Y, Y}, "makeup/eye shadow/%d.png"},
    {"lipstick", {12, 1, 8}, {Y, Y, Y}, "makeup/lipstick/%d.png"},
    {"blusher", {1, 1, 15}, {N, N, Y}, "makeup/blusher/%d.png"},
};

const char* boolText(bool b) { return b ? "true" : "false"; }

} // namespace

// --- entry ------------------------------------------------------------------------------

void ModelDataEntry::resetIndex() {
    index = indexDefault;
    eng::log("\t[%s]:\t resetIndex()--->index=%d\n", name.c_str(), index);
}

void ModelDataEntry::resetShow() {
    show = showDefault;
    eng::log("\t[%s]:\t resetShow()--->show=%s\n", name.c_str(), boolText(show));
}

void ModelDataEntry::setup(int number) {
    index = number;
    show = true;
    eng::log("\t[%s]:\t setup( %d )--->index=%d,show=%s\n", name.c_str(), number, index, boolText(show));
}

void ModelDataEntry::hide() {
    show = false;
    eng::log("\t[%s]:\t hide()--->show=%s\n", name.c_str(), boolText(show));
}

std::string fillImageNumber(const std::string& format, int number) {
    std::string image = format;
    auto at = image.find("%d");
    // Replaces just the first "%d", both characters of it: "dress/hairs/%d.png" with 36 becomes
    // "dress/hairs/36.png".
    if (at != std::string::npos) image.replace(at, 2, std::to_string(number));
    return image;
}

std::string ModelDataEntry::getImage() const {
    const std::string image = fillImageNumber(format, index);
    eng::log("\t[%s]:\t getImage()--->image=%s\n", name.c_str(), image.c_str());
    return image;
}

// --- GameDatas ----------------------------------------------------------------------------

void GameDatas::configTable(ModelData& map, const std::string& name, int index, bool shown,
                            const std::string& format) {
    // operator[] makes the entry when the name is new and otherwise returns the existing one,
    // which is then overwritten field by field.
    ModelDataEntry& e = map[name];
    e.name = name;
    e.index = e.indexDefault = index;
    e.show = e.showDefault = shown;
    e.format = format;
}

void GameDatas::initGameDatas() { setModelID1(1); }

void GameDatas::setModelID1(int modelID) {
    eng::log("---------------设置第一人物ID为%d----------------", modelID);
    // The check comes before any change, so a refused number leaves both the girl and her look as
    // they were. It also guards buildDefaults, which uses the number as an array index without
    // checking it.
    if (modelID < 1 || modelID > 3) {
        eng::log("GameDatas: no girl %d (1 to 3); the girl stays %d", modelID, m_modelID1);
        return;
    }
    m_modelID1 = modelID;
    // Runs even when the girl is already the current one, so setting the same number again
    // discards the changes made to her look.
    buildDefaults(modelID);
    dump();
}

int GameDatas::getModelID1() {
    eng::log("---------------获取第一人物ID：%d----------------", m_modelID1);
    dump();
    return m_modelID1;
}

void GameDatas::buildDefaults(int modelID) {
    eng::log("---------------初始化第一人物默认数据（modelID:%d）----------------", modelID);
    // Entries are rewritten in place, so references a scene holds to them stay valid.
    const size_t girl = size_t(modelID - 1);
    // Drops entries whose name is not in the table, such as ones added through configTable.
    // Erasing from a std::map invalidates just the erased element, so references to the table's
    // categories survive, but a reference to a dropped entry does not.
    for (auto it = m_modelData1.begin(); it != m_modelData1.end();) {
        bool known = false;
        for (const DefaultRow& row : kDefaults) known = known || it->first == row.name;
        it = known ? std::next(it) : m_modelData1.erase(it);
    }
    for (const DefaultRow& row : kDefaults)
        configTable(m_modelData1, row.name, row.index[girl], row.shown[girl], row.format);
}

void GameDatas::dump() const {
    eng::log("---------------打印当前人物数据----------------");
    eng::log("%s", std::string(45, '-').c_str());
}

GameDatas& getGameDatasInstance() {
    // The lambda runs once, at the first call. initGameDatas must not call this function, because
    // the static is still being initialised at that moment.
    static GameDatas* instance = [] {
        auto* g = new GameDatas; // lives for the whole run
        g->initGameDatas();
        return g;
    }();
    return *instance;
}
