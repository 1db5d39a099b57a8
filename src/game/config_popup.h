#pragma once
// The game's popups: rate us, the photo popup, the resume-loading screen, More Games and the
// grown-up's check before a link out. All but the resume screen are builders for the popup host
// (they get its close operation and answer the popup layer).
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "engine/RenderTexture.h"
#include "framework/MenuLayer.h"
#include "framework/SpriteLayer.h"

class MoreGamesData;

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

// Loads the pictures of the popup a menu button of this type opens (the photo popup's for the
// camera, rate us's), so that its press decodes none: the menu is made with its scene, so while
// a loading screen defers decoding they are decoded over its frames with the scene's own.
void loadPopupPictures(int menuButtonType);

// Lays the resume-loading screen over the running scene and requests the interstitial of the ad
// code ("FULLAD" or "CBCP"; any other code ends the screen at the first tick).
void createResumeLoading(const std::string& adCode);

// The More Games popup: background by orientation, brand and device, a close button, and the
// promoted games in an icon list from the first at the top ("Coming Soon..." without any).
// An entry's "free" button requests the game's click callback and, 0.2 s later, opens its link
// through the grown-up's check.
eng::Ref<Layer> createMoreGames(MenuLayer::CloseFunc close, std::shared_ptr<MoreGamesData> data);

// The grown-up's check: three numbers asked in words, to be tapped in order on a keypad of
// 1 to 9. The third right key closes it and calls passed; a wrong key, the close button or a
// tap beside the panel closes it with nothing else done.
eng::Ref<Layer> createParentalGate(MenuLayer::CloseFunc close, std::function<void()> passed);
// The numbers the open check asks for, in order (tests and the script driver's logs).
std::array<int, 3> parentalGateNumbers(Layer* gate);
// Runs open, a link that leaves the game, behind the grown-up's check when it is on (over the
// topmost layer of from's scene), at once when it is off.
void leaveGame(eng::Node* from, std::function<void()> open);

// The topmost layer of node's scene, the last layer met climbing from node to the scene.
// Popups opened from deep inside a scene go there, above everything of it.
Layer* topLayerOf(eng::Node* node);

// Prefix of the store's review page; the store id is appended directly.
void setReviewUrlPrefix(std::string prefix);
const std::string& reviewUrlPrefix();
// The full review link: the prefix followed by G::AppStoreID.
std::string reviewUrl();

// The photo popup makes the "Photo Saved!" box ahead this long after it opens: past its pop-in
// (0.2 s), before a child has usually pressed Save; then, a few frames later, the photo's
// drawing for its file.
inline constexpr float kSavedBoxAheadDelay = 0.3f;
inline constexpr float kPhotoAheadGap = 0.05f;

// Node names inside the popups (for tests and the script driver).
inline constexpr const char* kCloseButtonName = "popup.close";
inline constexpr const char* kRateButtonName = "popup.rate";
inline constexpr const char* kSaveButtonName = "popup.save";
inline constexpr const char* kPanelName = "popup.panel";
inline constexpr const char* kFrameName = "popup.frame";
inline constexpr const char* kPhotoName = "popup.photo";
inline constexpr const char* kPhotoHolderName = "popup.photoHolder";
inline constexpr int kMoreGamesBackgroundTag = 1;
inline constexpr int kMoreGamesCloseTag = 2;
inline constexpr const char* kMoreGamesListName = "popup.moreGames.list";
inline constexpr const char* kComingSoonName = "popup.moreGames.comingSoon";
inline constexpr const char* kFreeButtonName = "popup.moreGames.free";
inline constexpr const char* kGateName = "popup.gate";
inline constexpr const char* kGatePromptName = "popup.gate.prompt";
// The keys of the check carry their number as tag, on the panel.
inline constexpr const char* kGatePanelName = "popup.gate.panel";

} // namespace config_popup
