#include "engine/SpriteFrameCache.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>
#include <optional>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Plist.h"
#include "engine/TextureCache.h"

namespace eng {

namespace {

// "{{x,y},{w,h}}" or "{w,h}": the numbers in order, nothing when one is not a number.
std::optional<std::vector<float>> numbers(const std::string& text, size_t count) {
    std::string s = text;
    for (char& c : s)
        if (c == '{' || c == '}') c = ' ';
    std::vector<float> out;
    size_t start = 0;
    while (start <= s.size()) {
        size_t comma = s.find(',', start);
        std::string part = s.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
        size_t b = part.find_first_not_of(' '), e = part.find_last_not_of(' ');
        float v;
        if (b == std::string::npos) return std::nullopt;
        auto [p, ec] = std::from_chars(part.data() + b, part.data() + e + 1, v);
        if (ec != std::errc() || p != part.data() + e + 1 || !std::isfinite(v)) return std::nullopt;
        out.push_back(v);
        if (comma == std::string::npos) break;
        start = comma + 1;
    }
    if (out.size() != count) return std::nullopt;
    return out;
}

bool fitsIn(const Texture& tex, const Rect& r) {
    return r.size.width > 0 && r.size.height > 0 && r.origin.x >= 0 && r.origin.y >= 0 &&
           r.origin.x + r.size.width <= float(tex.getPixelsWide()) &&
           r.origin.y + r.size.height <= float(tex.getPixelsHigh());
}

// One frame of a sheet: where its pixels lie in the sheet, whether the packer turned them a
// quarter turn clockwise, and where they sit in the untrimmed picture.
struct SheetFrame {
    Rect rect; // unrotated size
    bool rotated = false;
    Size source; // untrimmed size
    Vec2 offset; // trimmed centre minus untrimmed centre, y up
};

std::optional<SheetFrame> readFrame(const plist::Dict& d, int format, std::string& why) {
    SheetFrame f;
    if (format == 0) {
        f.rect = Rect(float(plist::number(d, "x")), float(plist::number(d, "y")),
                      float(plist::number(d, "width")), float(plist::number(d, "height")));
        f.source = Size(float(plist::number(d, "originalWidth", f.rect.size.width)),
                        float(plist::number(d, "originalHeight", f.rect.size.height)));
        f.offset = Vec2(float(plist::number(d, "offsetX")), float(plist::number(d, "offsetY")));
    } else {
        auto rect = numbers(plist::string(d, format == 3 ? "textureRect" : "frame"), 4);
        if (!rect) {
            why = "no readable frame rectangle";
            return std::nullopt;
        }
        f.rect = Rect((*rect)[0], (*rect)[1], (*rect)[2], (*rect)[3]);
        f.rotated = plist::number(d, format == 3 ? "textureRotated" : "rotated") != 0;
        auto source = numbers(plist::string(d, format == 3 ? "spriteSourceSize" : "sourceSize"), 2);
        f.source = source ? Size((*source)[0], (*source)[1]) : f.rect.size;
        if (auto off = numbers(plist::string(d, format == 3 ? "spriteOffset" : "offset"), 2))
            f.offset = Vec2((*off)[0], (*off)[1]);
    }
    f.rect = Rect(std::round(f.rect.origin.x), std::round(f.rect.origin.y), std::round(f.rect.size.width),
                  std::round(f.rect.size.height));
    // Sizes and offsets from the file are kept to what a picture can be; anything else (not a
    // number, huge) falls back to the untrimmed frame.
    auto sane = [](float v) { return std::isfinite(v) && std::fabs(v) <= 16384; };
    if (!sane(f.source.width) || !sane(f.source.height)) f.source = f.rect.size;
    if (!sane(f.offset.x) || !sane(f.offset.y)) f.offset = Vec2();
    f.source = Size(std::max(std::round(f.source.width), f.rect.size.width),
                    std::max(std::round(f.source.height), f.rect.size.height));
    return f;
}

// A trimmed or turned frame gets a picture of its own at the untrimmed size, so a sprite made
// from it has the size, the look and the anchor the artist drew.
Ref<Texture> unpack(const Texture& sheet, const SheetFrame& f, std::string& why) {
    Size size = f.rect.size;
    Rect stored(f.rect.origin, f.rotated ? Size(size.height, size.width) : size);
    if (!fitsIn(sheet, stored)) {
        why = "rectangle outside the sheet image";
        return nullptr;
    }
    int w = int(size.width), h = int(size.height);
    auto out = Texture::create(int(f.source.width), int(f.source.height));
    if (!out) {
        why = "picture too large";
        return nullptr;
    }
    int left = int(std::lround((f.source.width - float(w)) / 2 + f.offset.x));
    int top = int(std::lround((f.source.height - float(h)) / 2 - f.offset.y));
    left = std::clamp(left, 0, out->getPixelsWide() - w);
    top = std::clamp(top, 0, out->getPixelsHigh() - h);
    int sx = int(stored.origin.x), sy = int(stored.origin.y);
    const uint32_t* src = sheet.data();
    int sw = sheet.getPixelsWide();
    uint32_t* dst = out->data();
    int dw = out->getPixelsWide();
    for (int y = 0; y < h; ++y) {
        uint32_t* row = dst + size_t(top + y) * size_t(dw) + size_t(left);
        if (!f.rotated) {
            std::memcpy(row, src + size_t(sy + y) * size_t(sw) + size_t(sx), size_t(w) * 4);
            continue;
        }
        // Turned a quarter clockwise: pixel (x, y) of the picture is at (h - 1 - y, x) in the sheet.
        for (int x = 0; x < w; ++x)
            row[x] = src[size_t(sy + x) * size_t(sw) + size_t(sx + h - 1 - y)];
    }
    out->setSmooth(sheet.isSmooth());
    out->markChanged();
    return out;
}

// The frames dictionary of a sheet and its format; null (logged) when the sheet has none or
// its format is not one of the known ones.
const plist::Dict* sheetFrames(const plist::Dict& root, const std::string& name, int& format) {
    const plist::Dict* frames = nullptr;
    if (auto it = root.find("frames"); it != root.end()) frames = it->second.dict();
    if (!frames) {
        log("[engine] sprite sheet unreadable: %s (no \"frames\" dictionary)", name.c_str());
        return nullptr;
    }
    const plist::Dict* meta = nullptr;
    if (auto it = root.find("metadata"); it != root.end()) meta = it->second.dict();
    double f = meta ? plist::number(*meta, "format", 0) : 0;
    if (!(f >= 0 && f <= 3) || f != std::floor(f)) {
        log("[engine] sprite sheet %s: format %g is not known", name.c_str(), f);
        return nullptr;
    }
    format = int(f);
    return frames;
}

} // namespace

SpriteFrameCache& SpriteFrameCache::getInstance() {
    static SpriteFrameCache cache;
    return cache;
}

bool SpriteFrameCache::addSpriteFrame(const std::string& name, const Ref<Texture>& tex, const Rect& rect) {
    if (!tex || !fitsIn(*tex, rect)) {
        log("[engine] sprite frame %s: rectangle outside its texture", name.c_str());
        return false;
    }
    frames_[name] = SpriteFrame{tex, rect};
    return true;
}

bool SpriteFrameCache::addSpriteFramesWithFile(const std::string& file) {
    auto& fu = FileUtils::getInstance();
    std::string full = fu.fullPathForFilename(file);
    if (full.empty()) {
        log("[engine] sprite sheet not found: %s", file.c_str());
        return false;
    }
    std::string why;
    std::optional<plist::Value> doc;
    if (auto bytes = fu.getContents(full, plist::kMaxFileBytes))
        doc = plist::parse(*bytes, &why);
    else
        why = "cannot read the file";
    const plist::Dict* root = doc ? doc->dict() : nullptr;
    if (!root) {
        if (doc) why = "top level is not a dictionary";
        log("[engine] sprite sheet unreadable: %s (%s)", file.c_str(), why.c_str());
        return false;
    }
    int format = 0;
    if (!sheetFrames(*root, file, format)) return false;
    // Packers write the image next to the description; without a name it shares the base name.
    std::string image;
    if (auto it = root->find("metadata"); it != root->end() && it->second.dict())
        image = plist::string(*it->second.dict(), "textureFileName");
    if (image.empty()) {
        // Beside the description, so its own folder is not part of the name.
        std::string base = full.substr(full.find_last_of('/') + 1);
        auto dot = base.rfind('.');
        image = (dot == std::string::npos ? base : base.substr(0, dot)) + ".png";
    }
    std::string imageName = fu.nameBeside(full, image);
    if (imageName.empty()) {
        log("[engine] sprite sheet %s: image name %s points outside the resources; refused", file.c_str(),
            image.c_str());
        return false;
    }
    Ref<Texture> sheet = TextureCache::getInstance().addImage(imageName);
    if (!sheet) {
        log("[engine] sprite sheet %s: its image %s cannot be used", file.c_str(), image.c_str());
        return false;
    }
    return addSpriteFramesWithDictionary(*root, sheet, file);
}

bool SpriteFrameCache::addSpriteFramesWithDictionary(const plist::Dict& root, const Ref<Texture>& sheet,
                                                     const std::string& name) {
    int format = 0;
    const plist::Dict* frames = sheet ? sheetFrames(root, name, format) : nullptr;
    if (!frames) {
        if (!sheet) log("[engine] sprite sheet %s: no image", name.c_str());
        return false;
    }
    std::string why;
    for (auto& [frameName, value] : *frames) {
        const plist::Dict* d = value.dict();
        std::optional<SheetFrame> f;
        if (d)
            f = readFrame(*d, format, why);
        else
            why = "not a dictionary";
        Ref<Texture> own;
        bool plain = f && !f->rotated && f->source == f->rect.size;
        if (f && !plain) own = unpack(*sheet, *f, why);
        if (plain && fitsIn(*sheet, f->rect)) {
            frames_[frameName] = SpriteFrame{sheet, f->rect};
        } else if (own) {
            frames_[frameName] =
                SpriteFrame{own, Rect(0, 0, float(own->getPixelsWide()), float(own->getPixelsHigh()))};
        } else {
            if (plain) why = "rectangle outside the sheet image";
            log("[engine] sprite sheet %s: frame %s skipped (%s)", name.c_str(), frameName.c_str(),
                why.c_str());
        }
    }
    return true;
}

const SpriteFrame* SpriteFrameCache::getSpriteFrame(const std::string& name) const {
    auto it = frames_.find(name);
    return it == frames_.end() ? nullptr : &it->second;
}

void SpriteFrameCache::removeSpriteFrameByName(const std::string& name) {
    frames_.erase(name);
}

void SpriteFrameCache::removeSpriteFrames() {
    frames_.clear();
}

} // namespace eng
