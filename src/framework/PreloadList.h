#pragma once
// The resources a loading scene preloads before the scene it leads to.
#include <string>
#include <vector>

struct PreloadList {
    std::vector<std::string> images, sounds, musics;
};
