/*
 * Plays a script against the application, one frame at a time. The whole text is parsed before the
 * first command executes; each command then becomes input, frames or a check, and reports back
 * with an error text that is empty on success. Frames all run through frames(), which records in
 * stopped_ that the game has ended, and run() looks at that flag before it starts the next
 * command. Extension commands and the alert answerer sit in process-wide tables shared by all
 * drivers, so an extension has to be registered before a script that uses it is parsed.
 */
#include "engine/backend/ScriptDriver.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>

#include "engine/Director.h"
#include "engine/ImageIO.h"
#include "engine/Log.h"

namespace eng::backend {

// A static inside the function is built on first use, so a command can be registered from another
// file's static initialiser whatever the initialisation order.
std::map<std::string, ScriptDriver::Command>& ScriptDriver::extensions() {
    static std::map<std::string, Command> table;
    return table;
}
std::map<std::string, std::string>& ScriptDriver::usages() {
    static std::map<std::string, std::string> table;
    return table;
}
// Registering a name again replaces its handler and its usage. The parser tries the built-in words
// first, so an extension that takes the name of one, such as "tap", is not reached from a script.
void ScriptDriver::addCommand(const std::string& name, Command handler, const std::string& usage) {
    extensions()[name] = std::move(handler);
    usages()[name] = usage.empty() ? name : usage;
}
void ScriptDriver::removeCommand(const std::string& name) {
    extensions().erase(name);
    usages().erase(name);
}
bool ScriptDriver::hasCommand(const std::string& name) { return extensions().count(name) > 0; }
std::vector<std::string> ScriptDriver::commandNames() {
    std::vector<std::string> out;
    for (auto& [name, _] : extensions()) out.push_back(name);
    return out;
}

std::string ScriptDriver::commandHelp() {
    // The built-in part is written by hand: a command added to ScriptParser::parseLine needs its
    // line here too. Registered commands follow, sorted by name because the table is a map.
    std::string out = "\nScript commands (--script FILE: one per line, design units, '#' comments):\n"
                      "  tap X Y | touch began|moved|ended|cancelled X Y | drag X1 Y1 X2 Y2 STEPS\n"
                      "  wait SECONDS | key back|menu | alert yes|cancel | shot FILE.png | log FILE\n"
                      "  expect-log TEXT | wait-log TEXT | expect-node TAG visible|hidden\n"
                      "  lifecycle background|foreground | tap-node TAG [ANCESTOR_TAG]\n"
                      "  expect-log-match REGEX (a whole line logged since the previous one matches)\n";
    for (auto& [name, usage] : usages()) out += "  " + usage + "\n";
    return out;
}

ScriptDriver::AlertAnswerer& ScriptDriver::alertAnswerer() {
    static AlertAnswerer answer;
    return answer;
}
void ScriptDriver::setAlertAnswerer(AlertAnswerer answer) { alertAnswerer() = std::move(answer); }

Node* findInRunningScene(int tag) {
    Scene* s = Director::getInstance().getRunningScene();
    if (!s) return nullptr;
    if (s->getTag() == tag) return s;
    return s->findDescendantByTag(tag);
}

namespace {
// Lists a parent before its children and goes on below a match, so nested nodes with the same tag
// are all found.
void collect(Node* n, int tag, std::vector<Node*>& out) {
    if (n->getTag() == tag) out.push_back(n);
    for (auto& c : n->getChildren()) collect(c.get(), tag, out);
}
} // namespace

// The pointers are borrowed from the scene, and a frame may change the tree: use them before
// stepping the next one. No running scene gives an empty list.
std::vector<Node*> findAllInRunningScene(int tag) {
    std::vector<Node*> out;
    if (Scene* s = Director::getInstance().getRunningScene()) collect(s, tag, out);
    return out;
}

// Climbs to the root, since a visible node under a hidden parent does not show. Null counts as
// shown.
bool isShown(const Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

// Input goes to the first frame only, so a touch is not repeated while further frames run. With n
// of 0 no frame runs and the input is dropped.
bool ScriptDriver::frames(unsigned long n, const std::function<void()>& input) {
    for (unsigned long i = 0; i < n; ++i)
        if (!app_.runFrame(i == 0 ? input : nullptr)) {
            stopped_ = true;
            return false;
        }
    return true;
}

// Phase and point are captured by value; the touch happens only when a frame calls the function.
std::function<void()> ScriptDriver::touch(TouchPhase phase, Vec2 at) {
    return [this, phase, at] { app_.touch(phase, at); };
}

// Returns the failure status so that callers can write "return fail(...)".
int ScriptDriver::fail(const std::string& message) {
    error_ = message;
    log("[script] %s", error_.c_str());
    std::fprintf(stderr, "script failed: %s\n", error_.c_str());
    return 1;
}

int ScriptDriver::runFile(const std::string& path) {
    // With an error code a path that cannot be examined yields false instead of throwing, and ends
    // in the same message.
    std::error_code ec;
    // A folder opens as a stream that reads nothing: it would pass as an empty script.
    if (!std::filesystem::is_regular_file(path, ec)) return fail(path + ": cannot read the script");
    std::ifstream in(path);
    if (!in) return fail(path + ": cannot read the script");
    return run(in, path);
}

int ScriptDriver::run(std::istream& in, const std::string& name) {
    // Cleared here, as matchFrom_ is below, so that one driver can play several scripts in turn.
    error_.clear();
    stopped_ = false;
    ScriptParser parser([](const std::string& word) { return hasCommand(word); });
    ScriptParseResult parsed = parser.parse(in, name);
    if (!parsed.ok()) {
        // Every bad line at once, so the author fixes them in one go (a few dozen are enough to
        // see that a file is no script at all).
        constexpr size_t kShown = 30;
        // Starts at the second error because fail() prints the first one. With 40 bad lines this
        // prints numbers 2 to 30, then the first with "(and 39 more bad lines)".
        for (size_t i = 1; i < parsed.errors.size() && i < kShown; ++i)
            std::fprintf(stderr, "%s\n", parsed.errors[i].c_str());
        std::string more = parsed.errors.size() > 1
                               ? " (and " + std::to_string(parsed.errors.size() - 1) + " more bad lines)"
                               : "";
        return fail(parsed.errors.front() + more);
    }
    log("[script] %s: start", name.c_str());
    // The first expect-log-match therefore also sees lines recorded before the script began.
    matchFrom_ = 0;
    const std::string shortName = std::filesystem::path(name).filename().string();
    for (const ScriptCommand& c : parsed.commands) {
        std::string where = name + ":" + std::to_string(c.line) + ": ";
        // Tested before a command, not after it: a script whose last command ends the game still
        // succeeds, provided that command returned no error.
        if (stopped_) return fail(where + "the game stopped before this line (" + c.name + ")");
        app_.setFrameNote(shortName + ":" + std::to_string(c.line) + " " + c.name);
        std::string why = execute(c);
        if (!why.empty()) return fail(where + why);
    }
    log("[script] %s: done, %zu commands", name.c_str(), parsed.commands.size());
    return 0;
}

// A game that stops during a command mostly returns an empty text here too; run() then fails at
// the next line. Only wait-log reports the stop itself, as its line never came.
std::string ScriptDriver::execute(const ScriptCommand& c) {
    using K = ScriptCommand::Kind;
    auto& d = Director::getInstance();
    switch (c.kind) {
    case K::Tap:
        // Press and release go into separate frames, and the release is skipped if the game
        // stopped on the press.
        if (frames(1, touch(TouchPhase::Began, c.from))) frames(1, touch(TouchPhase::Ended, c.from));
        return "";
    case K::Touch: frames(1, touch(c.phase, c.from)); return "";
    case K::Drag:
        if (!frames(1, touch(TouchPhase::Began, c.from))) return "";
        // Counting from 1 puts the last move on the target. With 4 steps from x 0 to 100 the moves
        // are at 25, 50, 75 and 100; with press and release that takes 6 frames. The parser
        // refuses 0 steps, so the division has a divisor.
        for (unsigned long i = 1; i <= c.count; ++i) {
            float t = float(i) / float(c.count);
            if (!frames(1, touch(TouchPhase::Moved, c.from + (c.to - c.from) * t))) return "";
        }
        frames(1, touch(TouchPhase::Ended, c.to));
        return "";
    case K::Wait: frames(c.count); return "";
    case K::Key:
        frames(1, [this, back = c.yes] { app_.key(back ? KeyCode::Back : KeyCode::Menu); });
        return "";
    case K::Alert: {
        auto& answer = alertAnswerer();
        if (!answer) return "alert: this game has no dialogs that can be answered";
        if (!answer(c.yes)) return "alert: no dialog is on screen";
        // The answer is delivered on the next frame; one more lets its effect show.
        frames(2);
        return "";
    }
    case K::Shot: {
        // A size from setShotSize counts only if both sides are positive; otherwise the frame size
        // is rounded to whole pixels, 720.6 to 721. No frame is stepped here.
        int sw = shotW_, sh = shotH_;
        if (sw <= 0 || sh <= 0) {
            sw = int(d.getFrameSize().width + 0.5f);
            sh = int(d.getFrameSize().height + 0.5f);
        }
        auto img = app_.renderImage(sw, sh);
        if (!img) return "cannot render a " + std::to_string(sw) + "x" + std::to_string(sh) + " image";
        if (!imageio::writePng(c.text, img->data(), sw, sh, img->stride())) return "cannot write " + c.text;
        log("[script] screenshot %s (%dx%d)", c.text.c_str(), sw, sh);
        return "";
    }
    case K::Log:
        if (!log_.writeTo(c.text)) return "cannot write " + c.text;
        return "";
    case K::ExpectLog:
        // Searches all lines recorded so far and neither uses nor moves matchFrom_. No frame runs,
        // so a line the game logs on its next frame is not found yet.
        if (!log_.contains(c.text)) return "expect-log failed: no log line so far contains \"" + c.text + "\"";
        return "";
    case K::WaitLog: {
        // Frames run until the line comes: an answer of a real server takes real time, which
        // a fixed simulated wait cannot promise on a busy machine.
        auto deadline = std::chrono::steady_clock::now() +
                        std::chrono::duration<double>(waitLogSeconds);
        // The log is looked at before the clock, so a line that is already there passes without
        // running a frame.
        while (!log_.contains(c.text)) {
            if (std::chrono::steady_clock::now() > deadline)
                return "wait-log failed: no log line contains \"" + c.text + "\" after " +
                       format("%g", waitLogSeconds) + " s";
            if (!frames(1)) return "wait-log: the game stopped";
        }
        return "";
    }
    case K::ExpectNode: {
        // Tags repeat in scenes (every page's item 3): "visible" means one of them shows,
        // "hidden" that none does.
        auto nodes = findAllInRunningScene(c.tag);
        // A tag that no node carries leaves this false, so "hidden" also holds for a node that is
        // not in the scene.
        bool shown = false;
        for (Node* n : nodes) shown = shown || isShown(n);
        std::string tag = std::to_string(c.tag);
        if (c.yes && !shown)
            return "expect-node failed: node " + tag +
                   (nodes.empty() ? " is not in the running scene" : " is not visible");
        if (!c.yes && shown) return "expect-node failed: node " + tag + " is visible";
        return "";
    }
    case K::ExpectLogMatch: {
        // Only lines logged since the previous such check: each step of a script is held to its
        // own lines, not to an earlier step's.
        const std::regex check(c.text);
        const std::vector<std::string>& lines = log_.lines();
        // The minimum keeps the start within the list. The whole line has to match: "saved" does
        // not match "game saved", ".*saved" does.
        for (size_t i = std::min(matchFrom_, lines.size()); i < lines.size(); ++i)
            if (std::regex_match(lines[i], check)) {
                // Skips everything recorded so far, not just the matching line: with 10 lines and
                // a match at index 4, the next check starts at index 10.
                matchFrom_ = lines.size();
                return "";
            }
        return "expect-log-match failed: no log line since the previous expect-log-match matches \"" + c.text + "\"";
    }
    case K::TapNode: {
        // A tap where the player sees the node: the middle of its box as drawn, dispatched like
        // any tap, so whatever covers that point takes it.
        std::vector<Node*> hits;
        for (Node* n : findAllInRunningScene(c.tag)) {
            if (!isShown(n)) continue;
            // Without an ancestor tag every shown node qualifies. The search starts at the parent,
            // so a node's own tag does not count as its ancestor, and it accepts one at any
            // height.
            bool below = !c.ancestor;
            for (const Node* p = n->getParent(); p && !below; p = p->getParent()) below = p->getTag() == *c.ancestor;
            if (below) hits.push_back(n);
        }
        std::string which = std::to_string(c.tag) + (c.ancestor ? " below " + std::to_string(*c.ancestor) : "");
        if (hits.empty()) return "tap-node failed: no visible node " + which;
        // Several candidates are an error rather than a choice by tree order; the ancestor tag is
        // there to narrow them down.
        if (hits.size() > 1) return "tap-node failed: " + std::to_string(hits.size()) + " visible nodes " + which;
        const Rect b = hits.front()->getWorldBoundingBox();
        // Worked out once before the press, so the release lands on the same point even if the
        // node has moved meanwhile.
        const Vec2 at(b.getMidX(), b.getMidY());
        log("[script] tap-node %s at (%.1f, %.1f)", which.c_str(), at.x, at.y);
        if (frames(1, touch(TouchPhase::Began, at))) frames(1, touch(TouchPhase::Ended, at));
        return "";
    }
    case K::Lifecycle:
        frames(1, [this, background = c.yes] {
            if (background) app_.enterBackground();
            else app_.enterForeground();
        });
        return "";
    case K::Extension: {
        auto ext = extensions().find(c.name);
        // The parser knew this name, but removeCommand may have taken it away since, for example
        // from an earlier command's handler.
        if (ext == extensions().end()) return "unknown command '" + c.name + "'";
        std::string why = ext->second(c.args);
        // Adds the command's name unless the handler already did: for "ad", both "no ad" and "ad:
        // no ad" come out as "ad: no ad".
        if (!why.empty()) return why.rfind(c.name + ":", 0) == 0 ? why : c.name + ": " + why;
        frames(1);
        return "";
    }
    }
    return "";
}

} // namespace eng::backend
