#pragma once
// The analytics service of this build: started once with its key; events go to the debug log.
#include <map>
#include <string>

namespace analytics {

// Starts the service; later calls are logged and ignored.
void start(const std::string& key);
bool isStarted();
void logEvent(const std::string& name, const std::map<std::string, std::string>& params = {});
void reset(); // tests

} // namespace analytics
