#pragma once
// The game's own name, used for the writable folder and the photo album folder.
namespace G {
inline constexpr const char* kGameName = "Sweet Cafe";
inline constexpr const char* kGameId = "sweet-cafe"; // folder-safe form
} // namespace G
