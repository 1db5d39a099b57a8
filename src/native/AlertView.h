#pragma once
// Alerts and message boxes drawn in the window above the running scene. While one is up it
// takes every new touch and key; Enter chooses the first button, Escape (back) the other.
#include <functional>
#include <string>

namespace eng {
class Node;
}

namespace alerts {

inline constexpr int kAlertZOrder = 0x3fffffff;

// Two buttons; an empty cancel label makes a one-button message box, which answers
// "alertViewYes" whichever way it is closed. Answers arrive on a later frame.
void showAlert(const std::string& title, const std::string& message, const std::string& yes,
               const std::string& cancel, std::function<void(const std::string&)> answer);
// The same alert made ahead, without showing it: laying its texts out for the first time takes
// milliseconds (pango loads the fonts), too many for the frame that shows it. The next showAlert
// with the same texts, while the visible size is the same, shows this node instead of making
// one. One is kept; any showAlert lets it go. Answers the node (tests compare it with topAlert).
eng::Node* prepareAlert(const std::string& title, const std::string& message, const std::string& yes,
                        const std::string& cancel);
bool isShowing();
// The topmost dialog's node (tests look at its children), or null.
eng::Node* topAlert();
// The topmost dialog's message, or "" when none is up.
std::string topMessage();
// Chooses a button of the topmost dialog as the player would; false when none is up.
bool answerTop(bool yes);

} // namespace alerts
