#pragma once
// The full-screen advertisement an ad code asks for, shared by the loading screens and the
// resume-loading popup.
#include <functional>
#include <string>

namespace adrequest {

// "CBCP" (cross-promotion interstitial) or "FULLAD" (ordinary interstitial).
bool isAdCode(const std::string& adCode);
// The request of the code, made on the bridge in place when it runs. None for any other code,
// and none while the bridge can never show a full-screen advertisement (the desktop preview):
// a screen without a request does not wait for one.
std::function<void()> forCode(const std::string& adCode);

} // namespace adrequest
