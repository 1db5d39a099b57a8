/*
 * Fetches the list of promoted games as JSON, stores each game's icon in the writable folder and
 * records the file path in the table. A refresh is a chain of callbacks: the answer is checked,
 * then the icons are handled strictly one after another, and the last one sets the final flags.
 * One failed icon does not stop the chain, but it keeps the data from becoming ready. The busy
 * flag holds from the start of the chain to its end, so the table is not replaced under a running
 * download. The bottom of the code registers a maker that creates the shared object and starts its
 * first refresh.
 */
#include "game/MoreGamesData.h"

#include <cstdio>

#include "app/common.h"
#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/Texture.h"
#include "native/Utils.h"

namespace G {
// Null until the registered maker runs.
std::shared_ptr<MoreGamesData> moreGamesData;
} // namespace G

namespace {

// Belongs to no exception family, so the JSON catch does not take it and it needs its own.
struct TooDeep {};

std::string textField(const nlohmann::json& entry, const char* key) {
    // A missing key, a value that is not a string and an entry that is not an object all read as
    // empty text, so callers need only test for empty.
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
        // Two more characters must follow the '%', so a trailing "%4" is copied unchanged. Decoded
        // output is not scanned again: "%2541" becomes "%41".
        if (s[i] == '%' && i + 2 < s.size() && hexValue(s[i + 1]) >= 0 && hexValue(s[i + 2]) >= 0) {
            out += char(hexValue(s[i + 1]) * 16 + hexValue(s[i + 2]));
            i += 2;
        } else {
            out += s[i];
        }
    }
    return out;
}

} // namespace

std::shared_ptr<MoreGamesData> MoreGamesData::create(std::string url) {
    return std::shared_ptr<MoreGamesData>(new MoreGamesData(std::move(url)));
}

std::optional<MoreGamesData::Json> MoreGamesData::decodeAnswer(int status, const std::string& headers,
                                                               const std::string& body) {
    eng::log("More Games HTTP code: %d", status);
    eng::logLine("More Games HTTP response header:\n" + headers);
    if (status != 200) {
        eng::log("non-200 HTTP code error.");
        return std::nullopt;
    }
    // A search for the text, not a comparison, because the type may carry a suffix such as ";
    // charset=utf-8".
    if (headers.find("application/json") == std::string::npos) {
        eng::log("not application/json Content-Type error.");
        return std::nullopt;
    }
    // The reader decodes the escapes itself, surrogate pairs included, and keeps escaped quotes
    // and backslashes inside their strings.
    Json table;
    try {
        table = Json::parse(body, [](int depth, Json::parse_event_t, Json&) {
            // Throwing leaves the parse at the first level that is too deep; returning true keeps
            // the value.
            if (depth > kMaxDepth) throw TooDeep{};
            return true;
        });
    } catch (const Json::exception&) {
        table = Json();
    } catch (const TooDeep&) {
        table = Json();
    }
    // A failed parse left a null table, which ends here together with bare numbers and strings. An
    // array gets past this test and is turned down by the next one, with its own message.
    if (!table.is_object() && !table.is_array()) {
        eng::log("JSON data parse error.");
        return std::nullopt;
    }
    auto apps = table.is_object() ? table.find("apps") : table.end();
    if (!table.is_object() || apps == table.end() || !apps->is_array()) {
        eng::log("More Games data has no apps list.");
        return std::nullopt;
    }
    return table;
}

