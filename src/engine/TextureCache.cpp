/*
 * Maps resolved file paths to shared textures, so a picture is read once however often it is asked
 * for. Lookups go through findOrDecode, which decodes at once or, while deferring, makes a texture
 * from the PNG header alone and queues it in pending_. decodePending works that queue off in
 * slices, decodeAllPending on several threads. A file that fails is remembered with its size and
 * write time and is not read again until these change; standIn supplies a picture in its place.
 */
#include "engine/TextureCache.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <thread>

#include "engine/FileUtils.h"
#include "engine/ImageIO.h"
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

// Clamped while still a double, since a declared side may be too large for an int.
int heldSide(double v) {
    return int(std::clamp(std::round(v), double(TextureCache::kStandInMin), double(TextureCache::kStandInMax)));
}

// The size a PNG file's header declares, when the header itself is whole; held to a stand-in's
// sides when `held`.
std::optional<std::pair<int, int>> declaredPngSize(const std::string& path, bool held = true) {
    // A PNG's first 24 bytes are its signature (8), the header chunk's length and type (8), then
    // width and height (4 each).
    uint8_t head[24];
    std::ifstream in(path, std::ios::binary);
    if (!in.read(reinterpret_cast<char*>(head), sizeof head)) return std::nullopt;
    const auto size = imageio::declaredPngSize(head, sizeof head);
    if (!size) return std::nullopt;
    const auto [w, ht] = *size;
    if (!held) {
        if (w > uint32_t(INT32_MAX) || ht > uint32_t(INT32_MAX)) return std::nullopt;
        return std::pair{int(w), int(ht)};
    }
    return std::pair{heldSide(double(w)), heldSide(double(ht))};
}

} // namespace

TextureCache& TextureCache::getInstance() {
    static TextureCache cache;
    return cache;
}

Ref<Texture> TextureCache::addImage(const std::string& name) { return findOrDecode(name); }

bool TextureCache::hasPending() {
    // Pixel access can decode a texture without telling this queue, so finished ones are swept out
    // here; other methods rely on that before reading pending_.
    std::erase_if(pending_, [](const Ref<Texture>& t) { return !t->isPending(); });
    return !pending_.empty();
}

long long TextureCache::pendingPixels() {
    long long left = 0;
    if (hasPending())
        for (const auto& t : pending_) left += t->pixelsToDecode();
    return left;
}

bool TextureCache::decodePending(long long pixels) {
    long long spent = 0;
    // A step decodes at least one row, so the budget can be overshot: with 1000 pixels and a
    // picture 300 wide, three rows cost 900 and one more brings it to 1200. Counting at least 1
    // per call covers a texture already read by decodeApart, which answers 0.
    for (size_t i = 0; i < pending_.size() && spent < pixels; ++i)
        while (pending_[i]->isPending() && spent < pixels) spent += std::max(1LL, pending_[i]->decodeSome(pixels - spent));
    return !hasPending();
}

void TextureCache::decodeAllPending(unsigned threads) {
    if (!hasPending()) return;
    std::vector<Ref<Texture>> order = pending_;
    // Largest first, so that a big picture is not started last and waited for alone.
    std::stable_sort(order.begin(), order.end(), [](const Ref<Texture>& a, const Ref<Texture>& b) {
        return (long long)a->getPixelsWide() * a->getPixelsHigh() > (long long)b->getPixelsWide() * b->getPixelsHigh();
    });
    std::atomic<size_t> next{0};
    auto work = [&order, &next] {
        // The atomic increment gives each index to one thread only, as decodeApart requires.
        for (size_t i; (i = next++) < order.size();) order[i]->decodeApart();
    };
    std::vector<std::thread> helpers;
    // The calling thread counts as one: 4 threads and 10 pictures start 3 helpers.
    const size_t n = std::min<size_t>(std::max(1u, threads), order.size());
    for (size_t k = 1; k < n; ++k) helpers.emplace_back(work);
    work();
    for (auto& t : helpers) t.join();
    // Finished here, in the order handed out: a file that failed says so on this thread.
    for (auto& t : std::vector<Ref<Texture>>(pending_)) t->decode();
    hasPending();
}

