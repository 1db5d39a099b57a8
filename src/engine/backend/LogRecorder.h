#pragma once
// Keeps every debug log line in memory from the moment it is installed (script checks and
// the script's "log" command read it).
#include <string>
#include <vector>

namespace eng::backend {

class LogRecorder {
  public:
    LogRecorder();
    ~LogRecorder();
    LogRecorder(const LogRecorder&) = delete;
    LogRecorder& operator=(const LogRecorder&) = delete;

    const std::vector<std::string>& lines() const { return lines_; }
    bool contains(const std::string& text) const;
    bool writeTo(const std::string& path) const;

  private:
    std::vector<std::string> lines_;
    int observer_ = 0;
};

} // namespace eng::backend
