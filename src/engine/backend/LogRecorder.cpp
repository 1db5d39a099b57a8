/*
 * Collects log lines through an observer that captures this, so the destructor must unregister it
 * before lines_ goes away.
 */
#include "engine/backend/LogRecorder.h"

#include <cstdio>

#include "engine/Log.h"

namespace eng::backend {

LogRecorder::LogRecorder() {
    observer_ = addLogObserver([this](const std::string& l) { lines_.push_back(l); });
}

LogRecorder::~LogRecorder() { removeLogObserver(observer_); }

bool LogRecorder::contains(const std::string& text) const {
    for (auto& l : lines_)
        if (l.find(text) != std::string::npos) return true;
    return false;
}

bool LogRecorder::writeTo(const std::string& path) const {
    // Written beside the target and renamed only once every write and the close succeeded, so a
    // failed write leaves an existing file at path untouched.
    std::string tmp = path + ".part";
    FILE* f = fopen(tmp.c_str(), "wb");
    if (!f) return false;
    bool ok = true;
    for (auto& l : lines_) {
        ok = ok && fwrite(l.data(), 1, l.size(), f) == l.size();
        ok = ok && fputc('\n', f) != EOF;
    }
    // fclose() comes first in the expression so that it runs even after a failed write.
    ok = (fclose(f) == 0) && ok;
    if (ok) ok = std::rename(tmp.c_str(), path.c_str()) == 0;
    if (!ok) std::remove(tmp.c_str());
    return ok;
}

} // namespace eng::backend
