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
    // is remembered and not read again (nor logged) until it changes. While decoding is
    // deferred, a PNG file not in the cache yet gives a texture of the size its header
    // declares, decoded later (decodePending, or at its first use).
    Ref<Texture> addImage(const std::string& name);
    // While on, addImage defers decoding (a scene made during a loading screen, whose frames
    // then decode its pictures a few at a time). Answers the setting before, to be set again.
    bool deferDecoding(bool on) { return std::exchange(deferring_, on); }
    // Decodes about `pixels` pixels of the deferred textures (a row at least), in the order they
    // were handed out, a large picture over several calls; true when none is left to decode.
    bool decodePending(long long pixels);
    // The pixels the deferred textures have still to decode.
    long long pendingPixels();
    // Decodes every deferred texture now, side by side on up to `threads` threads (this one
    // among them), the largest first: a start-up's first scene, whose pictures one after
    // another would take the sum of their times.
    void decodeAllPending(unsigned threads);
    bool hasPending();
    // A visible picture to show where the named one cannot be: as large as the file's header
    // says the picture is, else as large as the caller expects it (a cell it fills), else
    // kStandInSide square; each side held within kStandInMin..kStandInMax. Shared by every use
    // of the same size.
    Ref<Texture> standIn(const std::string& name, Size expected = Size());
    static constexpr int kStandInSide = 100, kStandInMin = 8, kStandInMax = 2048;
    Ref<Texture> getTextureForKey(const std::string& name) const;
    // Drops textures nothing else holds.
    void removeUnusedTextures();
    // Drops every texture but the kept ones.
    void removeAllTextures();
    // Pictures shown so often that they stay decoded (loaded as usual, then spared by both
    // removals, and marked Texture::isKept so their rasterisations are shared); replaces the
    // names kept before.
    void keep(const std::vector<std::string>& names);
    void removeTextureForKey(const std::string& name);
    size_t getTextureCount() const { return textures_.size(); }
    size_t getBytes() const;

  private:
    Ref<Texture> findOrDecode(const std::string& name);
    bool isKept(const std::string& full) const;
    // An image file that could not be decoded, as it was then: read again once it changes.
    struct Unreadable {
        std::uintmax_t bytes = 0;
        std::filesystem::file_time_type written;
        std::optional<std::pair<int, int>> declared; // size its header gives
    };
    std::map<std::string, Ref<Texture>> textures_;
    std::map<std::string, Unreadable> unreadable_; // by full path
    std::map<std::pair<int, int>, Ref<Texture>> standIns_;
    std::vector<Ref<Texture>> pending_; // deferred, in the order handed out
    std::vector<std::string> kept_;     // full paths
    bool deferring_ = false;
};

} // namespace eng
