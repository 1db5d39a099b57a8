#pragma once
// The start-up routine, the application lifecycle handlers and the advertising event wiring.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/SceneRegistry.h"

class ConfigCSV;

namespace G {

// Runs the start-up routine under the top-level error handler; false when it raised.
bool startup();

// The configuration read at start-up (null before, and on the Android variant).
std::shared_ptr<ConfigCSV> appConfig();
// The resource search paths over the common tree: the chosen language's folder in front of it.
std::vector<std::string> resourceSearchPaths(const std::string& common);

// Lifecycle handlers, installed by start-up; the native application calls them.
extern std::function<void()> onApplicationDidFinishLaunching;
extern std::function<void()> onApplicationWillEnterForeground;
extern std::function<void()> onApplicationDidEnterBackground;

// The advertising event callback registered with the bridge.
void onAdEvent(const std::string& event, const std::string& extra);
// Android variant: an advertisement reported as shown is on screen.
bool isAdPresented();

// Shows the resume-loading popup with an ad code (installed by the popups module).
void setResumeLoadingPopup(std::function<void(const std::string& adCode)> show);
const std::function<void(const std::string& adCode)>& resumeLoadingPopup();
// First scene while the home scene is not registered (the engine's test scene).
void setFallbackFirstScene(SceneFactory factory);
// A first scene chosen in place of the home scene (--scene); null goes back to the home scene.
void setFirstScene(SceneFactory factory);

// Back to the state before start-up (tests).
void resetStartup();

} // namespace G
