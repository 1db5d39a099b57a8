#pragma once
// The whole suite runs with its own data folder and photo album under a temporary folder, so
// that no test writes into the user's folders (~/.local/share, ~/Pictures), even one that puts
// the defaults back.
#include <string>

namespace testenv {

// The album base the suite runs with; tests that change it put this one back.
const std::string& albumBase();

} // namespace testenv
