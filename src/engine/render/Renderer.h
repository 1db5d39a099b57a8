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

class FrameDamage;

// What one recorded drawing operation puts on the target, told in values (a texture's address
// only beside its version, which no other content ever has): two equal signatures draw the same
// pixels inside the same clip box, so a frame whose list equals the last one's shows the same
// picture.
struct DrawSignature {
    enum Kind : uint8_t { Fill, Composite, Sampled };
    enum MaskKind : uint8_t { NoMask, SolidMask, ComponentMask, CoverMask };
    // Where the operation may change pixels (target pixels, x1/y1 exclusive); first, as it
    // differs most often.
    int clip[4] = {0, 0, 0, 0};
    int dx = 0, dy = 0, sx = 0, sy = 0, w = 0, h = 0;
    Kind kind = Fill;
    MaskKind maskKind = NoMask;
    bool smooth = false, add = false;
    int op = 0;
    // The source: a texture's content, or a cached rasterisation (a serial unique per build).
    const void* texture = nullptr;
    uint64_t version = 0, rasterisation = 0;
    int rect[4] = {0, 0, 0, 0};
    // Source transform (a transformed view, a sampled quad's inverse, a covered quad's matrix).
    double xf[6] = {0, 0, 0, 0, 0, 0};
    double quad[2] = {0, 0};
    uint16_t color[4] = {0, 0, 0, 0}; // a fill's or a solid source's colour
    uint16_t mask[4] = {0, 0, 0, 0};  // a solid mask's colour
    uint32_t factor[4] = {0, 0, 0, 0};
    // The source came from the one drawn before (a version, or a rasterisation) by a change that
    // reaches no pixel outside this box (target pixels): the rest shows what it showed.
    uint64_t derivedFrom = 0;
    int changed[4] = {0, 0, 0, 0};
    bool operator==(const DrawSignature&) const = default;
};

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

    // Scaled and rotated sprites land on whole pixels as unscaled ones do, and their
    // rasterisation is kept while they only move (window frames and what stands for them:
    // screenshots, benchmarks). Off by default: placed to 1/16 pixel (photos, canvases).
    void placeOnWholePixels(bool on) { wholePixels_ = on; }

    // Draws nothing: the drawing only builds the cached rasterisations it would use, at most
    // about `pixels` of them (one at least), so that a later frame drawn the same way finds them
    // (a scene prepared before it is shown). Pictures not decoded yet are left alone.
    void prepareOnly(long long pixels) {
        preparing_ = true;
        prepareBudget_ = pixels;
        prepareLeft_ = false;
    }
    // After drawing in prepareOnly: true when every rasterisation the drawing needs is built.
    bool prepareComplete() const { return !prepareLeft_; }

    // The next outermost batch recomposes only where its drawing differs from the frame the
    // damage last saw on this target (everything when it saw none, or another size, or when the
    // drawing does not begin by clearing every pixel); the rectangles it recomposed are left in
    // the damage. Null: every pixel, as without it.
    void trackDamage(FrameDamage* damage) { damage_ = damage; }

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
    // calls it when it is destroyed. A kept picture's (Texture::isKept) rasterisation belongs to
    // what it shows rather than to a node: the next node drawing that picture the same way
    // (source rectangle, linear transform, placement) takes it, also after the node that made
    // it is gone; at most kSharedCacheBytes of them stay, the least recently drawn out first.
    static void trimCache();
    // The scene was stepped: drawings from now on belong to a new frame (a node whose transform
    // differs from the frame before's is drawn without a rasterisation of its own).
    static void advanceFrame();
    // The last window frame left work for this one, which should be composed even when nothing
    // changed: a node that changed settles, a large rasterisation goes on being built.
    static bool wantsFrame();
    // Pixels of large rasterisations (above this size) a window frame builds, by rows; counted
    // in pixels, not time, so that a scripted run goes the same on any machine.
    static constexpr long long kRasterisePixelsPerFrame = 1 << 19;
    static void clearCache();
    static size_t cacheEntryCount();
    static size_t cacheBytes();
    // Bytes of kept pictures' rasterisations (part of cacheBytes).
    static size_t sharedCacheBytes();
    static constexpr size_t kSharedCacheBytes = size_t(32) << 20;
    // Rasterisations built since start (tests check that a cached transform is reused).
    static uint64_t cacheBuildCount();

  private:
    struct Command;
    void applyClip();
    // Every pixel operation goes through these, so a batch can record it; what names the
    // source (and any mask that is not solid) for the frame's signature.
    void composite(int op, pixman_image_t* src, pixman_image_t* mask, int sx, int sy, int dx, int dy, int w, int h,
                   const DrawSignature& what);
    void compositeTinted(int op, pixman_image_t* src, int sx, int sy, int dx, int dy, int w, int h, Color3B tint,
                         float opacity, const DrawSignature& what);
    void fillBox(int op, const uint16_t rgba[4], Clip box);
    void record(Command&& cmd);
    void flush();
    // A frame's renderer is made anew every frame: its command list keeps the memory of the one
    // before (warm, and no reallocation while recording).
    static std::vector<Command> takeCommandList();
    static void giveBackCommandList(std::vector<Command>&& list);
    // Composes commands [first, last) inside the boxes into pixels (the target's size), in strips
    // on the band threads; with under, each box first takes under's pixels.
    void composeBoxes(const std::vector<Clip>& boxes, uint32_t* pixels, size_t first, size_t last,
                      const uint32_t* under);
    Texture& target_;
    std::vector<Clip> clips_;
    bool recording_ = false;
    std::vector<Command> commands_;
    // Textures a recorded batch reads, held until it is composed (a node may drop its texture
    // right after drawing it).
    std::vector<Ref<Texture>> keepAlive_;
    FrameDamage* damage_ = nullptr;
    // While set, the operations recorded change no pixel outside these bands (target pixels).
    const std::vector<Clip>* reach_ = nullptr;
    bool wholePixels_ = false;
    bool preparing_ = false, prepareLeft_ = false;
    bool opaqueNext_ = false; // the next composite's source is opaque over all of its rectangle
    long long prepareBudget_ = 0;
};

