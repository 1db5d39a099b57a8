#pragma once
// Textures keyed by full path.
#include <map>
#include <string>

#include "engine/Texture.h"

namespace eng {

class TextureCache {
  public:
    static TextureCache& getInstance();
    // Looks the name up through FileUtils; null and one log line when missing or unreadable:
    // "[engine] image not found: NAME" / "[engine] image unreadable: NAME".
    Ref<Texture> addImage(const std::string& name);
    Ref<Texture> getTextureForKey(const std::string& name) const;
    // Drops textures nothing else holds.
    void removeUnusedTextures();
    void removeAllTextures();
    void removeTextureForKey(const std::string& name);
    size_t getTextureCount() const { return textures_.size(); }
    size_t getBytes() const;

  private:
    std::map<std::string, Ref<Texture>> textures_;
};

} // namespace eng
