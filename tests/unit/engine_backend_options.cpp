// The runner's command line: values, errors, the application's own options, --help.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/backend/Options.h"

using namespace eng;
using namespace eng::backend;
using Args = std::vector<std::string>;

namespace {

// The argument list mixes both spellings on purpose: --seed=42 carries its value after an equals
// sign, while --frames 120 takes it from the next argument.
TEST(OptionParser, AcceptsEveryRunOption) {
    OptionParser p;
    ASSERT_EQ(p.parse(Args{"--headless", "--script", "a.script", "--seed=42", "--frames", "120", "--seconds",
                           "2.5", "--frame", "768x1024", "--resources", "res", "--log", "out.log", "--data-dir",
                           "data", "--scene", "engine_test", "--mute", "--threads", "1"}),
              OptionParser::Result::Run)
        << p.error();
    const RunOptions& o = p.options();
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.script, "a.script");
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.frames, 120ul);
    EXPECT_DOUBLE_EQ(*o.seconds, 2.5);
    // Stops the test here if no size was stored, because the next two lines dereference it.
    ASSERT_TRUE(o.frameSize);
    EXPECT_FLOAT_EQ(o.frameSize->width, 768);
    EXPECT_FLOAT_EQ(o.frameSize->height, 1024);
    EXPECT_EQ(o.resources, "res");
    EXPECT_EQ(o.logFile, "out.log");
    EXPECT_EQ(o.dataDir, "data");
    EXPECT_EQ(o.scene, "engine_test");
    EXPECT_TRUE(o.mute);
    EXPECT_EQ(o.threads, 1u);
    // --headless rules the window out, while --script, --frames and --seconds make the run
    // simulated; --headless alone would not, as the next test shows.
    EXPECT_FALSE(o.wantsWindow());
    EXPECT_TRUE(o.simulated());
}

// Two independent answers come from one command line. A plain run has a window; --headless,
// --script, --monkey, --frames or --seconds takes it away, and an explicit --window brings it back
// for a script or monkey without ending the simulation. "--seconds 0" still counts as a limit, so
// what matters is that the option was given, not that its value is above zero.
TEST(OptionParser, WindowOrMemoryFollowsTheRunKind) {
    struct Case {
        Args args;
        bool window, simulated;
    } cases[] = {
        {{}, true, false},
        {{"--scene", "home"}, true, false},
        {{"--headless"}, false, false},
        {{"--script", "s"}, false, true},
        {{"--script", "s", "--window"}, true, true},
        {{"--monkey", "10"}, false, true},
        {{"--monkey", "10", "--window"}, true, true},
        {{"--frames", "1"}, false, true},
        {{"--seconds", "0"}, false, true},
    };
    for (const auto& c : cases) {
        // A new parser for each row, so no option from an earlier row can influence this one.
        OptionParser p;
        ASSERT_EQ(p.parse(c.args), OptionParser::Result::Run) << p.error();
        EXPECT_EQ(p.options().wantsWindow(), c.window) << testing::PrintToString(c.args);
        EXPECT_EQ(p.options().simulated(), c.simulated) << testing::PrintToString(c.args);
    }
}

