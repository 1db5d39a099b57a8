#include "engine/render/Renderer.h"

#include <pixman.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <array>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <unordered_map>

namespace eng {

namespace {

constexpr float kEps = 1e-4f;
// Sub-pixel placement of cached rasterisations off window frames, in steps of 1/16 pixel.
constexpr float kSubPixel = 16;
// Entries unused for this many outermost renders are dropped.
constexpr uint64_t kMaxAge = 8;
// Rasterisations of kept pictures held after their nodes are gone, least recently used out
// first past this many bytes (the tablet's full-screen loading picture at 2x is 12 MiB).
constexpr size_t kSharedBytes = Renderer::kSharedCacheBytes;

struct CacheKey {
    const Texture* tex = nullptr;
    uint64_t version = 0;
    int sx = 0, sy = 0, sw = 0, sh = 0;
    float a = 0, b = 0, c = 0, d = 0;
    int fx = 0, fy = 0; // the translation's fraction in 1/16 pixel; -1: placed on whole pixels
    bool smooth = false;
    bool operator==(const CacheKey&) const = default;
};

struct CacheEntry {
    CacheKey key;
    // Pixels owned by the image, so a recorded batch that still refers to a replaced entry
    // keeps them alive through its reference.
    pixman_image_t* image = nullptr;
    int ox = 0, oy = 0; // offset of the image from the whole-pixel part of the translation
    int w = 0, h = 0;
    int ready = 0; // rows rasterised so far, from the top (a scene being prepared builds a few a frame)
    uint64_t readyFrame = 0; // the window frame (Cache::frame + 1) that built its last rows over frames
    uint64_t lastUsed = 0;
    uint64_t serial = 0; // names this rasterisation in frame signatures
    // Updated in place from the rasterisation named derivedFrom, inside changed (entry pixels).
    uint64_t derivedFrom = 0;
    int changed[4] = {0, 0, 0, 0};
    bool opaque = false; // every pixel whole and opaque: drawn over anything it replaces it
    // Bands of rows (entry pixels) inside which every pixel is opaque, once the entry is complete
    // (a picture with round corners: most of it), found once per content.
    std::vector<Renderer::Clip> opaqueBands;
    bool bandsFound = false;
    bool shared = false; // of a kept picture, in Cache::shared: never changed in place
    CacheEntry() = default;
    CacheEntry(const CacheEntry&) = delete;
    CacheEntry& operator=(const CacheEntry&) = delete;
    ~CacheEntry() {
        if (image) pixman_image_unref(image);
    }
};

// What a node's texture held when the node last drew, for textures that change while they are
// shown (a canvas being painted): the texels that changed are found by comparison, whoever wrote
// them, so only their part of the picture is rasterised and recomposed again.
struct TexelHistory {
    const Texture* tex = nullptr;
    int rect[4] = {0, 0, 0, 0};
    uint64_t version = 0;       // the content last seen (and held in copy, once it changed)
    std::vector<uint32_t> copy; // the source rectangle's texels at that version
    uint64_t from = 0;          // the version before it, 0 when unknown
    int changed[4] = {0, 0, 0, 0}; // texels that differ between the two (source-rectangle coordinates)
    uint64_t lastUsed = 0;
};

// What a node drew in the latest frame it was drawn in and, when they followed each other, in
// the frame before: a node whose transform changed between them is drawn without a
// rasterisation. Kept when the rasterisations are dropped, so a frame drawn afresh looks the
// same.
struct Motion {
    CacheKey frameKey, previousKey;
    uint64_t frameSeen = 0; // frame + 1
    bool previousValid = false;
    bool changed = false, previousChanged = false; // its transform changed in that frame
    uint64_t lastUsed = 0;
    // The last rasterisation it had complete: made again whole when lost (a cache dropped).
    CacheKey builtKey;
    bool built = false;
};

// The texels that are not transparent: their box, and the convex hull of their squares widened by
// the one texel a bilinear sample reaches beyond them (texture coordinates, y down). A rotated
// quad changes no pixel outside its transformed hull, which is much tighter than its
// transformed box (a round glow: half the pixels at 45 degrees).
struct VisibleShape {
    std::array<int, 4> box{0, 0, 0, 0};
    std::vector<Vec2> hull;
};

struct Cache {
    std::unordered_map<const void*, std::shared_ptr<CacheEntry>> entries;
    // Rasterisations of kept pictures (Texture::isKept) by what they show, whichever node drew
    // them: the next node drawing the same picture the same way takes the same one.
    std::vector<std::shared_ptr<CacheEntry>> shared;
    std::unordered_map<const void*, Motion> motion;
    std::unordered_map<const void*, TexelHistory> history;
    // Where a texture's texels are not transparent, by texture content (its version).
    std::unordered_map<uint64_t, VisibleShape> visible;
    // Small sampled textures with a transparent texel all round, by content (its version).
    std::unordered_map<uint64_t, std::shared_ptr<const std::vector<uint32_t>>> surrounded;
    // Whether every texel is opaque, by texture content (its version).
    std::unordered_map<uint64_t, bool> opaque;
    uint64_t generation = 0;
    uint64_t frame = 0; // scene steps (advanceFrame)
    // Pixels of large rasterisations window frames may still build in this frame.
    long long frameBudget = Renderer::kRasterisePixelsPerFrame;
    uint64_t wantedFrame = 0; // a window frame left work for the frame with this number
    uint64_t builds = 0;
    int depth = 0; // renderers alive
};

Cache& cache() {
    static Cache c;
    return c;
}

std::shared_ptr<CacheEntry> findShared(const CacheKey& key) {
    for (auto& e : cache().shared)
        if (e->key == key) return e;
    return nullptr;
}

void addShared(std::shared_ptr<CacheEntry> e) {
    Cache& c = cache();
    e->shared = true;
    c.shared.push_back(std::move(e));
    auto bytes = [&c] {
        size_t n = 0;
        for (auto& s : c.shared) n += size_t(s->w) * size_t(s->h) * 4;
        return n;
    };
    // The newest stays, whatever its size.
    while (c.shared.size() > 1 && bytes() > kSharedBytes) {
        auto oldest = std::min_element(c.shared.begin(), c.shared.end() - 1,
                                       [](const auto& a, const auto& b) { return a->lastUsed < b->lastUsed; });
        c.shared.erase(oldest);
    }
}

// Brings the node's history up to the texture's version; the history when it knows which
// texels changed from the version before, null otherwise.
const TexelHistory* texelChange(const void* node, const Texture& tex, int sx, int sy, int sw, int sh) {
    Cache& c = cache();
    TexelHistory& h = c.history[node];
    h.lastUsed = c.generation;
    const uint64_t v = tex.getVersion();
    if (h.tex != &tex || h.rect[0] != sx || h.rect[1] != sy || h.rect[2] != sw || h.rect[3] != sh) {
        h = TexelHistory{&tex, {sx, sy, sw, sh}, v, {}, 0, {0, 0, 0, 0}, c.generation};
        return nullptr;
    }
    if (h.version == v) return h.from ? &h : nullptr;
    const size_t stride = size_t(tex.getPixelsWide());
    const uint32_t* px = tex.data() + size_t(sy) * stride + size_t(sx);
    if (h.copy.empty()) {
        // The first change seen: from now on the texture is compared.
        h.copy.resize(size_t(sw) * size_t(sh));
        for (int y = 0; y < sh; ++y) {
            const uint32_t* row = px + size_t(y) * stride;
            std::copy(row, row + sw, &h.copy[size_t(y) * size_t(sw)]);
        }
        h.version = v;
        h.from = 0;
        return nullptr;
    }
    int x0 = sw, y0 = sh, x1 = 0, y1 = 0;
    for (int y = 0; y < sh; ++y) {
        const uint32_t* row = px + size_t(y) * stride;
        uint32_t* old = &h.copy[size_t(y) * size_t(sw)];
        if (std::equal(row, row + sw, old)) continue;
        int a = 0, b = sw;
        while (row[a] == old[a]) ++a;
        while (row[b - 1] == old[b - 1]) --b;
        std::copy(row + a, row + b, old + a);
        x0 = std::min(x0, a), x1 = std::max(x1, b), y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
    }
    h.from = h.version;
    h.version = v;
    h.changed[0] = x0, h.changed[1] = y0, h.changed[2] = std::max(x0, x1), h.changed[3] = std::max(y0, y1);
    return &h;
}

// Convex hull (counter-clockwise in y-down coordinates, no repeated point) of points.
std::vector<Vec2> convexHull(std::vector<Vec2> p) {
    std::sort(p.begin(), p.end(), [](Vec2 a, Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
    p.erase(std::unique(p.begin(), p.end(), [](Vec2 a, Vec2 b) { return a.x == b.x && a.y == b.y; }), p.end());
    if (p.size() < 3) return p;
    auto cross = [](Vec2 o, Vec2 a, Vec2 b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    std::vector<Vec2> h(2 * p.size());
    size_t k = 0;
    for (size_t i = 0; i < p.size(); ++i) {
        while (k >= 2 && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    for (size_t i = p.size() - 1, t = k + 1; i-- > 0;) {
        while (k >= t && cross(h[k - 2], h[k - 1], p[i]) <= 0) --k;
        h[k++] = p[i];
    }
    h.resize(k - 1);
    return h;
}

const VisibleShape& visibleShape(const Texture& tex) {
    Cache& c = cache();
    auto it = c.visible.find(tex.getVersion());
    if (it != c.visible.end()) return it->second;
    if (c.visible.size() > 256) c.visible.clear(); // contents come and go
    const int w = tex.getPixelsWide(), h = tex.getPixelsHigh();
    VisibleShape v;
    int x0 = w, y0 = h, x1 = 0, y1 = 0;
    std::vector<Vec2> ends;
    for (int y = 0; y < h; ++y) {
        const uint32_t* row = tex.data() + size_t(y) * size_t(w);
        int a = 0, b = w;
        while (a < w && row[a] == 0) ++a;
        if (a == w) continue;
        while (row[b - 1] == 0) --b;
        x0 = std::min(x0, a), x1 = std::max(x1, b), y0 = std::min(y0, y), y1 = y + 1;
        const float l = float(a) - 1, r = float(b) + 1, t = float(y) - 1, u = float(y) + 2;
        ends.insert(ends.end(), {{l, t}, {r, t}, {l, u}, {r, u}});
    }
    v.box = {x0, y0, x1, y1};
    v.hull = convexHull(std::move(ends));
    return c.visible.emplace(tex.getVersion(), std::move(v)).first->second;
}

// The texture's texels inside a transparent border one texel wide ((w + 2) x (h + 2)): a
// particle's samples on its quad's edge then read them without bounds checks. Only small ones
// (particles): null for the rest.
std::shared_ptr<const std::vector<uint32_t>> surroundedTexels(const Texture& tex) {
    constexpr int kMaxTexels = 128 * 128;
    const int w = tex.getPixelsWide(), h = tex.getPixelsHigh();
    if (w <= 0 || h <= 0 || w * h > kMaxTexels) return nullptr;
    Cache& c = cache();
    auto it = c.surrounded.find(tex.getVersion());
    if (it != c.surrounded.end()) return it->second;
    if (c.surrounded.size() > 256) c.surrounded.clear(); // the commands holding them keep theirs
    auto px = std::make_shared<std::vector<uint32_t>>(size_t(w + 2) * size_t(h + 2), 0u);
    for (int y = 0; y < h; ++y)
        std::copy(tex.data() + size_t(y) * size_t(w), tex.data() + size_t(y + 1) * size_t(w),
                  px->data() + size_t(y + 1) * size_t(w + 2) + 1);
    return c.surrounded.emplace(tex.getVersion(), std::move(px)).first->second;
}

bool isOpaque(const Texture& tex) {
    Cache& c = cache();
    auto it = c.opaque.find(tex.getVersion());
    if (it != c.opaque.end()) return it->second;
    if (c.opaque.size() > 256) c.opaque.clear(); // contents come and go
    const size_t n = size_t(tex.getPixelsWide()) * size_t(tex.getPixelsHigh());
    const uint32_t* p = tex.data();
    bool all = true;
    for (size_t i = 0; i < n && all; ++i) all = (p[i] >> 24) == 0xff;
    return c.opaque.emplace(tex.getVersion(), all).first->second;
}

// The part of the source rectangle whose texels are not all transparent (rectangle
// coordinates; empty when none is), found once per content.
Renderer::Clip visibleTexels(const Texture& tex, int sx, int sy, int sw, int sh) {
    const auto& v = visibleShape(tex).box;
    return {std::max(v[0], sx) - sx, std::max(v[1], sy) - sy, std::min(v[2], sx + sw) - sx, std::min(v[3], sy + sh) - sy};
}

// Bands of rows of the box outside which a quad drawn through toTarget (texture coordinates to
// target pixels) changes no pixel: its texture's visible hull placed there, widened by two pixels
// each way (a sample reaches half a pixel beyond the hull when the texture's edge is repeated
// outward), kBand rows each. A round picture leaves its box's corners alone.
std::vector<Renderer::Clip> reachBands(const std::vector<Vec2>& hull, const AffineTransform& toTarget,
                                       Renderer::Clip box) {
    constexpr int kBand = 8;
    constexpr float kMargin = 2;
    std::vector<Renderer::Clip> out;
    if (box.empty() || hull.empty()) return out;
    const int bands = (box.y1 - box.y0 + kBand - 1) / kBand;
    std::vector<float> lo(size_t(bands), 1e30f), hi(size_t(bands), -1e30f);
    // Each edge widens the bands its rows (less and more the margin) reach, by its x over them.
    Vec2 prev = toTarget.apply(hull.back());
    for (const Vec2& t : hull) {
        Vec2 a = prev, b = toTarget.apply(t);
        prev = b;
        if (a.y > b.y) std::swap(a, b);
        const float y0 = std::max(a.y - kMargin, float(box.y0)), y1 = std::min(b.y + kMargin, float(box.y1));
        if (!(y1 >= y0)) continue;
        const int first = std::clamp(int(std::floor((y0 - float(box.y0)) / kBand)), 0, bands - 1);
        const int last = std::clamp(int(std::floor((y1 - float(box.y0)) / kBand)), 0, bands - 1);
        for (int i = first; i <= last; ++i) {
            // The edge's part within the band's rows, widened by the margin.
            const float by0 = float(box.y0 + i * kBand) - kMargin, by1 = float(box.y0 + (i + 1) * kBand) + kMargin;
            const float ya = std::max(a.y, by0), yb = std::min(b.y, by1);
            if (ya > yb) continue;
            auto at = [&](float yy) { return b.y == a.y ? a.x : a.x + (b.x - a.x) * (yy - a.y) / (b.y - a.y); };
            const float xa = at(ya), xb = at(yb);
            lo[size_t(i)] = std::min({lo[size_t(i)], xa, xb, a.y == b.y ? std::min(a.x, b.x) : xa});
            hi[size_t(i)] = std::max({hi[size_t(i)], xa, xb, a.y == b.y ? std::max(a.x, b.x) : xa});
        }
    }
    for (int i = 0; i < bands; ++i) {
        if (lo[size_t(i)] > hi[size_t(i)]) continue;
        const int y = box.y0 + i * kBand;
        const Renderer::Clip c{std::max(box.x0, int(std::floor(std::max(lo[size_t(i)] - kMargin, -1e8f)))), y,
                               std::min(box.x1, int(std::ceil(std::min(hi[size_t(i)] + kMargin, 1e8f)))),
                               std::min(box.y1, y + kBand)};
        if (!c.empty()) out.push_back(c);
    }
    return out;
}

// Rows of kBand pixels of the image and, in each, the columns where every pixel is opaque (the
// longest run of them in the band's first row, narrowed by the rows below it).
std::vector<Renderer::Clip> opaqueRowBands(pixman_image_t* image) {
    constexpr int kBand = 8;
    std::vector<Renderer::Clip> out;
    const int w = pixman_image_get_width(image), h = pixman_image_get_height(image);
    const uint32_t* px = pixman_image_get_data(image);
    const size_t stride = size_t(pixman_image_get_stride(image)) / 4;
    if (!px || pixman_image_get_format(image) != PIXMAN_a8r8g8b8) return out;
    // The longest run of opaque pixels of a row within [a, b).
    auto longest = [](const uint32_t* row, int& a, int& b) {
        int la = a, lb = a;
        for (int x = a; x < b;) {
            if ((row[x] >> 24) != 0xff) {
                ++x;
                continue;
            }
            int e = x;
            while (e < b && (row[e] >> 24) == 0xff) ++e;
            if (e - x > lb - la) la = x, lb = e;
            x = e;
        }
        a = la, b = lb;
    };
    for (int y0 = 0; y0 < h; y0 += kBand) {
        const int y1 = std::min(h, y0 + kBand);
        int a = 0, b = w;
        for (int y = y0; y < y1 && a < b; ++y) longest(px + size_t(y) * stride, a, b);
        if (a < b) out.push_back({a, y0, b, y1});
    }
    return out;
}

pixman_op_t opFor(BlendFunc b) {
    using F = BlendFactor;
    if (b.dst == F::Zero) return b.src == F::Zero ? PIXMAN_OP_CLEAR : PIXMAN_OP_SRC;
    if (b.dst == F::One) return b.src == F::OneMinusDstAlpha ? PIXMAN_OP_OVER_REVERSE : PIXMAN_OP_ADD;
    if (b.dst == F::OneMinusSrcAlpha) {
        if (b.src == F::Zero) return PIXMAN_OP_OUT_REVERSE;
        if (b.src == F::DstAlpha) return PIXMAN_OP_ATOP;
        return PIXMAN_OP_OVER; // textures are premultiplied already, so SrcAlpha means One here
    }
    if (b.dst == F::SrcAlpha && b.src == F::Zero) return PIXMAN_OP_IN_REVERSE;
    return PIXMAN_OP_OVER;
}

uint16_t to16(float v) { return uint16_t(std::lround(std::clamp(v, 0.f, 1.f) * 65535.f)); }

struct Mask {
    pixman_image_t* image = nullptr;
    Mask() = default;
    Mask(const Mask&) = delete;
    ~Mask() {
        if (image) pixman_image_unref(image);
    }
};

// Solid mask of the given premultiplied colour; componentAlpha lets each channel scale on its own.
// The signature of the drawing it masks learns the colour.
void makeMask(Mask& m, DrawSignature& sig, float r, float g, float b, float a, bool componentAlpha) {
    pixman_color_t c{to16(r), to16(g), to16(b), to16(a)};
    m.image = pixman_image_create_solid_fill(&c);
    if (componentAlpha) pixman_image_set_component_alpha(m.image, 1);
    sig.maskKind = componentAlpha ? DrawSignature::ComponentMask : DrawSignature::SolidMask;
    sig.mask[0] = c.red, sig.mask[1] = c.green, sig.mask[2] = c.blue, sig.mask[3] = c.alpha;
}

bool isWhite(Color3B c) { return c.r == 255 && c.g == 255 && c.b == 255; }

pixman_transform_t toPixman(const AffineTransform& m) {
    pixman_transform_t t;
    pixman_transform_init_identity(&t);
    t.matrix[0][0] = pixman_double_to_fixed(m.a);
    t.matrix[0][1] = pixman_double_to_fixed(m.c);
    t.matrix[0][2] = pixman_double_to_fixed(m.tx);
    t.matrix[1][0] = pixman_double_to_fixed(m.b);
    t.matrix[1][1] = pixman_double_to_fixed(m.d);
    t.matrix[1][2] = pixman_double_to_fixed(m.ty);
    return t;
}

struct Bounds {
    float x0, y0, x1, y1;
};

Bounds quadBounds(const AffineTransform& m, float w, float h) {
    Vec2 p[4] = {m.apply({0, 0}), m.apply({w, 0}), m.apply({0, h}), m.apply({w, h})};
    Bounds b{p[0].x, p[0].y, p[0].x, p[0].y};
    for (auto& q : p) {
        b.x0 = std::min(b.x0, q.x);
        b.y0 = std::min(b.y0, q.y);
        b.x1 = std::max(b.x1, q.x);
        b.y1 = std::max(b.y1, q.y);
    }
    return b;
}

// A pixman view of a sub-rectangle of a texture (no copy); sampling stops at its edges.
pixman_image_t* subImage(const Texture& tex, int sx, int sy, int sw, int sh) {
    auto* base = const_cast<uint32_t*>(tex.data()) + size_t(sy) * tex.getPixelsWide() + sx;
    return pixman_image_create_bits(PIXMAN_a8r8g8b8, sw, sh, base, tex.stride());
}

// Draws the view through m (view pixels -> image pixels) into a cleared image, limited to the
// quad with anti-aliased edges. Sampling pads at the texture's edges like a clamped GPU sampler,
// so the quad keeps full coverage up to its border and neighbouring tiles leave no seam.
void rasterise(pixman_image_t* view, int sw, int sh, const AffineTransform& m, pixman_image_t* image) {
    pixman_transform_t t = toPixman(m.inverse());
    pixman_image_set_transform(view, &t);
    pixman_image_set_repeat(view, PIXMAN_REPEAT_PAD);
    if (std::fabs(m.b) < 1e-6f && std::fabs(m.c) < 1e-6f) {
        // Axis-aligned: the quad covers whole pixels except along its four sides, so one
        // transformed composite over its box and a coverage scale of the border rows and columns
        // give the polygon's anti-aliased picture at a fraction of the cost.
        const double xa = m.tx, xb = m.tx + double(m.a) * sw, ya = m.ty, yb = m.ty + double(m.d) * sh;
        const double X0 = std::min(xa, xb), X1 = std::max(xa, xb), Y0 = std::min(ya, yb), Y1 = std::max(ya, yb);
        const int W = pixman_image_get_width(image), H = pixman_image_get_height(image);
        const int x0 = std::max(0, int(std::floor(X0))), x1 = std::min(W, int(std::ceil(X1)));
        const int y0 = std::max(0, int(std::floor(Y0))), y1 = std::min(H, int(std::ceil(Y1)));
        if (x1 <= x0 || y1 <= y0) return;
        pixman_image_composite32(PIXMAN_OP_SRC, view, nullptr, image, x0, y0, 0, 0, x0, y0, x1 - x0, y1 - y0);
        auto scale = [&](double cover, int bx0, int by0, int bx1, int by1) {
            if (cover >= 1) return;
            pixman_color_t c{0, 0, 0, uint16_t(std::lround(std::clamp(cover, 0.0, 1.0) * 65535))};
            pixman_image_t* solid = pixman_image_create_solid_fill(&c);
            pixman_image_composite32(PIXMAN_OP_IN_REVERSE, solid, nullptr, image, 0, 0, 0, 0, bx0, by0, bx1 - bx0, by1 - by0);
            pixman_image_unref(solid);
        };
        auto cover = [](double lo, double hi, int i) { return std::min(hi, i + 1.0) - std::max(lo, double(i)); };
        scale(cover(X0, X1, x0), x0, y0, x0 + 1, y1);
        if (x1 - 1 > x0) scale(cover(X0, X1, x1 - 1), x1 - 1, y0, x1, y1);
        scale(cover(Y0, Y1, y0), x0, y0, x1, y0 + 1);
        if (y1 - 1 > y0) scale(cover(Y0, Y1, y1 - 1), x0, y1 - 1, x1, y1);
        return;
    }
    auto fx = [&](float x, float y) {
        Vec2 p = m.apply({x, y});
        return pixman_point_fixed_t{pixman_double_to_fixed(p.x), pixman_double_to_fixed(p.y)};
    };
    pixman_point_fixed_t p0 = fx(0, 0), p1 = fx(float(sw), 0), p2 = fx(float(sw), float(sh)), p3 = fx(0, float(sh));
    pixman_triangle_t tris[2] = {{p0, p1, p2}, {p0, p2, p3}};
    // The source origin is the destination origin: the transform already places the view.
    pixman_composite_triangles(PIXMAN_OP_OVER, view, image, PIXMAN_a8, 0, 0, 0, 0, 2, tris);
}

void setTransform(DrawSignature& sig, const AffineTransform& m) {
    const double v[6] = {m.a, m.b, m.c, m.d, m.tx, m.ty};
    std::copy(v, v + 6, sig.xf);
}

bool finite(const AffineTransform& m) {
    return std::isfinite(m.a) && std::isfinite(m.b) && std::isfinite(m.c) && std::isfinite(m.d) &&
           std::isfinite(m.tx) && std::isfinite(m.ty);
}

} // namespace

// Bilinear sampling of a premultiplied texture straight into target rows, for quads that change
// every frame (particles): target pixel centres map through inv to texel coordinates, texels
// outside the texture read as transparent (a half-pixel soft edge), each channel is scaled by
// its factor (0..256) and the result added (ADD) or laid over (OVER). One pass, no scratch
// image, and only the part of each row that the quad touches is visited.
struct Sampling {
    const uint32_t* src = nullptr;
    int sw = 0, sh = 0;
    size_t srcStride = 0; // pixels
    double inv[6] = {1, 0, 0, 1, 0, 0}; // a, b, c, d, tx, ty: target -> texel
    uint32_t factor[4] = {256, 256, 256, 256}; // r, g, b, a
    bool add = false;
    // Rows are stepped from this column whatever part of them is drawn, so a pixel comes out the
    // same when only a damaged part of the frame is recomposed.
    int originX = 0;
    // 1 where the texel column left of the rectangle (row above, column right, row below) is
    // readable and wholly transparent: a sample reaching it reads the transparency it would
    // read outside, so it needs no bounds checks there (left, top, right, bottom).
    int pad[4] = {0, 0, 0, 0};
};

inline uint32_t lerpPixel(uint32_t p, uint32_t q, uint32_t w) { // w in 0..256
    uint32_t rb = ((p & 0xff00ffu) * (256 - w) + (q & 0xff00ffu) * w) >> 8;
    uint32_t ag = (((p >> 8) & 0xff00ffu) * (256 - w) + ((q >> 8) & 0xff00ffu) * w) >> 8;
    return (rb & 0xff00ffu) | ((ag & 0xff00ffu) << 8);
}

inline uint32_t div255(uint32_t v) { return (v + 128 + ((v + 128) >> 8)) >> 8; }

#if defined(__SSE2__)
// The four channels of a pixel side by side in 16-bit lanes.
// f: the factors in lanes b, g, r, a (the pixel's byte order).
inline uint32_t blendSample(uint32_t t00, uint32_t t10, uint32_t t01, uint32_t t11, uint32_t wx, uint32_t wy,
                            const Sampling& sm, __m128i f, uint32_t dst) {
    const __m128i zero = _mm_setzero_si128();
    __m128i top = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, int(t10), int(t00)), zero);
    __m128i bottom = _mm_unpacklo_epi8(_mm_set_epi32(0, 0, int(t11), int(t01)), zero);
    __m128i v = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(top, _mm_set1_epi16(short(256 - wy))),
                                             _mm_mullo_epi16(bottom, _mm_set1_epi16(short(wy)))),
                               8);
    __m128i wh = _mm_unpacklo_epi64(_mm_set1_epi16(short(256 - wx)), _mm_set1_epi16(short(wx)));
    __m128i h = _mm_mullo_epi16(v, wh);
    h = _mm_srli_epi16(_mm_add_epi16(h, _mm_srli_si128(h, 8)), 8);
    __m128i src = _mm_srli_epi16(_mm_mullo_epi16(h, f), 8);
    __m128i d = _mm_unpacklo_epi8(_mm_cvtsi32_si128(int(dst)), zero);
    if (sm.add) return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_adds_epu16(src, d), zero)));
    __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), _mm_shufflelo_epi16(src, 0xff)); // 255 - alpha
    __m128i x = _mm_add_epi16(_mm_mullo_epi16(d, keep), _mm_set1_epi16(128));
    x = _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8); // / 255
    return uint32_t(_mm_cvtsi128_si32(_mm_packus_epi16(_mm_add_epi16(src, x), zero)));
}

