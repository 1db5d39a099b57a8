#pragma once
// The one retry of a full-screen advertisement request allowed in a run, shared by the loading
// screens and the resume-loading popup: whoever retries first uses it up for everyone.
namespace adretry {

bool isUsed();
// Marks the retry as used; answers whether it was still free (true: the caller may retry).
bool tryUse();
// Back to unused, as at the start of a run (tests).
void reset();

} // namespace adretry
