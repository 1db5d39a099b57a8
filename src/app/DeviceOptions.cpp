/*
 * Turns command-line words into a DeviceOptions record, then applies that record to the Director
 * and the native bridges. The handlers registered by addDeviceOptions run during parsing and write
 * into the caller's record; a refused value leaves its field as it was. applyDeviceOptions belongs
 * after parsing and settles the frame first, because the platform may be derived from it.
 * deviceFrame serves both halves: it checks the name given to --device and later supplies the
 * size.
 */
#include "app/DeviceOptions.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/ConfigSounds.h"
#include "engine/FileUtils.h"
#include "native/Global.h"
#include "native/HttpClient.h"
#include "native/Language.h"
#include "native/Utils.h"

// The build names the languages of its catalogues (po/LINGUAS).
#ifndef CAFE_LANGUAGE_LIST
#define CAFE_LANGUAGE_LIST "en"
#endif

namespace G {

namespace {
// A handler for an option that takes one of a few words ("expects a, b or c" otherwise).
eng::backend::OptionParser::Handler oneOf(std::vector<std::string> words, std::function<void(const std::string&)> store) {
    // The handler outlives this call, so it owns its copies of the words and of the store
    // function.
    return [words = std::move(words), store = std::move(store)](const std::string& v, std::string& err) {
        if (std::find(words.begin(), words.end(), v) == words.end()) {
            err = "expects ";
            // Two words give "expects on or off", since the second is already the last; three give
            // "expects desktop, main or android".
            for (size_t i = 0; i < words.size(); ++i)
                err += (i == 0 ? "" : i + 1 == words.size() ? " or " : ", ") + words[i];
            return false;
        }
        store(v);
        return true;
    };
}
} // namespace

// The handlers keep a reference to out, so the record must live as long as the parser may still
// call them.
void addDeviceOptions(eng::backend::OptionParser& parser, DeviceOptions& out) {
    parser.addOption("device", "CLASS", "device class: small (960x640), tall (1136x640) or tablet (2048x1536); portrait unless --landscape",
                     [&out](const std::string& v, std::string& err) {
                         // The size is computed only to test the name. Orientation stays in a
                         // field of its own, so --device and --landscape may come in either order.
                         if (!deviceFrame(v, false)) {
                             err = "expects small, tall or tablet";
                             return false;
                         }
                         out.device = v;
                         return true;
                     });
    parser.addOption("landscape", "", "the device's frame in landscape (portrait by default)",
                     [&out](const std::string&, std::string&) {
                         out.landscape = true;
                         return true;
                     });
    parser.addOption("target", "VARIANT", "desktop (preview, default), main (the main variant on a device) or android",
                     oneOf({"desktop", "main", "android"}, [&out](const std::string& v) { out.target = v; }));
    parser.addOption("more-games-url", "URL", "address of the cross-promotion list (http or https; empty by default)",
                     [&out](const std::string& v, std::string& err) {
                         if (!http::hasWebScheme(v)) {
                             err = "expects an http:// or https:// address";
                             return false;
                         }
                         out.moreGamesURL = v;
                         return true;
                     });
    parser.addOption("parental-gate", "on|off",
                     "a grown-up's check before a link leaves the game (default: on for main and android, off for desktop)",
                     oneOf({"on", "off"}, [&out](const std::string& v) { out.parentalGate = v == "on"; }));
    parser.addOption("ad-fill", "yes|no", "simulated ad network (--target main|android): whether requests are filled (default yes)",
                     oneOf({"yes", "no"}, [&out](const std::string& v) { out.ads.fill = v == "yes"; }));
    parser.addOption("ad-delay", "SECONDS", "simulated ad network: delay from a full-screen request to its showing (default 1.2)",
                     [&out](const std::string& v, std::string& err) {
                         float s = 0;
                         // parseFloat comes first, so s is compared only after a successful parse.
                         // Both ends are accepted: 0 and 3600 pass, -1 and 3601 are refused.
                         if (!eng::backend::parseFloat(v, s) || s < 0 || s > 3600) {
                             err = "expects a number of seconds from 0 to 3600";
                             return false;
                         }
                         out.ads.showDelay = s;
                         return true;
                     });
    parser.addOption("language", "CODE",
                     "language of the texts, the art with words and the voices: " CAFE_LANGUAGE_LIST
                     " (default: from LANGUAGE, LC_ALL, LC_MESSAGES and LANG; English where one is missing)",
                     [&out](const std::string& v, std::string& err) {
                         // One candidate is enough to accept the code. The text is stored as
                         // typed, and useLanguage receives it in that form later.
                         if (i18n::codeCandidates(v).empty()) {
                             err = "expects a language code such as fr or pt_BR";
                             return false;
                         }
                         out.language = v;
                         return true;
                     });
}

// Sizes are written for landscape and swapped for portrait: "tall" is 1136x640 in landscape and
// 640x1136 otherwise. An empty name gives nothing, so a caller that wants a default must
// substitute one first.
std::optional<eng::Size> deviceFrame(const std::string& device, bool landscape) {
    eng::Size s;
    if (device == "small") s = eng::Size(960, 640);
    else if (device == "tall") s = eng::Size(1136, 640);
    else if (device == "tablet") s = eng::Size(2048, 1536);
    else return std::nullopt;
    return landscape ? s : eng::Size(s.height, s.width);
}

// The target outranks the device, and a named device outranks the frame: "android" with a tablet
// is still Android, and "main" with "tall" is an iPhone whatever frame was forced.
eng::TargetPlatform targetPlatform(const DeviceOptions& o, eng::Size frame) {
    if (o.target == "android") return eng::TargetPlatform::Android;
    if (o.target != "main") return eng::TargetPlatform::Desktop;
    if (!o.device.empty()) return o.device == "tablet" ? eng::TargetPlatform::IPad : eng::TargetPlatform::IPhone;
    // Taking the shorter and longer side makes the test independent of orientation. 1536x2048
    // gives about 1.33, an iPad; 640x960 gives 1.5, an iPhone. The test of lo prevents a division
    // by zero, and an empty frame counts as an iPhone.
    const float lo = std::min(frame.width, frame.height), hi = std::max(frame.width, frame.height);
    return lo > 0 && hi / lo < 1.4f ? eng::TargetPlatform::IPad : eng::TargetPlatform::IPhone;
}

std::string albumBaseIn(const std::string& dataDir) {
    std::error_code ec;
    std::filesystem::path base = std::filesystem::absolute(dataDir, ec);
    // If the absolute path cannot be found, the folder is used as given. Normalising works on the
    // text alone, so "/tmp/./run" becomes "/tmp/run/Pictures"; no folder is created here.
    return ((ec ? std::filesystem::path(dataDir) : base) / "Pictures").lexically_normal().string();
}

eng::Size applyDeviceOptions(const DeviceOptions& o, const eng::backend::RunOptions& run) {
    auto& d = eng::Director::getInstance();
    if (run.frameSize) d.setFrameSize(*run.frameSize);
    // Without a device the game shows a small phone: the scenes' layouts are drawn for portrait.
    else if (auto f = deviceFrame(o.device.empty() ? "small" : o.device, o.landscape)) d.setFrameSize(*f);
    // Read back from the Director, so the platform and the returned value match the frame it
    // holds, whichever branch set it.
    const eng::Size frame = d.getFrameSize();
    d.setTargetPlatform(targetPlatform(o, frame));
    if (!o.moreGamesURL.empty()) Utils::setMoreGamesURL(o.moreGamesURL);
    // Copied even when unset, so a choice from an earlier call does not linger; an empty address
    // above leaves the earlier one in place.
    parentalGateSetting = o.parentalGate;
    // The catalogue folder is derived from the resource root, so that root must be set before this
    // function is called.
    i18n::useLanguage(o.language, i18n::localeDirBeside(eng::FileUtils::getInstance().getResourceRoot()),
                      i18n::LocaleEnv::fromProcess());
    // A run given its own data folder keeps its photos there too, never in the user's album.
    if (!run.dataDir.empty()) Utils::setPhotosAlbumBase(albumBaseIn(run.dataDir));
    return frame;
}

bool seedReplayRandomness(const eng::backend::RunOptions& run) {
    if (run.script.empty() && !run.monkeyEvents) return false;
    // Seeding restarts the sequence, so it belongs before the game's first pick: picks made
    // earlier came from the system's seed and would differ between runs.
    ConfigSounds::seedRandom(run.seed);
    return true;
}

// The manager takes ownership of the bridge. For "main" and "android" this must precede start-up,
// which configures the shared manager and registers its callback there.
void installAdvertising(const DeviceOptions& o) {
    if (o.target == "desktop") ads::AdsPopupManager::install(std::make_unique<ads::DesktopAdsPlaceholder>());
    else ads::AdsPopupManager::install(std::make_unique<ads::SimulatedAdNetwork>(o.ads));
}

} // namespace G
