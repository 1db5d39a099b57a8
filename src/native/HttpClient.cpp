/*
 * Fetches web addresses without blocking the frame loop and hands each answer to its callback from
 * the pump. A request becomes a Transfer in active_ that libcurl fills through onBody and
 * onHeader; pump collects the finished ones, turns them into Answers and only then runs the
 * callbacks. A refused request skips the transfer and waits in queued_ as an answer with status 0.
 * Downloads to a file are written under a temporary name and renamed when complete, and
 * removeLeftoverParts finds stale ones by that name. The client and libcurl itself are set up at
 * first use.
 */
#include "native/HttpClient.h"

#include <curl/curl.h>

#include <dlfcn.h>
#include <signal.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <deque>
#include <filesystem>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "native/MainLoop.h"

namespace http {
namespace {

// One request under way. libcurl keeps the raw address of this object and of its error buffer, so
// it lives on the heap and must stay in place until the easy handle is cleaned up.
struct Transfer {
    CURL* easy = nullptr;
    std::string url;
    Callback cb;
    bool toFile = false;
    std::string finalPath, tmpPath;
    FILE* file = nullptr;
    std::string body, headers;
    size_t bytes = 0, cap = 0;
    bool overCap = false, writeFailed = false;
    char error[CURL_ERROR_SIZE] = {0};
};

// A result waiting for its callback. For a stored download, body holds the path of the file
// instead of its content.
struct Answer {
    Callback cb;
    int status;
    std::string headers, body;
};

size_t onBody(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t len = size * n;
    // Counted here: the maximum-file-size option does not stop a transfer already under way.
    if (t->bytes + len > t->cap) {
        t->overCap = true;
        return 0;
    }
    t->bytes += len;
    if (t->file) {
        if (fwrite(data, 1, len, t->file) != len) {
            t->writeFailed = true;
            return 0;
        }
    } else {
        t->body.append(data, len);
    }
    return len;
}

// libcurl calls this once per complete header line, the status line included, so looking at the
// start of data is enough to spot a new response.
size_t onHeader(char* data, size_t size, size_t n, void* user) {
    auto* t = static_cast<Transfer*>(user);
    const size_t len = size * n;
    // Each response of a redirect chain starts with its status line; keep only the last one's headers.
    if (len >= 5 && std::string(data, 5) == "HTTP/") t->headers.clear();
    t->headers.append(data, len);
    return len;
}

constexpr const char* kPartMark = ".part";

// partName("a.png", 812, 3) gives ".a.png.part812-3". leftoverOwner reads the process number back
// out of this form, so the two must change together.
std::string partName(const std::string& fileName, long pid, unsigned long serial) {
    return "." + fileName + kPartMark + std::to_string(pid) + "-" + std::to_string(serial);
}

// A process number beyond what pid_t holds names no process that could still be writing.
bool processAlive(long pid) {
    // Signal 0 sends nothing and only tests whether the process exists; EPERM means it does but
    // belongs to another user. Zero must be kept out, because kill(0, ...) addresses the caller's
    // own process group and would succeed.
    return pid > 0 && pid <= 0x7fffffffL && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

// libcurl is opened at the first request rather than linked: it brings some thirty libraries
// (TLS, Kerberos, LDAP, SSH...) whose loading took a tenth of every start, and most runs fetch
// nothing.
struct Curl {
    bool loaded = false;
    // decltype takes the signatures from the curl header without referring to the functions, so
    // nothing here needs linking.
    decltype(&::curl_global_init) global_init = nullptr;
    decltype(&::curl_easy_init) easy_init = nullptr;
    decltype(&::curl_easy_setopt) easy_setopt = nullptr;
    decltype(&::curl_easy_getinfo) easy_getinfo = nullptr;
    decltype(&::curl_easy_cleanup) easy_cleanup = nullptr;
    decltype(&::curl_easy_strerror) easy_strerror = nullptr;
    decltype(&::curl_multi_init) multi_init = nullptr;
    decltype(&::curl_multi_add_handle) multi_add_handle = nullptr;
    decltype(&::curl_multi_remove_handle) multi_remove_handle = nullptr;
    decltype(&::curl_multi_perform) multi_perform = nullptr;
    decltype(&::curl_multi_poll) multi_poll = nullptr;
    decltype(&::curl_multi_info_read) multi_info_read = nullptr;
};

const Curl& curl() {
    // Runs once, at the first call; a failed load is remembered and not tried again. The library
    // handle is not closed because these pointers stay in use for the rest of the run.
    static const Curl api = [] {
        Curl c;
        // RTLD_NOW resolves the library's own dependencies here, so a broken one fails at this
        // check and not in the middle of a transfer.
        void* lib = dlopen("libcurl.so.4", RTLD_NOW | RTLD_LOCAL);
        if (!lib) {
            eng::log("http: libcurl cannot be loaded (%s): nothing is fetched", dlerror());
            return c;
        }
        bool all = true;
        auto bind = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(dlsym(lib, name));
            all = all && fn;
        };
        bind(c.global_init, "curl_global_init");
        bind(c.easy_init, "curl_easy_init");
        bind(c.easy_setopt, "curl_easy_setopt");
        bind(c.easy_getinfo, "curl_easy_getinfo");
        bind(c.easy_cleanup, "curl_easy_cleanup");
        bind(c.easy_strerror, "curl_easy_strerror");
        bind(c.multi_init, "curl_multi_init");
        bind(c.multi_add_handle, "curl_multi_add_handle");
        bind(c.multi_remove_handle, "curl_multi_remove_handle");
        bind(c.multi_perform, "curl_multi_perform");
        bind(c.multi_poll, "curl_multi_poll");
        bind(c.multi_info_read, "curl_multi_info_read");
        if (!all) {
            eng::log("http: this libcurl lacks functions the game uses: nothing is fetched");
            // A fresh Curl is returned so that no partly bound table gets out.
            return Curl{};
        }
        c.loaded = true;
        return c;
    }();
    return api;
}

class Client {
  public:
    Client() {
        // Without the library multi_ stays null. start then refuses each request for want of a
        // handle, and pump and wait make no libcurl call.
        if (!curl().loaded) return;
        curl().global_init(CURL_GLOBAL_DEFAULT);
        multi_ = curl().multi_init();
    }

