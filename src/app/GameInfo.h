#pragma once
// The game's own name, used for the writable folder and the photo album folder, its version,
// and where an installed game keeps its resource tree.
#include <string>

#ifndef CAFE_VERSION
#define CAFE_VERSION "0.0.0"
#endif
#ifndef CAFE_DATA_FROM_BIN
#define CAFE_DATA_FROM_BIN "../share/sweet-cafe"
#endif

namespace G {
inline constexpr const char* kGameName = "Sweet Cafe";
inline constexpr const char* kGameId = "sweet-cafe"; // folder-safe form
inline constexpr const char* kVersion = CAFE_VERSION;

// The resource tree of the running program when none is named: the installed one (the data
// folder of the prefix, reached from the program's own folder), else "res" beside the program
// (the build tree). Empty when neither holds a tree (app.csv and assets/).
std::string defaultResourceRoot();
// The same choice for a program in the given folder.
std::string resourceRootBeside(const std::string& programFolder);
} // namespace G
