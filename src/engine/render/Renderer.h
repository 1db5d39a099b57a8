#pragma once
// Draws into one premultiplied ARGB32 target. Nodes call it from draw(); the compositor
// behind it picks pixman fast paths and caches transformed rasterisations.
//
// Colours: fillRect takes a straight (non-premultiplied) colour; the state's tint and opacity
// multiply it. Textures are premultiplied. Tint and opacity are applied while compositing:
// an untinted draw is one OVER through a solid opacity mask; a tinted one is OUT_REVERSE by
// the masked alpha followed by ADD through a component-alpha mask (tint x opacity), which is
// exact for every tint (a single component-alpha OVER would let the background show through
// dark tints). Smooth quads drawn without a cache key (particles, new every frame) are sampled
// bilinearly straight into the target with tint and opacity in the same pass.
#include <cstddef>
#include <cstdint>
#include <vector>

typedef union pixman_image pixman_image_t;

#include "engine/Node.h"
#include "engine/Sprite.h"
#include "engine/Texture.h"

namespace eng {

class Renderer {
  public:
    // Draws into the texture's pixels (the window frame, a photo, a render texture).
    explicit Renderer(Texture& target);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Replaces every pixel (inside the current clip) with the colour.
    void clear(Color4B c);
    // Draws srcRect of tex (pixels, y down) as a quad of quadSize node units whose lower-left is the
    // node-space origin, with the state's transform, tint and opacity (one pass when untinted).
    // cacheKey identifies the drawing node so a scaled/rotated rasterisation can be reused across
    // frames; null draws transformed quads directly every time (particles).
    void drawTexture(const Texture& tex, const Rect& srcRect, Size quadSize, const DrawState& s, BlendFunc blend,
                     const void* cacheKey, bool flipX = false, bool flipY = false);
    // Fills a node-space rectangle with a straight colour (times the state's tint and opacity).
    void fillRect(const Rect& r, Color4B c, const DrawState& s, BlendFunc blend = BlendFunc::ALPHA_PREMULTIPLIED);
    // Clips later drawing to a node-space rectangle (its target-space bounding box, intersected
    // with the current clip). Every push needs its pop.
    void pushClip(const Rect& r, const DrawState& s);
    void popClip();
    // Current clip in target pixels; empty when everything is clipped away.
    struct Clip {
        int x0, y0, x1, y1;
        bool empty() const { return x1 <= x0 || y1 <= y0; }
    };
    Clip currentClip() const;

    Texture& target() { return target_; }

    // While a batch is open, drawing is recorded and then composed in horizontal bands on
    // several threads when the batch closes (a whole frame: the picture is the same as drawing
    // at once). Rasterisations are built while recording, so the cache is touched by one thread
    // only. Code that reads or writes the target's pixels itself must not run inside a batch.
    class Batch {
      public:
        explicit Batch(Renderer& r);
        ~Batch();
        Batch(const Batch&) = delete;
        Batch& operator=(const Batch&) = delete;

      private:
        Renderer& r_;
        bool outer_;
    };
    // Threads a batch is composed on (1 = the calling thread only; 0 = the default, which follows
    // the processor count, at most 4).
    static void setBandCount(unsigned n);
    static unsigned bandCount();

    // Cache of transformed rasterisations, shared by every renderer (one entry per cacheKey).
    // Drops entries whose nodes did not draw during the last few frames; an outermost renderer
    // calls it when it is destroyed.
    static void trimCache();
    static void clearCache();
    static size_t cacheEntryCount();
    static size_t cacheBytes();
    // Rasterisations built since start (tests check that a cached transform is reused).
    static uint64_t cacheBuildCount();

  private:
    struct Command;
    void applyClip();
    // Every pixel operation goes through these, so a batch can record it.
    void composite(int op, pixman_image_t* src, pixman_image_t* mask, int sx, int sy, int dx, int dy, int w, int h);
    void compositeTinted(int op, pixman_image_t* src, int sx, int sy, int dx, int dy, int w, int h, Color3B tint,
                         float opacity);
    void fillBox(int op, const uint16_t rgba[4], Clip box);
    void flush();
    Texture& target_;
    std::vector<Clip> clips_;
    bool recording_ = false;
    std::vector<Command> commands_;
    // Textures a recorded batch reads, held until it is composed (a node may drop its texture
    // right after drawing it).
    std::vector<Ref<Texture>> keepAlive_;
};

} // namespace eng
