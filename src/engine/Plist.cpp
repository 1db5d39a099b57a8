/*
 * Reads XML property lists into a tree of Value variants and offers forgiving lookups on the
 * result. parse() lets pugixml build the document, finds the first element under the plist root
 * and hands it to convert(), which recurses through dicts and arrays and uses decodeBase64() for
 * data elements. Any bad element fails the whole parse, with a message passed up to the caller.
 * inflate() is separate from parsing and serves callers that hold compressed bytes. Containers sit
 * behind shared pointers, so copying a Value shares them instead of duplicating the tree.
 */
#include "engine/Plist.h"

#include <pugixml.hpp>
#include <zlib.h>

#include <array>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace eng::plist {

// Null when the value is of another type. The pointer is borrowed and stays valid only while some
// Value still holds the container.
const Dict* Value::dict() const {
    auto* p = std::get_if<std::shared_ptr<Dict>>(&v);
    return p ? p->get() : nullptr;
}
const Array* Value::array() const {
    auto* p = std::get_if<std::shared_ptr<Array>>(&v);
    return p ? p->get() : nullptr;
}

// Numbers stored as text are accepted by their leading part, so "12px" gives 12. Text without a
// leading number, raw data and containers give the fallback.
double Value::toNumber(double fallback) const {
    if (auto* i = std::get_if<int64_t>(&v)) return double(*i);
    if (auto* d = std::get_if<double>(&v)) return *d;
    if (auto* b = std::get_if<bool>(&v)) return *b ? 1 : 0;
    if (auto* s = std::get_if<std::string>(&v)) {
        const char* c = s->c_str();
        char* end = nullptr;
        double d = std::strtod(c, &end);
        if (end != c) return d;
    }
    return fallback;
}

// Reals come out in std::to_string's fixed form, so 0.5 becomes "0.500000". Containers and raw
// data give an empty string.
std::string Value::toString() const {
    if (auto* s = std::get_if<std::string>(&v)) return *s;
    if (auto* i = std::get_if<int64_t>(&v)) return std::to_string(*i);
    if (auto* d = std::get_if<double>(&v)) return std::to_string(*d);
    if (auto* b = std::get_if<bool>(&v)) return *b ? "true" : "false";
    return {};
}

namespace {

// Deep nesting is legal XML but would exhaust the stack here.
constexpr int kMaxDepth = 64;

// Converts one element and, through recursion, everything below it. out is assigned only on
// success, and err keeps the message from the place that failed. The top element has depth 0, so
// depth 64 is still accepted and 65 is refused.
bool convert(const pugi::xml_node& n, Value& out, int depth, std::string& err) {
    if (depth > kMaxDepth) {
        err = "nesting too deep";
        return false;
    }
    std::string_view name = n.name();
    if (name == "dict") {
        auto d = std::make_shared<Dict>();
        std::string key;
        bool haveKey = false;
        for (auto c = n.first_child(); c; c = c.next_sibling()) {
            // Skips text and other nodes between the elements, which carry no values.
            if (c.type() != pugi::node_element) continue;
            if (std::string_view(c.name()) == "key") {
                // Remembered until the next value element arrives. Of two keys in a row the later
                // one counts, and a repeated key overwrites the earlier entry.
                key = c.child_value();
                haveKey = true;
                continue;
            }
            if (!haveKey) {
                err = std::string("value without a key in dict: ") + c.name();
                return false;
            }
            Value v;
            if (!convert(c, v, depth + 1, err)) return false;
            (*d)[key] = std::move(v);
            // Forces every value to have its own key; a second value in a row is then reported as
            // an error.
            haveKey = false;
        }
        out.v = d;
    } else if (name == "array") {
        auto a = std::make_shared<Array>();
        for (auto c = n.first_child(); c; c = c.next_sibling()) {
            if (c.type() != pugi::node_element) continue;
            Value v;
            if (!convert(c, v, depth + 1, err)) return false;
            a->push_back(std::move(v));
        }
        out.v = a;
    } else if (name == "string" || name == "date") {
        // Dates are kept as their text and not interpreted.
        out.v = std::string(n.child_value());
    } else if (name == "integer") {
        const char* s = n.child_value();
        char* end = nullptr;
        // strtoll sets errno only on failure, so an old ERANGE would otherwise make a good number
        // look out of range.
        errno = 0;
        long long i = std::strtoll(s, &end, 10);
        while (end && std::isspace(static_cast<unsigned char>(*end))) ++end;
        // "1.5" stops at the dot and is read again as a real, and 99999999999999999999 overflows
        // 64 bits and also becomes a real, losing precision but not failing.
        if (end == s || errno == ERANGE || *end != '\0') {
            // Some writers put reals into integer elements.
            double d = std::strtod(s, &end);
            if (end == s) {
                err = std::string("bad integer: ") + s;
                return false;
            }
            out.v = d;
        } else {
            out.v = int64_t(i);
        }
    } else if (name == "real") {
        const char* s = n.child_value();
        char* end = nullptr;
        double d = std::strtod(s, &end);
        if (end == s) {
            err = std::string("bad real: ") + s;
            return false;
        }
        out.v = d;
    } else if (name == "true") {
        out.v = true;
    } else if (name == "false") {
        out.v = false;
    } else if (name == "data") {
        auto bytes = decodeBase64(n.child_value());
        if (!bytes) {
            err = "bad base64 data";
            return false;
        }
        out.v = std::move(*bytes);
    } else {
        err = std::string("unknown element: ") + n.name();
        return false;
    }
    return true;
}

} // namespace

