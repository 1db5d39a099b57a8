/*
 * Loads each image once and hands out shared references to it. Names are resolved to full paths
 * before a load, so two names for one file share one texture. Removal drops only the cache's
 * reference; a texture still held elsewhere lives on, and a later addImage then loads a second
 * copy.
 */
#include "engine/TextureCache.h"

#include "engine/FileUtils.h"
#include "engine/Log.h"

namespace eng {

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

Ref<Texture> TextureCache::addImage(const std::string& name) {
    std::string full = FileUtils::getInstance().fullPathForFilename(name);
    if (full.empty()) {
        log("[engine] image not found: %s", name.c_str());
        return nullptr;
    }
    if (auto it = textures_.find(full); it != textures_.end()) return it->second;
    auto tex = Texture::createFromFile(full);
    // Failures are not remembered, so the next call tries the file, and logs, again.
    if (!tex) {
        log("[engine] image unreadable: %s", name.c_str());
        return nullptr;
    }
    textures_[full] = tex;
    return tex;
}

Ref<Texture> TextureCache::getTextureForKey(const std::string& name) const {
    // The name is tried as a full path first, which saves a lookup; nothing is loaded or logged
    // here.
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
}

void TextureCache::removeAllTextures() { textures_.clear(); }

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
