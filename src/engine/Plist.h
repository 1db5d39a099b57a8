#pragma once
// Reader for XML property lists (the particle-designer format) and the decoders their
// embedded data needs.
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace eng::plist {

struct Value;
using Array = std::vector<Value>;
using Dict = std::map<std::string, Value>;

struct Value {
    // Data holds the decoded bytes of a <data> element.
    std::variant<std::monostate, bool, int64_t, double, std::string, std::vector<uint8_t>, std::shared_ptr<Array>,
                 std::shared_ptr<Dict>>
        v;

    bool isDict() const { return std::holds_alternative<std::shared_ptr<Dict>>(v); }
    bool isArray() const { return std::holds_alternative<std::shared_ptr<Array>>(v); }
    bool isString() const { return std::holds_alternative<std::string>(v); }
    bool isNumber() const { return std::holds_alternative<int64_t>(v) || std::holds_alternative<double>(v); }
    const Dict* dict() const;
    const Array* array() const;
    // Numbers, booleans and numeric strings convert; anything else gives the fallback.
    double toNumber(double fallback = 0) const;
    std::string toString() const;
};

// Null on malformed XML or when the document is not a plist; error says why.
std::optional<Value> parse(std::string_view xml, std::string* error = nullptr);

// Convenience for dictionaries: number / string under a key, or the fallback.
double number(const Dict& d, const std::string& key, double fallback = 0);
std::string string(const Dict& d, const std::string& key, const std::string& fallback = "");

// Limits no real resource comes near (descriptions are a few kilobytes, embedded textures tens
// of kilobytes); a hostile file is refused instead of costing time and memory without bound.
inline constexpr size_t kMaxFileBytes = 1u << 20;
inline constexpr size_t kMaxInflatedBytes = 8u << 20;

// Base64 (whitespace ignored); nothing on characters outside the alphabet.
std::optional<std::vector<uint8_t>> decodeBase64(std::string_view text);
// Inflates gzip or zlib streams (detected from the header); nothing when corrupt or larger
// than maxOutput.
std::optional<std::vector<uint8_t>> inflate(const std::vector<uint8_t>& data, size_t maxOutput = kMaxInflatedBytes);

} // namespace eng::plist
