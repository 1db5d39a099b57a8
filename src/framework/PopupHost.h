#pragma once
// The popup host: opens a modal popup over a layer, placed on the canvas, and gives it the
// operation that closes it.
#include <functional>
#include <optional>

#include "engine/Node.h"
#include "framework/Layer.h"

namespace G {

// Shows the popup that makePopup builds (given its close operation) over parent. hideBanner
// missing: hide the banner when one is showing. Returns the popup (null when none was made).
using PopupMaker = std::function<eng::Ref<Layer>(std::function<void()> close)>;
inline constexpr int kPopupZOrder = 1000000;
inline constexpr int kPopupTouchPriority = 1000000;
Layer* showPopup(const PopupMaker& makePopup, Layer* parent, std::optional<bool> hideBanner = std::nullopt);

} // namespace G
