#pragma once
// Command-line options of the engine's runner. The application registers its own options on
// the same parser so that --help lists everything.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/Types.h"

namespace eng::backend {

struct RunOptions {
    bool headless = false;
    bool window = false; // a window even for script / monkey / fixed-time runs
    std::string script;
    std::optional<unsigned> monkeyEvents;
    // The monkey's seed; simulated runs may seed the game's own randomness with it too, so
    // that one seed replays one session.
    unsigned seed = 1;
    std::optional<unsigned long> frames;
    std::optional<double> seconds;
    std::optional<Size> frameSize; // pixels
    std::string resources;
    std::string logFile;
    std::string dataDir;
    // The scene to start instead of the game's first one (by registered name).
    std::string scene;
    bool mute = false; // no sound device even in a window
    unsigned threads = 0; // composing threads; 0: the renderer's default
    bool help = false;
    bool version = false;

    // Whether this run opens a window (otherwise it renders into memory).
    bool wantsWindow() const;
    // Simulated time, as fast as possible (scripts, monkey, fixed-length runs).
    bool simulated() const { return !script.empty() || monkeyEvents || frames || seconds; }
};

class OptionParser {
  public:
    // Returns false (the message says why) when the value is not acceptable.
    using Handler = std::function<bool(const std::string& value, std::string& error)>;
    OptionParser();

    // name without the leading dashes; argName empty for a flag (handler gets "").
    void addOption(const std::string& name, const std::string& argName, const std::string& help, Handler handler);

    enum class Result { Run, Help, Version, Error };
    // Accepts "--name value" and "--name=value". On Error the message is in error().
    // argv[0] is the program name; the vector holds the arguments only (no program name).
    Result parse(int argc, const char* const* argv);
    Result parse(const std::vector<std::string>& args);
    const std::string& error() const { return error_; }
    std::string usage(const std::string& program) const;

    RunOptions& options() { return opts_; }
    const RunOptions& options() const { return opts_; }

  private:
    struct Option {
        std::string name, argName, help;
        Handler handler;
    };
    const Option* find(const std::string& name) const;
    std::vector<Option> options_;
    RunOptions opts_;
    std::string error_;
};

// Strict number parsing for option and script values (whole string, finite).
bool parseFloat(const std::string& s, float& out);
bool parseDouble(const std::string& s, double& out);
bool parseUnsigned(const std::string& s, unsigned long& out);
// "WxH" with positive whole numbers, each at most kMaxFrameSide.
inline constexpr unsigned long kMaxFrameSide = 16384;
bool parseSize(const std::string& s, Size& out);

} // namespace eng::backend
