// The whole tablet journey of the end-to-end play script (home, selections, makeup, dress, food,
// show, back through every function and home), replayed headless by the program itself on one
// composing thread at the tablet's frame size (1536 x 2048), without its screenshots. Counters,
// from the program's own frame clock (input, step with any scene creation, composition): the
// worst frame, the 99th percentile and the median, against the 16.7 ms of one 60 Hz frame; the
// slowest frames are named on standard error by the script line they ran under.
#include <benchmark/benchmark.h>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

constexpr double kFrameBudgetMs = 1000.0 / 60;

// The script without what only checks or records pictures (shots and the photo comparisons),
// those lines left empty so that the slowest frames name the script's own line numbers.
std::string journeyWithoutShots(const fs::path& script) {
    std::ifstream in(script);
    std::ostringstream out;
    for (std::string line; std::getline(in, line);) {
        const bool picture = line.rfind("shot ", 0) == 0 || line.rfind("photo-shot ", 0) == 0 ||
                             line.rfind("expect-photo ", 0) == 0 || line.rfind("log ", 0) == 0;
        out << (picture ? "" : line) << '\n';
    }
    return out.str();
}

void BM_TabletJourneyFrameTimes(benchmark::State& state) {
    const fs::path dir = fs::temp_directory_path() / ("cafe_journey_bench_" + std::to_string(getpid()));
    fs::create_directories(dir);
    const fs::path script = dir / "journey.script", logFile = dir / "journey.log";
    {
        std::ofstream(script) << journeyWithoutShots(fs::path(CAFE_E2E_DIR) / "journey_tablet.script");
    }
    const std::string threads = std::to_string(state.range(0));
    std::vector<std::string> args = {CAFE_PROGRAM, "--headless",     "--device", "tablet", "--script",
                                     script.string(), "--resources", CAFE_RES_DIR, "--data-dir",
                                     (dir / "data").string(), "--log", logFile.string(), "--threads", threads};
    double worst = 0, p99 = 0, med = 0, frames = 0, over = 0;
    std::string slowest;
    for (auto _ : state) {
        std::vector<char*> argv;
        for (auto& a : args) argv.push_back(a.data());
        argv.push_back(nullptr);
        pid_t pid = 0;
        if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
            state.SkipWithError("cannot start the program");
            break;
        }
        int status = 0;
        waitpid(pid, &status, 0);
        if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
            state.SkipWithError("the journey failed (see its log)");
            break;
        }
        std::ifstream log(logFile);
        for (std::string line; std::getline(log, line);) {
            if (const auto s = line.find("[engine] slowest frames: "); s != std::string::npos)
                slowest = line.substr(s + 25);
            const auto at = line.find("[engine] frame times: ");
            if (at == std::string::npos) continue;
            std::sscanf(line.c_str() + at, "[engine] frame times: worst %lf ms, 99th percentile %lf ms, median %lf ms over %lf frames, %lf of them",
                        &worst, &p99, &med, &frames, &over);
        }
    }
    // Which frames they were: the script line each ran under (journey_tablet.script's numbers).
    for (size_t from = 0; from < slowest.size();) {
        const size_t end = std::min(slowest.find("; ", from), slowest.size());
        std::fprintf(stderr, "slow frame: %s\n", slowest.substr(from, end - from).c_str());
        from = end + 2;
    }
    state.counters["worst_frame_ms"] = worst;
    state.counters["p99_frame_ms"] = p99;
    state.counters["median_frame_ms"] = med;
    state.counters["x_frame_budget_worst"] = worst / kFrameBudgetMs;
    state.counters["frames"] = frames;
    state.counters["frames_over_budget"] = over;
    std::error_code ec;
    fs::remove_all(dir, ec);
}
// Argument: composing threads.
BENCHMARK(BM_TabletJourneyFrameTimes)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace

BENCHMARK_MAIN();