// Two neighbouring pixels at once, lane for lane the same arithmetic as blendSample. f2: f in both
// halves. The two pixels' left texels share a vector and so do their right ones, so each
// interpolation step is one multiply for both. A pixel whose texels are all transparent comes
// out unchanged (ADD adds nothing; OVER keeps 255/255 of it, which the rounding gives back
// exactly), so such pairs take no branch of their own: they lie scattered between a star's
// points, and the mispredicted skips cost more than the arithmetic they saved.
inline void blendPair(const uint32_t* a, const uint32_t* b, size_t stride, uint32_t wxa, uint32_t wya, uint32_t wxb,
                      uint32_t wyb, bool add, __m128i f2, uint32_t* out) {
    const __m128i zero = _mm_setzero_si128();
    auto load = [](const uint32_t* p) { return _mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)); };
    const __m128i top = _mm_unpacklo_epi32(load(a), load(b));               // a left, b left, a right, b right
    const __m128i bottom = _mm_unpacklo_epi32(load(a + stride), load(b + stride));
    __m128i w = _mm_set_epi32(0, 0, int(wxa | wxb << 16), int(wya | wyb << 16));
    w = _mm_unpacklo_epi16(w, w);
    const __m128i wy = _mm_unpacklo_epi32(w, w), wx = _mm_unpackhi_epi32(w, w); // a's four lanes, then b's
    const __m128i k256 = _mm_set1_epi16(256);
    const __m128i iwy = _mm_sub_epi16(k256, wy), iwx = _mm_sub_epi16(k256, wx);
    auto vertical = [&](__m128i t, __m128i u) {
        return _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(t, iwy), _mm_mullo_epi16(u, wy)), 8);
    };
    const __m128i left = vertical(_mm_unpacklo_epi8(top, zero), _mm_unpacklo_epi8(bottom, zero));
    const __m128i right = vertical(_mm_unpackhi_epi8(top, zero), _mm_unpackhi_epi8(bottom, zero));
    const __m128i h = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(left, iwx), _mm_mullo_epi16(right, wx)), 8);
    __m128i src = _mm_srli_epi16(_mm_mullo_epi16(h, f2), 8);
    __m128i d = _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(out)), zero);
    __m128i r;
    if (add) {
        r = _mm_packus_epi16(_mm_adds_epu16(src, d), zero);
    } else {
        __m128i keep = _mm_sub_epi16(_mm_set1_epi16(255), _mm_shufflehi_epi16(_mm_shufflelo_epi16(src, 0xff), 0xff));
        __m128i x = _mm_add_epi16(_mm_mullo_epi16(d, keep), _mm_set1_epi16(128));
        x = _mm_srli_epi16(_mm_add_epi16(x, _mm_srli_epi16(x, 8)), 8);
        r = _mm_packus_epi16(_mm_add_epi16(src, x), zero);
    }
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), r);
}
#else
using Factors = int;
inline uint32_t blendSample(uint32_t t00, uint32_t t10, uint32_t t01, uint32_t t11, uint32_t wx, uint32_t wy,
                            const Sampling& sm, Factors, uint32_t q) {
    uint32_t p = lerpPixel(lerpPixel(t00, t10, wx), lerpPixel(t01, t11, wx), wy);
    uint32_t sa = ((p >> 24) * sm.factor[3]) >> 8, sr = (((p >> 16) & 0xff) * sm.factor[0]) >> 8,
             sg = (((p >> 8) & 0xff) * sm.factor[1]) >> 8, sb = ((p & 0xff) * sm.factor[2]) >> 8;
    uint32_t qa = q >> 24, qr = (q >> 16) & 0xff, qg = (q >> 8) & 0xff, qb = q & 0xff;
    if (sm.add) {
        qa = std::min(255u, qa + sa), qr = std::min(255u, qr + sr), qg = std::min(255u, qg + sg),
        qb = std::min(255u, qb + sb);
    } else {
        uint32_t keep = 255 - sa;
        qa = std::min(255u, sa + div255(qa * keep)), qr = std::min(255u, sr + div255(qr * keep)),
        qg = std::min(255u, sg + div255(qg * keep)), qb = std::min(255u, sb + div255(qb * keep));
    }
    return qa << 24 | qr << 16 | qg << 8 | qb;
}
#endif

