/*
 * Turns script text into typed commands, or into one message for each line that is malformed.
 * parse() numbers the lines and hands them one by one to parseLine(), which splits a line into
 * words, checks their number and values for the command named first, and fills in a ScriptCommand.
 * Built-in words are tried before the extension test is asked. Nothing runs here, and ScriptDriver
 * relies on the limits checked here, such as a drag with at least one step.
 */
#include "engine/backend/ScriptParser.h"

#include <cmath>
#include <cstdio>
#include <regex>
#include <sstream>

#include "engine/backend/Application.h"
#include "engine/backend/Options.h"

namespace eng::backend {

namespace {

// Needs two words from index at on. When only the second is bad, out.x has already been written,
// so out is of use only on true.
bool point(const std::vector<std::string>& w, size_t at, Vec2& out) {
    return w.size() > at + 1 && parseFloat(w[at], out.x) && parseFloat(w[at + 1], out.y);
}

// The sign is cut off and the digits are read unsigned. The limit is 2147483647 for both signs, so
// negating always fits an int; -2147483648 is refused.
bool parseTag(const std::string& s, int& out) {
    bool negative = !s.empty() && s[0] == '-';
    unsigned long v;
    if (!parseUnsigned(negative ? s.substr(1) : s, v) || v > 0x7fffffffUL) return false;
    out = negative ? -int(v) : int(v);
    return true;
}

// Control bytes of a damaged or binary file would garble the terminal and the log.
std::string printable(const std::string& s) {
    std::string out;
    // Unsigned, because bytes from 0x80 up could be negative as plain char and count as control
    // bytes; this way UTF-8 letters pass unchanged. A tab becomes \x09.
    for (unsigned char ch : s) {
        if (ch < 0x20 || ch == 0x7f) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02x", ch);
            out += buf;
        } else {
            out += char(ch);
        }
    }
    return out;
}

} // namespace

unsigned long ScriptParser::framesFor(double seconds) {
    // Rounds to the nearest frame: a quotient of 119.9999 from an inexact frame time gives 120,
    // not 119. A time under half a frame gives 0.
    return (unsigned long)std::llround(seconds / double(Application::kFrameTime));
}