// The screen pixels that changed between the frames drawn through a renderer tracking it: the
// exact union of the boxes of the operations that came, went or changed, as disjoint rectangles
// in bands (top to bottom, left to right within a band).
class FrameDamage {
  public:
    using Box = Renderer::Clip;
    // Past this share of the target the whole target is recomposed (one pass is cheaper).
    static constexpr double kFullShare = 0.6;

    // The next frame recomposes every pixel (a new scene, a resized or lost window).
    void invalidate() { seen_ = false; }
    // A frame was drawn since the last invalidation (the one being drawn is not the first).
    bool seen() const { return seen_; }
    // Rectangles the last frame recomposed (empty: its picture was the one before).
    const std::vector<Box>& rects() const { return rects_; }
    bool wasFull() const { return full_; }
    // Pixels in rects().
    size_t area() const;
    // The bounding boxes of the runs of rectangles, at most n of them, in order: fewer, larger
    // uploads for a presenter that pays per rectangle.
    std::vector<Box> coarse(size_t n) const;

    // Where an operation of the frame replaces every pixel whatever lies beneath (its index in
    // the frame's list, target pixels).
    struct Cover {
        size_t op;
        Box box;
    };
    // Where the operations the frame ends with as the last frame did begin (the frame's size when
    // they differ in the last one): only their covers matter to update().
    size_t commonEnd(const std::vector<DrawSignature>& frame) const;
    // Compares a frame's drawing with the last one's and keeps the frame's for the next time.
    // covers: what the frame's operations replace whole (equal operations replace the same).
    void update(std::vector<DrawSignature>&& frame, int width, int height, const std::vector<Cover>& covers = {});
    // An empty list holding the memory of the frame before last's, for the next frame's drawing.
    std::vector<DrawSignature> takeSpare() { return std::move(spareList_); }

    // The backdrop: what the frame's first backdropOps() operations draw over the whole target,
    // kept while they stay the same, so a recomposed rectangle starts from it instead of
    // drawing them again (the background and whatever stands still above it, under a pulse or
    // particles). Null when there is none.
    const Texture* backdrop() const { return backdrop_.get(); }
    size_t backdropOps() const { return backdrop_ ? backdropOps_ : 0; }
    // After update(): how many leading operations a backdrop should hold (0: none wanted, or the
    // kept one still serves); the renderer then makes it and hands it over.
    size_t backdropWanted() const { return wanted_; }
    void keepBackdrop(Ref<Texture> b, size_t ops) {
        backdrop_ = std::move(b);
        backdropOps_ = ops;
        wanted_ = 0;
        spare_ = nullptr;
    }
    // The pixels of the last backdrop let go, for the next one of that size: a new frame-sized
    // texture costs more in page faults (a few milliseconds) than composing it.
    Ref<Texture> takeSpareBackdrop(int width, int height) {
        Ref<Texture> t = std::move(spare_);
        if (t && (t->getPixelsWide() != width || t->getPixelsHigh() != height)) t = nullptr;
        return t;
    }
    // Fewer leading operations than this standing still make no backdrop (a copy costs about
    // as much as drawing one operation again).
    static constexpr size_t kBackdropMinOps = 3;
    // Frames the same leading operations must have stood still before a backdrop is made of them.
    static constexpr int kBackdropStillFrames = 8;

  private:
    void add(Box b);
    Ref<Texture> backdrop_, spare_; // at most one of them held
    size_t backdropOps_ = 0, wanted_ = 0, stillLast_ = 0;
    int stillFrames_ = 0;
    std::vector<DrawSignature> previous_, spareList_;
    std::vector<Box> added_, rects_;
    int w_ = 0, h_ = 0;
    bool seen_ = false, full_ = false;
};

} // namespace eng