// Narrows [k0, k1) to the steps k at which the 16.16 coordinate start + k * step has an integer
// part in [first, hi].
// b > 0. Through a floating-point quotient, then made exact: a 64-bit division costs many times
// more, and this runs several times for every row of every particle.
// inverse: 1 / b, the same for every row of a quad, so a row pays a multiplication.
inline int64_t floorDiv(int64_t a, int64_t b, double inverse) {
    int64_t q = int64_t(double(a) * inverse);
    while (q * b > a) --q;
    while ((q + 1) * b <= a) ++q;
    return q;
}
// std::llround without the library call: the fraction a truncation leaves is exact (beyond
// 2^62, where no int64 conversion is safe, the library's).
inline int64_t roundHalfAway(double x) {
    if (!(std::fabs(x) < 4.6e18)) return int64_t(std::llround(x));
    const int64_t t = int64_t(x);
    const double r = x - double(t);
    return t + int64_t(r >= 0.5) - int64_t(r <= -0.5);
}
// inverse: 1 / step.
inline void narrowFixed(int64_t start, int64_t step, double inverse, int64_t first, int64_t hi, int64_t& k0,
                        int64_t& k1) {
    const int64_t lo = first * 65536, top = hi * 65536 + 0xffff;
    if (step == 0) {
        if (start < lo || start > top) k1 = k0;
        return;
    }
    int64_t kmin, kmax;
    if (step > 0) {
        kmin = -floorDiv(start - lo, step, inverse); // ceil((lo - start) / step)
        kmax = floorDiv(top - start, step, inverse);
    } else {
        kmin = -floorDiv(top - start, -step, -inverse); // ceil((start - top) / -step)
        kmax = floorDiv(start - lo, -step, -inverse);
    }
    k0 = std::max(k0, kmin);
    k1 = std::min(k1, kmax + 1);
}

void sampleRows(const Sampling& sm, uint32_t* dst, size_t dstStride, int rowOffset, Renderer::Clip box) {
    const double a = sm.inv[0], b = sm.inv[1], c = sm.inv[2], d = sm.inv[3];
    const double lo = -1, hiU = sm.sw, hiV = sm.sh; // a texel index in (-1, size) still contributes
#if defined(__SSE2__)
    const __m128i f = _mm_set_epi16(0, 0, 0, 0, short(sm.factor[3]), short(sm.factor[0]), short(sm.factor[1]),
                                    short(sm.factor[2]));
#else
    const Factors f = 0;
#endif
    const int64_t dU = int64_t(std::llround(a * 65536.0)), dV = int64_t(std::llround(b * 65536.0));
    const double ox = sm.originX;
    // Reciprocals for the rows' bounds: a product a unit off the quotient only moves a bound
    // that already has a pixel to spare (and narrowFixed corrects its own).
    const double ra = std::fabs(a) < 1e-12 ? 0 : 1 / a, rb = std::fabs(b) < 1e-12 ? 0 : 1 / b;
    const double rdU = dU == 0 ? 0 : 1 / double(dU), rdV = dV == 0 ? 0 : 1 / double(dV);
    for (int y = box.y0; y < box.y1; ++y) {
        // Texel-centre coordinates of pixel x: (u0 + a x, v0 + b x).
        double u0 = a * 0.5 + c * (y + 0.5) + sm.inv[4] - 0.5;
        double v0 = b * 0.5 + d * (y + 0.5) + sm.inv[5] - 0.5;
        double xa = box.x0, xb = box.x1;
        auto narrow = [&](double start, double step, double inverse, double hi) {
            if (std::fabs(step) < 1e-12) {
                if (!(start > lo && start < hi)) xb = xa;
                return;
            }
            double e0 = (lo - start) * inverse, e1 = (hi - start) * inverse;
            if (e0 > e1) std::swap(e0, e1);
            xa = std::max(xa, std::floor(e0));
            xb = std::min(xb, std::ceil(e1) + 1);
        };
        narrow(u0, a, ra, hiU);
        narrow(v0, b, rb, hiV);
        if (!(xb > xa)) continue;
        int x0 = int(xa), x1 = int(xb);
        int64_t U = roundHalfAway((u0 + a * ox) * 65536.0) + int64_t(x0 - sm.originX) * dU;
        int64_t V = roundHalfAway((v0 + b * ox) * 65536.0) + int64_t(x0 - sm.originX) * dV;
        uint32_t* out = dst + size_t(y - rowOffset) * dstStride;
        // Pixels whose four texels all lie inside the texture (or its transparent surround) need
        // no bounds checks.
        int64_t k0 = 0, k1 = x1 - x0;
        const int64_t uHi = int64_t(sm.sw) - 2 + sm.pad[2], vHi = int64_t(sm.sh) - 2 + sm.pad[3];
        if (uHi >= -sm.pad[0] && vHi >= -sm.pad[1]) {
            narrowFixed(U, dU, rdU, -sm.pad[0], uHi, k0, k1);
            narrowFixed(V, dV, rdV, -sm.pad[1], vHi, k0, k1);
        } else {
            k1 = 0;
        }
        k0 = std::clamp<int64_t>(k0, 0, x1 - x0);
        k1 = std::clamp<int64_t>(k1, k0, x1 - x0);
        auto edge = [&](int x, int64_t u, int64_t v) {
            int64_t ix = u >> 16, iy = v >> 16;
            if (ix < -1 || iy < -1 || ix >= sm.sw || iy >= sm.sh) return;
            auto texel = [&](int64_t tx, int64_t ty) -> uint32_t {
                if (tx < 0 || ty < 0 || tx >= sm.sw || ty >= sm.sh) return 0;
                return sm.src[size_t(ty) * sm.srcStride + size_t(tx)];
            };
            uint32_t t00 = texel(ix, iy), t10 = texel(ix + 1, iy), t01 = texel(ix, iy + 1), t11 = texel(ix + 1, iy + 1);
            if ((t00 | t10 | t01 | t11) == 0) return;
            out[x] = blendSample(t00, t10, t01, t11, uint32_t((u >> 8) & 0xff), uint32_t((v >> 8) & 0xff), sm, f, out[x]);
        };
        int x = x0;
        for (; x < x0 + k0; ++x, U += dU, V += dV) edge(x, U, V);
#if defined(__SSE2__)
        const __m128i f2 = _mm_unpacklo_epi64(f, f);
        // Held in locals: the writes to the target could otherwise alias them.
        const uint32_t* const texels = sm.src;
        const size_t texStride = sm.srcStride;
        const bool add = sm.add;
        for (; x + 1 < x0 + k1; x += 2, U += 2 * dU, V += 2 * dV) {
            const int64_t U1 = U + dU, V1 = V + dV;
            const uint32_t* a = texels + ptrdiff_t(U >> 16) + ptrdiff_t(V >> 16) * ptrdiff_t(texStride);
            const uint32_t* b = texels + ptrdiff_t(U1 >> 16) + ptrdiff_t(V1 >> 16) * ptrdiff_t(texStride);
            blendPair(a, b, texStride, uint32_t((U >> 8) & 0xff), uint32_t((V >> 8) & 0xff),
                      uint32_t((U1 >> 8) & 0xff), uint32_t((V1 >> 8) & 0xff), add, f2, out + x);
        }
#endif
        for (; x < x0 + k1; ++x, U += dU, V += dV) {
            const uint32_t* row = sm.src + ptrdiff_t(U >> 16) + ptrdiff_t(V >> 16) * ptrdiff_t(sm.srcStride);
            uint32_t t00 = row[0], t10 = row[1], t01 = row[sm.srcStride], t11 = row[sm.srcStride + 1];
            if ((t00 | t10 | t01 | t11) == 0) continue;
            out[x] = blendSample(t00, t10, t01, t11, uint32_t((U >> 8) & 0xff), uint32_t((V >> 8) & 0xff), sm, f, out[x]);
        }
        for (; x < x1; ++x, U += dU, V += dV) edge(x, U, V);
    }
}

