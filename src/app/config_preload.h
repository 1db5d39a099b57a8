#pragma once
// Which resources are preloaded before which scene.
#include <string>

#include "framework/PreloadList.h"

namespace config_preload {
// "global", "home", "makeup", "dress", "show"; any other key gives the empty list.
const PreloadList& get(const std::string& key);
} // namespace config_preload
