#pragma once
// Reads a play script into commands before anything runs, so that a typo on the last line is
// reported at once (with its line number) instead of after minutes of simulated play.
//   tap X Y | touch began|moved|ended|cancelled X Y | drag X1 Y1 X2 Y2 STEPS | wait SECONDS
//   key back|menu | alert yes|cancel | shot FILE.png | log FILE | expect-log TEXT
//   wait-log TEXT | expect-node TAG visible|hidden | tap-node TAG [ANCESTOR_TAG]
//   expect-log-match REGEX
// plus the extension commands registered with the driver. '#' starts a comment line.
#include <functional>
#include <istream>
#include <optional>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/Types.h"

namespace eng::backend {

struct ScriptCommand {
    enum class Kind { Tap, Touch, Drag, Wait, Key, Alert, Shot, Log, ExpectLog, WaitLog, ExpectNode, Lifecycle, TapNode, ExpectLogMatch, Extension };
    Kind kind = Kind::Wait;
    int line = 0;             // 1-based line of the script
    std::string name;         // the command word as written
    TouchPhase phase = TouchPhase::Began;
    Vec2 from, to;            // tap / touch point in from; drag from -> to
    unsigned long count = 0;  // drag steps, wait frames
    bool yes = false;         // key: back; alert: yes; expect-node: visible
    int tag = 0;
    std::optional<int> ancestor; // tap-node: the tapped node lies below a node with this tag
    std::string text;         // file name, expected log text
    std::vector<std::string> args; // extension arguments
};

struct ScriptParseResult {
    std::vector<ScriptCommand> commands;
    // "NAME:LINE: why", one per bad line, in script order.
    std::vector<std::string> errors;
    bool ok() const { return errors.empty(); }
};

class ScriptParser {
  public:
    static constexpr unsigned long kMaxDragSteps = 100000;
    static constexpr double kMaxWaitSeconds = 24.0 * 60 * 60;

    // isExtension tells whether a word names a registered extension command.
    explicit ScriptParser(std::function<bool(const std::string&)> isExtension = {})
        : isExtension_(std::move(isExtension)) {}

    ScriptParseResult parse(std::istream& in, const std::string& name) const;
    // One line without its number; empty on success (blank and comment lines give no command:
    // then cmd.name stays empty).
    std::string parseLine(const std::string& line, ScriptCommand& cmd) const;

    // Frames of a wait at the fixed frame time.
    static unsigned long framesFor(double seconds);

  private:
    std::function<bool(const std::string&)> isExtension_;
};

} // namespace eng::backend
