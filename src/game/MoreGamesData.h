#pragma once
// The cross-promotion data: the list of the maker's other games fetched as JSON over HTTP, with
// every game's icon stored in a file cache in the writable folder. One object serves the whole
// run (G::moreGamesData); a refresh fetches the list, then the icons one at a time in list order.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

class MoreGamesData : public std::enable_shared_from_this<MoreGamesData> {
  public:
    using Json = nlohmann::json;

    // Not ready, no error, not refreshing.
    static std::shared_ptr<MoreGamesData> create(std::string url);

    std::string url; // the address of the list

    bool isReady() const { return _isReady; }
    bool hasError() const { return _hasError; }
    bool isRefreshing() const { return _isRefreshing; }
    // The decoded list, or null.
    const Json* getData() const { return jsonTable ? &*jsonTable : nullptr; }
    // Fetches the list again; refused (logged) while one is under way.
    void refresh();

    // One game of the list as the button and the popup read it; fields of another JSON type
    // than text read as empty.
    struct Entry {
        int position = 0; // 1 for the first game
        std::string icon, name, url, clickCallback;
        std::string iconFile; // full path in the file cache once stored
    };
    // The games of the decoded list in display order; none without a list.
    std::vector<Entry> entries() const;

    // --- answer handling (no state; the fuzz target drives these) ----------------------------
    // The decoded list of a list answer, or nothing (each failure logged with its line).
    static std::optional<Json> decodeAnswer(int status, const std::string& headers, const std::string& body);
    static std::vector<Entry> entriesOf(const Json& table);
    // The cache file name of an icon address: the last path segment, percent escapes decoded,
    // without query or fragment. Nothing (logged) for a name that could leave the folder or
    // is no plain file name.
    static std::optional<std::string> iconFileName(const std::string& iconUrl);
    // The readable multi-line dump of the ready log line.
    static std::string inspect(const Json& table);
    // Nesting deeper than this is refused as undecodable (it would only exhaust the stack).
    static constexpr int kMaxDepth = 64;

  private:
    explicit MoreGamesData(std::string u) : url(std::move(u)) {}
    using IconDone = std::function<void(bool ok, bool fromCache, const std::string& path)>;
    void storeIcon(size_t index);
    void fetchIcon(const std::string& address, IconDone done);
    void finishRefresh();

    bool _isReady = false;
    bool _hasError = false;
    bool _isRefreshing = false;
    std::optional<Json> jsonTable;
};

namespace G {
// Made when the common services load, from the bridge's list address.
extern std::shared_ptr<MoreGamesData> moreGamesData;
} // namespace G