std::vector<MoreGamesData::Entry> MoreGamesData::entriesOf(const Json& table) {
    std::vector<Entry> out;
    if (!table.is_object()) return out;
    auto apps = table.find("apps");
    if (apps == table.end() || !apps->is_array()) return out;
    int position = 0;
    for (const Json& app : *apps) {
        Entry e;
        // Positions start at 1 and count malformed entries too, so a position is always the index
        // in the apps list plus one.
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

std::optional<std::string> MoreGamesData::iconFileName(const std::string& iconUrl) {
    // Query and fragment name no file; a '/' inside them is no segment boundary.
    std::string path = iconUrl.substr(0, iconUrl.find('#'));
    path = path.substr(0, path.find('?'));
    // The last segment is cut out before decoding: "icons/a%20b.png?v=1/2" gives "a b.png". An
    // encoded slash, "%2F", therefore appears in the name only now, which is why the check below
    // looks for '/' again. Without any slash rfind gives npos, and npos + 1 is 0, so the whole
    // path is the name.
    std::string name = percentDecoded(path.substr(path.rfind('/') + 1));
    // One segment that stays inside its folder: no '/', and none of what a resource name refuses.
    if (!eng::FileUtils::isResourceName(name) || name.find('/') != std::string::npos) {
        eng::log("More Games icon address %s names no plain file; it is not stored", iconUrl.c_str());
        return std::nullopt;
    }
    return name;
}

std::string MoreGamesData::inspect(const Json& table) {
    // The replace handler puts a substitute character for bytes that are not UTF-8, where the
    // default would throw; a stored icon path may hold such bytes after percent decoding.
    return table.dump(2, ' ', false, Json::error_handler_t::replace);
}

std::vector<MoreGamesData::Entry> MoreGamesData::entries() const {
    return jsonTable ? entriesOf(*jsonTable) : std::vector<Entry>{};
}

void MoreGamesData::refresh() {
    // A second chain would reset jsonTable while the callbacks of the first still index into it.
    if (_isRefreshing) {
        eng::log("More Games is already fetching data.");
        return;
    }
    _isRefreshing = true;
    _isReady = false;
    _hasError = false;
    jsonTable.reset();
    auto request = Utils::HttpRequest::create();
    // Keeps the object alive until the answer arrives. It works only on an object owned by a
    // shared_ptr, which create provides.
    auto self = shared_from_this();
    request->httpGet(url, [self, request](int status, const std::string& headers, const std::string& body) {
        self->jsonTable = decodeAnswer(status, headers, body);
        request->release();
        if (!self->jsonTable) {
            // Failed before any icon: its line was the last word.
            self->_hasError = true;
            self->_isRefreshing = false;
            return;
        }
        self->storeIcon(0);
    });
    eng::log("HTTP request to %s sent, waiting for response...", url.c_str());
}

void MoreGamesData::storeIcon(size_t index) {
    Json& apps = (*jsonTable)["apps"];
    // Also the way out for an empty list, which has no failed icon and so ends as ready.
    if (index >= apps.size()) {
        finishRefresh();
        return;
    }
    const std::string address = textField(apps[index], "icon");
    auto self = shared_from_this();
    auto next = [self, index](bool ok, bool, const std::string& path) {
        // The entry is looked up again by index because the callback may run long after storeIcon
        // has returned.
        Json& entry = (*self->jsonTable)["apps"][index];
        const std::string address = textField(entry, "icon");
        if (ok) {
            eng::log("URL %s saved to file %s", address.c_str(), path.c_str());
            // Writing a key needs an object; an entry of another kind arrives here only with ok
            // false.
            entry["icon_file"] = path;
        } else {
            self->_hasError = true;
            eng::log("download failed for URL %s", address.c_str());
        }
        self->storeIcon(index + 1);
    };
    // Such an entry goes through the same callback as a failed download, so the error is noted and
    // the chain moves on to the next index.
    if (!apps[index].is_object() || address.empty()) {
        // A game without an icon could never be shown; it fails like an icon that failed.
        eng::log("More Games entry %zu has no icon address", index + 1);
        next(false, false, "");
        return;
    }
    fetchIcon(address, next);
}

// Calls done once on each path: at once for a refused name or a stored file, after the answer for
// a download. Its second argument tells whether the file was already there.
void MoreGamesData::fetchIcon(const std::string& address, IconDone done) {
    std::optional<std::string> name = iconFileName(address);
    if (!name) {
        done(false, false, "");
        return;
    }
    const std::string fullPath = eng::FileUtils::getInstance().getWritablePath() + *name;
    // A file that is no picture would fail the button and the popup: it counts as failed and
    // goes, so that the next refresh downloads it again.
    auto usable = [fullPath] {
        // The texture is made only as a test and dropped again; what counts is whether the file
        // can be read as a picture.
        if (eng::Texture::createFromFile(fullPath)) return true;
        eng::log("More Games icon %s is no readable picture; it is removed", fullPath.c_str());
        std::remove(fullPath.c_str());
        return false;
    };
    if (Utils::isFileExist(fullPath)) {
        eng::log("file cache for URL %s is found, no download required", address.c_str());
        bool ok = usable();
        // A stored file that proved unreadable is reported as failed here, not downloaded in the
        // same refresh.
        done(ok, true, fullPath);
        return;
    }
    eng::log("downloading %s as ... %s", address.c_str(), name->c_str());
    auto request = Utils::HttpRequest::create();
    request->httpGet(
        address,
        [request, fullPath, usable, done = std::move(done)](int status, const std::string&,
                                                            const std::string& path) {
            if (!path.empty() && path != fullPath)
                eng::log(
                    "warn: the full path of downloaded file (%s) doesn't match the one we calculated before.",
                    path.c_str());
            // The file is tested only after status 200.
            bool ok = status == 200 && usable();
            request->release();
            done(ok, false, fullPath);
        },
        true, *name);
}

void MoreGamesData::finishRefresh() {
    // A single failed icon leaves the data not ready, but the table and the files already stored
    // remain; a later refresh finds those files and skips their download.
    _isReady = !_hasError;
    if (_isReady)
        eng::logLine("More Games is ready, JSON inspect:\n" + inspect(*jsonTable));
    else
        eng::log("More Games data done with error, may initiate a refresh call to resolve the problem.");
    // Cleared last, once the outcome is set, so that a new refresh can start.
    _isRefreshing = false;
}

namespace {
// Loading the common services makes the data from the bridge's address and refreshes it.
const bool registered = [] {
    G::setMoreGamesDataMaker([](const std::string& address) {
        // A further call replaces the shared object; a refresh still running on the old one keeps
        // it alive through its callbacks.
        G::moreGamesData = MoreGamesData::create(address);
        G::moreGamesData->refresh();
    });
    return true;
}();
} // namespace
