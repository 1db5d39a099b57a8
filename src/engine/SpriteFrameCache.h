#pragma once
// Named rectangles of textures (sprite sheets). Frames come from code or from a sheet
// description: an XML property list with a "frames" dictionary (formats 0 to 3 of the common
// sheet packers) and the sheet's image in "metadata" / "textureFileName".
#include <map>
#include <string>

#include "engine/Plist.h"
#include "engine/Texture.h"
#include "engine/Types.h"

namespace eng {

struct SpriteFrame {
    Ref<Texture> texture;
    Rect rect; // pixels, y down, inside the texture
};

class SpriteFrameCache {
  public:
    static SpriteFrameCache& getInstance();

    // Replaces a frame of the same name. Ignored (logged) when the rectangle leaves the texture.
    bool addSpriteFrame(const std::string& name, const Ref<Texture>& tex, const Rect& rectInPixels);
    // Adds every frame of the sheet description; the image is looked up beside the description,
    // then through the search paths. False (logged) when the file or its image cannot be used;
    // a single bad frame is skipped with its own line.
    bool addSpriteFramesWithFile(const std::string& plistFile);
    // The same for a description already read, over a sheet image already loaded; name is used
    // in the log lines.
    bool addSpriteFramesWithDictionary(const plist::Dict& root, const Ref<Texture>& sheet,
                                       const std::string& name);
    // Null when no frame has the name.
    const SpriteFrame* getSpriteFrame(const std::string& name) const;
    void removeSpriteFrameByName(const std::string& name);
    void removeSpriteFrames();
    size_t size() const { return frames_.size(); }

  private:
    std::map<std::string, SpriteFrame> frames_;
};

} // namespace eng
