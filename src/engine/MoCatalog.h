#pragma once
// A compiled gettext catalogue (.mo), read directly: the lookup must not depend on the C
// library's locale being installed for the language (minimal systems have only "C").
#include <string>
#include <string_view>
#include <unordered_map>

namespace eng {

class MoCatalog {
  public:
    // Reads the file; false (and an empty catalogue) when it is missing or malformed. A damaged
    // file never reads outside its own bytes.
    bool load(const std::string& path);
    bool parse(std::string_view bytes);
    // The translation of msgid, or msgid itself when the catalogue has none (or an empty one).
    const char* translate(const char* msgid) const;
    size_t size() const { return messages_.size(); }
    void clear() { messages_.clear(); }

  private:
    std::unordered_map<std::string, std::string> messages_;
};

} // namespace eng
