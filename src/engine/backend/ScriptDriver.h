#pragma once
// Plays a text script against the running game at simulated time, one command per line:
//   tap X Y | touch began|moved|ended X Y | drag X1 Y1 X2 Y2 STEPS | wait SECONDS
//   key back|menu | shot FILE.png | log FILE | expect-log TEXT | expect-node TAG visible|hidden
// plus commands other layers register (e.g. "alert yes|cancel"). Coordinates are design units;
// '#' starts a comment. A failed expectation or malformed line stops the run with a message.
#include <functional>
#include <istream>
#include <map>
#include <string>
#include <vector>

#include "engine/backend/Application.h"
#include "engine/backend/LogRecorder.h"

namespace eng::backend {

class ScriptDriver {
  public:
    // Runs the extension command; returns an error message, empty on success. The driver
    // steps one frame after it.
    using Command = std::function<std::string(const std::vector<std::string>& args)>;
    static void addCommand(const std::string& name, Command handler);
    static void removeCommand(const std::string& name);

    ScriptDriver(Application& app, const LogRecorder& log) : app_(app), log_(log) {}

    // 0 when every line ran and held; 1 otherwise (the message names the line).
    int runFile(const std::string& path);
    int run(std::istream& in, const std::string& name);
    const std::string& error() const { return error_; }
    // Frame size used by "shot" (default: the Director's frame size).
    void setShotSize(int w, int h) { shotW_ = w, shotH_ = h; }

  private:
    std::string execute(const std::vector<std::string>& words, const std::string& rest);
    bool frames(unsigned long n);
    static std::map<std::string, Command>& extensions();
    Application& app_;
    const LogRecorder& log_;
    std::string error_;
    bool stopped_ = false;
    int shotW_ = 0, shotH_ = 0;
};

// Finds the node with the tag in the running scene (depth-first, the scene included).
Node* findInRunningScene(int tag);
// The node and all its ancestors are visible.
bool isShown(const Node* n);

} // namespace eng::backend
