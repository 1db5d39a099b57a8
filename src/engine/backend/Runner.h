#pragma once
// The program's shared entry: options, backend choice, then a window session, a script, a
// monkey run or a fixed-length run. The application plugs in through the hooks.
#include <functional>
#include <string>

#include "engine/backend/Application.h"
#include "engine/backend/Monkey.h"
#include "engine/backend/Options.h"

namespace eng::backend {

struct RunHooks {
    std::string program = "sweetcafe";
    std::string title = "Sweet Cafe";
    std::string version; // printed by --version after the program's name
    // Registers the application's own options (listed by --help too).
    std::function<void(OptionParser&)> addOptions;
    // Called after the options are applied, before the window opens (device profile, frame size).
    std::function<void(const RunOptions&)> configure;
    // Builds and runs the first scene; the hooks on app (background / foreground) may be set here.
    std::function<void(Application&, const RunOptions&)> start;
    // What a monkey run may aim at (the game's controls) and the name of the running scene.
    MonkeyGuide monkeyGuide;
};

// Exit status: 0 success, 1 failure (script, no display, start-up), 2 bad command line.
int run(int argc, const char* const* argv, const RunHooks& hooks);

extern const char* const kNoDisplayMessage;

} // namespace eng::backend
