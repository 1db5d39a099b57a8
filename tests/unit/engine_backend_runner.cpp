// The program's shared entry: exit statuses, run kinds and the hooks, in process and headless.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/audio/AudioEngine.h"
#include "engine/backend/Runner.h"
#include "engine/backend/ScriptDriver.h"

using namespace eng;
using namespace eng::backend;

namespace {

// Sets or clears an environment variable for one test.
class EnvGuard {
  public:
    // Keeps the name as a bare pointer, so it has to outlive the guard; the tests pass string
    // literals. The old value is copied into a string before the change, because setenv or
    // unsetenv may invalidate what getenv returned.
    EnvGuard(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) old_ = old;
        // A null value removes the variable, which is not the same as setting it to an empty text.
        if (value) setenv(name, value, 1);
        else unsetenv(name);
    }
    ~EnvGuard() {
        // An empty optional means the variable did not exist before, so it is removed again
        // instead of being left behind with some value.
        if (old_) setenv(name_, old_->c_str(), 1);
        else unsetenv(name_);
    }

  private:
    const char* name_;
    std::optional<std::string> old_;
};

// Fixture that calls the program's entry inside the test process. The start hook notes what it was
// given in the members below and a log observer fills lines_, so a test judges a run by its
// status, these members and the collected lines.
class RunnerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        Director::reset();
        savedRoot_ = FileUtils::getInstance().getResourceRoot();
        // The observer captures this fixture, so it must be removed in TearDown, before the
        // fixture is destroyed.
        logId_ = addLogObserver([this](const std::string& l) { lines_.push_back(l); });
        // Stands in for a game's start code and branches on the scene name: "throws" raises an
        // exception, "broken" asks for status 3 without running a scene, and other names get an
        // empty scene of 120 x 80.
        hooks_.start = [this](Application& app, const RunOptions& o) {
            started_ = true;
            scene_ = o.scene;
            if (o.scene == "throws") throw std::runtime_error("the first scene fell over");
            if (o.scene == "broken") {
                log("no scene called broken");
                // exitWith does not leave the hook by itself, so the return is needed to keep a
                // scene from being started after the status is set.
                app.exitWith(3);
                return;
            }
            auto& d = Director::getInstance();
            d.setFrameSize({120, 80});
            d.setDesignResolutionSize({120, 80});
            d.runScene(Scene::create());
            // Read while the run is under way: after the run, getInstance() gives a different
            // sound engine, as the test of the run's end checks.
            audio_ = AudioEngine::getInstance().backendName();
        };
    }
    void TearDown() override {
        removeLogObserver(logId_);
        FileUtils::getInstance().setWritablePath(""); // a run's data folder stays with the run
        // A test may pass --resources, so the root noted in SetUp is put back for the tests that
        // follow in this process.
        FileUtils::getInstance().setResourceRoot(savedRoot_);
        Director::reset();
    }
    // Takes the arguments by value so that the program name can go in front. That name returns in
    // what the entry produces: the "sweetcafe: option ..." message and the "sweetcafe-run-"
    // folders.
    int run(std::vector<std::string> args) {
        args.insert(args.begin(), "sweetcafe");
        std::vector<const char*> argv;
        // The pointers are collected after the insert, since an insert may move the strings and
        // leave earlier c_str() results dangling. args then stays unchanged until the entry
        // returns.
        for (auto& a : args) argv.push_back(a.c_str());
        return eng::backend::run(int(argv.size()), argv.data(), hooks_);
    }
    // Looks for the text anywhere in a line, over everything collected since the test began or
    // last cleared lines_.
    bool logged(const std::string& text) const {
        for (auto& l : lines_)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    RunHooks hooks_;
    std::vector<std::string> lines_;
    int logId_ = 0;
    bool started_ = false;
    std::string scene_, audio_, savedRoot_;
};

TEST_F(RunnerTest, FixedLengthRunsStepTheirFrames) {
    EXPECT_EQ(run({"--frames", "5"}), 0);
    EXPECT_TRUE(started_);
    EXPECT_TRUE(logged("[engine] ran 5 frames"));
    EXPECT_EQ(audio_, "null"); // runs in memory record their sounds
    // Without this, lines of the first run could satisfy the checks on the second.
    lines_.clear();
    // Half a second at 60 steps a second gives the 30 frames expected below. A missing resource
    // folder is reported in the log but does not change the status.
    EXPECT_EQ(run({"--seconds", "0.5", "--scene", "engine_test", "--resources", "/no/such/res"}), 0);
    EXPECT_TRUE(logged("[engine] resource folder not found: /no/such/res"));
    EXPECT_EQ(scene_, "engine_test");
    EXPECT_TRUE(logged("[engine] ran 30 frames"));
}

