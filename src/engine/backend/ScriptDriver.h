#pragma once
// Plays a text script (see ScriptParser.h) against the running game at simulated time.
// The whole script is checked first; then each command runs and is followed by the frames it
// implies. A malformed line, a failed expectation or a game that stopped early ends the run
// with a message naming the script line.
#include <functional>
#include <istream>
#include <map>
#include <string>
#include <vector>

#include "engine/backend/Application.h"
#include "engine/backend/LogRecorder.h"
#include "engine/backend/ScriptParser.h"

namespace eng::backend {

class ScriptDriver {
  public:
    // Runs the extension command; returns an error message, empty on success. The driver
    // steps one frame after it.
    using Command = std::function<std::string(const std::vector<std::string>& args)>;
    // usage: the command with its arguments as --help lists it ("ad close|ok"); empty: the name.
    static void addCommand(const std::string& name, Command handler, const std::string& usage = "");
    static void removeCommand(const std::string& name);
    static bool hasCommand(const std::string& name);
    // The registered extension commands, sorted.
    static std::vector<std::string> commandNames();
    // Every command a script may use, built in and registered, for --help.
    static std::string commandHelp();

    // "alert yes|cancel": chooses a button of the dialog on screen as the player would (yes =
    // the first button). The layer that draws dialogs registers it; it answers false when no
    // dialog is up. Null unregisters.
    using AlertAnswerer = std::function<bool(bool yes)>;
    static void setAlertAnswerer(AlertAnswerer answer);

    ScriptDriver(Application& app, const LogRecorder& log) : app_(app), log_(log) {}

    // 0 when every line ran and held; 1 otherwise (error() names the line).
    int runFile(const std::string& path);
    int run(std::istream& in, const std::string& name);
    const std::string& error() const { return error_; }
    // Frame size used by "shot" (default: the Director's frame size).
    void setShotSize(int w, int h) { shotW_ = w, shotH_ = h; }
    // How long "wait-log" lets frames run for an answer of the outside world (a local server)
    // before it fails: wall-clock time, since such answers do not follow the simulated clock.
    double waitLogSeconds = 30;

  private:
    std::string execute(const ScriptCommand& c);
    // n frames, the first of them delivering input (a touch, a key) inside its time.
    bool frames(unsigned long n, const std::function<void()>& input = nullptr);
    int fail(const std::string& message);
    // The touch as a frame's input.
    std::function<void()> touch(TouchPhase phase, Vec2 at);
    static std::map<std::string, Command>& extensions();
    static std::map<std::string, std::string>& usages();
    static AlertAnswerer& alertAnswerer();
    Application& app_;
    const LogRecorder& log_;
    std::string error_;
    bool stopped_ = false;
    int shotW_ = 0, shotH_ = 0;
    size_t matchFrom_ = 0; // expect-log-match reads the lines from here on
};

// Finds the node with the tag in the running scene (depth-first, the scene included).
Node* findInRunningScene(int tag);
// Every node with the tag in the running scene, in tree order.
std::vector<Node*> findAllInRunningScene(int tag);
// The node and all its ancestors are visible.
bool isShown(const Node* n);

} // namespace eng::backend
