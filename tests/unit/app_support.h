#pragma once
// Shared set-up of the application-frame tests: a fresh Director and profile per case, and
// the debug log captured line by line.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/Log.h"
#include "native/Global.h"

struct LogCapture {
    std::vector<std::string> lines;
    int id = 0;
    LogCapture() { id = eng::addLogObserver([this](const std::string& l) { lines.push_back(l); }); }
    ~LogCapture() { eng::removeLogObserver(id); }
    bool has(const std::string& line) const { return std::find(lines.begin(), lines.end(), line) != lines.end(); }
    bool hasPrefix(const std::string& prefix) const {
        return std::any_of(lines.begin(), lines.end(), [&](auto& l) { return l.rfind(prefix, 0) == 0; });
    }
    // Index of the first line equal to text at or after from; -1 when none.
    int indexOf(const std::string& text, int from = 0) const {
        for (size_t i = size_t(std::max(from, 0)); i < lines.size(); ++i)
            if (lines[i] == text) return int(i);
        return -1;
    }
    size_t count(const std::string& line) const { return size_t(std::count(lines.begin(), lines.end(), line)); }
};

// Frame, platform and profile of one simulated device.
inline void useDevice(eng::Size frame, eng::TargetPlatform platform) {
    auto& d = eng::Director::getInstance();
    d.setFrameSize(frame);
    d.setTargetPlatform(platform);
    G::computeDeviceProfile();
    eng::Size design = G::chooseDesignSize();
    G::setDesignResolutionSize(design.width, design.height);
}

class AppTest : public ::testing::Test {
  protected:
    void SetUp() override {
        eng::Director::reset();
        G::resetProfile();
        eng::setLogToStderr(false);
    }
    void TearDown() override {
        eng::Director::reset();
        G::resetProfile();
        eng::setLogToStderr(true);
    }
    static void step(float seconds, float dt = 1.f / 60) {
        for (float t = 0; t < seconds - 1e-4f; t += dt) eng::Director::getInstance().step(dt);
    }
    LogCapture log;
};
