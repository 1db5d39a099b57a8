#pragma once
// Work kept off the frame thread (a photo's encoding and writing). Each job's work runs on one
// worker thread, in the order the jobs were given; its finish runs on the frame thread, in the
// first Director step after the work ended, never inside the call that started the job.
#include <cstddef>
#include <functional>

namespace eng::background {

// work must touch nothing the frame thread uses (it gets copies of what it needs); finish runs
// where the game does and may use anything.
void run(std::function<void()> work, std::function<void()> finish);
// Runs the finishes of the jobs whose work has ended, in order (each Director step).
void deliver();
// Blocks until the work of every job given so far has ended; their finishes stay to come.
void waitIdle();
// Lets every job given so far end its work and drops their finishes unrun: the program is
// ending, or the Director is being rebuilt. A file being written is whole when this returns.
void drain();
// Jobs whose finish has not run.
size_t pending();

} // namespace eng::background