Ref<Texture> TextureCache::findOrDecode(const std::string& name) {
    std::string full = FileUtils::getInstance().fullPathForFilename(name);
    if (full.empty()) {
        log("[engine] image not found: %s", name.c_str());
        return nullptr;
    }
    Unreadable now;
    if (auto it = textures_.find(full); it != textures_.end()) {
        // A texture still pending has not failed yet, so it is shared here without being decoded.
        if (!it->second->decodeFailed()) return it->second;
        // Deferred, and its file could not be decoded (that was logged): from now on it is an
        // unreadable file like any other.
        textures_.erase(it);
        if (stampOf(full, now.bytes, now.written)) {
            now.declared = declaredPngSize(full);
            unreadable_[full] = now;
        }
        return nullptr;
    }
    // Taken before the file is read: if it is rewritten during decoding, the remembered stamp no
    // longer matches and the next call tries again.
    const bool stamped = stampOf(full, now.bytes, now.written);
    if (auto it = unreadable_.find(full); it != unreadable_.end()) {
        // Unchanged since it failed: null again, without reading it or logging a second time.
        if (stamped && it->second.bytes == now.bytes && it->second.written == now.written) return nullptr;
        unreadable_.erase(it);
    }
    if (deferring_ && stamped && !unreadable_.count(full)) {
        const auto size = declaredPngSize(full, false);
        // Multiplied in 64 bits, as two int sides can overflow 32. Whatever cannot be deferred,
        // such as a JPEG, is decoded at once below.
        if (size && (unsigned long long)size->first * unsigned(size->second) <= imageio::kMaxDecodedPixels) {
            if (auto tex = Texture::createDeferred(full, name, size->first, size->second)) {
                tex->setKept(isKept(full));
                textures_[full] = tex;
                pending_.push_back(tex);
                return tex;
            }
        }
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
    tex->setKept(isKept(full));
    textures_[full] = tex;
    return tex;
}

bool TextureCache::isKept(const std::string& full) const {
    return std::find(kept_.begin(), kept_.end(), full) != kept_.end();
}

// The size comes from the broken file's header if known, else from expected, else a default
// square. Names that lead to the same size share one picture.
Ref<Texture> TextureCache::standIn(const std::string& name, Size expected) {
    std::pair<int, int> size{kStandInSide, kStandInSide};
    const std::string full = FileUtils::getInstance().fullPathForFilename(name);
    if (auto it = unreadable_.find(full); !full.empty() && it != unreadable_.end() && it->second.declared)
        size = *it->second.declared;
    else if (expected.width > 0 && expected.height > 0)
        size = {heldSide(expected.width), heldSide(expected.height)};
    Ref<Texture>& tex = standIns_[size];
    if (!tex) {
        tex = Texture::create(size.first, size.second);
        tex->drawStandIn();
    }
    return tex;
}

// Tries the name as a full path first, then resolved. It loads nothing, and may return a texture
// still pending.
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

// The queue must be swept first: an unused pending texture has two references, and only losing the
// queue's brings it to the 1 tested below.
void TextureCache::removeUnusedTextures() {
    // Not worth decoding any more when only this list and the cache hold one.
    std::erase_if(pending_, [](const Ref<Texture>& t) { return !t->isPending() || t->getReferenceCount() <= 2; });
    for (auto it = textures_.begin(); it != textures_.end();) {
        // The cache's own reference is the only one left.
        if (it->second->getReferenceCount() == 1 && !isKept(it->first))
            it = textures_.erase(it);
        else
            ++it;
    }
    std::erase_if(standIns_, [](const auto& e) { return e.second->getReferenceCount() == 1; });
}

// Textures held elsewhere live on, but the next lookup makes a new one. unreadable_ stays, so
// broken files are still not retried.
void TextureCache::removeAllTextures() {
    std::erase_if(textures_, [&](const auto& e) { return !isKept(e.first); });
    pending_.clear();
    standIns_.clear();
}

void TextureCache::removeTextureForKey(const std::string& name) {
    if (textures_.erase(name)) return;
    std::string full = FileUtils::getInstance().fullPathForFilename(name);
    if (!full.empty()) textures_.erase(full);
}

// Replaces the whole list and loads nothing; textures no longer listed lose their mark.
void TextureCache::keep(const std::vector<std::string>& names) {
    kept_.clear();
    for (auto& n : names)
        if (std::string full = FileUtils::getInstance().fullPathForFilename(n); !full.empty()) kept_.push_back(full);
    for (auto& [full, tex] : textures_) tex->setKept(isKept(full));
}

// Pending textures count at full size, though their pixels may not be allocated yet.
size_t TextureCache::getBytes() const {
    size_t n = 0;
    for (auto& [k, t] : textures_) n += t->bytes();
    return n;
}

} // namespace eng
