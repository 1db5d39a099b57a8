#pragma once
// Work handed back to the frame loop: native answers are delivered on a later frame, on the
// main thread, never inside the call that asked for them.
#include <cstddef>
#include <functional>

namespace mainloop {

// Runs fn once, on the next frame.
void post(std::function<void()> fn);
// Calls poll every frame until it answers true.
void addPoller(std::function<bool()> poll);
// Runs fn once after delay seconds of game time (frames stepped by the Director): it waits
// while the game is paused.
int addTimer(float delay, std::function<void()> fn);
void cancelTimer(int id);
size_t pendingCount();
// Runs fn every frame from now on, once per name (a second call with the name is ignored).
void addFrameWork(const char* name, std::function<void()> fn);
void removeFrameWork(const char* name);

// A device's own loop goes on while the game is paused: the platform loop calls this once a
// frame, before the game's step, and the posted answers, pollers and frame work run even while
// the Director is paused. Without it the game's scheduler runs them (paused with the game).
void pumpNative();

} // namespace mainloop
