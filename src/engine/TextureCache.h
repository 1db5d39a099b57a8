#pragma once
// Textures keyed by full path.
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "engine/Texture.h"

namespace eng {

class TextureCache {
  public:
    static TextureCache& getInstance();
    // Looks the name up through FileUtils; null and one log line when missing or unreadable:
    // "[engine] image not found: NAME" / "[engine] image unreadable: NAME". An unreadable file
    // is remembered and not read again (nor logged) until it changes.
    Ref<Texture> addImage(const std::string& name);
    // A visible picture to show where the named one cannot be: as large as the file's header
    // says the picture is, else as large as the caller expects it (a cell it fills), else
    // kStandInSide square; each side held within kStandInMin..kStandInMax. Shared by every use
    // of the same size.
    Ref<Texture> standIn(const std::string& name, Size expected = Size());
    static constexpr int kStandInSide = 100, kStandInMin = 8, kStandInMax = 2048;
    Ref<Texture> getTextureForKey(const std::string& name) const;
    // The pixel size a PNG file's header declares (read without decoding); none for a missing
    // file, another format or a damaged header.
    static std::optional<std::pair<int, int>> declaredSize(const std::string& name);
    // Drops textures nothing else holds.
    void removeUnusedTextures();
    void removeAllTextures();
    void removeTextureForKey(const std::string& name);
    size_t getTextureCount() const { return textures_.size(); }
    size_t getBytes() const;
    // While a list is set, the name of every image addImage hands out is added to it (once, in
    // order): what a piece of work loads, to be decoded beforehand the next time. Answers the
    // list set before (null: none), to be set again when the work ends.
    std::vector<std::string>* recordInto(std::vector<std::string>* list);

  private:
    Ref<Texture> findOrDecode(const std::string& name);
    // An image file that could not be decoded, as it was then: read again once it changes.
    struct Unreadable {
        std::uintmax_t bytes = 0;
        std::filesystem::file_time_type written;
        std::optional<std::pair<int, int>> declared; // size its header gives
    };
    std::map<std::string, Ref<Texture>> textures_;
    std::map<std::string, Unreadable> unreadable_; // by full path
    std::map<std::pair<int, int>, Ref<Texture>> standIns_;
    std::vector<std::string>* recording_ = nullptr;
};

} // namespace eng