// Covers stray words, missing, empty or unwanted values, numbers out of range and options that
// exclude each other. 4294967296 is 2^32, one more than a 32-bit seed holds. Frames have two
// limits: 10000x10000 has legal sides but 100000000 pixels, above 67108864 (8192 x 8192), while
// 16385x10 is small in area and fails on its side alone.
TEST(OptionParser, RejectsBadCommandLinesWithAReason) {
    struct Case {
        Args args;
        std::string message; // part of the error
    } cases[] = {
        {{"--nope"}, "unknown option --nope"},
        {{"script.txt"}, "unexpected argument 'script.txt'"},
        {{"-h"}, "unexpected argument '-h'"},
        {{"--script"}, "option --script needs a value (FILE)"},
        {{"--script="}, "needs a non-empty value"},
        {{"--headless=yes"}, "option --headless takes no value"},
        {{"--monkey", "-3"}, "--monkey '-3': expects a whole number of events"},
        {{"--monkey", "3x"}, "expects a whole number of events"},
        {{"--seed", "4294967296"}, "expects a whole number from 0 to 4294967295"},
        {{"--frames", "1.5"}, "expects a whole number of frames"},
        {{"--seconds", "-1"}, "expects a number of seconds"},
        {{"--seconds", "nan"}, "expects a number of seconds"},
        {{"--seconds", "inf"}, "expects a number of seconds"},
        {{"--frame", "768"}, "expects WIDTHxHEIGHT"},
        {{"--frame", "0x100"}, "expects WIDTHxHEIGHT"},
        {{"--frame", "100000x100"}, "--frame '100000x100': a side of at most 16384 pixels"},
        // What the renderer cannot allocate is refused here, not frame after frame.
        {{"--frame", "10000x10000"}, "--frame '10000x10000': a frame that large cannot be drawn: at most 67108864 pixels"},
        {{"--frame", "8193x8192"}, "cannot be drawn"},
        {{"--frame", "16385x10"}, "--frame '16385x10': a side of at most 16384 pixels"},
        {{"--frame", "10x99999999999"}, "a side of at most 16384 pixels"},
        {{"--scene", ""}, "needs a non-empty value"},
        {{"--threads", "0"}, "expects a number of threads from 1 to 16"},
        {{"--threads", "17"}, "expects a number of threads from 1 to 16"},
        {{"--headless", "--window"}, "--headless and --window exclude each other"},
        {{"--script", "s", "--monkey", "5"}, "--script and --monkey exclude each other"},
    };
    for (const auto& c : cases) {
        OptionParser p;
        EXPECT_EQ(p.parse(c.args), OptionParser::Result::Error) << testing::PrintToString(c.args);
        // Looks for a fragment, so a row can pin down just the part of the message it cares about;
        // the full text is printed when it is missing.
        EXPECT_NE(p.error().find(c.message), std::string::npos)
            << testing::PrintToString(c.args) << " gave: " << p.error();
    }
    // The largest frames that can be drawn are accepted.
    for (const char* frame : {"8192x8192", "16384x4096"}) {
        // Both sizes come to exactly 67108864 pixels, and 16384 is also the longest side allowed,
        // so these sit on the limits that 8193x8192 and 16385x10 overstep.
        OptionParser p;
        EXPECT_EQ(p.parse(Args{"--frame", frame}), OptionParser::Result::Run) << frame << ": " << p.error();
    }
}

TEST(OptionParser, ApplicationOptionsJoinTheParserAndTheHelp) {
    OptionParser p;
    std::string device;
    // The callback judges the value and gives only the reason in err; the parser puts the option
    // name and the offending value in front, as the message checked below shows. It writes to
    // device by reference, so device must still exist whenever p parses.
    p.addOption("device", "CLASS", "device class: small, tall or tablet",
                [&device](const std::string& v, std::string& err) {
                    if (v != "small" && v != "tall" && v != "tablet") {
                        err = "expects small, tall or tablet";
                        return false;
                    }
                    // Reached only by an accepted value, so a refused one leaves the previous
                    // choice in place.
                    device = v;
                    return true;
                });
    EXPECT_EQ(p.parse(Args{"--device", "tablet", "--frames", "3"}), OptionParser::Result::Run);
    EXPECT_EQ(device, "tablet");
    // The same parser is used again, after a successful parse, and must report this line's own
    // error.
    OptionParser::Result r = p.parse(Args{"--device=huge"});
    EXPECT_EQ(r, OptionParser::Result::Error);
    EXPECT_EQ(p.error(), "option --device 'huge': expects small, tall or tablet");

    std::string usage = p.usage("sweetcafe");
    // rfind with start position 0 can match only at the very beginning, which makes this a "starts
    // with" check.
    EXPECT_EQ(usage.rfind("Usage: sweetcafe [options]", 0), 0u);
    // The search adds two spaces before and one after, so an entry must be indented and complete:
    // "--frame WxH" cannot be satisfied by the "--frames N" line.
    for (const char* line : {"--device CLASS", "--headless", "--window", "--script FILE", "--monkey N", "--seed S",
                             "--frames N", "--seconds S", "--frame WxH", "--resources DIR", "--log FILE",
                             "--data-dir DIR", "--scene NAME", "--mute", "--help"})
        EXPECT_NE(usage.find(std::string("  ") + line + " "), std::string::npos) << line;
    EXPECT_NE(usage.find("device class: small, tall or tablet"), std::string::npos);
    // find returns the largest possible value for missing text, so this comparison means something
    // only because the loop above has already looked for both entries.
    EXPECT_GT(usage.find("  --help "), usage.find("  --device CLASS ")); // help closes the list
}