struct Renderer::Command {
    int op = 0;
    pixman_image_t* src = nullptr; // referenced; null for a fill
    pixman_image_t* mask = nullptr; // referenced; mask coordinates are the source's
    int sx = 0, sy = 0, dx = 0, dy = 0, w = 0, h = 0;
    Clip clip{0, 0, 0, 0};
    // Inside this box it replaces every pixel whatever lies beneath (a SRC, an opaque source
    // laid over): what was drawn before it there is not composed.
    Clip cover{0, 0, 0, 0};
    uint16_t color[4] = {0, 0, 0, 0}; // fills: r, g, b, a premultiplied
    std::optional<Sampling> sampling; // sampled quads (no src: the batch holds their textures alive)
    std::shared_ptr<const std::vector<uint32_t>> texels; // what a sampled quad reads, when not its texture's own
    std::vector<Clip> reach; // bands outside which it changes no pixel; empty: the whole clip
    // A rasterisation opaque in part (round corners), laid over untinted and whole: where its
    // pixels are opaque it replaces what lies beneath as in cover. Found only for the damage,
    // and only when it asks (most rasterisations never stand where it looks).
    std::shared_ptr<CacheEntry> partlyOpaque;
    DrawSignature sig;
};

namespace {
unsigned g_bands = 0; // 0: not chosen yet

// Images are validated by their first composite; doing that here, on the recording thread,
// leaves the bands only reading them.
void validate(pixman_image_t* src, pixman_image_t* mask) {
    static pixman_image_t* sink = [] {
        static uint32_t pixel = 0;
        return pixman_image_create_bits(PIXMAN_a8r8g8b8, 1, 1, &pixel, 4);
    }();
    pixman_image_composite32(PIXMAN_OP_OVER, src, mask, sink, 0, 0, 0, 0, 0, 0, 1, 1);
}

// Helper threads kept for the life of the program: starting threads for every frame would cost
// about a tenth of a millisecond each time.
class StripPool {
  public:
    static StripPool& instance() {
        static StripPool pool;
        return pool;
    }
    // Runs work on the calling thread and on `helpers` pool threads at once; returns when all
    // of them have finished.
    void run(unsigned helpers, const std::function<void()>& work) {
        if (helpers == 0) {
            work();
            return;
        }
        {
            std::unique_lock<std::mutex> lock(mutex_);
            while (threads_.size() < helpers) threads_.emplace_back([this, i = threads_.size()] { loop(i); });
            job_ = &work;
            wanted_ = helpers;
            running_ = helpers;
            ++generation_;
        }
        wake_.notify_all();
        work();
        std::unique_lock<std::mutex> lock(mutex_);
        done_.wait(lock, [this] { return running_ == 0; });
        job_ = nullptr;
    }
    ~StripPool() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (auto& t : threads_) t.join();
    }

  private:
    void loop(size_t index) {
        uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || generation_ != seen; });
            if (stop_) return;
            seen = generation_;
            if (index >= wanted_) continue; // not needed for this round
            const std::function<void()>* job = job_;
            lock.unlock();
            (*job)();
            lock.lock();
            if (--running_ == 0) done_.notify_one();
        }
    }
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    std::vector<std::thread> threads_;
    const std::function<void()>* job_ = nullptr;
    uint64_t generation_ = 0;
    size_t wanted_ = 0, running_ = 0;
    bool stop_ = false;
};

Renderer::Clip intersect(Renderer::Clip a, Renderer::Clip b) {
    return {std::max(a.x0, b.x0), std::max(a.y0, b.y0), std::min(a.x1, b.x1), std::min(a.y1, b.y1)};
}
} // namespace

namespace {
// Command lists of renderers gone, for the next ones (a frame may nest renderers: a few lists).
template <class List> std::vector<List>& listPool() {
    thread_local std::vector<List> pool;
    return pool;
}
} // namespace

std::vector<Renderer::Command> Renderer::takeCommandList() {
    auto& pool = listPool<std::vector<Command>>();
    if (pool.empty()) return {};
    std::vector<Command> list = std::move(pool.back());
    pool.pop_back();
    return list;
}

void Renderer::giveBackCommandList(std::vector<Command>&& list) {
    auto& pool = listPool<std::vector<Command>>();
    list.clear();
    if (pool.size() < 4 && list.capacity() > 0) pool.push_back(std::move(list));
}

Renderer::Renderer(Texture& target) : target_(target), commands_(takeCommandList()) { ++cache().depth; }

Renderer::~Renderer() {
    flush();
    if (!clips_.empty()) pixman_image_set_clip_region32(target_.image(), nullptr);
    giveBackCommandList(std::move(commands_));
    if (--cache().depth == 0) trimCache();
}

void Renderer::setBandCount(unsigned n) { g_bands = std::min(n, 16u); }

unsigned Renderer::bandCount() {
    if (g_bands == 0) g_bands = std::clamp(std::thread::hardware_concurrency(), 1u, 4u);
    return g_bands;
}

Renderer::Batch::Batch(Renderer& r) : r_(r), outer_(!r.recording_) { r_.recording_ = true; }

Renderer::Batch::~Batch() {
    if (!outer_) return;
    r_.flush();
    r_.recording_ = false;
    r_.damage_ = nullptr; // one frame
}

void Renderer::record(Command&& cmd) {
    DrawSignature& g = cmd.sig;
    g.clip[0] = cmd.clip.x0, g.clip[1] = cmd.clip.y0, g.clip[2] = cmd.clip.x1, g.clip[3] = cmd.clip.y1;
    g.op = cmd.op;
    g.sx = cmd.sx, g.sy = cmd.sy, g.dx = cmd.dx, g.dy = cmd.dy, g.w = cmd.w, g.h = cmd.h;
    commands_.push_back(std::move(cmd));
}

void Renderer::composite(int op, pixman_image_t* src, pixman_image_t* mask, int sx, int sy, int dx, int dy, int w,
                         int h, const DrawSignature& what) {
    if (w <= 0 || h <= 0 || preparing_) return;
    if (!recording_) {
        pixman_image_composite32(pixman_op_t(op), src, mask, target_.image(), sx, sy, sx, sy, dx, dy, w, h);
        return;
    }
    Clip c = intersect(currentClip(), {dx, dy, dx + w, dy + h});
    if (c.empty()) return;
    validate(src, mask);
    Command cmd;
    cmd.op = op;
    cmd.src = pixman_image_ref(src);
    cmd.mask = mask ? pixman_image_ref(mask) : nullptr;
    cmd.sx = sx, cmd.sy = sy, cmd.dx = dx, cmd.dy = dy, cmd.w = w, cmd.h = h;
    cmd.clip = c;
    if (!mask && (op == PIXMAN_OP_SRC || (op == PIXMAN_OP_OVER && opaqueNext_))) cmd.cover = c;
    cmd.sig = what;
    cmd.sig.kind = DrawSignature::Composite;
    if (reach_) {
        cmd.reach = *reach_;
        // It covers only what its reach bands (disjoint rows) fill whole.
        if (!cmd.cover.empty()) {
            int64_t filled = 0;
            for (const Clip& r : cmd.reach) {
                const Clip q = intersect(r, cmd.cover);
                if (!q.empty()) filled += int64_t(q.x1 - q.x0) * (q.y1 - q.y0);
            }
            if (filled != int64_t(cmd.cover.x1 - cmd.cover.x0) * (cmd.cover.y1 - cmd.cover.y0)) cmd.cover = {};
        }
    }
    record(std::move(cmd));
}

void Renderer::fillBox(int op, const uint16_t rgba[4], Clip box) {
    if (preparing_) return;
    box = intersect(box, currentClip());
    if (box.empty()) return;
    if (!recording_) {
        pixman_color_t col{rgba[0], rgba[1], rgba[2], rgba[3]};
        pixman_box32_t b{box.x0, box.y0, box.x1, box.y1};
        pixman_image_fill_boxes(pixman_op_t(op), target_.image(), &col, 1, &b);
        return;
    }
    Command cmd;
    cmd.op = op;
    cmd.clip = box;
    if (op == PIXMAN_OP_SRC || op == PIXMAN_OP_CLEAR) cmd.cover = box;
    std::copy(rgba, rgba + 4, cmd.color);
    std::copy(rgba, rgba + 4, cmd.sig.color);
    record(std::move(cmd));
}

void Renderer::flush() {
    const int W = target_.getPixelsWide(), H = target_.getPixelsHigh();
    // The boxes to recompose: the whole target, or where this frame's drawing differs.
    std::vector<Clip> boxes;
    size_t first = 0; // commands drawn already by the backdrop
    const uint32_t* under = nullptr;
    if (damage_ && recording_) {
        std::vector<DrawSignature> frame = damage_->takeSpare();
        frame.clear();
        frame.reserve(commands_.size());
        for (const Command& c : commands_) frame.push_back(c.sig);
        // What the operations the frame ends with as the last one did replace whole.
        thread_local std::vector<FrameDamage::Cover> covers;
        covers.clear();
        for (size_t i = damage_->commonEnd(frame); i < commands_.size(); ++i) {
            const Command& c = commands_[i];
            if (!c.cover.empty()) covers.push_back({i, c.cover});
            if (CacheEntry* e = c.partlyOpaque.get()) {
                if (!e->bandsFound) e->opaqueBands = opaqueRowBands(e->image), e->bandsFound = true;
                for (const Clip& b : e->opaqueBands) {
                    const Clip k = intersect({b.x0 - c.sx + c.dx, b.y0 - c.sy + c.dy, b.x1 - c.sx + c.dx, b.y1 - c.sy + c.dy}, c.clip);
                    if (!k.empty()) covers.push_back({i, k});
                }
            }
        }
        damage_->update(std::move(frame), W, H, covers);
        boxes = damage_->rects();
        if (const size_t n = damage_->backdropWanted(); n > 0 && !boxes.empty()) {
            // Made once, over the whole target, from the operations that did not change lately.
            Ref<Texture> b = damage_->takeSpareBackdrop(W, H);
            if (!b) b = Texture::create(W, H);
            if (b) {
                composeBoxes({{0, 0, W, H}}, b->data(), 0, n, nullptr);
                damage_->keepBackdrop(b, n);
            }
        }
        if (damage_->backdrop() && !boxes.empty()) {
            first = damage_->backdropOps();
            under = damage_->backdrop()->data();
        }
    } else if (!commands_.empty()) {
        boxes.push_back({0, 0, W, H});
    }
    composeBoxes(boxes, target_.data(), first, commands_.size(), under);
    for (Command& c : commands_) {
        if (c.src) pixman_image_unref(c.src);
        if (c.mask) pixman_image_unref(c.mask);
    }
    commands_.clear();
    keepAlive_.clear();
}

