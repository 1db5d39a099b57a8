/*
 * Turns printf-style calls into finished lines and hands each one to standard error, an optional
 * file and any registered observers. Both log and logv format through vformat and end in logLine,
 * while format stops at the string. The sinks share one LogState, built on first use, so logging
 * works even during static initialisation.
 */
#include "engine/Log.h"

#include <cstdio>
#include <map>
#include <vector>

namespace eng {
namespace {
struct LogState {
    FILE* file = nullptr;
    bool toStderr = true;
    std::map<int, LogObserver> observers;
    int nextId = 1;
    ~LogState() { if (file) fclose(file); }
};
LogState& state() {
    static LogState s;
    return s;
}
} // namespace

void logLine(const std::string& line) {
    auto& s = state();
    if (s.toStderr) {
        fwrite(line.data(), 1, line.size(), stderr);
        fputc('\n', stderr);
    }
    if (s.file) {
        fwrite(line.data(), 1, line.size(), s.file);
        fputc('\n', s.file);
        // Flushed per line, so the file already holds the last lines if the process dies.
        fflush(s.file);
    }
    if (!s.observers.empty()) {
        // Copy so that an observer may remove itself.
        auto obs = s.observers;
        for (auto& [id, fn] : obs) fn(line);
    }
}

static std::string vformat(const char* fmt, va_list ap) {
    // The measuring pass consumes its argument list, so it runs on a copy and leaves ap for the
    // second pass.
    va_list cp;
    va_copy(cp, ap);
    int n = vsnprintf(nullptr, 0, fmt, cp);
    va_end(cp);
    if (n < 0) return fmt;
    std::string out(size_t(n), '\0');
    // The extra byte is the terminator, which lands on the string's own: "%d" with 42 gives n = 2
    // and a limit of 3.
    vsnprintf(out.data(), size_t(n) + 1, fmt, ap);
    return out;
}

void logv(const char* fmt, va_list ap) { logLine(vformat(fmt, ap)); }

void log(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    logv(fmt, ap);
    va_end(ap);
}

std::string format(const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    std::string s = vformat(fmt, ap);
    va_end(ap);
    return s;
}

std::string printable(const std::string& text) {
    std::string out;
    out.reserve(text.size());
    // Unsigned, so UTF-8 bytes from 0x80 up pass through unchanged instead of comparing below
    // 0x20.
    for (unsigned char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        default:
            if (c < 0x20 || c == 0x7f) {
                static const char hex[] = "0123456789abcdef";
                out += "\\x";
                out += hex[c >> 4];
                out += hex[c & 15];
            } else {
                out += char(c);
            }
        }
    }
    return out;
}

bool setLogFile(const std::string& path) {
    auto& s = state();
    // The old file is closed first; an empty path then just turns the file sink off and counts as
    // success.
    if (s.file) fclose(s.file);
    s.file = path.empty() ? nullptr : fopen(path.c_str(), "w");
    return path.empty() || s.file;
}

void setLogToStderr(bool on) { state().toStderr = on; }

int addLogObserver(LogObserver obs) {
    auto& s = state();
    s.observers[s.nextId] = std::move(obs);
    return s.nextId++;
}

void removeLogObserver(int id) { state().observers.erase(id); }

} // namespace eng
