#include "engine/TextureCache.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace eng {

namespace {

// Size and last write of a file, to tell whether it changed.
bool stampOf(const std::string& path, std::uintmax_t& bytes, std::filesystem::file_time_type& written) {
    std::error_code ec;
    bytes = std::filesystem::file_size(path, ec);
    if (ec) return false;
    written = std::filesystem::last_write_time(path, ec);
    return !ec;
}

int heldSide(double v) {
    return int(std::clamp(std::round(v), double(TextureCache::kStandInMin), double(TextureCache::kStandInMax)));
}

// The size a PNG file's header declares, when the header itself is whole.
std::optional<std::pair<int, int>> declaredPngSize(const std::string& path) {
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    unsigned char h[24];
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(h), sizeof h)) return std::nullopt;
    if (std::memcmp(h, kSignature, 8) != 0 || std::memcmp(h + 12, "IHDR", 4) != 0) return std::nullopt;
    auto be32 = [&](int at) { return uint32_t(h[at]) << 24 | uint32_t(h[at + 1]) << 16 | uint32_t(h[at + 2]) << 8 | h[at + 3]; };
    const uint32_t w = be32(16), ht = be32(20);
    if (w == 0 || ht == 0) return std::nullopt;
    return std::pair{heldSide(double(w)), heldSide(double(ht))};
}

} // namespace

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

Ref<Texture> TextureCache::addImage(const std::string& name) {
    Ref<Texture> tex = findOrDecode(name);
    if (tex && recording_ && std::find(recording_->begin(), recording_->end(), name) == recording_->end())
        recording_->push_back(name);
    return tex;
}

std::vector<std::string>* TextureCache::recordInto(std::vector<std::string>* list) {
    return std::exchange(recording_, list);
}

Ref<Texture> TextureCache::findOrDecode(const std::string& name) {
    std::string full = FileUtils::getInstance().fullPathForFilename(name);
    if (full.empty()) {
        log("[engine] image not found: %s", name.c_str());
        return nullptr;
    }
    if (auto it = textures_.find(full); it != textures_.end()) return it->second;
    Unreadable now;
    const bool stamped = stampOf(full, now.bytes, now.written);
    if (auto it = unreadable_.find(full); it != unreadable_.end()) {
        if (stamped && it->second.bytes == now.bytes && it->second.written == now.written) return nullptr;
        unreadable_.erase(it);
    }
    auto tex = Texture::createFromFile(full);
    if (!tex) {
        log("[engine] image unreadable: %s", name.c_str());
        if (stamped) {
            now.declared = declaredPngSize(full);
            unreadable_[full] = now;
        }
        return nullptr;
    }
    textures_[full] = tex;
    return tex;
}

Ref<Texture> TextureCache::standIn(const std::string& name, Size expected) {
    std::pair<int, int> size{kStandInSide, kStandInSide};
    const std::string full = FileUtils::getInstance().fullPathForFilename(name);
    if (auto it = unreadable_.find(full); !full.empty() && it != unreadable_.end() && it->second.declared)
        size = *it->second.declared;
    else if (expected.width > 0 && expected.height > 0)
        size = {heldSide(expected.width), heldSide(expected.height)};
    Ref<Texture>& tex = standIns_[size];
    if (!tex) {
        // Light grey with a dark frame: seen on light and dark backgrounds alike.
        const auto [w, h] = size;
        tex = Texture::create(w, h);
        const int frame = std::max(1, std::min({w, h}) / 16);
        tex->fill(Color4B{210, 210, 210, 255});
        const uint32_t dark = Texture::premultiply(Color4B{90, 90, 90, 255});
        uint32_t* px = tex->data();
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (x < frame || y < frame || x >= w - frame || y >= h - frame) px[size_t(y) * size_t(w) + size_t(x)] = dark;
    }
    return tex;
}

std::optional<std::pair<int, int>> TextureCache::declaredSize(const std::string& name) {
    const std::string full = FileUtils::getInstance().fullPathForFilename(name);
    if (full.empty()) return std::nullopt;
    return declaredPngSize(full);
}

Ref<Texture> TextureCache::getTextureForKey(const std::string& name) const {
    auto it = textures_.find(name);
    if (it == textures_.end()) {
        std::string full = FileUtils::getInstance().fullPathForFilename(name);
        if (full.empty()) return nullptr;
        it = textures_.find(full);
        if (it == textures_.end()) return nullptr;
    }
    return it->second;
}

void TextureCache::removeUnusedTextures() {
    for (auto it = textures_.begin(); it != textures_.end();) {
        // The cache's own reference is the only one left.
        if (it->second->getReferenceCount() == 1)
            it = textures_.erase(it);
        else
            ++it;
    }
    std::erase_if(standIns_, [](const auto& e) { return e.second->getReferenceCount() == 1; });
}

void TextureCache::removeAllTextures() {
    textures_.clear();
    standIns_.clear();
}

void TextureCache::removeTextureForKey(const std::string& name) {
    if (textures_.erase(name)) return;
    std::string full = FileUtils::getInstance().fullPathForFilename(name);
    if (!full.empty()) textures_.erase(full);
}

size_t TextureCache::getBytes() const {
    size_t n = 0;
    for (auto& [k, t] : textures_) n += t->bytes();
    return n;
}

} // namespace eng