void Renderer::composeBoxes(const std::vector<Clip>& boxes, uint32_t* pixels, size_t first, size_t last,
                            const uint32_t* under) {
    const int W = target_.getPixelsWide(), H = target_.getPixelsHigh();
    const size_t stride = size_t(W);
    // A band of rows and the disjoint rectangles of the boxes inside it.
    struct Strip {
        Clip extent;
        std::vector<Clip> boxes;
    };
    constexpr size_t kRectsPerComposite = 4;
    // Each rectangle of a strip is cut where commands cover it: a piece is composed from the
    // last command covering it on, starting from the backdrop's pixels only when none does.
    struct Piece {
        Clip box;
        size_t from;
    };
    // Empty when no command covers any of the strip (the common case: its rectangles as they are).
    auto pieces = [&](const Strip& strip) {
        std::vector<Piece> out;
        bool covered = false;
        for (size_t i = first; i < last && !covered; ++i)
            covered = !commands_[i].cover.empty() && !intersect(commands_[i].cover, strip.extent).empty();
        if (!covered) return out;
        for (const Clip& b : strip.boxes) out.push_back({b, first});
        for (size_t i = first; i < last; ++i) {
            const Clip& v = commands_[i].cover;
            if (v.empty() || intersect(v, strip.extent).empty()) continue;
            for (size_t p = 0, n = out.size(); p < n; ++p) {
                const Clip b = out[p].box, in = intersect(b, v);
                if (in.empty()) continue;
                const size_t was = out[p].from;
                out[p] = {in, i};
                // What lies outside the cover: above, below, then beside it.
                const Clip rest[4] = {{b.x0, b.y0, b.x1, in.y0}, {b.x0, in.y1, b.x1, b.y1},
                                      {b.x0, in.y0, in.x0, in.y1}, {in.x1, in.y0, b.x1, in.y1}};
                for (const Clip& r : rest)
                    if (!r.empty()) out.push_back({r, was});
            }
        }
        return out;
    };
    auto part = [&](const Strip& strip) {
        const int y0 = strip.extent.y0;
        const std::vector<Piece> cutUp = pieces(strip);
        auto copyUnder = [&](const Clip& b) {
            for (int y = b.y0; y < b.y1; ++y)
                std::copy(under + size_t(y) * stride + size_t(b.x0), under + size_t(y) * stride + size_t(b.x1),
                          pixels + size_t(y) * stride + size_t(b.x0));
        };
        if (under && cutUp.empty())
            for (const Clip& b : strip.boxes) copyUnder(b);
        else if (under)
            for (const Piece& p : cutUp)
                if (p.from == first) copyUnder(p.box); // else replaced whole by a later command
        pixman_image_t* img =
            pixman_image_create_bits(PIXMAN_a8r8g8b8, W, strip.extent.y1 - y0, pixels + size_t(y0) * stride, W * 4);
        if (!img) return;
        std::vector<pixman_box32_t> cut, shaped; // the command's clip over the strip's rectangles, in img rows
        for (size_t i = first; i < last; ++i) {
            const Command& c = commands_[i];
            if (intersect(c.clip, strip.extent).empty()) continue;
            cut.clear();
            if (cutUp.empty()) {
                // The strip's rectangles come in bands from the top: only those of the bands the
                // clip reaches, and a piece right below one as wide joins it (a particle's clip lies
                // in the damage whole, cut only by the bands of others).
                auto b = std::partition_point(strip.boxes.begin(), strip.boxes.end(),
                                              [&](const Clip& r) { return r.y1 <= c.clip.y0; });
                for (; b != strip.boxes.end() && b->y0 < c.clip.y1; ++b) {
                    Clip k = intersect(c.clip, *b);
                    if (k.empty()) continue;
                    if (!cut.empty() && cut.back().x1 == k.x0 && cut.back().x2 == k.x1 && cut.back().y2 == k.y0 - y0)
                        cut.back().y2 = k.y1 - y0;
                    else
                        cut.push_back({k.x0, k.y0 - y0, k.x1, k.y1 - y0});
                }
            } else {
                for (const Piece& p : cutUp) {
                    if (p.from > i) continue;
                    Clip k = intersect(c.clip, p.box);
                    if (!k.empty()) cut.push_back({k.x0, k.y0 - y0, k.x1, k.y1 - y0});
                }
            }
            if (!c.reach.empty()) {
                shaped.clear();
                for (const pixman_box32_t& k : cut)
                    for (const Clip& r : c.reach) {
                        const Clip q = intersect({k.x1, k.y1 + y0, k.x2, k.y2 + y0}, r);
                        if (!q.empty()) shaped.push_back({q.x0, q.y0 - y0, q.x1, q.y1 - y0});
                    }
                cut.swap(shaped);
            }
            if (cut.empty()) continue;
            if (c.sampling) {
                for (const pixman_box32_t& k : cut) sampleRows(*c.sampling, pixels, stride, 0, {k.x1, k.y1 + y0, k.x2, k.y2 + y0});
                continue;
            }
            if (!c.src) {
                pixman_color_t col{c.color[0], c.color[1], c.color[2], c.color[3]};
                pixman_image_fill_boxes(pixman_op_t(c.op), img, &col, int(cut.size()), cut.data());
                continue;
            }
            // A few rectangles: one composite each, the source offset by as much as the
            // destination (no clip region to build). Many (an operation under a cloud of
            // particles): one composite clipped to them, which pays its setup once. The same
            // samples either way.
            if (cut.size() > kRectsPerComposite) {
                pixman_box32_t hull = cut.front();
                for (const pixman_box32_t& k : cut)
                    hull = {std::min(hull.x1, k.x1), std::min(hull.y1, k.y1), std::max(hull.x2, k.x2),
                            std::max(hull.y2, k.y2)};
                pixman_region32_t region;
                if (pixman_region32_init_rects(&region, cut.data(), int(cut.size()))) {
                    pixman_image_set_clip_region32(img, &region);
                    const int ox = hull.x1 - c.dx, oy = hull.y1 + y0 - c.dy;
                    pixman_image_composite32(pixman_op_t(c.op), c.src, c.mask, img, c.sx + ox, c.sy + oy, c.sx + ox,
                                             c.sy + oy, hull.x1, hull.y1, hull.x2 - hull.x1, hull.y2 - hull.y1);
                    pixman_image_set_clip_region32(img, nullptr);
                    pixman_region32_fini(&region);
                    continue;
                }
                pixman_region32_fini(&region);
            }
            for (const pixman_box32_t& k : cut) {
                const int ox = k.x1 - c.dx, oy = k.y1 + y0 - c.dy;
                pixman_image_composite32(pixman_op_t(c.op), c.src, c.mask, img, c.sx + ox, c.sy + oy, c.sx + ox,
                                         c.sy + oy, k.x1, k.y1, k.x2 - k.x1, k.y2 - k.y1);
            }
        }
        pixman_image_unref(img);
    };
    // The boxes are cut into the strips of rows they cross, handed out one at a time, so a thread
    // that drew an empty part of the picture takes on more of the busy part (particles gather
    // in a few strips). The damage's rectangles come in bands from the top, so each strip
    // collects its own in one pass.
    constexpr int kStrip = 64;
    std::vector<Strip> strips;
    std::vector<int> stripOfBand(size_t(std::max(0, H)) / kStrip + 1, -1);
    size_t area = 0;
    for (const Clip& b : boxes)
        for (int y = b.y0; y < b.y1; y = (y / kStrip + 1) * kStrip) {
            const int band = y / kStrip;
            Clip k{b.x0, y, b.x1, std::min(b.y1, (band + 1) * kStrip)};
            area += size_t(k.x1 - k.x0) * size_t(k.y1 - k.y0);
            int& at = stripOfBand[size_t(band)];
            if (at < 0) {
                at = int(strips.size());
                strips.push_back({{k.x0, band * kStrip, k.x1, (band + 1) * kStrip}, {k}});
                continue;
            }
            Clip& e = strips[size_t(at)].extent;
            e.x0 = std::min(e.x0, k.x0), e.x1 = std::max(e.x1, k.x1);
            strips[size_t(at)].boxes.push_back(k);
        }
    for (Strip& s : strips) {
        // Only the rows the strip's rectangles reach.
        int lo = s.extent.y1, hi = s.extent.y0;
        for (const Clip& k : s.boxes) lo = std::min(lo, k.y0), hi = std::max(hi, k.y1);
        s.extent.y0 = lo, s.extent.y1 = hi;
    }
    // Waking a helper costs about as much as composing a strip's worth of a busy picture: a small
    // damage is composed by fewer threads.
    constexpr size_t kPixelsPerThread = 1 << 17;
    unsigned n = std::min({bandCount(), unsigned(strips.size()), unsigned(area / kPixelsPerThread + 1)});
    std::atomic<size_t> next{0};
    auto worker = [&] {
        for (size_t i; (i = next.fetch_add(1)) < strips.size();) part(strips[i]);
    };
    if (!strips.empty()) StripPool::instance().run(n > 0 ? n - 1 : 0, worker);
}

Renderer::Clip Renderer::currentClip() const {
    if (clips_.empty()) return {0, 0, target_.getPixelsWide(), target_.getPixelsHigh()};
    return clips_.back();
}

void Renderer::applyClip() {
    if (clips_.empty()) {
        pixman_image_set_clip_region32(target_.image(), nullptr);
        return;
    }
    const Clip& c = clips_.back();
    pixman_region32_t region;
    pixman_region32_init_rect(&region, c.x0, c.y0, unsigned(std::max(0, c.x1 - c.x0)),
                              unsigned(std::max(0, c.y1 - c.y0)));
    pixman_image_set_clip_region32(target_.image(), &region);
    pixman_region32_fini(&region);
}

void Renderer::pushClip(const Rect& r, const DrawState& s) {
    Clip cur = currentClip();
    Clip c{0, 0, 0, 0};
    if (finite(s.toTarget)) {
        Bounds b = quadBounds(s.toTarget * AffineTransform{1, 0, 0, 1, r.origin.x, r.origin.y}, r.size.width,
                              r.size.height);
        auto clampi = [](float v) { return int(std::clamp(std::lround(v), -(1L << 28), 1L << 28)); };
        c = {std::max(cur.x0, clampi(b.x0)), std::max(cur.y0, clampi(b.y0)), std::min(cur.x1, clampi(b.x1)),
             std::min(cur.y1, clampi(b.y1))};
        if (c.empty()) c = {cur.x0, cur.y0, cur.x0, cur.y0};
    }
    clips_.push_back(c);
    applyClip();
}

void Renderer::popClip() {
    if (clips_.empty()) return;
    clips_.pop_back();
    applyClip();
}

// Composites src (already positioned: its pixel (sx, sy) lands on (dx, dy)) into the target with
// the tint and opacity.
void Renderer::compositeTinted(int opi, pixman_image_t* src, int sx, int sy, int dx, int dy, int w, int h,
                               Color3B tint, float opacity, const DrawSignature& what) {
    if (w <= 0 || h <= 0) return;
    auto op = pixman_op_t(opi);
    opacity = std::clamp(opacity, 0.f, 1.f);
    bool tinted = !isWhite(tint) && op != PIXMAN_OP_OUT_REVERSE && op != PIXMAN_OP_CLEAR;
    if (!tinted) {
        if (opacity <= 0 && op != PIXMAN_OP_SRC) return;
        Mask m;
        DrawSignature g = what;
        if (opacity < 1) makeMask(m, g, 0, 0, 0, opacity, false);
        composite(op, src, m.image, sx, sy, dx, dy, w, h, g);
        return;
    }
    float tr = tint.r / 255.f * opacity, tg = tint.g / 255.f * opacity, tb = tint.b / 255.f * opacity;
    Mask ca;
    DrawSignature withTint = what;
    makeMask(ca, withTint, tr, tg, tb, opacity, true);
    if (op == PIXMAN_OP_OVER) {
        // dst = src x tint x opacity + dst x (1 - srcAlpha x opacity), exactly, in two passes.
        if (opacity <= 0) return;
        Mask alpha;
        DrawSignature g = what;
        if (opacity < 1) makeMask(alpha, g, 0, 0, 0, opacity, false);
        composite(PIXMAN_OP_OUT_REVERSE, src, alpha.image, sx, sy, dx, dy, w, h, g);
        composite(PIXMAN_OP_ADD, src, ca.image, sx, sy, dx, dy, w, h, withTint);
        return;
    }
    composite(op, src, ca.image, sx, sy, dx, dy, w, h, withTint);
}

void Renderer::clear(Color4B c) {
    Clip k = currentClip();
    if (k.empty()) return;
    uint32_t p = Texture::premultiply(c);
    const uint16_t col[4] = {uint16_t(((p >> 16) & 0xff) * 257), uint16_t(((p >> 8) & 0xff) * 257),
                             uint16_t((p & 0xff) * 257), uint16_t((p >> 24) * 257)};
    fillBox(PIXMAN_OP_SRC, col, k);
}

