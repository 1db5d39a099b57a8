#pragma once
// The game's popups: rate us, the photo popup and the resume-loading screen. The first two are
// builders for the popup host (they get its close operation and answer the popup layer).
#include <string>

#include "engine/RenderTexture.h"
#include "framework/MenuLayer.h"
#include "framework/SpriteLayer.h"

namespace config_popup {

// Tag of the resume-loading screen in the running scene.
inline constexpr int kResumeLoadingTag = 20140601;
// The resume screen's tick and the waits it counts down (seconds).
inline constexpr float kResumeTick = 0.1f;
inline constexpr float kResumeWait = 3.0f;
inline constexpr float kResumeAdDelay = 0.5f;

// The modal backdrop: a sprite layer of the canvas size over a black colour layer at alpha 153.
// It swallows every touch that reaches it, so a tap beside the buttons does nothing.
eng::Ref<SpriteLayer> createDimBackdrop();

// The rate-us popup: panel and buttons by orientation and brand code. The rate button, 0.2 s
// after its click, opens the store's review page (rateUsGP on Android). Only close closes it.
eng::Ref<Layer> createRateUs(MenuLayer::CloseFunc close);

// The photo popup: the frame, the screenshot with the game's logo scaled into it, save and
// close. Save writes the photo (screenshot and logo only) as "screenshot.jpg" at frame size and
// hands it to the photo album; on success a "Photo Saved!" box, and 0.2 s after it the popup closes.
eng::Ref<Layer> createSaveImage(const eng::Ref<eng::RenderTexture>& screenshot, MenuLayer::CloseFunc close);

// Lays the resume-loading screen over the running scene and requests the interstitial of the ad
// code ("FULLAD" or "CBCP"; any other code ends the screen at the first tick).
void createResumeLoading(const std::string& adCode);

// Prefix of the store's review page; the store id is appended directly.
void setReviewUrlPrefix(std::string prefix);
const std::string& reviewUrlPrefix();
// The full review link: the prefix followed by G::AppStoreID.
std::string reviewUrl();

// Node names inside the popups (for tests and the script driver).
inline constexpr const char* kCloseButtonName = "popup.close";
inline constexpr const char* kRateButtonName = "popup.rate";
inline constexpr const char* kSaveButtonName = "popup.save";
inline constexpr const char* kPanelName = "popup.panel";
inline constexpr const char* kFrameName = "popup.frame";
inline constexpr const char* kPhotoName = "popup.photo";
inline constexpr const char* kPhotoHolderName = "popup.photoHolder";

} // namespace config_popup
