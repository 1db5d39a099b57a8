#include "engine/backend/Runner.h"

#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/audio/SdlAudioEngine.h"
#include "engine/backend/LogRecorder.h"
#include "engine/backend/Monkey.h"
#include "engine/backend/ScriptDriver.h"
#include "engine/backend/SdlBackend.h"
#include "engine/render/Renderer.h"

namespace eng::backend {

const char* const kNoDisplayMessage = "No display available: run with --headless, or under xvfb-run";

namespace {
bool hasDisplay() {
    const char* x = std::getenv("DISPLAY");
    const char* w = std::getenv("WAYLAND_DISPLAY");
    return (x && *x) || (w && *w);
}
} // namespace

int run(int argc, const char* const* argv, const RunHooks& hooks) {
    OptionParser parser;
    if (hooks.addOptions) hooks.addOptions(parser);
    switch (parser.parse(argc, argv)) {
    case OptionParser::Result::Help:
        std::fputs(parser.usage(hooks.program).c_str(), stdout);
        std::fputs(ScriptDriver::commandHelp().c_str(), stdout);
        return 0;
    case OptionParser::Result::Version:
        std::printf("%s %s\n", hooks.program.c_str(), hooks.version.empty() ? "(no version)" : hooks.version.c_str());
        return 0;
    case OptionParser::Result::Error:
        std::fprintf(stderr, "%s: %s\n\n%s", hooks.program.c_str(), parser.error().c_str(),
                     parser.usage(hooks.program).c_str());
        return 2;
    case OptionParser::Result::Run: break;
    }
    RunOptions opts = parser.options();

    if (!opts.logFile.empty() && !setLogFile(opts.logFile)) {
        std::fprintf(stderr, "%s: cannot write the log file %s\n", hooks.program.c_str(), opts.logFile.c_str());
        return 2;
    }
    // Kept from the first line on, for the script's checks.
    std::unique_ptr<LogRecorder> recorder;
    if (!opts.script.empty()) recorder = std::make_unique<LogRecorder>();

    if (opts.wantsWindow() && !hasDisplay()) {
        std::fprintf(stderr, "%s\n", kNoDisplayMessage);
        return 1;
    }
    // A scripted or random run given no data folder writes into a fresh one of its own, never
    // into the user's data folder and album.
    if (opts.dataDir.empty() && (!opts.script.empty() || opts.monkeyEvents)) {
        std::error_code ec;
        std::string pattern = (std::filesystem::temp_directory_path(ec) / (hooks.program + "-run-XXXXXX")).string();
        if (ec || !::mkdtemp(pattern.data())) {
            std::fprintf(stderr, "%s: cannot make a temporary data folder (%s): give one with --data-dir\n",
                         hooks.program.c_str(), ec ? ec.message().c_str() : std::strerror(errno));
            return 1;
        }
        opts.dataDir = pattern;
        log("[engine] no --data-dir: this run writes into %s", opts.dataDir.c_str());
    }
    auto& fu = FileUtils::getInstance();
    if (!opts.resources.empty()) {
        std::error_code ec;
        // The game still starts (every missing file says so), but the cause is named once here.
        if (!std::filesystem::is_directory(opts.resources, ec))
            log("[engine] resource folder not found: %s", opts.resources.c_str());
        fu.setResourceRoot(opts.resources);
    }
    if (!opts.dataDir.empty()) fu.setWritablePath(opts.dataDir);
    auto& d = Director::getInstance();
    if (opts.frameSize) d.setFrameSize(*opts.frameSize);
    if (opts.threads) Renderer::setBandCount(opts.threads);
    if (hooks.configure) hooks.configure(opts);

    std::unique_ptr<Backend> backend;
    if (opts.wantsWindow()) {
        std::string why;
        backend = SdlBackend::open(hooks.title, why);
        if (!backend) {
            // A display variable pointing at no reachable server fails to start the video system.
            if (why.rfind(SdlBackend::kNoVideo, 0) == 0) std::fprintf(stderr, "%s (%s)\n", kNoDisplayMessage, why.c_str());
            else std::fprintf(stderr, "%s: %s\n", hooks.program.c_str(), why.c_str());
            return 1;
        }
    } else {
        backend = std::make_unique<HeadlessBackend>();
    }
    // A window is played by a person and sounds; runs in memory record their sounds instead.
    if (backend->isWindow() && !opts.mute) SdlAudioEngine::installOrFallBack();
    else AudioEngine::install(nullptr);
    Application::installSignalHandlers();
    // A person watching a window sees real time, and so does an open-ended headless run (it
    // would otherwise spin); scripts, the monkey and fixed-length runs go as fast as they can.
    bool realTime = backend->isWindow() || !opts.simulated();
    Application app(std::move(backend), realTime);
    int status = 0;
    // An error nothing else caught ends the run with a clear line and a failure status, not an
    // abort: the log file is complete and the monkey or script run reports it as failed.
    try {
        if (hooks.start) hooks.start(app, opts);
        status = app.exitStatus();
        if (status == 0) app.prepareFirstFrame();
        if (status != 0) {
            // The start hook could not set the game up; it has said why.
        } else if (!opts.script.empty()) {
            ScriptDriver driver(app, *recorder);
            status = driver.runFile(opts.script);
        } else if (opts.monkeyEvents) {
            // Running out of game early (it quit) is no failure; a crash is.
            Monkey(app, opts.seed, hooks.monkeyGuide).run(*opts.monkeyEvents);
        } else if (opts.frames || opts.seconds) {
            unsigned long n = opts.frames ? *opts.frames : ScriptParser::framesFor(*opts.seconds);
            app.runFrames(n);
            log("[engine] ran %lu frames (%lu composed, %lu presented, %lu whole, %.1f%% of their pixels recomposed)",
                d.getFrameCount(), app.composedFrames(), app.presentedFrames(), app.wholeFrames(),
                app.recomposedShare() * 100);
        } else {
            app.runUntilQuit();
        }
    } catch (const std::exception& e) {
        log("[engine] stopped by an unexpected error: %s", e.what()); // standard error too
        status = 1;
    }
    if (status == 0) status = app.exitStatus();
    if (app.timedFrames() > 0)
        log("[engine] frame times: worst %.1f ms, 99th percentile %.1f ms, median %.1f ms over %lu frames, %lu of "
            "them 16.7 ms or longer",
            app.worstFrameMs(), app.frameMsPercentile(0.99), app.frameMsPercentile(0.5), app.timedFrames(),
            app.framesAtLeast(16.7));
    if (!app.slowestFrames().empty()) {
        std::string list;
        for (const auto& f : app.slowestFrames()) {
            char one[64];
            std::snprintf(one, sizeof one, "%s%.1f ms (frame %lu, ", list.empty() ? "" : "; ", f.ms, f.frame);
            list += one;
            list += f.note.empty() ? std::string("before any script line") : f.note + ", its frame " + std::to_string(f.ofNote);
            list += ")";
        }
        log("[engine] slowest frames: %s", list.c_str());
    }
    Director::reset();
    AudioEngine::finish(); // the sound stops; a device is left to the process's end
    recorder.reset();
    return status;
}

} // namespace eng::backend