// On failure returns nothing and, when error is not null, writes the reason there.
std::optional<Value> parse(std::string_view xml, std::string* error) {
    std::string err;
    pugi::xml_document doc;
    auto res = doc.load_buffer(xml.data(), xml.size(), pugi::parse_default, pugi::encoding_auto);
    if (!res) {
        if (error) *error = std::string("XML: ") + res.description();
        return std::nullopt;
    }
    pugi::xml_node root = doc.child("plist");
    if (!root) {
        if (error) *error = "no plist element";
        return std::nullopt;
    }
    pugi::xml_node top;
    // Only the first element under the root counts; later siblings are ignored.
    for (auto c = root.first_child(); c; c = c.next_sibling())
        if (c.type() == pugi::node_element) {
            top = c;
            break;
        }
    if (!top) {
        if (error) *error = "empty plist";
        return std::nullopt;
    }
    Value v;
    if (!convert(top, v, 0, err)) {
        if (error) *error = err;
        return std::nullopt;
    }
    return v;
}

// The fallback covers both a missing key and a value that cannot be read as a number.
double number(const Dict& d, const std::string& key, double fallback) {
    auto it = d.find(key);
    return it == d.end() ? fallback : it->second.toNumber(fallback);
}

// The fallback covers only a missing key; a present container or data value gives an empty string.
std::string string(const Dict& d, const std::string& key, const std::string& fallback) {
    auto it = d.find(key);
    return it == d.end() ? fallback : it->second.toString();
}

// Collects six bits per character and emits a byte whenever eight are ready. For "TQ==" the values
// 19 and 16 give 1232 in 12 bits; shifting right by 4 yields 77, the letter M, and the 4 spare
// bits are dropped. Whitespace is skipped, the amount of padding is not checked, and empty text
// gives an empty result, not a failure.
std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text) {
    static const auto table = [] {
        std::array<int8_t, 256> t{};
        // Unused entries need -1 because 0 is a real value, that of "A".
        t.fill(-1);
        const char* a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
        for (int i = 0; i < 64; ++i) t[static_cast<unsigned char>(a[i])] = int8_t(i);
        return t;
    }();
    std::vector<uint8_t> out;
    out.reserve(text.size() * 3 / 4);
    uint32_t acc = 0;
    int bits = 0;
    bool padding = false;
    for (char ch : text) {
        // A plain char may be negative, which is invalid both for isspace and as a table index.
        auto c = static_cast<unsigned char>(ch);
        if (std::isspace(c)) continue;
        if (c == '=') {
            padding = true;
            continue;
        }
        if (padding || table[c] < 0) return std::nullopt; // data after padding, or a stray byte
        acc = (acc << 6) | uint32_t(table[c]);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.push_back(uint8_t(acc >> bits));
        }
    }
    return out;
}

// Unpacks a whole gzip or zlib stream in 16 KiB steps. Empty, damaged or truncated input, or
// output above maxOutput, returns nothing, never a partial result.
std::optional<std::vector<uint8_t>> inflate(const std::vector<uint8_t>& data, size_t maxOutput) {
    if (data.empty()) return std::nullopt;
    z_stream zs;
    // Zeroed allocator fields tell zlib to use its own memory functions.
    std::memset(&zs, 0, sizeof zs);
    // 15 + 32: let zlib detect a gzip or a zlib header.
    if (inflateInit2(&zs, 15 + 32) != Z_OK) return std::nullopt;
    zs.next_in = const_cast<Bytef*>(data.data());
    zs.avail_in = uInt(data.size());
    std::vector<uint8_t> out;
    uint8_t buf[16384];
    int rc = Z_OK;
    while (rc != Z_STREAM_END) {
        zs.next_out = buf;
        zs.avail_out = sizeof buf;
        // The leading colons select zlib's function instead of this one of the same name.
        rc = ::inflate(&zs, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END) break;
        size_t got = sizeof buf - zs.avail_out;
        // Checked before appending, so the result never grows past the limit, however far a small
        // input would expand.
        if (out.size() + got > maxOutput) {
            rc = Z_MEM_ERROR;
            break;
        }
        out.insert(out.end(), buf, buf + got);
        if (rc == Z_OK && got == 0 && zs.avail_in == 0) break; // truncated stream
    }
    // Failures inside the loop break instead of returning, so that zlib's state is always released
    // here.
    inflateEnd(&zs);
    if (rc != Z_STREAM_END) return std::nullopt;
    return out;
}

} // namespace eng::plist
