#pragma once
// Random play for robustness runs: taps and drags inside the visible area, now and then a
// key, a few frames apart at simulated time. The same seed gives the same session.
#include <cstdint>
#include <random>
#include <string>

#include "engine/backend/Application.h"

namespace eng::backend {

class Monkey {
  public:
    Monkey(Application& app, unsigned seed) : app_(app), rng_(seed), seed_(seed) {}
    // Sends n events; false when the game stopped first.
    bool run(unsigned events);
    unsigned sent() const { return sent_; }

  private:
    bool frames(unsigned n);
    Vec2 randomPoint();
    unsigned pick(unsigned lo, unsigned hi); // inclusive
    Application& app_;
    std::mt19937 rng_;
    unsigned seed_;
    unsigned sent_ = 0;
};

} // namespace eng::backend
