#include "engine/backend/ScriptDriver.h"

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "engine/Director.h"
#include "engine/ImageIO.h"
#include "engine/Log.h"
#include "engine/backend/Options.h"

namespace eng::backend {

namespace {
constexpr unsigned long kMaxWaitFrames = 60ul * 60 * 60 * 24; // a day of simulated time
constexpr unsigned long kMaxDragSteps = 100000;

bool point(const std::vector<std::string>& w, size_t at, Vec2& out) {
    return w.size() > at + 1 && parseFloat(w[at], out.x) && parseFloat(w[at + 1], out.y);
}
} // namespace

std::map<std::string, ScriptDriver::Command>& ScriptDriver::extensions() {
    static std::map<std::string, Command> table;
    return table;
}
void ScriptDriver::addCommand(const std::string& name, Command handler) { extensions()[name] = std::move(handler); }
void ScriptDriver::removeCommand(const std::string& name) { extensions().erase(name); }

Node* findInRunningScene(int tag) {
    Scene* s = Director::getInstance().getRunningScene();
    if (!s) return nullptr;
    if (s->getTag() == tag) return s;
    return s->findDescendantByTag(tag);
}

bool isShown(const Node* n) {
    for (; n; n = n->getParent())
        if (!n->isVisible()) return false;
    return true;
}

bool ScriptDriver::frames(unsigned long n) {
    for (unsigned long i = 0; i < n; ++i)
        if (!app_.runFrame()) {
            stopped_ = true;
            return false;
        }
    return true;
}

int ScriptDriver::runFile(const std::string& path) {
    std::ifstream in(path);
    if (!in) {
        error_ = path + ": cannot read the script";
        std::fprintf(stderr, "%s\n", error_.c_str());
        return 1;
    }
    return run(in, path);
}

int ScriptDriver::run(std::istream& in, const std::string& name) {
    error_.clear();
    stopped_ = false;
    std::string line;
    int number = 0;
    log("[script] %s: start", name.c_str());
    while (std::getline(in, line)) {
        ++number;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        std::istringstream words(line);
        std::vector<std::string> w;
        for (std::string t; words >> t;) w.push_back(t);
        size_t restAt = line.find_first_not_of(" \t", first + w[0].size());
        std::string rest = restAt == std::string::npos ? "" : line.substr(restAt);
        while (!rest.empty() && (rest.back() == ' ' || rest.back() == '\t')) rest.pop_back();
        if (stopped_) {
            error_ = name + ":" + std::to_string(number) + ": the game stopped before this line (" + w[0] + ")";
            break;
        }
        std::string why = execute(w, rest);
        if (!why.empty()) {
            error_ = name + ":" + std::to_string(number) + ": " + why;
            break;
        }
    }
    if (!error_.empty()) {
        log("[script] %s", error_.c_str());
        std::fprintf(stderr, "script failed: %s\n", error_.c_str());
        return 1;
    }
    log("[script] %s: done, %d lines", name.c_str(), number);
    return 0;
}

std::string ScriptDriver::execute(const std::vector<std::string>& w, const std::string& rest) {
    auto& d = Director::getInstance();
    const std::string& cmd = w[0];
    auto usage = [&](const char* form) { return "malformed '" + cmd + "' (expected: " + form + ")"; };
    if (cmd == "tap") {
        Vec2 p;
        if (w.size() != 3 || !point(w, 1, p)) return usage("tap X Y");
        app_.touch(TouchPhase::Began, p);
        if (!frames(1)) return "";
        app_.touch(TouchPhase::Ended, p);
        frames(1);
        return "";
    }
    if (cmd == "touch") {
        Vec2 p;
        if (w.size() != 4 || !point(w, 2, p)) return usage("touch began|moved|ended X Y");
        TouchPhase ph;
        if (w[1] == "began") ph = TouchPhase::Began;
        else if (w[1] == "moved") ph = TouchPhase::Moved;
        else if (w[1] == "ended") ph = TouchPhase::Ended;
        else if (w[1] == "cancelled") ph = TouchPhase::Cancelled;
        else return usage("touch began|moved|ended X Y");
        app_.touch(ph, p);
        frames(1);
        return "";
    }
    if (cmd == "drag") {
        Vec2 a, b;
        unsigned long steps;
        if (w.size() != 6 || !point(w, 1, a) || !point(w, 3, b) || !parseUnsigned(w[5], steps) || steps == 0 ||
            steps > kMaxDragSteps)
            return usage("drag X1 Y1 X2 Y2 STEPS, STEPS from 1 to 100000");
        app_.touch(TouchPhase::Began, a);
        if (!frames(1)) return "";
        for (unsigned long i = 1; i <= steps; ++i) {
            float t = float(i) / float(steps);
            app_.touch(TouchPhase::Moved, a + (b - a) * t);
            if (!frames(1)) return "";
        }
        app_.touch(TouchPhase::Ended, b);
        frames(1);
        return "";
    }
    if (cmd == "wait") {
        double s;
        if (w.size() != 2 || !parseDouble(w[1], s) || s < 0) return usage("wait SECONDS");
        double n = std::round(s / double(Application::kFrameTime));
        if (n > double(kMaxWaitFrames)) return "wait of " + w[1] + " s is longer than a day";
        frames((unsigned long)n);
        return "";
    }
    if (cmd == "key") {
        if (w.size() != 2 || (w[1] != "back" && w[1] != "menu")) return usage("key back|menu");
        app_.key(w[1] == "back" ? KeyCode::Back : KeyCode::Menu);
        frames(1);
        return "";
    }
    if (cmd == "shot") {
        if (w.size() != 2) return usage("shot FILE.png");
        int sw = shotW_, sh = shotH_;
        if (sw <= 0 || sh <= 0) {
            sw = int(d.getFrameSize().width + 0.5f);
            sh = int(d.getFrameSize().height + 0.5f);
        }
        auto img = app_.renderImage(sw, sh);
        if (!img) return "cannot render a " + std::to_string(sw) + "x" + std::to_string(sh) + " image";
        if (!imageio::writePng(w[1], img->data(), sw, sh, img->stride())) return "cannot write " + w[1];
        log("[script] screenshot %s (%dx%d)", w[1].c_str(), sw, sh);
        return "";
    }
    if (cmd == "log") {
        if (w.size() != 2) return usage("log FILE");
        if (!log_.writeTo(w[1])) return "cannot write " + w[1];
        return "";
    }
    if (cmd == "expect-log") {
        if (rest.empty()) return usage("expect-log TEXT");
        if (!log_.contains(rest)) return "expect-log failed: no log line so far contains \"" + rest + "\"";
        return "";
    }
    if (cmd == "expect-node") {
        unsigned long tag;
        bool negative = w.size() > 1 && !w[1].empty() && w[1][0] == '-';
        if (w.size() != 3 || !parseUnsigned(negative ? w[1].substr(1) : w[1], tag) || tag > 0x7fffffff ||
            (w[2] != "visible" && w[2] != "hidden"))
            return usage("expect-node TAG visible|hidden");
        int t = negative ? -int(tag) : int(tag);
        Node* n = findInRunningScene(t);
        bool shown = n && isShown(n);
        if (w[2] == "visible" && !shown)
            return "expect-node failed: node " + w[1] + (n ? " is not visible" : " is not in the running scene");
        if (w[2] == "hidden" && shown) return "expect-node failed: node " + w[1] + " is visible";
        return "";
    }
    auto ext = extensions().find(cmd);
    if (ext != extensions().end()) {
        std::vector<std::string> args(w.begin() + 1, w.end());
        std::string why = ext->second(args);
        if (!why.empty()) return cmd + ": " + why;
        frames(1);
        return "";
    }
    return "unknown command '" + cmd + "'";
}

} // namespace eng::backend