// The end of a run keeps its order: the scene leaves first (what it writes on its way out is
// written, the sound engine of the run still installed), then the sound stops for good; the log
// file is whole when the run returns.
TEST_F(RunnerTest, AtTheEndTheSceneLeavesBeforeTheSoundStops) {
    struct LeavingScene : Scene {
        std::function<void()> onLeave;
        // The base class leaves first and the callback runs after it, still inside the scene's
        // exit.
        void onExit() override {
            Scene::onExit();
            if (onLeave) onLeave();
        }
    };
    const std::string dir = testing::TempDir() + "/runner_end";
    std::filesystem::create_directories(dir);
    // A file left by an earlier test run would let the check pass even if the scene never got its
    // exit call.
    std::filesystem::remove(dir + "/saved.txt");
    AudioEngine* during = nullptr;
    bool sameEngineAtLeave = false;
    // Replaces the fixture's start hook, so started_ and audio_ stay untouched here. The captured
    // locals are still alive, because run() returns before they go out of scope.
    hooks_.start = [&](Application&, const RunOptions&) {
        auto& d = Director::getInstance();
        d.setFrameSize({120, 80});
        d.setDesignResolutionSize({120, 80});
        Ref<LeavingScene> scene(new LeavingScene);
        scene->onLeave = [&] {
            // The temporary stream closes at the end of this statement, so the text is in the file
            // before the callback goes on.
            std::ofstream(dir + "/saved.txt") << "kept";
            sameEngineAtLeave = &AudioEngine::getInstance() == during;
        };
        d.runScene(scene);
        // Remembers the address of the run's sound engine. It is compared later and never
        // dereferenced, so it may dangle once the run is over.
        during = &AudioEngine::getInstance();
    };
    EXPECT_EQ(run({"--frames", "3", "--log", dir + "/run.log"}), 0);
    std::ifstream saved(dir + "/saved.txt");
    std::string text;
    saved >> text;
    EXPECT_EQ(text, "kept");
    EXPECT_TRUE(sameEngineAtLeave) << "the sound had not stopped yet";
    EXPECT_NE(&AudioEngine::getInstance(), during) << "and it has now";
    std::ifstream log(dir + "/run.log");
    const std::string all((std::istreambuf_iterator<char>(log)), std::istreambuf_iterator<char>());
    EXPECT_NE(all.find("[engine] ran 3 frames"), std::string::npos);
    EXPECT_NE(all.find("[engine] frame times"), std::string::npos);
}

// Walks through the statuses: 0 for help, 2 for a bad option value, the start hook's own number (3
// here), and 1 for an escaped exception or an unreadable script.
TEST_F(RunnerTest, ExitStatusesTellWhatWentWrong) {
    // Registered before --help runs, so that its usage text can be looked for among the listed
    // commands.
    ScriptDriver::addCommand("runner-probe", [](const std::vector<std::string>&) { return std::string(); },
                             "runner-probe N");
    testing::internal::CaptureStdout();
    EXPECT_EQ(run({"--help"}), 0);
    std::string help = testing::internal::GetCapturedStdout();
    EXPECT_NE(help.find("--script FILE"), std::string::npos);
    EXPECT_NE(help.find("\nScript commands"), std::string::npos);
    // Every command the script parser knows, and the registered ones with their arguments.
    for (const char* command : {"tap X Y", "touch began|moved|ended|cancelled X Y", "drag X1 Y1 X2 Y2 STEPS",
                                "wait SECONDS", "key back|menu", "alert yes|cancel", "shot FILE.png", "log FILE",
                                "expect-log TEXT", "wait-log TEXT", "expect-node TAG visible|hidden",
                                "lifecycle background|foreground", "runner-probe N"})
        EXPECT_NE(help.find(command), std::string::npos) << command;
    // Must be checked before the "broken" run further down, whose start hook sets started_ for the
    // rest of the test.
    EXPECT_FALSE(started_);

    testing::internal::CaptureStderr();
    EXPECT_EQ(run({"--frames", "many"}), 2);
    std::string err = testing::internal::GetCapturedStderr();
    // rfind with start position 0 can match at the very beginning and nowhere else, so this is a
    // "starts with" test; more text may follow the first line.
    EXPECT_EQ(err.rfind("sweetcafe: option --frames 'many': expects a whole number of frames\n", 0), 0u) << err;
    EXPECT_FALSE(started_);

    EXPECT_EQ(run({"--headless", "--scene", "broken", "--frames", "5"}), 3); // the start hook's status
    EXPECT_FALSE(logged("[engine] ran"));                                   // nothing ran after it

    testing::internal::CaptureStderr();
    EXPECT_EQ(run({"--scene", "throws", "--frames", "5"}), 1);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "[engine] stopped by an unexpected error: the first scene fell over\n");

    testing::internal::CaptureStderr();
    EXPECT_EQ(run({"--script", "/no/such.script"}), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("/no/such.script: cannot read the script"),
              std::string::npos);
    // The registered commands are static and would otherwise stay for later tests in the same
    // process.
    ScriptDriver::removeCommand("runner-probe");
}

