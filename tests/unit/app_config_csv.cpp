/*
 * Tests the configuration reader from the bottom up: text into lines, one line into fields, then
 * whole files with lookups by key. A row holds a key followed by cells for small phone, tall phone
 * and tablet, and the global device flags pick the cell at the time of the lookup. The file tests
 * therefore choose a device class before they read values, and may change it on a table already
 * loaded. Broken, missing and oversized files must still give an object that answers lookups.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "app/ConfigCSV.h"
#include "app_support.h"
#include "engine/FileUtils.h"

namespace {

using Row = ConfigCSV::Row;

struct LineCase {
    const char* text;
    std::vector<std::string> lines;
};

// Two line feeds in a row count as one line end and a third counts by itself, which is why
// "a\n\n\nb" has one empty line between a and b, not two.
TEST(AppConfigCSV, SplitLines) {
    const LineCase cases[] = {
        {"a\nb", {"a", "b"}},
        {"a\r\nb\r\n", {"a", "b", ""}},     // CR LF is one line end; a final line end leaves an empty line
        {"a\n\nb", {"a", "b"}},             // an empty line between LF lines disappears
        {"a\n\n\nb", {"a", "", "b"}},       // three line feeds become two
        {"a\rb", {"a", "b"}},
        {"", {""}},
        {"\n", {"", ""}},
    };
    for (auto& c : cases) EXPECT_EQ(ConfigCSV::splitLines(c.text), c.lines) << '"' << c.text << '"';
}

struct ParseCase {
    const char* line;
    Row fields;
};

// A separator closes the field before it, and nothing is added for an empty rest. So "," gives one
// empty field and the empty line gives none.
TEST(AppConfigCSV, ParseLine) {
    const ParseCase cases[] = {
        {"a,b,c", {"a", "b", "c"}},
        {"a,,c", {"a", "", "c"}},
        {"a,b,", {"a", "b"}},                   // no empty last field after a final separator
        {"", {}},
        {",", {""}},
        {"\"1,2\",x", {"1,2", "x"}},
        {"\"say \"\"hi\"\"\"", {"say \"hi\""}}, // a doubled quote stands for one
        {"\"\"", {""}},
        {" \"a\" ,b", {" \"a\" ", "b"}},        // blanks around quotes make the field unquoted
        {"\"a\",", {"a"}},
    };
    for (auto& c : cases) EXPECT_EQ(ConfigCSV::parseCSVLine(c.line), c.fields) << c.line;
}

// A separator inside quotes is part of the field. The callback receives the same row that is
// returned.
TEST(AppConfigCSV, ParseLineOtherSeparatorAndCallback) {
    Row seen;
    auto r = ConfigCSV::parseCSVLine("a;\"b;c\";d", ';', [&](const Row& f) { seen = f; });
    EXPECT_EQ(r, (Row{"a", "b;c", "d"}));
    EXPECT_EQ(seen, r);
}

// Text after a closing quote is an error, and so is a field that never closes. In "\"a\"\"" the
// last two quotes read as one doubled quote, so the field is still open at the end of the line.
TEST(AppConfigCSV, MalformedLinesThrow) {
    for (const char* bad : {"\"open", "\"a\"b,c", "x,\"y\"z", "\"a\"\"", "\"\"\""})
        EXPECT_THROW(ConfigCSV::parseCSVLine(bad), CSVError) << bad;
}

TEST(AppConfigCSV, Trim) {
    EXPECT_EQ(ConfigCSV::trim("  a b \t"), "a b");
    EXPECT_EQ(ConfigCSV::trim(" \t "), "");
    EXPECT_EQ(ConfigCSV::trim("x"), "x");
}

// Reads files from the test data folder. The device flags are globals, so a test whose result
// depends on the cell calls device() first.
class AppConfigCSVFile : public AppTest {
  protected:
    void SetUp() override {
        AppTest::SetUp();
        eng::FileUtils::getInstance().setResourceRoot(CAFE_TEST_DATA);
    }
    static void device(const char* cls) {
        // Cleared first because Android overrides the other flags. "small" matches neither name
        // below, so it leaves the tablet and tall flags off.
        G::isAndroid = false;
        G::isIPAD = std::string(cls) == "tablet";
        G::isIPHONE5 = std::string(cls) == "tall";
        G::isIPHONE = !G::isIPAD;
    }
};

// An empty cell falls back to the small-phone cell: "banner ad" on a tall phone gives "ban-small".
// An empty text and no value are different answers: "interstitial ad" on a small phone is "",
// while "only key" has no value for the two classes tried.
TEST_F(AppConfigCSVFile, DeviceClassValueWithFallback) {
    auto csv = ConfigCSV::create("csv/app_lf.csv");
    struct Case {
        const char* cls;
        const char* key;
        std::optional<std::string> value;
    } cases[] = {
        {"small", "interstitial ad", ""},          {"tall", "interstitial ad", ""},
        {"tablet", "interstitial ad", "int-tablet"}, {"small", "banner ad", "ban-small"},
        {"tall", "banner ad", "ban-small"},        {"tablet", "banner ad", "ban-tablet"},
        {"tall", "flurry key", "FLURRY-T"},        {"tablet", "appstore id", "123456789"},
        {"small", "only key", std::nullopt},       {"tablet", "only key", std::nullopt},
        {"small", "no such key", std::nullopt},    {"small", "quoted key", "padded"},
        {"tall", "quoted key", "say \"hi\""},
    };
    for (auto& c : cases) {
        device(c.cls);
        EXPECT_EQ(csv->string(c.key), c.value) << c.cls << " / " << c.key;
    }
    G::isAndroid = true; // Android always takes the tall-phone cell
    // Set as well to show that the Android flag wins over the tablet flag.
    G::isIPAD = true;
    EXPECT_EQ(csv->string("flurry key"), "FLURRY-T");
}

TEST_F(AppConfigCSVFile, CrLfGivesTheSameRows) {
    auto lf = ConfigCSV::create("csv/app_lf.csv");
    auto crlf = ConfigCSV::create("csv/app_crlf.csv");
    EXPECT_EQ(lf->_csvtable, crlf->_csvtable);
    EXPECT_EQ(lf->_csvkeys, crlf->_csvkeys);
    // Keys and rows are parallel lists: a key's place is also its row's place.
    EXPECT_EQ(lf->_csvkeys.size(), lf->_csvtable.size());
}

TEST_F(AppConfigCSVFile, LogLines) {
    auto csv = ConfigCSV::create("csv/app_lf.csv");
    EXPECT_TRUE(log.has("total 11 CSV lines in file csv/app_lf.csv"));
    EXPECT_TRUE(log.hasPrefix("ConfigCSV: CSV parsed in "));
    EXPECT_EQ(csv->_csvlines.size(), 11u);
}

TEST_F(AppConfigCSVFile, NumbersPointsAndCoordinates) {
    device("small");
    auto csv = ConfigCSV::create("csv/app_lf.csv");
    EXPECT_FALSE(csv->point("pos 1").has_value()); // the small cell holds only 7
    ASSERT_TRUE(csv->number("pos 1"));
    // One number is held as a double, several as a vector. Asking the variant for the wrong one
    // throws, so each check also fixes the kind.
    EXPECT_EQ(std::get<double>(*csv->number("pos 1")), 7);
    device("tall");
    ASSERT_TRUE(csv->point("pos 1"));
    EXPECT_EQ(*csv->point("pos 1"), eng::Vec2(1, 2));
    EXPECT_EQ(std::get<std::vector<double>>(*csv->number("pos 1")), (std::vector<double>{1, 2}));
    EXPECT_EQ(*csv->size("pos 1"), eng::Size(1, 2));
    // Each device class has a coordinate of its own beside its text. For "pos 1" it is 10, 20 on
    // small, 30, 40 on tall and 50, 60 on tablet, where the text cell itself is empty.
    auto [value, coord] = csv->stringCoord("pos 1");
    EXPECT_EQ(value, "1,2");
    EXPECT_EQ(coord, eng::Vec2(30, 40));
    device("tablet");
    EXPECT_EQ(csv->stringCoord("pos 1").second, eng::Vec2(50, 60));
    // Tablet cell of "pos 1" is empty: the small-phone value stands in.
    EXPECT_EQ(csv->string("pos 1"), "7");
    EXPECT_EQ(csv->string("pos 2"), "y");
    // Pieces that are not numbers are dropped, and there is no value when none is left. "nan" is
    // refused too, though the C library's number parsing accepts it.
    EXPECT_EQ(std::get<std::vector<double>>(*ConfigCSV::readNumber(" 3 , x, 4 ")), (std::vector<double>{3, 4}));
    EXPECT_FALSE(ConfigCSV::readNumber("abc").has_value());
    EXPECT_FALSE(ConfigCSV::readNumber("nan").has_value());
}

TEST_F(AppConfigCSVFile, LookupsBySubstring) {
    device("small");
    auto csv = ConfigCSV::create("csv/app_lf.csv");
    EXPECT_EQ(csv->linesKeyContains("pos ").size(), 2u);
    EXPECT_EQ(csv->stringKeyContains("interstitial"), (std::vector<std::string>{"", "cp-1"}));
    // Rows without a point are left out: "pos 1" holds only 7 here. The results of the different
    // lookups therefore cannot be matched up by index.
    EXPECT_EQ(csv->pointKeyContains("pos").size(), 1u); // "pos 2" small cell "3, 4"
    EXPECT_EQ(csv->pointKeyContains("pos")[0], eng::Vec2(3, 4));
    EXPECT_EQ(csv->numberKeyContains("pos").size(), 2u);
    auto coords = csv->stringCoordKeyContains("pos");
    ASSERT_EQ(coords.size(), 2u);
    EXPECT_EQ(coords[0].second, eng::Vec2(10, 20));
    EXPECT_EQ(coords[1].second, eng::Vec2(5, 6));
    EXPECT_TRUE(csv->linesKeyContains("zzz").empty());
    EXPECT_TRUE(csv->linesKeyContains(".*").empty()); // a plain substring, not a pattern
}

TEST_F(AppConfigCSVFile, HeaderIsSkippedWhileIgnoreHeaderIsSet) {
    auto csv = ConfigCSV::create("csv/app_lf.csv");
    EXPECT_TRUE(csv->line("key").empty());
    EXPECT_EQ(csv->linesKeyContains("key").size(), 3u); // "flurry key", "only key", "quoted key"
    // The flag is consulted at each lookup, not while loading, so changing it on a loaded table
    // takes effect at once.
    csv->ignoreHeader = false;
    EXPECT_EQ(csv->line("key").at(1), "small");
}

TEST_F(AppConfigCSVFile, EmptyRowInTheMiddle) {
    // The three line feeds leave one empty line, so the rows are h, a, an empty one and b. The
    // empty row keeps its place with the key "", which holds keys and rows in step.
    auto csv = ConfigCSV::createFromText("h,v\na,1\n\n\nb,2", "mem");
    ASSERT_EQ(csv->_csvtable.size(), 4u);
    EXPECT_TRUE(csv->_csvtable[2].empty());
    EXPECT_EQ(csv->_csvkeys[2], "");
    EXPECT_TRUE(csv->line("").empty());
    EXPECT_EQ(csv->string("b"), "2");
}

struct BadFileCase {
    const char* file;
    size_t rows;
    // "" stands for no value here, through value_or in the loop.
    const char* storeId;
    bool errorLogged;
};

TEST_F(AppConfigCSVFile, BadFilesAreSurvived) {
    const BadFileCase cases[] = {
        {"csv/missing.csv", 0, "", false},
        {"csv/empty.csv", 1, "", false},         // one empty line
        {"csv/keys_missing.csv", 3, "", false}, // the final line end leaves an empty row
        {"csv/malformed.csv", 2, "42", true}, // rows before the bad line are kept
    };
    for (auto& c : cases) {
        // A capture for each case, so an error line from one file cannot count for the next.
        LogCapture lines;
        auto csv = ConfigCSV::create(c.file);
        ASSERT_TRUE(csv);
        EXPECT_EQ(csv->_csvtable.size(), c.rows) << c.file;
        EXPECT_EQ(csv->_csvkeys.size(), csv->_csvtable.size());
        EXPECT_EQ(csv->string("appstore id").value_or(""), c.storeId) << c.file;
        EXPECT_FALSE(csv->string("interstitial ad").has_value()) << c.file;
        EXPECT_EQ(lines.hasPrefix("ERROR: ConfigCSV: "), c.errorLogged) << c.file;
        EXPECT_TRUE(lines.hasPrefix("ConfigCSV: CSV parsed in ")) << c.file;
    }
}

TEST_F(AppConfigCSVFile, AFileFarLargerThanAConfigurationIsRefusedUnread) {
    namespace fs = std::filesystem;
    fs::path file = fs::temp_directory_path() / ("cafe-big-csv-" + std::to_string(::getpid()) + ".csv");
    {
        // The inner block closes the stream, so the file is complete on disk before it is read.
        std::ofstream out(file, std::ios::binary);
        out << "key,small,tall,tablet\nappstore id,42\n";
        // The limit is reached by the line feeds alone, and the two lines before them push the
        // file over it. Those lines are valid, so a reader that took even the start of the file
        // would find "42".
        out << std::string(ConfigCSV::kMaxFileBytes, '\n');
    }
    LogCapture lines;
    auto csv = ConfigCSV::create(file.string());
    // Removed before the checks, so a failing one does not leave the big file behind.
    fs::remove(file);
    ASSERT_TRUE(csv);
    EXPECT_TRUE(csv->_csvtable.empty());
    EXPECT_FALSE(csv->string("appstore id"));
    EXPECT_TRUE(lines.has("ConfigCSV: cannot read file " + file.string()));
    EXPECT_TRUE(lines.hasPrefix("[engine] " + file.string() + " is "));
}

} // namespace
