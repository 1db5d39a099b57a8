#include "app/loading/AdRetry.h"

namespace adretry {
namespace {
bool used = false; // never cleared during a run
} // namespace

bool isUsed() { return used; }

bool tryUse() {
    if (used) return false;
    used = true;
    return true;
}

void reset() { used = false; }

} // namespace adretry
