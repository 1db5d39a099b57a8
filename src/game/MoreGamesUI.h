#pragma once
// The More Games button: it waits for the cross-promotion data, then shows the promoted games'
// icons on its face one after another, and a click opens the More Games popup (or, before the
// data is ready, a box asking to try again later).
#include <memory>
#include <optional>
#include <string>

#include "framework/ButtonLayer.h"
#include "game/MoreGamesData.h"

class MoreGamesButton : public ButtonLayer {
  public:
    static constexpr const char* kImage = "moregames/mg.png";
    static constexpr const char* kOverlayImage = "moregames/6.png";
    static constexpr const char* kTouchSound = "sfx/common/bottom icon click.mp3";
    static constexpr int kOverlayTag = 95536;
    static constexpr int kOverlayZOrder = 1000;
    static constexpr float kIconShare = 0.9f; // of the button's size, in each direction
    static constexpr float kClickInterval = 1;

    static eng::Ref<MoreGamesButton> create(std::shared_ptr<MoreGamesData> data,
                                            std::optional<bool> hideBanner, float checkInterval,
                                            float iconInterval);

    // --- fields -----------------------------------------------------------------------------
    std::shared_ptr<MoreGamesData> data;
    std::optional<bool> hideBannerOnPopup; // none: hide it when a banner shows
    float checkInterval = 3, iconInterval = 5;
    int currAppIdx = 0; // the entry on the face, from 1; 0 before the first

    // True when the data is ready; a failed data object is refreshed. Logs the answer.
    bool checkMoreGamesData();
    // Starts (again) showing the icons: the next one now, then one every icon interval.
    void revolveMoreGamesIcons();
    // The popup when the data is ready, else the "More Games" box.
    void onClick();

    void onEnter() override;
    void onExit() override;

  protected:
    MoreGamesButton() = default;
    void showNextIcon();
};

namespace MoreGamesUI {

eng::Ref<MoreGamesButton> createButton(std::shared_ptr<MoreGamesData> data,
                                       std::optional<bool> hideBanner = std::nullopt, float checkInterval = 3,
                                       float iconInterval = 5);

} // namespace MoreGamesUI
