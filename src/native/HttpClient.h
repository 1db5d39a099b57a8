#pragma once
// The game's only HTTP client: libcurl's multi interface, pumped once per frame by the
// Director's scheduler, so every answer runs on the main thread.
#include <cstddef>
#include <functional>
#include <string>

namespace http {

struct Settings {
    long connectTimeoutMs = 10000;
    long totalTimeoutMs = 60000;
    long lowSpeedLimit = 16;   // bytes per second ...
    long lowSpeedTimeS = 20;   // ... sustained this long aborts the transfer
    long maxRedirects = 5;
    size_t maxBodyBytes = size_t(4) << 20; // answers kept in memory
    size_t maxFileBytes = size_t(32) << 20; // answers written to a file
};
Settings& settings();

using Callback = std::function<void(int status, const std::string& headers, const std::string& bodyOrPath)>;

// Starts a GET. toFile: the body goes to the writable folder under fileName, through a
// temporary file (".NAME.partPID-N") renamed on success. Every failure answers status 0 (or the
// HTTP status when the server answered other than 200) and leaves no file behind.
void get(const std::string& url, Callback cb, bool toFile = false, const std::string& fileName = "");

// The end of the run: transfers still under way are dropped, unanswered, with their temporary
// files. The client can be used again afterwards.
void shutdown();
// The start of a run: temporary files that an earlier run left in the writable folder (it
// ended without shutting the client down) are removed; those of a run still going are kept.
// Answers how many were removed.
int removeLeftoverParts();

// Advances transfers and delivers finished answers; the frame loop calls it through the scheduler.
void pump();
// Waits up to timeoutMs for network activity, then pumps (tests and idle loops).
void pumpWait(int timeoutMs);
size_t pendingCount();
// Whether an address starts with "http://" or "https://"; schemes are case-insensitive.
bool hasWebScheme(const std::string& url);
// Whether a to-file name stays inside the writable folder.
bool isSafeFileName(const std::string& name);

} // namespace http