TEST(OptionParser, HelpWinsOverTheRestOfTheLine) {
    OptionParser p;
    // --help comes last here, after a valid option, and still decides the result.
    EXPECT_EQ(p.parse(Args{"--frames", "2", "--help"}), OptionParser::Result::Help);
    OptionParser v;
    EXPECT_EQ(v.parse(Args{"--version"}), OptionParser::Result::Version);
    EXPECT_NE(v.usage("sweetcafe").find("--version"), std::string::npos);
}

// The whole text must be the number: blanks, a decimal comma, hexadecimal and trailing characters
// are refused, and so is 1e999, which overflows a double.
TEST(OptionValues, StrictNumbersAndSizes) {
    struct Num {
        const char* text;
        bool ok;
        double value;
    } doubles[] = {{"1", true, 1},      {"+2.5", true, 2.5}, {"-0.25", true, -0.25}, {"1e3", true, 1000},
                   {"", false, 0},      {" 1", false, 0},    {"1 ", false, 0},       {"1,5", false, 0},
                   {"nan", false, 0},   {"inf", false, 0},   {"0x10", false, 0},     {"1e999", false, 0}};
    for (const auto& c : doubles) {
        // -7 is no row's expected value, so a parse that reports success without storing anything
        // is caught.
        double d = -7;
        EXPECT_EQ(parseDouble(c.text, d), c.ok) << c.text;
        if (c.ok) {
            EXPECT_DOUBLE_EQ(d, c.value) << c.text;
        }
    }
    float f;
    // A float can hold 1e35 (its maximum is about 3.4e38), so the refusal comes from a tighter
    // limit than the type's own.
    EXPECT_FALSE(parseFloat("1e35", f)); // beyond any coordinate
    EXPECT_TRUE(parseFloat("-12.5", f));
    EXPECT_FLOAT_EQ(f, -12.5f);

    unsigned long u;
    EXPECT_TRUE(parseUnsigned("0", u));
    EXPECT_EQ(u, 0ul);
    // Stricter than parseDouble, which takes "+2.5": here even a plus sign is refused. The last
    // entry has 23 digits, more than a 64-bit integer can hold.
    for (const char* bad : {"", "-1", "+1", "1.0", "12a", "99999999999999999999999"})
        EXPECT_FALSE(parseUnsigned(bad, u)) << bad;

    Size s;
    // A capital X separates the sides as well as the small one used above.
    EXPECT_TRUE(parseSize("1536X2048", s));
    EXPECT_FLOAT_EQ(s.width, 1536);
    EXPECT_FLOAT_EQ(s.height, 2048);
    // Both sides must be present, unsigned and above zero, with nothing around or after them; the
    // limit of 16384 per side already applies at this level.
    for (const char* bad : {"", "x", "10x", "x10", "10x10x10", "-10x10", "10 x 10", "0x0", "16385x10"})
        EXPECT_FALSE(parseSize(bad, s)) << bad;
}

} // namespace