// An empty return means either a good command or a line with nothing to run; c.name is empty in
// the second case. After an error c may be half filled and must be dropped.
std::string ScriptParser::parseLine(const std::string& raw, ScriptCommand& c) const {
    std::string line = raw;
    // getline leaves the carriage return of a Windows line ending, which would otherwise become
    // part of the text of expect-log.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t first = line.find_first_not_of(" \t");
    c.name.clear();
    // Only a '#' that starts the line makes a comment: "expect-log #3" looks for "#3".
    if (first == std::string::npos || line[first] == '#') return "";
    std::istringstream words(line);
    std::vector<std::string> w;
    for (std::string t; words >> t;) w.push_back(t);
    c.name = w[0];
    // The text after the command word with its inner spacing kept, which the split words have
    // lost: "wait-log a  b" still looks for two spaces.
    size_t restAt = line.find_first_not_of(" \t", first + w[0].size());
    std::string rest = restAt == std::string::npos ? "" : line.substr(restAt);
    while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();

    const std::string& cmd = w[0];
    auto usage = [&](const char* form) { return "malformed '" + printable(cmd) + "' (expected: " + form + ")"; };
    using K = ScriptCommand::Kind;
    if (cmd == "tap") {
        c.kind = K::Tap;
        if (w.size() != 3 || !point(w, 1, c.from)) return usage("tap X Y");
        return "";
    }
    if (cmd == "touch") {
        c.kind = K::Touch;
        const char* form = "touch began|moved|ended|cancelled X Y";
        if (w.size() != 4 || !point(w, 2, c.from)) return usage(form);
        if (w[1] == "began") c.phase = TouchPhase::Began;
        else if (w[1] == "moved") c.phase = TouchPhase::Moved;
        else if (w[1] == "ended") c.phase = TouchPhase::Ended;
        else if (w[1] == "cancelled") c.phase = TouchPhase::Cancelled;
        else return usage(form);
        return "";
    }
    if (cmd == "drag") {
        c.kind = K::Drag;
        // The count is compared only once it has been parsed. The message spells out the upper
        // limit, so it must change together with kMaxDragSteps.
        if (w.size() != 6 || !point(w, 1, c.from) || !point(w, 3, c.to) || !parseUnsigned(w[5], c.count) ||
            c.count == 0 || c.count > kMaxDragSteps)
            return usage("drag X1 Y1 X2 Y2 STEPS, STEPS from 1 to 100000");
        return "";
    }
    if (cmd == "wait") {
        c.kind = K::Wait;
        double s;
        if (w.size() != 2 || !parseDouble(w[1], s) || s < 0) return usage("wait SECONDS");
        // Checked before the conversion, as a huge number such as 1e300 would not fit the frame
        // count.
        if (s > kMaxWaitSeconds) return "wait of " + w[1] + " s is longer than a day";
        c.count = framesFor(s);
        return "";
    }
    if (cmd == "key") {
        c.kind = K::Key;
        if (w.size() != 2 || (w[1] != "back" && w[1] != "menu")) return usage("key back|menu");
        c.yes = w[1] == "back";
        return "";
    }
    if (cmd == "alert") {
        c.kind = K::Alert;
        if (w.size() != 2 || (w[1] != "yes" && w[1] != "cancel")) return usage("alert yes|cancel");
        c.yes = w[1] == "yes";
        return "";
    }
    if (cmd == "shot" || cmd == "log") {
        c.kind = cmd == "shot" ? K::Shot : K::Log;
        // A file name is a single word, so one with a space is refused.
        if (w.size() != 2) return usage(cmd == "shot" ? "shot FILE.png" : "log FILE");
        c.text = w[1];
        // At least five characters, so ".png" alone fails and size() - 4 cannot wrap. The ending
        // is case-sensitive: "A.PNG" is refused.
        if (c.kind == K::Shot && (c.text.size() < 5 || c.text.compare(c.text.size() - 4, 4, ".png") != 0))
            return "shot writes PNG files: the name must end in .png";
        return "";
    }
    if (cmd == "expect-log" || cmd == "wait-log") {
        c.kind = cmd == "expect-log" ? K::ExpectLog : K::WaitLog;
        // Quotes around the text are optional; they keep leading or trailing spaces.
        if (rest.size() >= 2 && rest.front() == '"' && rest.back() == '"') rest = rest.substr(1, rest.size() - 2);
        // Tested after the quotes come off, so "" is refused like a missing text.
        if (rest.empty()) return usage((cmd + " TEXT").c_str());
        c.text = rest;
        return "";
    }
    if (cmd == "expect-node") {
        c.kind = K::ExpectNode;
        if (w.size() != 3 || !parseTag(w[1], c.tag) || (w[2] != "visible" && w[2] != "hidden"))
            return usage("expect-node TAG visible|hidden");
        c.yes = w[2] == "visible";
        return "";
    }
    if (cmd == "expect-log-match") {
        c.kind = K::ExpectLogMatch;
        if (rest.empty()) return usage("expect-log-match REGEX");
        try {
            // Built only to see whether it compiles; the driver builds it again from c.text. A bad
            // expression is thus reported with its line before the script sends any input.
            std::regex check(rest);
        } catch (const std::regex_error&) {
            return "expect-log-match: \"" + printable(rest) + "\" is no regular expression";
        }
        c.text = rest;
        return "";
    }
    if (cmd == "tap-node") {
        c.kind = K::TapNode;
        int ancestor = 0;
        if ((w.size() != 2 && w.size() != 3) || !parseTag(w[1], c.tag) || (w.size() == 3 && !parseTag(w[2], ancestor)))
            return usage("tap-node TAG [ANCESTOR_TAG]");
        // Set only when given: 0 is a valid tag and could not stand for "no ancestor".
        if (w.size() == 3) c.ancestor = ancestor;
        return "";
    }
    if (cmd == "lifecycle") {
        c.kind = K::Lifecycle;
        if (w.size() != 2 || (w[1] != "background" && w[1] != "foreground")) return usage("lifecycle background|foreground");
        c.yes = w[1] == "background";
        return "";
    }
    // Without a test function only the built-in words are known. The arguments are passed on
    // unchecked; the handler judges them when the command runs.
    if (isExtension_ && isExtension_(cmd)) {
        c.kind = K::Extension;
        c.args.assign(w.begin() + 1, w.end());
        return "";
    }
    return "unknown command '" + printable(cmd) + "'";
}

ScriptParseResult ScriptParser::parse(std::istream& in, const std::string& name) const {
    ScriptParseResult r;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        // A new command for each line, so no value carries over from the one before.
        ScriptCommand c;
        std::string why = parseLine(line, c);
        if (!why.empty()) {
            r.errors.push_back(name + ":" + std::to_string(number) + ": " + why);
            continue;
        }
        if (c.name.empty()) continue;
        // Blank and comment lines are counted too, so the number matches what an editor shows.
        c.line = number;
        r.commands.push_back(std::move(c));
    }
    // Reaching the end sets the stream's eof and fail bits, which is normal; bad() tells a real
    // read error apart.
    if (in.bad()) r.errors.push_back(name + ": cannot read the script");
    return r;
}

} // namespace eng::backend
