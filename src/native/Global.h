#pragma once
// Application-wide values (the device profile, canvas, session-wide flags) and the debug log.
#include <exception>
#include <functional>
#include <optional>
#include <string>

#include "engine/Log.h"
#include "engine/Types.h"

namespace G {

extern eng::Size visibleSize;
extern eng::Vec2 visibleOrigin;
extern eng::Vec2 visibleCenter;
extern eng::Size frameSize; // pixels
extern bool isOrientationLandscape;
extern bool isDesktop; // desktop preview build
extern bool isIPAD, isIPHONE, isIPHONE5;
extern bool isAndroid;
extern eng::Size designResolutionSize;
extern eng::Vec2 canvasOrigin;
extern eng::Size canvasSize;
extern eng::Vec2 canvasCenter;
extern float canvasScaleFactor;
extern bool isBackground;
extern bool isHomeInit;
extern std::string AppStoreID;
extern bool ADLoadingCall;
extern std::function<void()> ADLoadingCallFunc;
// A grown-up's check stands before every link that leaves the game. Unset, it is on for the
// main and Android variants and off for the desktop preview.
extern std::optional<bool> parentalGateSetting;
bool parentalGateOn();

// Device-class value choice: small / tall / tablet, and phone / tablet.
template <class T> T iOSValue(T small, T tall, T tablet) {
    if (isAndroid) return tall;
    return isIPAD ? tablet : (isIPHONE5 ? tall : small);
}
template <class T> T iOSValue2(T phone, T tablet) {
    if (isAndroid) return phone;
    return isIPAD ? tablet : phone;
}
// A full-screen picture for the orientation: in landscape the one in the folder "landscape"
// beside the portrait file ("backgrounds/make-i4.png" -> "backgrounds/landscape/make-i4.png").
std::string orientedImage(const std::string& portraitFile);
// Device-class label of the profile line: "iphone4", "iphone5" or "ipad".
const char* deviceClassLabel();
// Brand code of the build variant, naming the loading, rating and More Games art folders.
inline const char* brandCode() { return isAndroid ? "TZN" : "KVR"; }

// Reads the frame, visible area and platform from the Director (done when services load).
void computeDeviceProfile();
// Design size of the current orientation and device class.
eng::Size chooseDesignSize();
void setDesignResolutionSize(float width, float height);
// Back to the values of a fresh start (tests).
void resetProfile();

// The top-level error handler: a framed error line with the call trace.
void TRACKBACK(const std::string& error);
void TRACKBACK(const std::exception& e);
// Runs fn under the handler; false when it raised.
bool runGuarded(const std::function<void()>& fn);

// The debug log: one formatted line per call.
using eng::log;

} // namespace G
