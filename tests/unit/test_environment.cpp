#include "test_environment.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "engine/FileUtils.h"
#include "native/Utils.h"

namespace testenv {
namespace {

std::filesystem::path folder() {
    static const std::filesystem::path f =
        std::filesystem::temp_directory_path() / ("cafe-tests-" + std::to_string(::getpid()));
    return f;
}

class Environment : public ::testing::Environment {
  public:
    void SetUp() override {
        std::filesystem::create_directories(folder() / "tmp");
        // Temporary folders the game makes (a script run's data folder) go with the suite's.
        ::setenv("TMPDIR", (folder() / "tmp").c_str(), 1);
        // The default writable folder (a test that resets it gets this one back).
        ::setenv("XDG_DATA_HOME", (folder() / "data").c_str(), 1);
        eng::FileUtils::getInstance().setWritablePath("");
        Utils::setPhotosAlbumBase(albumBase());
    }
    void TearDown() override {
        std::error_code ec;
        std::filesystem::remove_all(folder(), ec);
    }
};

// gtest takes ownership of the object, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const environment = ::testing::AddGlobalTestEnvironment(new Environment);

} // namespace

const std::string& albumBase() {
    static const std::string base = (folder() / "Pictures").string();
    return base;
}

} // namespace testenv
