#pragma once
#include <functional>

#include "engine/Types.h"

namespace eng {

enum class TouchPhase { Began, Moved, Ended, Cancelled };
const char* touchPhaseName(TouchPhase p); // "began", "moved", "ended", "cancelled"

// Single-touch stream in design coordinates, origin bottom-left.
struct Touch {
    int id = 0;
    Vec2 location, previous, start;
    Vec2 getLocation() const { return location; }
    Vec2 getPreviousLocation() const { return previous; }
    Vec2 getStartLocation() const { return start; }
};

// Enter confirms a dialog drawn in the window (the Return key).
enum class KeyCode { Back, Menu, Enter };

class Node;
// A touch listener belongs to a node and hears touches only while that node runs in the
// running scene. The listener whose began returns true receives the rest of that touch.
struct TouchListener {
    std::function<bool(const Touch&)> began;
    std::function<void(const Touch&)> moved, ended, cancelled;
};
using KeyListener = std::function<void(KeyCode)>;

} // namespace eng