    // The callback is not run from inside this call, even for a refusal: fail queues a status 0
    // answer that the next pump delivers. Callers can therefore rely on start returning before
    // their callback runs.
    void start(const std::string& url, Callback cb, bool toFile, const std::string& fileName, size_t maxBytes) {
        ensurePump();
        auto fail = [&](const char* why) {
            eng::log("http: request refused (%s): %s", why, eng::printable(url).c_str());
            // fail takes the callback from cb. Once the Transfer owns it, each failing path below
            // has to move it back first, or the caller would get no answer.
            queued_.push_back({std::move(cb), 0, "", ""});
        };
        // libcurl reads the address up to its first NUL: the request would go elsewhere.
        if (hasControlCharacter(url)) return fail("the address holds a control character");
        if (!hasWebScheme(url)) return fail("only http and https");
        auto t = std::make_unique<Transfer>();
        // This copy is for log lines; libcurl is given the original address.
        t->url = eng::printable(url);
        t->cb = std::move(cb);
        t->toFile = toFile;
        t->cap = toFile ? settings().maxFileBytes : settings().maxBodyBytes;
        // maxBytes can only lower the limit: with the default 32 MiB for files, 1 MiB is used as
        // given, while 64 MiB leaves the limit at 32.
        if (maxBytes > 0 && maxBytes < t->cap) t->cap = maxBytes;
        if (toFile) {
            if (!isSafeFileName(fileName)) {
                cb = std::move(t->cb);
                return fail("file name must be a plain name");
            }
            const std::string dir = eng::FileUtils::getInstance().getWritablePath();
            const size_t slash = fileName.find('/');
            if (slash != std::string::npos) {
                std::error_code ec;
                // The error is not examined here, because a folder that could not be made shows up
                // as a failed fopen below.
                std::filesystem::create_directory(dir + fileName.substr(0, slash), ec);
            }
            const size_t base = slash == std::string::npos ? 0 : slash + 1;
            t->finalPath = dir + fileName;
            // For "art/a.png" the temporary file is "art/.a.png.part812-3". Being in the same
            // folder lets a plain rename finish the download, and the serial keeps two downloads
            // of one name from sharing a file.
            t->tmpPath = dir + fileName.substr(0, base) + partName(fileName.substr(base), ::getpid(), ++serial_);
            t->file = fopen(t->tmpPath.c_str(), "wb");
            if (!t->file) {
                cb = std::move(t->cb);
                return fail("cannot write to the writable folder");
            }
        }
        CURL* e = multi_ ? curl().easy_init() : nullptr;
        if (!e) {
            discardFile(*t);
            cb = std::move(t->cb);
            return fail("no transfer handle");
        }
        t->easy = e;
        const Settings& s = settings();
        // libcurl copies the string, so url need not outlive this call.
        curl().easy_setopt(e, CURLOPT_URL, url.c_str());
        curl().easy_setopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
        // Redirects are held to the same two schemes, since hasWebScheme has only seen the first
        // address.
        curl().easy_setopt(e, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
        curl().easy_setopt(e, CURLOPT_FOLLOWLOCATION, 1L);
        curl().easy_setopt(e, CURLOPT_MAXREDIRS, s.maxRedirects);
        curl().easy_setopt(e, CURLOPT_CONNECTTIMEOUT_MS, s.connectTimeoutMs);
        curl().easy_setopt(e, CURLOPT_TIMEOUT_MS, s.totalTimeoutMs);
        curl().easy_setopt(e, CURLOPT_LOW_SPEED_LIMIT, s.lowSpeedLimit);
        curl().easy_setopt(e, CURLOPT_LOW_SPEED_TIME, s.lowSpeedTimeS);
        // Keeps libcurl from using signals for its timeouts, which could disturb the rest of the
        // process.
        curl().easy_setopt(e, CURLOPT_NOSIGNAL, 1L);
        curl().easy_setopt(e, CURLOPT_WRITEFUNCTION, onBody);
        curl().easy_setopt(e, CURLOPT_WRITEDATA, t.get());
        curl().easy_setopt(e, CURLOPT_HEADERFUNCTION, onHeader);
        curl().easy_setopt(e, CURLOPT_HEADERDATA, t.get());
        curl().easy_setopt(e, CURLOPT_ERRORBUFFER, t->error);
        // This pointer is how pump gets from a finished easy handle back to its Transfer.
        curl().easy_setopt(e, CURLOPT_PRIVATE, t.get());
        curl().easy_setopt(e, CURLOPT_USERAGENT, "SweetCafe/1.0");
        if (curl().multi_add_handle(multi_, e) != CURLM_OK) {
            curl().easy_cleanup(e);
            t->easy = nullptr;
            discardFile(*t);
            cb = std::move(t->cb);
            return fail("cannot start transfer");
        }
        active_.push_back(std::move(t));
    }

    void pump() {
        if (active_.empty() && queued_.empty()) return; // the idle frame costs nothing
        int running = 0;
        if (!active_.empty()) curl().multi_perform(multi_, &running);
        std::vector<Answer> answers;
        // Queued refusals are taken out before any callback runs, so a request refused during a
        // callback waits for the next pump and the loop below does not grow under its own
        // iteration.
        answers.swap(queued_);
        int left = 0;
        while (CURLMsg* m = multi_ ? curl().multi_info_read(multi_, &left) : nullptr) {
            if (m->msg != CURLMSG_DONE) continue;
            Transfer* raw = nullptr;
            curl().easy_getinfo(m->easy_handle, CURLINFO_PRIVATE, &raw);
            // The result is passed by value because the message m points to is no longer valid
            // once finish removes the handle.
            answers.push_back(finish(raw, m->data.result));
        }
        // Answers may start new requests; deliver after the transfer list is settled.
        for (auto& a : answers)
            if (a.cb) a.cb(a.status, a.headers, a.body);
    }

    void wait(int ms) {
        // With no transfer active there is nothing to poll, so queued answers are delivered at
        // once without waiting.
        if (!active_.empty()) curl().multi_poll(multi_, nullptr, 0, ms, nullptr);
        pump();
    }

    size_t pending() const { return active_.size() + queued_.size(); }

    // Callbacks are discarded, those of queued answers included. multi_ is kept, which is what
    // allows new requests afterwards.
    void shutdown() {
        for (auto& t : active_) {
            // A handle has to leave the multi handle before it is cleaned up.
            curl().multi_remove_handle(multi_, t->easy);
            curl().easy_cleanup(t->easy);
            discardFile(*t);
        }
        if (!active_.empty()) eng::log("http: %zu transfer(s) dropped at shutdown", active_.size());
        active_.clear();
        queued_.clear();
    }

  private:
    void ensurePump() {
        mainloop::addFrameWork("http", [this] { pump(); });
    }

    // Also fits an in-memory transfer, where file is null and tmpPath empty and nothing happens.
    // The file is closed before its name is removed.
    static void discardFile(Transfer& t) {
        if (t.file) fclose(t.file);
        t.file = nullptr;
        if (!t.tmpPath.empty()) std::remove(t.tmpPath.c_str());
    }

    // Takes the Transfer out of active_, so it is freed on return whatever the outcome. The caller
    // must pass a transfer that is still in the list.
    Answer finish(Transfer* raw, CURLcode result) {
        std::unique_ptr<Transfer> t;
        for (auto it = active_.begin(); it != active_.end(); ++it)
            if (it->get() == raw) {
                t = std::move(*it);
                active_.erase(it);
                break;
            }
        long status = 0;
        // The status has to be read while the easy handle still exists. The error text lives in
        // the Transfer and stays readable after the cleanup.
        curl().easy_getinfo(t->easy, CURLINFO_RESPONSE_CODE, &status);
        curl().multi_remove_handle(multi_, t->easy);
        curl().easy_cleanup(t->easy);
        Answer a{std::move(t->cb), int(status), std::move(t->headers), ""};
        if (result != CURLE_OK) {
            // The size limit is checked first because libcurl would report it merely as a write
            // error. Its error buffer may be empty, in which case the general text for the code is
            // logged.
            if (t->overCap)
                eng::log("http: answer over the %zu byte limit: %s", t->cap, t->url.c_str());
            else
                eng::log("http: failed (%s): %s", t->error[0] ? t->error : curl().easy_strerror(result), t->url.c_str());
            discardFile(*t);
            // A server may have sent 200 before the transfer broke off, so the status is
            // overwritten to mark the failure.
            a.status = 0;
            return a;
        }
        if (!t->toFile) {
            // In memory, an answer other than 200 is still passed on with its own status and body;
            // only the log line differs.
            if (status != 200) eng::log("http: status %ld: %s", status, t->url.c_str());
            a.body = std::move(t->body);
            return a;
        }
        // An error page must not end up under the final name. The caller still gets the server's
        // status, with an empty body.
        if (status != 200) {
            eng::log("http: status %ld, nothing written: %s", status, t->url.c_str());
            discardFile(*t);
            return a;
        }
        // fclose writes out what is still buffered, so a full disk may show only here. Its result
        // is checked before the rename, lest a truncated file take the final name.
        bool ok = fclose(t->file) == 0;
        t->file = nullptr;
        // On POSIX the rename replaces an existing file in one step, so a reader finds either the
        // old file or the complete new one.
        if (ok) ok = std::rename(t->tmpPath.c_str(), t->finalPath.c_str()) == 0;
        if (!ok) {
            eng::log("http: cannot store %s", eng::printable(t->finalPath).c_str());
            std::remove(t->tmpPath.c_str());
            a.status = 0;
            return a;
        }
        a.body = t->finalPath;
        return a;
    }

    CURLM* multi_ = nullptr;
    std::vector<std::unique_ptr<Transfer>> active_;
    std::vector<Answer> queued_;
    unsigned long serial_ = 0;
};

// Never destroyed: the scheduler may hold the pump until the very end of the run.
Client*& instance() {
    static Client* c = nullptr;
    return c;
}
Client& client() {
    if (!instance()) instance() = new Client;
    return *instance();
}

} // namespace

Settings& settings() {
    // Limits and timeouts are read as each request starts, so a change affects later requests and
    // not those under way.
    static Settings s;
    return s;
}

bool hasWebScheme(const std::string& url) {
    auto starts = [&url](const char* scheme) {
        const size_t n = std::strlen(scheme);
        if (url.size() < n) return false;
        // The cast matters because tolower is undefined for negative char values. The scheme
        // argument must be lower case, as only the address is folded.
        for (size_t i = 0; i < n; ++i)
            if (std::tolower(static_cast<unsigned char>(url[i])) != scheme[i]) return false;
        return true;
    };
    return starts("http://") || starts("https://");
}

bool isSafeFileName(const std::string& name) {
    auto plain = [](const std::string& n) {
        return !n.empty() && n != "." && n != ".." && n.find('/') == std::string::npos &&
               n.find('\\') == std::string::npos && n.find('\0') == std::string::npos;
    };
    const size_t slash = name.find('/');
    if (slash == std::string::npos) return plain(name);
    // The split is at the first slash, so "a/b/c" fails because "b/c" still holds one. "/x" and
    // "a/" fail on their empty half.
    return plain(name.substr(0, slash)) && plain(name.substr(slash + 1));
}

bool hasControlCharacter(const std::string& text) {
    // Read as unsigned, since UTF-8 bytes from 0x80 up would be negative in a signed char and pass
    // for control characters.
    for (unsigned char c : text)
        if (c < 0x20 || c == 0x7f) return true;
    return false;
}

long leftoverOwner(const std::string& name) {
    // For ".a.png.part812-3" the mark is at 6 and the tail is "812-3", which gives 812;
    // ".a.png.part7" has no dash and gives 0. The last mark counts, so a file name may contain
    // ".part" itself. A mark before position 2 leaves no name between the dot and the mark.
    const size_t mark = name.rfind(kPartMark);
    if (name.size() < 2 || name[0] != '.' || mark == std::string::npos || mark < 2) return -1;
    const std::string tail = name.substr(mark + std::strlen(kPartMark));
    const size_t dash = tail.find('-');
    auto digits = [](const std::string& d) {
        // At most 18 digits pass, which a 64-bit long can hold, so stol below does not throw.
        return !d.empty() && d.size() < 19 && d.find_first_not_of("0123456789") == std::string::npos;
    };
    if (dash == std::string::npos) return digits(tail) ? 0 : -1;
    if (!digits(tail.substr(0, dash)) || !digits(tail.substr(dash + 1))) return -1;
    return std::stol(tail.substr(0, dash));
}

void get(const std::string& url, Callback cb, bool toFile, const std::string& fileName, size_t maxBytes) {
    client().start(url, std::move(cb), toFile, fileName, maxBytes);
}

void shutdown() {
    // Tests the pointer instead of calling client(), so a run that fetched nothing does not open
    // libcurl just to shut down.
    if (instance()) instance()->shutdown();
}

int removeLeftoverParts() {
    namespace fs = std::filesystem;
    const fs::path top = eng::FileUtils::getInstance().getWritablePath();
    int removed = 0;
    // Downloads go to the writable folder or one folder of it.
    std::vector<fs::path> dirs{top};
    std::error_code ec;
    for (fs::directory_iterator it(top, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_directory(ec) && !it->is_symlink(ec)) dirs.push_back(it->path());
    for (const fs::path& dir : dirs) {
        std::error_code dec;
        for (fs::directory_iterator it(dir, dec), end; !dec && it != end; it.increment(dec)) {
            const std::string name = it->path().filename().string();
            const long owner = leftoverOwner(name);
            std::error_code fec;
            // Owner 0, the form without a process number, counts as not running and is removed.
            // Folders and symbolic links are left alone even when their names match.
            if (owner < 0 || processAlive(owner) || !it->is_regular_file(fec) || it->is_symlink(fec)) continue;
            if (fs::remove(it->path(), fec)) ++removed;
        }
    }
    if (removed) eng::log("http: removed %d partial download(s) left by an earlier run", removed);
    return removed;
}

// This call and the two below create the client if there is none yet, and that opens libcurl.
void pump() { client().pump(); }
void pumpWait(int timeoutMs) { client().wait(timeoutMs); }
size_t pendingCount() { return client().pending(); }

} // namespace http
