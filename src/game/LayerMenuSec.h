#pragma once
// The menu bar of the selection and play scenes: fixed buttons in the corners of the canvas,
// chosen by a menu type. It also tells the scene where its top buttons end, so that the tool
// bench and the show scene's buttons can hang below them.
#include <functional>
#include <string>

#include "framework/ButtonLayer.h"
#include "framework/MenuLayer.h"

class LayerMenuSec : public MenuLayer {
  public:
    static constexpr const char* FUNC_MENU = "FUNC_MENU";
    static constexpr const char* MODEL_MENU = "MODEL_MENU";
    static constexpr const char* SPA_MENU = "SPA_MENU";
    static constexpr const char* MAKEUP_MENU = "MAKEUP_MENU";
    static constexpr const char* DRESS_MENU = "DRESS_MENU";
    static constexpr const char* SHOW_MENU = "SHOW_MENU";

    static constexpr float kGapX = 10, kGapY = 10;
    static constexpr float kMarginX = 10, kMarginY = 15;
    static constexpr float kClickInterval = 1; // seconds a button ignores touches after a touch
    static constexpr const char* kCellImage = "menu/8.png";
    static constexpr const char* kDefaultTouchSound = "sfx/common/menu-item-click.mp3";
    static constexpr const char* kArrowTouchSound = "sfx/common/bottom icon click.mp3";
    static constexpr const char* kCameraTouchSound = "sfx/common/camera.mp3";

    // A bar of one of the six menu types. Any other name is logged and gives a bar without
    // buttons, so the scene still builds.
    // leftInset moves the top-left buttons that far in from the canvas's left edge (a landscape
    // bench standing there).
    static eng::Ref<LayerMenuSec> create(const std::string& menuType, const Attributes& attrs = {},
                                         float leftInset = 0);

    // --- fields -----------------------------------------------------------------------------
    std::string menuType;
    eng::Size itemSize;         // cell size: the size of "menu/8.png"
    eng::Vec2 topLeftOffset;    // x 10; y the bottom edge of the lowest top-left button (canvas)
    eng::Vec2 topRightOffset;   // the same for the top-right corner
    float getTopLine() const { return topLine_; } // T = canvas height - band - 15
    static float topBand();     // 100 on phones, 90 on tablets

    // Cell centres by row and column (from 1, away from the corner), in canvas coordinates.
    // The two top ones lower the matching top offset to the cell's bottom edge.
    eng::Vec2 getLeftTop(int row, int column);
    eng::Vec2 getRightTop(int row, int column);
    eng::Vec2 getLeftBottom(int row, int column) const;
    eng::Vec2 getRightBottom(int row, int column) const;

    // Shows or hides the button of that type when the bar has it; a hidden button takes no touch.
    void setItemVisible(int type, bool visible);
    void showBackward(bool visible) { setItemVisible(typeBackward, visible); }
    void showForward(bool visible) { setItemVisible(typeForward, visible); }
    // The button of a type, or null when the bar has none.
    Layer* getItem(int type) const;

    // The More Games button is made by the cross-promotion module, which registers its maker
    // here. It is given the image to show until the promoted games' icons arrive (empty: its own
    // art) and whether its popup hides the banner. Until one is registered there is none, and its corner closes up.
    // The home scene makes its button through the same maker.
    using MoreGamesButtonFactory = std::function<eng::Ref<Layer>(const std::string& image, bool hideBannerOnPopup)>;
    static void setMoreGamesButtonFactory(MoreGamesButtonFactory f);
    static const MoreGamesButtonFactory& getMoreGamesButtonFactory();
    // Without a list address the button could only ever answer "try again later": it is shown
    // only when an address is set, or with the preview's advertising stand-ins.
    static bool moreGamesButtonWanted();

  protected:
    LayerMenuSec() = default;
    void build();
    void addButton(int type, const std::string& image, eng::Vec2 centre);

    float topLine_ = 0;
    float leftInset_ = 0;
};