void Renderer::fillRect(const Rect& r, Color4B c, const DrawState& s, BlendFunc blend) {
    if (r.size.width <= 0 || r.size.height <= 0 || !finite(s.toTarget)) return;
    float a = c.a / 255.f * std::clamp(s.opacity, 0.f, 1.f);
    float cr = c.r / 255.f * s.color.r / 255.f, cg = c.g / 255.f * s.color.g / 255.f,
          cb = c.b / 255.f * s.color.b / 255.f;
    pixman_op_t op = opFor(blend);
    if (a <= 0 && (op == PIXMAN_OP_OVER || op == PIXMAN_OP_ADD)) return;
    const uint16_t col[4] = {to16(cr * a), to16(cg * a), to16(cb * a), to16(a)};
    Clip k = currentClip();
    if (k.empty()) return;
    AffineTransform m = s.toTarget * AffineTransform{1, 0, 0, 1, r.origin.x, r.origin.y};
    Bounds b = quadBounds(m, r.size.width, r.size.height);
    auto clampi = [](float v) { return int(std::clamp(std::lround(v), -(1L << 28), 1L << 28)); };
    if (std::fabs(m.b) < kEps && std::fabs(m.c) < kEps) {
        fillBox(op, col, {clampi(b.x0), clampi(b.y0), clampi(b.x1), clampi(b.y1)});
        return;
    }
    // Rotated: the quad's anti-aliased coverage over its bounding box, then the colour through it.
    Clip box = intersect(k, {int(std::floor(std::max(b.x0, -1e8f))), int(std::floor(std::max(b.y0, -1e8f))),
                             int(std::ceil(std::min(b.x1, 1e8f))), int(std::ceil(std::min(b.y1, 1e8f)))});
    if (box.empty()) return;
    pixman_image_t* cover = pixman_image_create_bits(PIXMAN_a8, box.x1 - box.x0, box.y1 - box.y0, nullptr, 0);
    if (!cover) return;
    auto fx = [&](float x, float y) {
        Vec2 p = m.apply({x, y});
        return pixman_point_fixed_t{pixman_double_to_fixed(p.x - box.x0), pixman_double_to_fixed(p.y - box.y0)};
    };
    pixman_triangle_t tris[2] = {{fx(0, 0), fx(r.size.width, 0), fx(r.size.width, r.size.height)},
                                 {fx(0, 0), fx(r.size.width, r.size.height), fx(0, r.size.height)}};
    pixman_add_triangles(cover, 0, 0, 2, tris);
    pixman_color_t pc{col[0], col[1], col[2], col[3]};
    pixman_image_t* src = pixman_image_create_solid_fill(&pc);
    DrawSignature what;
    std::copy(col, col + 4, what.color);
    what.maskKind = DrawSignature::CoverMask;
    setTransform(what, m);
    what.quad[0] = r.size.width, what.quad[1] = r.size.height;
    composite(op, src, cover, 0, 0, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0, what);
    pixman_image_unref(src);
    pixman_image_unref(cover);
}

