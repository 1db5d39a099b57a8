#pragma once
// A resource root of its own for a fuzz target: a fresh temporary folder that FileUtils searches,
// into which each input is written as a file so the game's real file entry points read it. A
// picture is left one folder above the root: a name that reaches it has left the resources.
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/FileUtils.h"
#include "engine/ImageIO.h"
#include "engine/Texture.h"

class FuzzResources {
  public:
    FuzzResources() {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "cafe-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        outer_ = pattern;
        root_ = outer_ + "/res";
        fs::create_directories(root_ + "/sub");
        writePicture(outer_ + "/outside.png");
        writePicture(root_ + "/dot.png");
        writePicture(root_ + "/sheet.png");
        writePicture(root_ + "/sub/dot.png");
        auto& fu = eng::FileUtils::getInstance();
        fu.setResourceRoot(root_);
        fu.setSearchPaths({"", "sub"});
    }
    ~FuzzResources() {
        std::error_code ec;
        std::filesystem::remove_all(outer_, ec);
    }

    const std::string& root() const { return root_; }
    // Writes the input as a file of the root and answers its resource name.
    std::string write(const std::string& name, const uint8_t* data, size_t size) const {
        std::ofstream(root_ + "/" + name, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), std::streamsize(size));
        return name;
    }
    // A texture read from outside the root means a name escaped the resource tree.
    void checkInside(const eng::Texture* t) const {
        if (t && !t->getPath().empty() && t->getPath().rfind(root_ + "/", 0) != 0) __builtin_trap();
    }

  private:
    static void writePicture(const std::string& path) {
        uint32_t pixels[32 * 32];
        for (auto& p : pixels) p = 0xff28a05a;
        if (!eng::imageio::writePng(path, pixels, 32, 32, 32 * 4)) std::abort();
    }
    std::string outer_, root_;
};
