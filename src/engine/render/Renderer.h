#pragma once
// Draws into one premultiplied ARGB32 target. Nodes call it from draw(); the compositor
// behind it picks pixman fast paths and caches transformed rasterisations.
#include <cstdint>
#include <vector>

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace eng {

class Renderer {
  public:
    // Draws into the texture's pixels (the window frame, a photo, a render texture).
    explicit Renderer(Texture& target);
    ~Renderer();

    void clear(Color4B c);
    // Draws srcRect of tex (pixels, y down) as a quad of quadSize node units whose lower-left is the
    // node-space origin, with the state's transform, tint and opacity (one pass). cacheKey
    // identifies the drawing node so a scaled/rotated rasterisation can be reused across frames.
    void drawTexture(const Texture& tex, const Rect& srcRect, Size quadSize, const DrawState& s, BlendFunc blend,
                     const void* cacheKey, bool flipX = false, bool flipY = false);
    // Fills a node-space rectangle.
    void fillRect(const Rect& r, Color4B c, const DrawState& s);
    // Clips later drawing to a node-space rectangle (intersected with the current clip).
    void pushClip(const Rect& r, const DrawState& s);
    void popClip();

    Texture& target() { return target_; }

    // Drops cached rasterisations whose nodes did not draw for a while (called once per frame).
    static void trimCache();

  private:
    Texture& target_;
    struct Clip {
        int x0, y0, x1, y1;
    };
    std::vector<Clip> clips_;
};

} // namespace eng
