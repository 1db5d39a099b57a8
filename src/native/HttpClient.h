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

// Starts a GET. toFile: the body goes to the writable folder under fileName (a plain name, or
// "FOLDER/NAME" for a folder of the writable folder, made on demand), through a temporary file
// (".NAME.partPID-N" beside it) renamed on success. maxBytes: a smaller limit than the
// settings' for this answer (0: the settings'). An address holding a control character is
// refused. Every failure answers status 0 (or the HTTP status when the server answered other
// than 200) and leaves no file behind.
void get(const std::string& url, Callback cb, bool toFile = false, const std::string& fileName = "",
         size_t maxBytes = 0);

// The end of the run: transfers still under way are dropped, unanswered, with their temporary
// files. The client can be used again afterwards.
void shutdown();
// The start of a run: temporary files that an earlier run left in the writable folder or its
// folders (it ended without shutting the client down) are removed; those of a run still going
// are kept. Answers how many were removed.
int removeLeftoverParts();
// The process that wrote a temporary file, read from its name: 0 for the older form
// ".NAME.partN" (no process recorded), -1 for a name that is no temporary file.
long leftoverOwner(const std::string& fileName);

// Advances transfers and delivers finished answers; the frame loop calls it through the scheduler.
void pump();
// Waits up to timeoutMs for network activity, then pumps (tests and idle loops).
void pumpWait(int timeoutMs);
size_t pendingCount();
// Whether an address starts with "http://" or "https://"; schemes are case-insensitive.
bool hasWebScheme(const std::string& url);
// Whether a to-file name stays inside the writable folder: a plain name, or one folder and a
// plain name.
bool isSafeFileName(const std::string& name);
// Whether an address holds a control character (NUL included) or DEL.
bool hasControlCharacter(const std::string& text);

} // namespace http
