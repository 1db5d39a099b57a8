/*
 * Keeps one started flag and writes events as log lines; nothing is queued, and events before
 * start are logged with a note.
 */
#include "native/Analytics.h"

#include "engine/Log.h"

namespace analytics {
namespace {
bool started = false;
}

void start(const std::string& key) {
    if (started) {
        eng::log("analytics: already started");
        return;
    }
    started = true;
    eng::log("analytics: started with key \"%s\"", key.c_str());
}

bool isStarted() { return started; }

void logEvent(const std::string& name, const std::map<std::string, std::string>& params) {
    std::string line = "analytics event: " + name;
    // The map is sorted, so parameters come out in key order, whatever order they were added in.
    for (auto& [k, v] : params) line += " " + k + "=" + v;
    if (!started) line += " (service not started)";
    eng::logLine(line);
}

void reset() { started = false; }

} // namespace analytics
