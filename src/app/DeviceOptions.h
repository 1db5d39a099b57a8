#pragma once
// Command-line choice of the simulated device: its class and orientation (or any frame), the
// build variant it runs (desktop preview, main variant on a device, Android variant), and the
// settings of the native bridges that a device provides (More Games address, ad network).
#include <optional>
#include <string>

#include "engine/Director.h"
#include "engine/backend/Options.h"
#include "native/AdsPopupManager.h"

namespace G {

struct DeviceOptions {
    std::string device;    // "", "small", "tall" or "tablet"
    bool landscape = false; // of the named device, or of the small phone when none is named
    std::string target = "desktop";
    std::string moreGamesURL;
    std::optional<bool> parentalGate; // --parental-gate on|off; unset: by the variant
    ads::SimulatedAdNetwork::Settings ads;
    std::string language; // --language CODE; empty: from the locale variables
};

// Registers --device, --landscape, --target, --more-games-url, --parental-gate, --ad-fill,
// --ad-delay and --language.
void addDeviceOptions(eng::backend::OptionParser& parser, DeviceOptions& out);

// Frame in pixels of a device class ("small", "tall", "tablet"); nothing for another name.
std::optional<eng::Size> deviceFrame(const std::string& device, bool landscape);
// Platform a target reports: desktop preview, iPhone or iPad for the main variant (the iPad
// for a tablet, or for a frame of about 4:3 when no class was chosen), Android.
eng::TargetPlatform targetPlatform(const DeviceOptions& o, eng::Size frame);

// Where the photo album lies for a run given a data folder: its "Pictures" folder.
std::string albumBaseIn(const std::string& dataDir);
// Puts the choice into the Director (frame unless --frame was given, platform) and the
// bridges' settings (a --data-dir holds the photo album too), and the language (the catalogue
// beside the resource tree). Returns the frame that is used.
eng::Size applyDeviceOptions(const DeviceOptions& o, const eng::backend::RunOptions& run);

// Monkey and script runs replay: the game's own random numbers start from the run's seed, so
// one seed gives one session. Other runs keep the seed drawn at start. True when seeded.
bool seedReplayRandomness(const eng::backend::RunOptions& run);

// The advertising bridge the target needs: the desktop placeholder, or a simulated network.
void installAdvertising(const DeviceOptions& o);

} // namespace G
