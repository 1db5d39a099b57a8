/*
 * Loads a gettext MO catalogue into a map from source text to translation. load reads the file
 * within a size limit and passes the bytes to parse, which checks every offset before using it;
 * translate then looks texts up and falls back to its argument. Both loading steps begin by
 * clearing the map, so a failure leaves no old texts behind.
 */
#include "engine/MoCatalog.h"

#include <cstdint>
#include <fstream>
#include <iterator>

namespace eng {

namespace {
constexpr uint32_t kMagic = 0x950412de;
constexpr size_t kMaxFile = 16u << 20; // a catalogue of a few hundred texts is kilobytes

// Assembles a little-endian word whatever the host's order; the caller must ensure that four bytes
// exist at the offset.
uint32_t word(std::string_view b, size_t at, bool swap) {
    uint32_t v = uint32_t(uint8_t(b[at])) | uint32_t(uint8_t(b[at + 1])) << 8 | uint32_t(uint8_t(b[at + 2])) << 16 |
                 uint32_t(uint8_t(b[at + 3])) << 24;
    if (swap) v = (v >> 24) | ((v >> 8) & 0xff00) | ((v << 8) & 0xff0000) | (v << 24);
    return v;
}
} // namespace

bool MoCatalog::load(const std::string& path) {
    messages_.clear();
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::string bytes;
    char buf[4096];
    // The last, short read fails but still delivers bytes, hence the gcount test: 5000 bytes
    // arrive as 4096 and then 904.
    while (in.read(buf, sizeof buf) || in.gcount() > 0) {
        bytes.append(buf, size_t(in.gcount()));
        if (bytes.size() > kMaxFile) return false;
    }
    return parse(bytes);
}

bool MoCatalog::parse(std::string_view b) {
    messages_.clear();
    if (b.size() < 20) return false;
    bool swap = false;
    // The magic number reveals the byte order: bytes 95 04 12 de read as 0xde120495 and match only
    // once swapped.
    if (word(b, 0, false) != kMagic) {
        if (word(b, 0, true) != kMagic) return false;
        swap = true;
    }
    const uint32_t count = word(b, 8, swap), originals = word(b, 12, swap), translations = word(b, 16, swap);
    // Each table holds count (length, offset) pairs inside the file.
    auto tableFits = [&](uint32_t at) { return at <= b.size() && (b.size() - at) / 8 >= count; };
    if (!tableFits(originals) || !tableFits(translations)) return false;
    auto text = [&](uint32_t table, uint32_t k, std::string_view& out) {
        const uint32_t len = word(b, table + 8 * k, swap), off = word(b, table + 8 * k + 4, swap);
        // Testing the offset first keeps the subtraction from wrapping below zero.
        if (off > b.size() || len > b.size() - off) return false;
        out = b.substr(off, len);
        return true;
    };
    for (uint32_t k = 0; k < count; ++k) {
        std::string_view id, str;
        if (!text(originals, k, id) || !text(translations, k, str)) {
            messages_.clear();
            return false;
        }
        // The header (empty msgid) and plural forms (msgid NUL plural) are not looked up by text.
        if (id.empty() || id.find('\0') != std::string_view::npos) continue;
        const size_t nul = str.find('\0');
        if (nul != std::string_view::npos) str = str.substr(0, nul);
        // An untranslated entry is left out so that translate returns the msgid; for duplicates,
        // emplace keeps the first.
        if (!str.empty()) messages_.emplace(std::string(id), std::string(str));
    }
    return true;
}

// A found translation points into the map, so it is valid only until the next load or parse.
const char* MoCatalog::translate(const char* msgid) const {
    if (!msgid || messages_.empty()) return msgid;
    auto it = messages_.find(msgid);
    return it == messages_.end() ? msgid : it->second.c_str();
}

} // namespace eng
