#pragma once
// Shared by the audio backend tests: the test sounds as the resource tree, the log kept, and the
// engine slot emptied afterwards.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/FileUtils.h"
#include "engine/Log.h"
#include "engine/audio/AudioEngine.h"

namespace audiotest {

class AudioTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto& fu = eng::FileUtils::getInstance();
        savedRoot_ = fu.getResourceRoot();
        savedPaths_ = fu.getSearchPaths();
        fu.setResourceRoot(CAFE_TEST_DATA);
        fu.setSearchPaths({"audio"});
        logId_ = eng::addLogObserver([this](const std::string& l) { lines_.push_back(l); });
    }
    void TearDown() override {
        eng::removeLogObserver(logId_);
        eng::AudioEngine::install(nullptr);
        eng::FileUtils::getInstance().setResourceRoot(savedRoot_);
        eng::FileUtils::getInstance().setSearchPaths(savedPaths_);
    }
    int count(const std::string& line) const { return int(std::count(lines_.begin(), lines_.end(), line)); }
    std::vector<std::string> lines_;

  private:
    int logId_ = 0;
    std::string savedRoot_;
    std::vector<std::string> savedPaths_;
};

} // namespace audiotest