// Scripted and random runs without --data-dir write into a fresh folder of their own, named in
// the log, which the application's configuration sees as the run's data folder (its album
// goes there too); other runs and runs given a folder make none.
TEST_F(RunnerTest, ScriptAndMonkeyRunsWithoutADataFolderGetAFreshOne) {
    namespace fs = std::filesystem;
    // The process id in the name keeps test processes that run side by side from counting each
    // other's folders.
    const fs::path tmp = fs::path(testing::TempDir()) / ("runner-tmp-" + std::to_string(::getpid()));
    fs::remove_all(tmp);
    fs::create_directories(tmp);
    // Points the run's temporary files at this empty folder, where new ones can be counted; the
    // guard restores the variable when the test ends.
    EnvGuard t("TMPDIR", tmp.c_str());
    const std::string script = (tmp / "wait.script").string();
    std::ofstream(script) << "wait 0.1\n";
    std::string seen;
    hooks_.configure = [&seen](const RunOptions& o) { seen = o.dataDir; };
    // Counts direct subfolders with the run prefix, so the script file and the "given" folder do
    // not disturb the numbers.
    auto folders = [&tmp] {
        std::vector<fs::path> out;
        for (auto& e : fs::directory_iterator(tmp))
            if (e.is_directory() && e.path().filename().string().rfind("sweetcafe-run-", 0) == 0) out.push_back(e.path());
        return out;
    };
    const std::vector<std::string> freshRuns[] = {{"--script", script}, {"--monkey", "20", "--headless"}};
    for (const auto& args : freshRuns) {
        SCOPED_TRACE(args[0]);
        lines_.clear();
        // Compared as a difference because run folders stay after their run: the first run takes
        // the count from 0 to 1, the second from 1 to 2.
        const size_t before = folders().size();
        EXPECT_EQ(run(args), 0);
        const std::vector<fs::path> now = folders();
        ASSERT_EQ(now.size(), before + 1);
        ASSERT_FALSE(seen.empty());
        EXPECT_EQ(fs::path(seen).parent_path(), tmp);
        EXPECT_EQ(fs::path(seen).filename().string().rfind("sweetcafe-run-", 0), 0u) << seen;
        EXPECT_TRUE(fs::is_directory(seen));
        EXPECT_TRUE(logged("[engine] no --data-dir: this run writes into " + seen));
        EXPECT_EQ(FileUtils::getInstance().getWritablePath(), seen + "/");
    }
    const std::vector<std::string> keptRuns[] = {{"--script", script, "--data-dir", (tmp / "given").string()},
                                                 {"--frames", "2"}};
    for (const auto& args : keptRuns) {
        SCOPED_TRACE(args[0] + " " + args.back());
        const size_t before = folders().size();
        EXPECT_EQ(run(args), 0);
        // The configure hook writes seen anew, so the second run does not show the folder given to
        // the first.
        EXPECT_EQ(seen, args[0] == "--frames" ? "" : (tmp / "given").string());
        EXPECT_EQ(folders().size(), before);
    }
    fs::remove_all(tmp);
}

TEST_F(RunnerTest, WithoutADisplayAWindowRunSaysSoAndFails) {
    // Both variables are cleared, so the outcome is the same on a machine that has a display.
    EnvGuard x("DISPLAY", nullptr), w("WAYLAND_DISPLAY", nullptr);
    testing::internal::CaptureStderr();
    EXPECT_EQ(run({}), 1);
    // --window makes even a script run need a display. The missing x.script is not mentioned,
    // because stderr must hold the display message twice and nothing else.
    EXPECT_EQ(run({"--script", "x.script", "--window"}), 1);
    std::string err = testing::internal::GetCapturedStderr();
    std::string line = std::string(kNoDisplayMessage) + "\n";
    EXPECT_EQ(err, line + line);
    EXPECT_FALSE(started_);
    // Headless needs none.
    EXPECT_EQ(run({"--headless", "--frames", "1"}), 0);
}

TEST_F(RunnerTest, AScriptRunsAgainstTheStartedSceneAndItsFailureIsTheStatus) {
    std::string dir = testing::TempDir();
    std::string good = dir + "/runner_good.script", bad = dir + "/runner_bad.script", logFile = dir + "/runner.log";
    // The expectation can be met by the driver's own "[script] ... start" line. Two script lines
    // give the "done, 2 commands" checked below.
    std::ofstream(good) << "wait 0.25\nexpect-log [script]\n";
    std::ofstream(bad) << "wait 0.25\nexpect-node 5 visible\n";
    EXPECT_EQ(run({"--script", good, "--log", logFile, "--data-dir", dir + "/runner_data"}), 0);
    EXPECT_TRUE(logged("[script] " + good + ": done, 2 commands"));
    setLogFile(""); // back to standard error only
    std::ifstream in(logFile);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "[script] " + good + ": start");
    testing::internal::CaptureStderr();
    EXPECT_EQ(run({"--script", bad}), 1);
    EXPECT_NE(testing::internal::GetCapturedStderr().find(bad + ":2: expect-node failed"), std::string::npos);
}

} // namespace