void Renderer::drawTexture(const Texture& tex, const Rect& srcRect, Size quadSize, const DrawState& s, BlendFunc blend,
                           const void* cacheKey, bool flipX, bool flipY) {
    if (preparing_) {
        // Only cached rasterisations are prepared, of decoded pictures; how transparent the
        // sprite is drawn does not change its rasterisation (one fading in is prepared too).
        if (!cacheKey) return;
        if (tex.isPending()) {
            prepareLeft_ = true;
            return;
        }
    } else if (s.opacity <= 0 && opFor(blend) != PIXMAN_OP_SRC) {
        return;
    }
    int tw = tex.getPixelsWide(), th = tex.getPixelsHigh();
    int sx = std::clamp(int(std::lround(srcRect.origin.x)), 0, tw);
    int sy = std::clamp(int(std::lround(srcRect.origin.y)), 0, th);
    int sw = std::clamp(int(std::lround(srcRect.origin.x + srcRect.size.width)), 0, tw) - sx;
    int sh = std::clamp(int(std::lround(srcRect.origin.y + srcRect.size.height)), 0, th) - sy;
    if (sw <= 0 || sh <= 0 || quadSize.width <= 0 || quadSize.height <= 0) return;
    Clip k = currentClip();
    if (k.empty()) return;

    // Texture pixel (y down, relative to srcRect) -> node units (y up) -> target pixels.
    float kx = quadSize.width / float(sw), ky = quadSize.height / float(sh);
    AffineTransform texToNode{flipX ? -kx : kx, 0, 0, flipY ? ky : -ky, flipX ? quadSize.width : 0,
                              flipY ? 0 : quadSize.height};
    AffineTransform m = s.toTarget * texToNode;
    if (!finite(m)) return;
    pixman_op_t op = opFor(blend);
    if (recording_ && (keepAlive_.empty() || keepAlive_.back().get() != &tex))
        keepAlive_.emplace_back(const_cast<Texture*>(&tex));
    DrawSignature source;
    source.texture = &tex;
    source.version = tex.getVersion();
    source.rect[0] = sx, source.rect[1] = sy, source.rect[2] = sw, source.rect[3] = sh;
    source.smooth = tex.isSmooth();
    const TexelHistory* hist = cacheKey && recording_ && !preparing_ ? texelChange(cacheKey, tex, sx, sy, sw, sh) : nullptr;

    if (std::fabs(m.a - 1) < kEps && std::fabs(m.d - 1) < kEps && std::fabs(m.b) < kEps && std::fabs(m.c) < kEps) {
        if (preparing_) return;
        long dx = std::lround(m.tx), dy = std::lround(m.ty);
        if (dx >= k.x1 || dy >= k.y1 || dx + sw <= k.x0 || dy + sh <= k.y0) return;
        if (hist) {
            source.derivedFrom = hist->from;
            const int* t = hist->changed;
            source.changed[0] = int(dx) + t[0], source.changed[1] = int(dy) + t[1];
            source.changed[2] = int(dx) + t[2], source.changed[3] = int(dy) + t[3];
        }
        opaqueNext_ = recording_ && isOpaque(tex);
        compositeTinted(op, tex.image(), sx, sy, int(dx), int(dy), sw, sh, s.color, s.opacity, source);
        opaqueNext_ = false;
        return;
    }

    bool smooth = tex.isSmooth();
    const std::vector<Vec2>* sampledReach = nullptr; // texture coordinates
    if (!cacheKey && smooth && (op == PIXMAN_OP_ADD || op == PIXMAN_OP_OVER)) {
        // Sampled every frame (particles): the transparent margin of the texture draws nothing,
        // so the quad shrinks to the rest, and so does its part of the frame's damage.
        const Clip v = visibleTexels(tex, sx, sy, sw, sh);
        if (v.empty()) return;
        if (v.x0 > 0 || v.y0 > 0 || v.x1 < sw || v.y1 < sh) {
            m = m * AffineTransform{1, 0, 0, 1, float(v.x0), float(v.y0)};
            sx += v.x0, sy += v.y0, sw = v.x1 - v.x0, sh = v.y1 - v.y0;
            source.rect[0] = sx, source.rect[1] = sy, source.rect[2] = sw, source.rect[3] = sh;
        }
        sampledReach = &visibleShape(tex).hull;
    }
    Bounds b = quadBounds(m, float(sw), float(sh));
    if (b.x1 <= k.x0 || b.y1 <= k.y0 || b.x0 >= k.x1 || b.y0 >= k.y1) return;
    if (std::fabs(m.a * m.d - m.b * m.c) < 1e-8f) return; // degenerate (scale 0)
    double area = double(b.x1 - b.x0) * double(b.y1 - b.y0);
    double targetArea = double(target_.getPixelsWide()) * target_.getPixelsHigh();
    bool cacheable = cacheKey && area <= 4 * targetArea + 4096 && area < 4096.0 * 4096.0;
    if (preparing_ && !cacheable) return;

    // Window frames (wholePixels_): the translation is applied at blit time, rounded to whole
    // pixels like an unscaled sprite's, so the rasterisation depends on the linear part only and
    // a node that only moves (a finger between pixels) reuses it. Other targets (photos,
    // canvases) keep the translation's fraction to 1/16 pixel in the rasterisation.
    long ix = 0, iy = 0;
    int qx = -1, qy = -1;
    AffineTransform local = m;
    if (wholePixels_) {
        // Snapped to 1/64 pixel first: two ways of reaching one position differ by rounding
        // noise, which must not flip a half pixel to another whole one.
        auto whole = [](float t) { return std::lround(std::round(double(std::clamp(t, -1e9f, 1e9f)) * 64) / 64); };
        ix = whole(m.tx), iy = whole(m.ty);
        local.tx = 0;
        local.ty = 0;
    } else {
        const float ixf = std::floor(std::clamp(m.tx, -1e9f, 1e9f)), iyf = std::floor(std::clamp(m.ty, -1e9f, 1e9f));
        qx = int(std::lround((m.tx - ixf) * kSubPixel)), qy = int(std::lround((m.ty - iyf) * kSubPixel));
        ix = long(ixf), iy = long(iyf);
        if (qx == int(kSubPixel)) qx = 0, ++ix;
        if (qy == int(kSubPixel)) qy = 0, ++iy;
        local.tx = qx / kSubPixel;
        local.ty = qy / kSubPixel;
    }
    CacheKey key{&tex, tex.getVersion(), sx, sy, sw, sh, m.a, m.b, m.c, m.d, qx, qy, smooth};

    Cache& c = cache();
    CacheEntry* known = nullptr;
    // A node whose transform changed since the frame before (a scale or rotation being
    // animated) is sampled straight from its texture, placed as its rasterisation would be: a
    // rasterisation made for a single frame costs more than that frame's drawing. The
    // rasterisation it has stays. On the frame after its last change it is still sampled (the
    // picture is unchanged, so nothing is recomposed) while its rasterisation is made, which the
    // frames after use. Decided by the window's frames (a frame's renderers draw the same
    // pixels, also after the rasterisations were dropped); a photo or canvas drawing a node of
    // the window at another transform samples it too, and leaves the window's rasterisation be.
    bool changing = false, settling = false;
    // Preparing a scene not shown yet tells nothing of how its nodes move.
    if (cacheable && !preparing_) {
        auto it = c.entries.find(cacheKey);
        if (it != c.entries.end()) known = it->second.get();
        auto sameSource = [&key](const CacheKey& o) {
            return o.tex == key.tex && o.version == key.version && o.sx == key.sx && o.sy == key.sy && o.sw == key.sw &&
                   o.sh == key.sh && o.smooth == key.smooth;
        };
        if (wholePixels_) {
            Motion& mo = c.motion[cacheKey];
            mo.lastUsed = c.generation;
            if (mo.frameSeen != c.frame + 1) {
                const bool follows = mo.frameSeen != 0 && mo.frameSeen == c.frame;
                mo.previousValid = follows;
                mo.previousKey = mo.frameKey;
                mo.previousChanged = follows && mo.changed;
                mo.frameSeen = c.frame + 1;
            }
            mo.frameKey = key;
            mo.changed = mo.previousValid && !(mo.previousKey == key) && sameSource(mo.previousKey);
            changing = mo.changed;
            settling = !changing && mo.previousChanged;
        } else if (auto w = c.motion.find(cacheKey); w != c.motion.end()) {
            changing = w->second.frameSeen != 0 && !(w->second.frameKey == key) && sameSource(w->second.frameKey);
        }
    }
    // Sampled where its rasterisation would be blitted.
    auto placeWhole = [&] {
        m = local;
        m.tx += float(ix);
        m.ty += float(iy);
        b = quadBounds(m, float(sw), float(sh));
        return !(b.x1 <= k.x0 || b.y1 <= k.y0 || b.x0 >= k.x1 || b.y0 >= k.y1);
    };
    // A window frame's node that changed settles in the next frame, which must be drawn.
    if (changing || settling) c.wantedFrame = c.frame + 1;
    if (changing || settling) {
        if (known) known->lastUsed = c.generation;
        if (!placeWhole()) return;
    }

    // A quad sampled by the compositor itself (a particle) reads the texture's pixels, which the
    // batch holds alive: it needs no pixman view (one made and freed per particle and frame).
    const bool sampledQuad = !cacheable && smooth && (op == PIXMAN_OP_ADD || op == PIXMAN_OP_OVER);
    pixman_image_t* view = sampledQuad ? nullptr : subImage(tex, sx, sy, sw, sh);
    if (!view && !sampledQuad) return;
    if (view) pixman_image_set_filter(view, smooth ? PIXMAN_FILTER_BILINEAR : PIXMAN_FILTER_NEAREST, nullptr, 0);

    auto straight = [&] {
        // Sampled straight into the target through the inverse transform (no scratch image, no
        // coverage mask): outside the texture the sampler reads transparency, which gives the
        // quad's edge its half-pixel anti-aliasing. Used for particles, which change every frame.
        // Clamped before the conversion: a quad far larger than the target has corners no int holds.
        auto px = [](float v) { return v > -1e8f ? std::min(v, 1e8f) : -1e8f; };
        int x0 = std::max(k.x0, int(std::floor(px(b.x0)))), y0 = std::max(k.y0, int(std::floor(px(b.y0))));
        int x1 = std::min(k.x1, int(std::ceil(px(b.x1)))), y1 = std::min(k.y1, int(std::ceil(px(b.y1))));
        if (x1 > x0 && y1 > y0) {
            AffineTransform inv = m.inverse();
            bool tinted = !isWhite(s.color);
            if (sampledQuad) {
                Sampling sm;
                sm.src = tex.data() + size_t(sy) * size_t(tw) + size_t(sx);
                sm.sw = sw, sm.sh = sh, sm.srcStride = size_t(tw);
                double invd[6] = {inv.a, inv.b, inv.c, inv.d, inv.tx, inv.ty};
                std::copy(invd, invd + 6, sm.inv);
                float o = std::clamp(s.opacity, 0.f, 1.f);
                auto f = [&](float v) { return uint32_t(std::lround(std::clamp(v, 0.f, 1.f) * 256)); };
                sm.factor[0] = f(o * (tinted ? s.color.r / 255.f : 1));
                sm.factor[1] = f(o * (tinted ? s.color.g / 255.f : 1));
                sm.factor[2] = f(o * (tinted ? s.color.b / 255.f : 1));
                sm.factor[3] = f(o);
                sm.add = op == PIXMAN_OP_ADD;
                sm.originX = int(std::floor(std::clamp(b.x0, -1e8f, 1e8f)));
                Clip box = intersect(k, {x0, y0, x1, y1});
                std::shared_ptr<const std::vector<uint32_t>> surround;
                if (sampledReach && (surround = surroundedTexels(tex))) {
                    // Read from the copy within a transparent border: a column or row next to
                    // the rectangle is read as transparency where it is the border or lies
                    // beyond the texture's visible texels.
                    const auto& vb = visibleShape(tex).box;
                    sm.src = surround->data() + size_t(sy + 1) * size_t(tw + 2) + size_t(sx + 1);
                    sm.srcStride = size_t(tw + 2);
                    auto clear = [](int i, int n, int v0, int v1) { return i == -1 || i == n || i < v0 || i >= v1; };
                    sm.pad[0] = clear(sx - 1, tw, vb[0], vb[2]), sm.pad[1] = clear(sy - 1, th, vb[1], vb[3]);
                    sm.pad[2] = clear(sx + sw, tw, vb[0], vb[2]), sm.pad[3] = clear(sy + sh, th, vb[1], vb[3]);
                }
                if (sampledReach && sampledReach->size() >= 3) {
                    // Only where the quad's visible texels reach: a tighter part of the frame's
                    // damage for a rotated particle, the same pixels.
                    const AffineTransform toTarget = m * AffineTransform{1, 0, 0, 1, -float(sx), -float(sy)};
                    Vec2 q = toTarget.apply(sampledReach->front());
                    Bounds r{q.x, q.y, q.x, q.y};
                    for (const Vec2& t : *sampledReach) {
                        q = toTarget.apply(t);
                        r.x0 = std::min(r.x0, q.x), r.y0 = std::min(r.y0, q.y);
                        r.x1 = std::max(r.x1, q.x), r.y1 = std::max(r.y1, q.y);
                    }
                    box = intersect(box, {int(std::floor(px(r.x0))) - 1, int(std::floor(px(r.y0))) - 1,
                                          int(std::ceil(px(r.x1))) + 1, int(std::ceil(px(r.y1))) + 1});
                    if (box.empty()) return; // the caller lets go of the view
                }
                if (recording_) {
                    Command cmd;
                    cmd.clip = box;
                    cmd.sig = source;
                    cmd.sig.kind = DrawSignature::Sampled;
                    cmd.sig.add = sm.add;
                    std::copy(sm.inv, sm.inv + 6, cmd.sig.xf);
                    std::copy(sm.factor, sm.factor + 4, cmd.sig.factor);
                    cmd.sampling = sm;
                    cmd.texels = std::move(surround);
                    record(std::move(cmd));
                } else {
                    sampleRows(sm, target_.data(), size_t(target_.getPixelsWide()), 0, box);
                }
            } else {
                pixman_transform_t t = toPixman(inv);
                pixman_image_set_transform(view, &t);
                pixman_image_set_repeat(view, PIXMAN_REPEAT_NONE);
                if (cacheable && std::fabs(m.b) < kEps && std::fabs(m.c) < kEps) {
                    // Instead of its rasterisation, axis-aligned: its texels reach the quad's
                    // sides (a sprite scaled up fades over half a texel otherwise) and its border
                    // pixels are in or out whole.
                    pixman_image_set_repeat(view, PIXMAN_REPEAT_PAD);
                    x0 = std::max(k.x0, int(std::lround(px(b.x0)))), y0 = std::max(k.y0, int(std::lround(px(b.y0))));
                    x1 = std::min(k.x1, int(std::lround(px(b.x1)))), y1 = std::min(k.y1, int(std::lround(px(b.y1))));
                    source.quad[0] = 1; // told apart from the same view sampled to transparency
                    // Padded, an opaque texture's samples are opaque up to the box's sides.
                    opaqueNext_ = recording_ && isOpaque(tex);
                }
                setTransform(source, inv);
                // Only where its visible texels reach (the same pixels: elsewhere it samples
                // transparency, which OVER and ADD leave alone); with the texture's edge
                // repeated, only when it draws the whole texture.
                std::vector<Clip> reach;
                const bool repeated = source.quad[0] != 0;
                if (recording_ && (op == PIXMAN_OP_OVER || op == PIXMAN_OP_ADD) &&
                    (!repeated || (sx == 0 && sy == 0 && sw == tw && sh == th))) {
                    const auto& hull = visibleShape(tex).hull;
                    if (hull.size() >= 3) {
                        reach = reachBands(hull, m * AffineTransform{1, 0, 0, 1, -float(sx), -float(sy)},
                                           intersect(k, {x0, y0, x1, y1}));
                        if (reach.empty()) return; // the caller lets go of the view
                        reach_ = &reach;
                    }
                }
                if (x1 > x0 && y1 > y0)
                    compositeTinted(op, view, x0, y0, x0, y0, x1 - x0, y1 - y0, s.color, s.opacity, source);
                reach_ = nullptr;
                opaqueNext_ = false;
            }
        }
    };
    if (!cacheable || changing) {
        straight();
        if (view) pixman_image_unref(view);
        return;
    }

    auto& slot = c.entries[cacheKey];
    if ((!slot || !(slot->key == key)) && tex.isKept())
        if (auto s = findShared(key)) slot = std::move(s);
    if (preparing_) {
        const bool built = slot && slot->key == key && slot->ready == slot->h;
        if (built) slot->lastUsed = c.generation; // kept until the frame that uses it
        else if (prepareBudget_ <= 0) prepareLeft_ = true;
        if (built || prepareBudget_ <= 0) {
            pixman_image_unref(view);
            return;
        }
    }
    CacheKey before = key;
    if (hist) before.version = hist->from;
    // Only the texels that changed since the entry was made: that part is rasterised again in
    // place (unless this batch already drew the entry and still reads it).
    if (slot && hist && !slot->shared && slot->key == before && slot->ready == slot->h && slot->lastUsed != c.generation) {
        CacheEntry& e = *slot;
        AffineTransform toEntry = local;
        toEntry.tx -= float(e.ox);
        toEntry.ty -= float(e.oy);
        // Bilinear samples reach one texel beyond a changed one; at the texture's edge the
        // padding repeats it beyond the quad's anti-aliased border.
        const int* t = hist->changed;
        float tx0 = t[0] - 1.f, ty0 = t[1] - 1.f, tx1 = t[2] + 1.f, ty1 = t[3] + 1.f;
        if (tx0 <= 0) tx0 = -4;
        if (ty0 <= 0) ty0 = -4;
        if (tx1 >= float(sw)) tx1 = float(sw) + 4;
        if (ty1 >= float(sh)) ty1 = float(sh) + 4;
        Bounds db = quadBounds(toEntry * AffineTransform{1, 0, 0, 1, tx0, ty0}, tx1 - tx0, ty1 - ty0);
        Clip d = intersect({int(std::floor(db.x0)) - 1, int(std::floor(db.y0)) - 1, int(std::ceil(db.x1)) + 1,
                            int(std::ceil(db.y1)) + 1},
                           {0, 0, e.w, e.h});
        if (t[2] > t[0] && t[3] > t[1] && !d.empty()) {
            pixman_box32_t box{d.x0, d.y0, d.x1, d.y1};
            pixman_color_t none{0, 0, 0, 0};
            pixman_image_fill_boxes(PIXMAN_OP_SRC, e.image, &none, 1, &box);
            // Well inside the quad the coverage is whole, and the quad's edges need not be
            // rasterised again (over a large canvas that costs more than the dab).
            const AffineTransform back = toEntry.inverse();
            auto inside = [&](float x, float y) {
                Vec2 q = back.apply({x, y});
                return q.x >= 0 && q.y >= 0 && q.x <= float(sw) && q.y <= float(sh);
            };
            const float m = 2; // pixels: anti-aliasing reaches one
            const float x0 = float(d.x0) - m, y0 = float(d.y0) - m, x1 = float(d.x1) + m, y1 = float(d.y1) + m;
            if (inside(x0, y0) && inside(x1, y0) && inside(x0, y1) && inside(x1, y1)) {
                pixman_transform_t pt = toPixman(back);
                pixman_image_set_transform(view, &pt);
                pixman_image_set_repeat(view, PIXMAN_REPEAT_PAD);
                pixman_image_composite32(PIXMAN_OP_OVER, view, nullptr, e.image, d.x0, d.y0, 0, 0, d.x0, d.y0,
                                         d.x1 - d.x0, d.y1 - d.y0);
            } else {
                pixman_region32_t region;
                pixman_region32_init_rect(&region, d.x0, d.y0, unsigned(d.x1 - d.x0), unsigned(d.y1 - d.y0));
                pixman_image_set_clip_region32(e.image, &region);
                pixman_region32_fini(&region);
                rasterise(view, sw, sh, toEntry, e.image);
                pixman_image_set_clip_region32(e.image, nullptr);
            }
        } else {
            d = {0, 0, 0, 0};
        }
        e.derivedFrom = e.serial;
        e.serial = ++c.builds;
        e.opaque = false;
        e.bandsFound = false;
        e.changed[0] = d.x0, e.changed[1] = d.y0, e.changed[2] = d.x1, e.changed[3] = d.y1;
        e.key = key;
    }
    if (!slot || !(slot->key == key)) {
        auto e = std::make_shared<CacheEntry>();
        Bounds lb = quadBounds(local, float(sw), float(sh));
        e->ox = int(std::floor(lb.x0));
        e->oy = int(std::floor(lb.y0));
        e->w = int(std::ceil(lb.x1)) - e->ox;
        e->h = int(std::ceil(lb.y1)) - e->oy;
        e->key = key;
        e->image = pixman_image_create_bits(PIXMAN_a8r8g8b8, e->w, e->h, nullptr, 0); // cleared
        if (!e->image) {
            pixman_image_unref(view);
            c.entries.erase(cacheKey);
            return;
        }
        e->serial = ++c.builds;
        AffineTransform toEntry = local;
        toEntry.tx -= float(e->ox);
        toEntry.ty -= float(e->oy);
        // Axis-aligned with its sides on whole pixels, over opaque texels: the entry is opaque.
        auto whole = [](double v) { return std::fabs(v - std::round(v)) < 1e-3; };
        if (std::fabs(toEntry.b) < kEps && std::fabs(toEntry.c) < kEps && whole(toEntry.tx) && whole(toEntry.ty) &&
            whole(toEntry.tx + double(toEntry.a) * sw) && whole(toEntry.ty + double(toEntry.d) * sh)) {
            bool opaque = true;
            for (int y = 0; y < sh && opaque; ++y) {
                const uint32_t* row = tex.data() + size_t(sy + y) * size_t(tw) + size_t(sx);
                for (int x = 0; x < sw; ++x)
                    if ((row[x] >> 24) != 0xff) {
                        opaque = false;
                        break;
                    }
            }
            e->opaque = opaque;
        }
        if (tex.isKept()) addShared(e);
        slot = std::move(e);
    }
    // On window frames a rasterisation larger than a frame's budget is built over frames, a
    // budget of rows each, from the frame after the node's first (a popup popping in changes
    // in its second), while the node is sampled straight from its texture; it is blitted from
    // the frame after it is complete. Smaller ones are built whole at once.
    Motion* mo = wholePixels_ && !preparing_ ? &c.motion[cacheKey] : nullptr;
    // A window's first frame since it was invalidated (a new scene, a resized window) is drawn
    // whole anyway; what it shows is built at once, as a scene prepared before it has it.
    const bool rebuilt = (mo && mo->built && mo->builtKey == key) || (damage_ && !damage_->seen());
    const bool large = mo && !rebuilt && (long long)slot->w * slot->h > kRasterisePixelsPerFrame;
    bool deferred = false; // sampled in this frame: its rasterisation is not complete before it
    // Drawn in the frame before (else this is its first) while the window was composed.
    if (slot->ready < slot->h && large && !settling && !mo->previousValid) deferred = true;
    // Completed in this frame: every renderer of the frame still samples it.
    if (mo && slot->readyFrame == c.frame + 1) deferred = true;
    if (slot->ready < slot->h && !deferred) {
        CacheEntry& e = *slot;
        AffineTransform toEntry = local;
        toEntry.tx -= float(e.ox);
        toEntry.ty -= float(e.oy);
        // A frame shows it whole; preparing builds as many rows as the budget allows (one at
        // least), a window frame as many as its budget leaves (perhaps none). Each row's pixels
        // do not depend on which rows are built with it.
        int rows = e.h - e.ready;
        if (preparing_) rows = int(std::clamp<long long>(prepareBudget_ / std::max(1, e.w), 1, rows));
        if (large) {
            rows = int(std::clamp<long long>(c.frameBudget / std::max(1, e.w), 0, rows));
            c.frameBudget -= (long long)rows * e.w;
            deferred = true;
        }
        if (rows == 0) {
        } else if (e.ready == 0 && rows == e.h) {
            rasterise(view, sw, sh, toEntry, e.image);
        } else {
            pixman_region32_t region;
            pixman_region32_init_rect(&region, 0, e.ready, unsigned(e.w), unsigned(rows));
            pixman_image_set_clip_region32(e.image, &region);
            pixman_region32_fini(&region);
            rasterise(view, sw, sh, toEntry, e.image);
            pixman_image_set_clip_region32(e.image, nullptr);
        }
        e.ready += rows;
        if (large && e.ready == e.h) e.readyFrame = c.frame + 1;
        if (preparing_) prepareBudget_ -= (long long)rows * e.w;
    }
    if (deferred) c.wantedFrame = c.frame + 1;
    if (mo && slot->ready == slot->h) mo->builtKey = key, mo->built = true;
    if (settling || (deferred && placeWhole())) straight();
    pixman_image_unref(view);
    CacheEntry& e = *slot;
    e.lastUsed = c.generation;
    if (preparing_) {
        prepareLeft_ |= e.ready < e.h;
        return;
    }
    if (settling || deferred) return;
    long dx = ix + e.ox, dy = iy + e.oy;
    if (dx >= k.x1 || dy >= k.y1 || dx + e.w <= k.x0 || dy + e.h <= k.y0) return;
    DrawSignature cached;
    cached.rasterisation = e.serial;
    if (e.derivedFrom) {
        cached.derivedFrom = e.derivedFrom;
        cached.changed[0] = int(dx) + e.changed[0], cached.changed[1] = int(dy) + e.changed[1];
        cached.changed[2] = int(dx) + e.changed[2], cached.changed[3] = int(dy) + e.changed[3];
    }
    // Over an opaque rasterisation, untinted and whole, the pixels beneath only get replaced; over
    // one opaque in part, there.
    const bool whole = op == PIXMAN_OP_OVER && s.opacity >= 1 && isWhite(s.color);
    const bool replaces = e.opaque && whole;
    const size_t recorded = commands_.size();
    compositeTinted(replaces ? PIXMAN_OP_SRC : op, e.image, 0, 0, int(dx), int(dy), e.w, e.h, s.color, s.opacity, cached);
    // Untinted and whole it is the one composite just recorded.
    if (whole && !replaces && recording_ && damage_ && commands_.size() == recorded + 1) commands_.back().partlyOpaque = slot;
}

