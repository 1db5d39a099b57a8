#pragma once
// The cross-promotion data: the list of the maker's other games fetched as JSON over HTTP, with
// every game's icon stored in a file cache, a folder of the writable folder. One object serves
// the whole run (G::moreGamesData); a refresh fetches the list, then the icons one at a time in
// list order. What a server can cost is bounded: the games kept, an icon's bytes and size, the
// cache's files and bytes, and the pace of the retries after failures.
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <set>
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
    // Fetches the list again; refused (logged) while one is under way. Without an address
    // nothing is requested.
    void refresh();
    // The data check's try after a failure: once the back-off since the last failure has run
    // out, fetches again what failed — the icons still missing when the list was decoded, else
    // the list. Answers whether a fetch started.
    bool retry();
    // Seconds from the last failure until retry() fetches again: 3 after the first failure,
    // doubling with each failure in a row up to kMaxRetryDelay; 0 with no failure.
    double retryDelay() const;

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
    // Games kept from a list (the rest are dropped when it is decoded): as many as a child
    // scrolls through, and a bound on the icons fetched and drawn.
    static constexpr size_t kMaxGames = 50;
    // An icon larger than this, in bytes or in pixels on a side, is not used.
    static constexpr size_t kMaxIconBytes = size_t(1) << 20;
    static constexpr int kMaxIconSide = 512;
    // The cache keeps at most this many icons and bytes, the least recently used going first;
    // the icons of the list in use always fit.
    static constexpr size_t kMaxCachedIcons = 2 * kMaxGames;
    static constexpr size_t kMaxCacheBytes = (kMaxGames + 14) * kMaxIconBytes;
    static constexpr double kFirstRetryDelay = 3, kMaxRetryDelay = 192;
    // The cache's folder inside the writable folder.
    static constexpr const char* kIconFolder = "moregames-icons";
    // The full path of the cache's folder, with a trailing '/'.
    static std::string iconFolder();

    // Seconds as the back-off counts them: the game's own time by default (tests and fuzzing
    // set their own clock; null puts the default back).
    static void setClock(std::function<double()> clock);

  private:
    explicit MoreGamesData(std::string u) : url(std::move(u)) {}
    // Stored: icon_file is set. Failed: may work later (the network, the server), the data has
    // an error. Unusable: never will (no address, a name that is refused, no picture that can
    // be shown); the game goes without that icon.
    enum class IconOutcome { Stored, Failed, Unusable };
    using IconDone = std::function<void(IconOutcome outcome, bool fromCache, const std::string& path)>;
    void storeIcons();
    void iconDone(size_t index, IconOutcome outcome, const std::string& path);
    void fetchIcon(const std::string& address, IconDone done);
    void finishRefresh();
    void failed();
    void trimCache(const std::string& justStored) const;
    static double now();

    bool _isReady = false;
    bool _hasError = false;
    bool _isRefreshing = false;
    std::optional<Json> jsonTable;
    // The icon chain: the next entry to look at, whether an icon's answer is awaited, whether
    // the loop is running (an answer given within the request goes on in that loop instead of
    // nesting another).
    size_t _nextIcon = 0;
    bool _awaitingIcon = false, _inChain = false;
    // Icon addresses found unusable in this run: not fetched again.
    std::set<std::string> _unusable;
    int _failuresInRow = 0;
    double _lastFailure = 0;
};

namespace G {
// Made when the common services load, from the bridge's list address.
extern std::shared_ptr<MoreGamesData> moreGamesData;
} // namespace G
