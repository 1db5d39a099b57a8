/*
 * Fetches a JSON list of games over HTTP, keeps their icons as files in a folder of limited size
 * and offers the entries with their local icon paths. refresh() checks the answer with
 * decodeAnswer; storeIcons then walks the list one icon at a time, handing it to fetchIcon and
 * getting the outcome back through iconDone. finishRefresh ends the walk as ready or in error, and
 * after an error retry() starts again once a growing delay is up. The parsed table is the shared
 * state: a stored icon's path goes into its entry as icon_file, which tells later passes what is
 * still missing.
 */
#include "game/MoreGamesData.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/common.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "native/Utils.h"

namespace G {
std::shared_ptr<MoreGamesData> moreGamesData;
} // namespace G

namespace {

// Thrown out of the parse callback to stop the parser at once; it is no Json::exception, so
// decodeAnswer needs a catch of its own for it.
struct TooDeep {};

// An entry that is no object, a missing key and a value that is no string all give an empty
// string, so callers have one case to test and a wrongly typed field cannot make get() throw.
std::string textField(const nlohmann::json& entry, const char* key) {
    if (!entry.is_object()) return {};
    auto it = entry.find(key);
    return it != entry.end() && it->is_string() ? it->get<std::string>() : std::string();
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// "%41" becomes "A"; a '%' without two hexadecimal digits stays as it is.
std::string percentDecoded(const std::string& s) {
    std::string out;
    out.reserve(s.size());
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            // For "%41" this is 4 * 16 + 1 = 65, the letter A. The two digits are then skipped,
            // and the loop's own step passes the '%'.
            out += char(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

// The static inside the function is built on first use, so a clock can be set whatever the order
// in which global objects are initialised. It starts empty, which now() takes as "use the
// Director's time".
std::function<double()>& clockSlot() {
    static std::function<double()> c;
    return c;
}

// Outside text in a log line.
std::string shown(const std::string& s) { return eng::printable(s); }

} // namespace

// The object has to be owned by a shared_ptr from the start: refresh, storeIcons and fetchIcon
// call shared_from_this to stay alive until their answers come.
std::shared_ptr<MoreGamesData> MoreGamesData::create(std::string url) {
    return std::shared_ptr<MoreGamesData>(new MoreGamesData(std::move(url)));
}

void MoreGamesData::setClock(std::function<double()> clock) { clockSlot() = std::move(clock); }

// Seconds from the chosen clock. retry() uses just the difference from _lastFailure, so the
// clock's starting point does not matter as long as it stays the same between the two.
double MoreGamesData::now() {
    if (auto& c = clockSlot()) return c();
    return eng::Director::getInstance().getTotalTime();
}

std::string MoreGamesData::iconFolder() {
    return eng::FileUtils::getInstance().getWritablePath() + kIconFolder + "/";
}

// Gives the table just when the status is 200, the headers mention JSON, the body parses within
// kMaxDepth and there is an "apps" array; otherwise nullopt, with the reason logged. The entries
// themselves are not checked here, so readers go through textField.
std::optional<MoreGamesData::Json> MoreGamesData::decodeAnswer(int status, const std::string& headers,
                                                               const std::string& body) {
    eng::log("More Games HTTP code: %d", status);
    // One line per header line, each escaped: the server's text cannot forge a line of its own.
    std::string shownHeaders;
    for (size_t at = 0; at < headers.size();) {
        size_t end = headers.find('\n', at);
        if (end == std::string::npos) end = headers.size();
        std::string line = headers.substr(at, end - at);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (!shownHeaders.empty()) shownHeaders += '\n';
        shownHeaders += shown(line);
        at = end + 1;
    }
    eng::logLine("More Games HTTP response header:\n" + shownHeaders);
    if (status != 200) {
        eng::log("non-200 HTTP code error.");
        return std::nullopt;
    }
    if (headers.find("application/json") == std::string::npos) {
        eng::log("not application/json Content-Type error.");
        return std::nullopt;
    }
    // The reader decodes the escapes itself, surrogate pairs included, and keeps escaped quotes
    // and backslashes inside their strings.
    Json table;
    try {
        // Returning false here would merely drop the value and go on parsing; throwing ends the
        // parse. Either kind of failure leaves a null table, which the object-or-array test below
        // turns into nullopt.
        table = Json::parse(body, [](int depth, Json::parse_event_t, Json&) {
            if (depth > kMaxDepth) throw TooDeep{};
            return true;
        });
    } catch (const Json::exception&) {
        table = Json();
    } catch (const TooDeep&) {
        table = Json();
    }
    if (!table.is_object() && !table.is_array()) {
        eng::log("JSON data parse error.");
        return std::nullopt;
    }
    auto apps = table.is_object() ? table.find("apps") : table.end();
    if (!table.is_object() || apps == table.end() || !apps->is_array()) {
        eng::log("More Games data has no apps list.");
        return std::nullopt;
    }
    if (apps->size() > kMaxGames) {
        eng::log("More Games list has %zu games; the first %zu are kept", apps->size(), kMaxGames);
        apps->erase(apps->begin() + std::ptrdiff_t(kMaxGames), apps->end());
    }
    return table;
}

// Positions count from 1 and follow the array: an element that is no object still gives an entry,
// with empty fields, so the third element has position 3 whatever comes before it.
std::vector<MoreGamesData::Entry> MoreGamesData::entriesOf(const Json& table) {
    std::vector<Entry> out;
    if (!table.is_object()) return out;
    auto apps = table.find("apps");
    if (apps == table.end() || !apps->is_array()) return out;
    int position = 0;
    for (const Json& app : *apps) {
        Entry e;
        e.position = ++position;
        e.icon = textField(app, "icon");
        e.name = textField(app, "name");
        e.url = textField(app, "url");
        e.clickCallback = textField(app, "click_callback");
        e.iconFile = textField(app, "icon_file");
        out.push_back(std::move(e));
    }
    return out;
}

// Gives the file name under which an icon is cached: "icons/run%31.png?v=2" becomes "run1.png".
// Two addresses that end in the same name share one cache file.
std::optional<std::string> MoreGamesData::iconFileName(const std::string& iconUrl) {
    // Query and fragment name no file; a '/' inside them is no segment boundary.
    std::string path = iconUrl.substr(0, iconUrl.find('#'));
    path = path.substr(0, path.find('?'));
    // Without any '/', rfind gives npos and npos + 1 is 0, so the whole path is the name. Decoding
    // comes after the split and before the check, because "a%2Fb" turns into "a/b" and must be
    // refused then.
    std::string name = percentDecoded(path.substr(path.rfind('/') + 1));
    // One segment that stays inside its folder: no '/', and none of what a resource name refuses.
    if (!eng::FileUtils::isResourceName(name) || name.find('/') != std::string::npos) {
        eng::log("More Games icon address %s names no plain file; it is not stored", shown(iconUrl).c_str());
        return std::nullopt;
    }
    return name;
}

// With the replace handler, bytes that are not valid UTF-8 become replacement characters; the
// default handler would throw while a log line is being made.
std::string MoreGamesData::inspect(const Json& table) {
    return table.dump(2, ' ', false, Json::error_handler_t::replace);
}

std::vector<MoreGamesData::Entry> MoreGamesData::entries() const {
    return jsonTable ? entriesOf(*jsonTable) : std::vector<Entry>{};
}

// The first failure waits kFirstRetryDelay and each further one in a row twice as long, up to
// kMaxRetryDelay: a third failure waits four times the first delay if the cap allows it. The loop
// stops at the cap, so a long run of failures cannot overflow the value.
double MoreGamesData::retryDelay() const {
    if (_failuresInRow <= 0) return 0;
    double d = kFirstRetryDelay;
    for (int i = 1; i < _failuresInRow && d < kMaxRetryDelay; ++i) d *= 2;
    return std::min(d, kMaxRetryDelay);
}

// Counts before it logs, since retryDelay() depends on the new count. A first failure is not
// announced as a further try.
void MoreGamesData::failed() {
    ++_failuresInRow;
    _lastFailure = now();
    if (_failuresInRow > 1) eng::log("More Games tries again in %g s", retryDelay());
}

// Starts over from an empty table, so entries() gives nothing until the new list has arrived. The
// failure count and the unusable addresses are kept: a repeated refresh that fails still lengthens
// the delay.
void MoreGamesData::refresh() {
    if (_isRefreshing) {
        eng::log("More Games is already fetching data.");
        return;
    }
    if (url.empty()) {
        eng::log("More Games has no list address; nothing is fetched.");
        return;
    }
    _isRefreshing = true;
    _isReady = false;
    _hasError = false;
    jsonTable.reset();
    auto request = Utils::HttpRequest::create();
    auto self = shared_from_this();
    request->httpGet(url, [self, request](int status, const std::string& headers, const std::string& body) {
        self->jsonTable = decodeAnswer(status, headers, body);
        request->release();
        if (!self->jsonTable) {
            // Failed before any icon: its line was the last word.
            self->_hasError = true;
            self->_isRefreshing = false;
            self->failed();
            return;
        }
        self->_nextIcon = 0;
        self->storeIcons();
    });
    eng::log("HTTP request to %s sent, waiting for response...", shown(url).c_str());
}

// Returns true when it has started a fetch, false while one is running, when there was no error,
// or before the delay is up. Without a table the list itself failed and is fetched again; _isReady
// needs no reset, as the failed pass left it false.
bool MoreGamesData::retry() {
    if (_isRefreshing || !_hasError || url.empty()) return false;
    // A data check that comes a frame before the delay is up still counts: the checks and the
    // delays are both whole multiples of 3 s, measured on frames.
    constexpr double kSlack = 0.1;
    if (now() - _lastFailure + kSlack < retryDelay()) return false;
    if (!jsonTable) {
        refresh();
        return true;
    }
    // The list came: only the icons that are still missing are fetched again.
    eng::log("More Games fetches its missing icons again.");
    _isRefreshing = true;
    _hasError = false;
    _nextIcon = 0;
    storeIcons();
    return true;
}

// fetchIcon may answer before it returns, for a cached icon or an unusable name. iconDone then
// calls back in here, finds _inChain set and returns, and the running loop takes the next icon, so
// a long cached list does not nest calls. When the answer comes later, the loop ends with
// _awaitingIcon set and iconDone starts it anew.
void MoreGamesData::storeIcons() {
    if (_inChain) return; // answered within the request: the loop below goes on
    _inChain = true;
    Json& apps = (*jsonTable)["apps"];
    while (!_awaitingIcon && _nextIcon < apps.size()) {
        const size_t index = _nextIcon++;
        const Json& entry = apps[index];
        if (entry.is_object() && entry.contains("icon_file")) continue; // stored by an earlier try
        const std::string address = textField(entry, "icon");
        if (address.empty()) {
            eng::log("More Games entry %zu has no icon address", index + 1);
            continue;
        }
        // Neither refresh nor retry empties this set, so an icon once found unusable is not
        // downloaded again by this object.
        if (_unusable.count(address)) continue;
        _awaitingIcon = true;
        auto self = shared_from_this();
        fetchIcon(address, [self, index](IconOutcome outcome, bool, const std::string& path) {
            self->iconDone(index, outcome, path);
        });
    }
    _inChain = false;
    // An icon still under way means the pass is not over; the storeIcons call that follows its
    // answer gets here again.
    if (!_awaitingIcon) finishRefresh();
}

// Failed marks the whole pass as an error, so a later retry fetches that icon again, yet the
// remaining icons are still tried. Unusable does not count as an error: the list can become ready
// without that icon.
void MoreGamesData::iconDone(size_t index, IconOutcome outcome, const std::string& path) {
    Json& entry = (*jsonTable)["apps"][index];
    const std::string address = textField(entry, "icon");
    switch (outcome) {
    case IconOutcome::Stored:
        eng::log("URL %s saved to file %s", shown(address).c_str(), shown(path).c_str());
        // The entry is certain to be an object here, because storeIcons skips entries whose icon
        // address reads as empty.
        entry["icon_file"] = path;
        break;
    case IconOutcome::Failed:
        _hasError = true;
        eng::log("download failed for URL %s", shown(address).c_str());
        break;
    case IconOutcome::Unusable:
        _unusable.insert(address);
        eng::log("More Games game %zu goes without its icon %s", index + 1, shown(address).c_str());
        break;
    }
    // Must be cleared before storeIcons, whose loop does not run while an icon is awaited;
    // otherwise the walk would stop and _isRefreshing would stay set.
    _awaitingIcon = false;
    storeIcons();
}

// Reports through done exactly one outcome per answer, possibly before returning. The flag passed
// along says whether the file came from the cache.
void MoreGamesData::fetchIcon(const std::string& address, IconDone done) {
    std::optional<std::string> name = iconFileName(address);
    if (!name) {
        done(IconOutcome::Unusable, false, "");
        return;
    }
    const std::string fullPath = iconFolder() + *name;
    // A file that is no picture, or too large a one, would fail or burden the button and the
    // popup: it goes, and the game does without it.
    auto usable = [fullPath] {
        std::error_code ec;
        const auto bytes = std::filesystem::file_size(fullPath, ec);
        // The size on disk is tested first, so a file above kMaxIconBytes is not decoded at all. A
        // failed size query leaves t null and is treated like an unreadable picture.
        auto t = !ec && bytes <= kMaxIconBytes ? eng::Texture::createFromFile(fullPath) : nullptr;
        if (t && t->getPixelsWide() <= kMaxIconSide && t->getPixelsHigh() <= kMaxIconSide) return true;
        eng::log("More Games icon %s is no readable picture of at most %d x %d pixels and %zu bytes; it is "
                 "removed",
                 shown(fullPath).c_str(), kMaxIconSide, kMaxIconSide, kMaxIconBytes);
        std::remove(fullPath.c_str());
        return false;
    };
    if (Utils::isFileExist(fullPath)) {
        eng::log("file cache for URL %s is found, no download required", shown(address).c_str());
        if (usable()) {
            // Used now: the last to go when the cache is trimmed.
            std::error_code ec;
            std::filesystem::last_write_time(fullPath, std::filesystem::file_time_type::clock::now(), ec);
            done(IconOutcome::Stored, true, fullPath);
            return;
        }
        // A damaged file in the cache: it is fetched afresh.
    }
    eng::log("downloading %s as ... %s", shown(address).c_str(), shown(*name).c_str());
    auto request = Utils::HttpRequest::create();
    auto self = shared_from_this();
    request->httpGet(
        address,
        [self, request, fullPath, usable, done = std::move(done)](int status, const std::string&,
                                                                  const std::string& path) {
            if (!path.empty() && path != fullPath)
                eng::log(
                    "warn: the full path of downloaded file (%s) doesn't match the one we calculated before.",
                    shown(path).c_str());
            IconOutcome outcome = IconOutcome::Failed;
            // A 200 answer with an unfit file is final, as the same address would likely bring the
            // same file; any other status is Failed and may be tried again.
            if (status == 200) outcome = usable() ? IconOutcome::Stored : IconOutcome::Unusable;
            request->release();
            // Runs before done, so the new path is not in the table yet; passing it in keeps the
            // trim from removing the icon just stored.
            if (outcome == IconOutcome::Stored) self->trimCache(fullPath);
            done(outcome, false, fullPath);
        },
        true, std::string(kIconFolder) + "/" + *name, kMaxIconBytes);
}

// Removes the files with the oldest time stamps until both the count and the byte limit hold.
// Icons in use are passed over, so the folder can stay above a limit when they alone exceed it.
void MoreGamesData::trimCache(const std::string& justStored) const {
    namespace fs = std::filesystem;
    struct Cached {
        fs::path path;
        fs::file_time_type used;
        uintmax_t bytes;
    };
    // The icons of the list in use stay: they are on screen or about to be.
    std::set<std::string> inUse{justStored};
    if (jsonTable)
        for (const Json& app : (*jsonTable)["apps"]) {
            const std::string f = textField(app, "icon_file");
            if (!f.empty()) inUse.insert(f);
        }
    std::vector<Cached> files;
    uintmax_t total = 0;
    std::error_code ec;
    // The error_code forms keep a missing or unreadable folder from throwing; the loop then ends
    // with what it has found.
    for (fs::directory_iterator it(iconFolder(), ec), end; !ec && it != end; it.increment(ec)) {
        std::error_code fec;
        const std::string name = it->path().filename().string();
        // Downloads under way (".NAME.part...") are not the cache's yet.
        if (name.empty() || name[0] == '.' || !it->is_regular_file(fec)) continue;
        Cached c{it->path(), it->last_write_time(fec), it->file_size(fec)};
        if (fec) continue;
        total += c.bytes;
        files.push_back(std::move(c));
    }
    if (files.size() <= kMaxCachedIcons && total <= kMaxCacheBytes) return;
    // Oldest first. A cache hit in fetchIcon renews the file's time, which makes this the order of
    // last use and not of download.
    std::sort(files.begin(), files.end(), [](const Cached& a, const Cached& b) { return a.used < b.used; });
    size_t count = files.size();
    for (const Cached& c : files) {
        if (count <= kMaxCachedIcons && total <= kMaxCacheBytes) break;
        // The strings match because both are iconFolder(), with its closing '/', followed by the
        // file name; building either path differently would let icons in use be removed.
        if (inUse.count(c.path.string())) continue;
        std::error_code rec;
        // A file that was not removed keeps its share of count and total, so the loop goes on to
        // the next oldest instead.
        if (!fs::remove(c.path, rec)) continue;
        --count;
        total -= c.bytes;
        eng::log("More Games icon cache: %s removed, the least recently used", shown(c.path.string()).c_str());
    }
}

// One failed icon is enough to leave the data not ready, and it counts as one failure however many
// icons failed. A pass without errors resets the count, so the next failure waits the first delay
// again.
void MoreGamesData::finishRefresh() {
    _isReady = !_hasError;
    if (_isReady) {
        _failuresInRow = 0;
        eng::logLine("More Games is ready, JSON inspect:\n" + inspect(*jsonTable));
    } else {
        eng::log("More Games data done with error, may initiate a refresh call to resolve the problem.");
        failed();
    }
    _isRefreshing = false;
}

namespace {
// Loading the common services makes the data from the bridge's address and refreshes it.
const bool registered = [] {
    G::setMoreGamesDataMaker([](const std::string& address) {
        G::moreGamesData = MoreGamesData::create(address);
        G::moreGamesData->refresh();
    });
    return true;
}();
} // namespace