void Renderer::trimCache() {
    Cache& c = cache();
    ++c.generation;
    for (auto it = c.entries.begin(); it != c.entries.end();) {
        if (!it->second || it->second->lastUsed + kMaxAge < c.generation)
            it = c.entries.erase(it);
        else
            ++it;
    }
    for (auto it = c.history.begin(); it != c.history.end();) {
        if (it->second.lastUsed + kMaxAge < c.generation)
            it = c.history.erase(it);
        else
            ++it;
    }
    for (auto it = c.motion.begin(); it != c.motion.end();) {
        if (it->second.lastUsed + kMaxAge < c.generation)
            it = c.motion.erase(it);
        else
            ++it;
    }
}

void Renderer::advanceFrame() {
    ++cache().frame;
    cache().frameBudget = kRasterisePixelsPerFrame;
}

bool Renderer::wantsFrame() { return cache().wantedFrame == cache().frame; }

void Renderer::clearCache() {
    cache().entries.clear();
    cache().shared.clear();
    cache().history.clear();
    cache().visible.clear();
}

size_t Renderer::cacheEntryCount() { return cache().entries.size(); }

size_t Renderer::cacheBytes() {
    size_t n = 0;
    for (auto& [k, e] : cache().entries)
        if (e && !e->shared) n += size_t(e->w) * size_t(e->h) * 4;
    return n + sharedCacheBytes();
}

size_t Renderer::sharedCacheBytes() {
    size_t n = 0;
    for (auto& e : cache().shared) n += size_t(e->w) * size_t(e->h) * 4;
    return n;
}

uint64_t Renderer::cacheBuildCount() { return cache().builds; }

size_t FrameDamage::area() const {
    size_t n = 0;
    for (const Box& b : rects_) n += size_t(b.x1 - b.x0) * size_t(b.y1 - b.y0);
    return n;
}

namespace {
// b draws a's source after a change confined to b's changed box, and is a otherwise.
bool derives(const DrawSignature& a, const DrawSignature& b) {
    if (!b.derivedFrom || b.derivedFrom != (a.rasterisation ? a.rasterisation : a.version)) return false;
    DrawSignature x = b;
    x.rasterisation = a.rasterisation, x.version = a.version, x.derivedFrom = a.derivedFrom;
    std::copy(a.changed, a.changed + 4, x.changed);
    return x == a;
}
} // namespace

size_t FrameDamage::commonEnd(const std::vector<DrawSignature>& frame) const {
    size_t same = 0;
    while (same < previous_.size() && same < frame.size() &&
           previous_[previous_.size() - 1 - same] == frame[frame.size() - 1 - same])
        ++same;
    return frame.size() - same;
}

void FrameDamage::add(Box b) {
    b = intersect(b, {0, 0, w_, h_});
    if (!b.empty()) added_.push_back(b);
}

std::vector<FrameDamage::Box> FrameDamage::coarse(size_t n) const {
    if (rects_.size() <= n || n == 0) return rects_;
    std::vector<Box> out;
    const size_t per = (rects_.size() + n - 1) / n;
    for (size_t i = 0; i < rects_.size(); i += per) {
        Box h = rects_[i];
        for (size_t j = i + 1; j < std::min(rects_.size(), i + per); ++j) {
            const Box& r = rects_[j];
            h = {std::min(h.x0, r.x0), std::min(h.y0, r.y0), std::max(h.x1, r.x1), std::max(h.y1, r.y1)};
        }
        out.push_back(h);
    }
    return out;
}

// The two lists are matched in order: equal operations found within a short look-ahead pair
// up, the rest are damage (an operation that left or came, at its clip box). Pixels outside
// every unmatched box see the same operations in the same order in both frames, so they keep
// their colour.
void FrameDamage::update(std::vector<DrawSignature>&& frame, int width, int height, const std::vector<Cover>& covers) {
    rects_.clear();
    // A recomposed rectangle starts from the last frame's pixels: only a drawing that first
    // replaces every pixel (a clear) comes out the same as when drawn afresh.
    const bool replacesAll = !frame.empty() && frame[0].kind == DrawSignature::Fill && frame[0].op == PIXMAN_OP_SRC &&
                             frame[0].clip[0] <= 0 && frame[0].clip[1] <= 0 && frame[0].clip[2] >= width &&
                             frame[0].clip[3] >= height;
    full_ = !seen_ || width != w_ || height != h_ || !replacesAll;
    // The leading operations that stayed the same since the last frame: a backdrop holding some of
    // them serves while they stay. Making one costs about a whole frame of them, so one is wanted
    // only once the same ones have stood still for a while.
    size_t still = 0;
    if (!full_)
        while (still < previous_.size() && still < frame.size() && previous_[still] == frame[still]) ++still;
    if (backdrop_ && backdropOps_ > still) spare_ = std::move(backdrop_); // a new size or drawing changes all
    stillFrames_ = still == stillLast_ ? stillFrames_ + 1 : 0;
    wanted_ = !backdrop_ && still >= kBackdropMinOps && stillFrames_ >= kBackdropStillFrames ? still : 0;
    stillLast_ = still;
    w_ = width, h_ = height;
    if (!full_) {
        const auto& a = previous_;
        const auto& b = frame;
        auto boxOf = [](const DrawSignature& g) { return Box{g.clip[0], g.clip[1], g.clip[2], g.clip[3]}; };
        constexpr size_t kLookAhead = 32;
        size_t i = 0, j = 0;
        while (i < a.size() && j < b.size()) {
            if (a[i] == b[j]) {
                ++i, ++j;
                continue;
            }
            if (derives(a[i], b[j])) {
                const DrawSignature& g = b[j];
                add(intersect(Box{g.changed[0], g.changed[1], g.changed[2], g.changed[3]}, boxOf(g)));
                ++i, ++j;
                continue;
            }
            size_t jb = j + 1, ia = i + 1;
            const size_t jEnd = std::min(b.size(), j + kLookAhead), iEnd = std::min(a.size(), i + kLookAhead);
            while (jb < jEnd && !(b[jb] == a[i])) ++jb;
            while (ia < iEnd && !(a[ia] == b[j])) ++ia;
            bool inserted = jb < jEnd, removed = ia < iEnd;
            if (inserted && (!removed || jb - j <= ia - i)) {
                for (; j < jb; ++j) add(boxOf(b[j]));
            } else if (removed) {
                for (; i < ia; ++i) add(boxOf(a[i]));
            } else {
                // The same operation changed in place (a particle moved a fraction, turned,
                // faded): when its two boxes almost coincide, their hull is one box instead of
                // the bands of two, for little more area.
                const Box o = boxOf(a[i++]), n = boxOf(b[j++]);
                const Box hull{std::min(o.x0, n.x0), std::min(o.y0, n.y0), std::max(o.x1, n.x1), std::max(o.y1, n.y1)};
                const Box both = intersect(o, n);
                auto areaOf = [](Box k) { return k.empty() ? 0.0 : double(k.x1 - k.x0) * double(k.y1 - k.y0); };
                if (!both.empty() && areaOf(hull) <= 1.1 * (areaOf(o) + areaOf(n) - areaOf(both))) {
                    add(hull);
                } else {
                    add(o);
                    add(n);
                }
            }
        }
        for (; i < a.size(); ++i) add(boxOf(a[i]));
        for (; j < b.size(); ++j) add(boxOf(b[j]));
        // Their exact union, as pixman's banded disjoint rectangles.
        std::vector<pixman_box32_t> boxes;
        boxes.reserve(added_.size());
        for (const Box& k : added_) boxes.push_back({k.x0, k.y0, k.x1, k.y1});
        added_.clear();
        pixman_region32_t region;
        if (pixman_region32_init_rects(&region, boxes.data(), int(boxes.size()))) {
            // The operations both frames end with alike: where one of them replaces every pixel,
            // it and those after it decide the pixel alone, the same in both (a title over
            // twinkling stars).
            const size_t from = commonEnd(b);
            boxes.clear();
            for (const Cover& c : covers)
                if (c.op >= from) boxes.push_back({c.box.x0, c.box.y0, c.box.x1, c.box.y1});
            if (!boxes.empty() && pixman_region32_not_empty(&region)) {
                pixman_region32_t covered;
                if (pixman_region32_init_rects(&covered, boxes.data(), int(boxes.size())))
                    pixman_region32_subtract(&region, &region, &covered);
                pixman_region32_fini(&covered);
            }
            int n = 0;
            const pixman_box32_t* r = pixman_region32_rectangles(&region, &n);
            for (int k = 0; k < n; ++k) rects_.push_back({r[k].x1, r[k].y1, r[k].x2, r[k].y2});
        } else {
            full_ = true; // out of memory: recompose all
        }
        pixman_region32_fini(&region);
        full_ = full_ || double(area()) > kFullShare * double(w_) * double(h_);
    }
    if (full_) {
        rects_.assign(1, Box{0, 0, w_, h_});
        if (w_ <= 0 || h_ <= 0) rects_.clear();
    }
    seen_ = true;
    spareList_ = std::move(previous_);
    spareList_.clear();
    previous_ = std::move(frame);
}

} // namespace eng
