#pragma once
// Application-wide services every module may call: logging helpers, sound muting, preloading,
// popups over a layer (the framework's popup host), photos of a node, and small utilities.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "app/config_preload.h"
#include "engine/Node.h"
#include "engine/RenderTexture.h"
#include "framework/PopupHost.h"
#include "native/Global.h"

namespace G {

extern float defaultMusicVolume;   // 0.6
extern float defaultEffectsVolume; // 1
extern bool isSoundMute;           // every run starts with sound on

// Loading the common services: the device profile and the cross-promotion data.
void loadCommonServices();

void logNodeGeometry(const eng::Node* node, const std::string& title);
void soundMute(bool mute);

// Preloads a preload list and logs the counts and the time spent. A missing list counts 0.
struct PreloadCounts {
    int images = 0, sounds = 0, musics = 0;
};
PreloadCounts loadResources(const std::vector<std::string>* images, const std::vector<std::string>* sounds,
                            const std::vector<std::string>* musics);
PreloadCounts loadResources(const PreloadList& list);

// Renders node at frame resolution now, then writes it as a JPEG in the writable folder off the
// frame thread; done gets the file's full path, or nothing on failure, on a later frame (never
// inside this call).
void saveImageFile(eng::Node* node, const std::string& fileName, std::function<void(std::optional<std::string>)> done);
// The rendering alone (null, logged, when it cannot be made), for a frame with time to spare,
// and the saving of what it rendered (null: the failure is answered the same way). The
// rendering is handed over and let go once written.
eng::Ref<eng::RenderTexture> renderImageFile(eng::Node* node);
void saveImageFile(eng::Ref<eng::RenderTexture> rendered, const std::string& fileName,
                   std::function<void(std::optional<std::string>)> done);
// The photo file of the save popup, in the writable folder, before its copy into the album.
inline constexpr const char* kPhotoFileName = "screenshot.jpg";
// The temporary files a run killed while writing the photo file or its album copy left
// behind; nothing else is touched. Returns how many were removed.
int removeLeftoverPhotoFiles();

eng::Rect nodeRect(const eng::Node* node);

// Creates the cross-promotion data (moreGamesData) from the bridge's moreGamesURL followed by
// "&format=json" (an empty address when the bridge has none) and asks it to refresh; the cross-promotion module installs the maker.
using MoreGamesDataMaker = std::function<void(const std::string& address)>;
void setMoreGamesDataMaker(MoreGamesDataMaker maker);
const MoreGamesDataMaker& moreGamesDataMaker();
void createMoreGamesData();

} // namespace G

std::string modelImg(const std::string& prefix, double number);
// The entry at an index counted from 1, as the game's lists are numbered (1 is the first);
// an index outside 1 .. size is logged and gives an empty value.
template <class T> T modelImgInArray(const std::vector<T>& list, size_t index) {
    if (index >= 1 && index <= list.size()) return list[index - 1];
    G::log("modelImgInArray: no entry %zu in a list of %zu", index, list.size());
    return T{};
}
std::vector<std::string> string_split(const std::string& text, char separator);
