#pragma once
// The one debug log: one formatted line per call, to standard error and optionally a file.
#include <cstdarg>
#include <functional>
#include <string>

namespace eng {

void log(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
void logv(const char* fmt, va_list ap);
// Writes the text as one line without formatting.
void logLine(const std::string& line);

// Sink control. A file sink receives the same lines as standard error.
bool setLogFile(const std::string& path);
void setLogToStderr(bool on);
// Observers see every line (tests and the script driver's expect-log use this).
using LogObserver = std::function<void(const std::string&)>;
int addLogObserver(LogObserver obs);
void removeLogObserver(int id);

std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));

// Outside text (addresses, server answers) as it may stand in a log line: control characters
// (CR, LF, BEL, NUL ...) and DEL are written as escapes ("\r", "\n", "\x07"), a backslash as
// "\\", so that such text can neither forge lines nor hide what it holds.
std::string printable(const std::string& text);

} // namespace eng
