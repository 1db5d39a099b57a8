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
// Runs fn once after delay seconds of game time (frames stepped by the Director).
int addTimer(float delay, std::function<void()> fn);
void cancelTimer(int id);
size_t pendingCount();
// Hooks fn into the current Director's scheduler once; hooks again after the Director is
// rebuilt. fn runs every frame with the frame's dt.
void ensureFrameCallback(const char* name, std::function<void(float)> fn);

} // namespace mainloop
