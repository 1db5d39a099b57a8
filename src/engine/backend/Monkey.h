#pragma once
// Random play for robustness runs: taps and drags inside the visible area, now and then a
// key, a few frames apart at simulated time. The same seed gives the same session.
//
// Random points alone rarely leave the first screens; the application may guide the monkey with
// the moves that reach its controls (buttons, icons, tools that can be dragged), so that it
// travels the whole game, and with the name of the running scene, which it logs and counts.
#include <cstdint>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/Input.h"
#include "engine/backend/Application.h"

namespace eng::backend {

struct MonkeyMove {
    enum class Kind { Tap, Drag, Key };
    Kind kind = Kind::Tap;
    Vec2 from, to; // a drag ends near `to`
    KeyCode key = KeyCode::Back;
};

struct MonkeyView {
    std::string scene; // empty: not known
    std::vector<MonkeyMove> moves;
    // Random input would do harm now (a question whose one answer ends the game is up): only
    // the moves are made.
    bool onlyMoves = false;
};
using MonkeyGuide = std::function<MonkeyView()>;

class Monkey {
  public:
    Monkey(Application& app, unsigned seed, MonkeyGuide guide = nullptr)
        : app_(app), rng_(seed), seed_(seed), guide_(std::move(guide)) {}
    // Sends n events; false when the game stopped first.
    bool run(unsigned events);
    unsigned sent() const { return sent_; }
    // Scenes the guide named, in the order first seen.
    const std::vector<std::string>& scenesReached() const { return scenes_; }

  private:
    bool frames(unsigned n);
    Vec2 randomPoint();
    unsigned pick(unsigned lo, unsigned hi); // inclusive
    bool tap(Vec2 p);
    bool drag(Vec2 a, Vec2 b, unsigned steps);
    bool guided(const MonkeyView& view);
    void noteScene(const std::string& name);
    Application& app_;
    std::mt19937 rng_;
    unsigned seed_;
    MonkeyGuide guide_;
    unsigned sent_ = 0;
    std::string scene_;
    std::vector<std::string> scenes_;
    std::set<std::string> seen_;
};

} // namespace eng::backend
