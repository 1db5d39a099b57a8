/*
 * Keeps the device profile and canvas geometry as plain globals, picks design sizes and picture
 * paths from them, and logs what guarded callbacks throw. computeDeviceProfile has to come first:
 * its orientation and device flags decide chooseDesignSize, and the frame width it reads is the
 * divisor in setDesignResolutionSize. That last call reads the visible area again and derives the
 * canvas from it.
 */
#include "native/Global.h"

#include <execinfo.h>

#include <cstdlib>
#include <string>

#include "engine/Director.h"

namespace G {

eng::Size visibleSize;
eng::Vec2 visibleOrigin;
eng::Vec2 visibleCenter;
eng::Size frameSize;
bool isOrientationLandscape = false;
bool isDesktop = true;
bool isIPAD = false, isIPHONE = false, isIPHONE5 = false;
bool isAndroid = false;
eng::Size designResolutionSize;
eng::Vec2 canvasOrigin;
eng::Size canvasSize;
eng::Vec2 canvasCenter;
float canvasScaleFactor = 1;
bool isBackground = false;
bool isHomeInit = true;
std::string AppStoreID;
bool ADLoadingCall = false;
std::function<void()> ADLoadingCallFunc;
std::optional<bool> parentalGateSetting;

// Until computeDeviceProfile has run, isDesktop is still true, so an unset setting reads as off.
bool parentalGateOn() { return parentalGateSetting.value_or(!isDesktop); }

std::string orientedImage(const std::string& portraitFile) {
    if (!isOrientationLandscape || portraitFile.empty()) return portraitFile;
    const size_t slash = portraitFile.rfind('/');
    // With no slash the folder goes in front: "a.png" becomes "landscape/a.png".
    const size_t at = slash == std::string::npos ? 0 : slash + 1;
    return portraitFile.substr(0, at) + "landscape/" + portraitFile.substr(at);
}

const char* deviceClassLabel() { return iOSValue("iphone4", "iphone5", "ipad"); }

static void readVisibleArea() {
    auto& d = eng::Director::getInstance();
    visibleSize = d.getVisibleSize();
    visibleOrigin = d.getVisibleOrigin();
    visibleCenter = visibleOrigin + eng::Vec2(visibleSize.width / 2, visibleSize.height / 2);
}

void computeDeviceProfile() {
    auto& d = eng::Director::getInstance();
    readVisibleArea();
    frameSize = d.getFrameSize();
    const float w = frameSize.width, h = frameSize.height;
    // A square frame counts as portrait; the height test keeps a zero-height frame from being
    // divided by.
    isOrientationLandscape = h > 0 && w / h > 1;
    const auto platform = d.getTargetPlatform();
    isDesktop = platform == eng::TargetPlatform::Desktop;
    isAndroid = platform == eng::TargetPlatform::Android;
    // Cleared before the Android return, so a repeated call cannot leave an Apple flag from an
    // earlier platform.
    isIPAD = isIPHONE = isIPHONE5 = false;
    if (isAndroid) return;
    if (isDesktop) {
        // The desktop preview recognises the device frames by their exact pixel sizes.
        if (isOrientationLandscape) {
            isIPAD = w == 2048;
            // A 1136x640 frame sets both isIPHONE5 and isIPHONE, while 960 wide sets isIPHONE
            // alone.
            isIPHONE5 = w == 1136 && h == 640;
            isIPHONE = w == 960 || isIPHONE5;
        } else {
            isIPAD = w == 1536;
            isIPHONE5 = w == 640 && h == 1136;
            isIPHONE = (w == 640) || isIPHONE5;
        }
        return;
    }
    isIPAD = platform == eng::TargetPlatform::IPad;
    isIPHONE = platform == eng::TargetPlatform::IPhone;
    // 1136 is compared with the long side, which is the width in landscape and the height in
    // portrait.
    isIPHONE5 = isIPHONE && (isOrientationLandscape ? w : h) == 1136;
}

eng::Size chooseDesignSize() {
    // Sizes are written in landscape and swapped for portrait, so a tablet gets 1024x768 or
    // 768x1024. Android takes the middle one, as iOSValue answers it with the tall value.
    eng::Size s = iOSValue(eng::Size(960, 640), eng::Size(1136, 640), eng::Size(1024, 768));
    return isOrientationLandscape ? s : eng::Size(s.height, s.width);
}

void setDesignResolutionSize(float width, float height) {
    designResolutionSize = eng::Size(width, height);
    auto& d = eng::Director::getInstance();
    d.setDesignResolutionSize(designResolutionSize);
    readVisibleArea();
    // Surplus height is split evenly above and below the canvas: 1136 visible for a design height
    // of 960 gives origin 88 and height 960. With only 900 visible the origin stays 0 and the
    // canvas is 900 high.
    canvasOrigin = eng::Vec2(0, std::max(0.f, (visibleSize.height - height) / 2));
    canvasSize = eng::Size(visibleSize.width, std::min(visibleSize.height, height));
    canvasCenter = canvasOrigin + eng::Vec2(canvasSize.width / 2, canvasSize.height / 2);
    canvasScaleFactor = frameSize.width > 0 ? canvasSize.width / frameSize.width : 1;
}

void resetProfile() {
    visibleSize = frameSize = designResolutionSize = canvasSize = {};
    visibleOrigin = visibleCenter = canvasOrigin = canvasCenter = {};
    isOrientationLandscape = false;
    isDesktop = true;
    isIPAD = isIPHONE = isIPHONE5 = isAndroid = false;
    canvasScaleFactor = 1;
    isBackground = false;
    isHomeInit = true;
    AppStoreID.clear();
    ADLoadingCall = false;
    ADLoadingCallFunc = nullptr;
    parentalGateSetting.reset();
}

void TRACKBACK(const std::string& error) {
    const std::string rule(40, '-');
    log("%s", rule.c_str());
    log("ERROR: %s", error.c_str());
    log("%s", "");
    void* frames[64];
    int n = backtrace(frames, 64);
    char** names = backtrace_symbols(frames, n);
    // Frame 0 is this function itself, so the trace begins at 1 and is numbered from 0.
    // backtrace_symbols can return null when memory is short, hence the "?".
    for (int i = 1; i < n; ++i) log("  #%d %s", i - 1, names ? names[i] : "?");
    // The names come in one allocated block, so a single free releases them.
    std::free(names);
    log("%s", rule.c_str());
}

void TRACKBACK(const std::exception& e) { TRACKBACK(std::string(e.what())); }

// An empty fn also ends as false, since calling it throws std::bad_function_call. The second
// handler takes thrown values that are not std::exception and carry no message.
bool runGuarded(const std::function<void()>& fn) {
    try {
        fn();
        return true;
    } catch (const std::exception& e) {
        TRACKBACK(e);
    } catch (...) {
        TRACKBACK(std::string("unknown error"));
    }
    return false;
}

} // namespace G
