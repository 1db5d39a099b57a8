#pragma once
// The framework's one way to play a sound effect once (button clicks, page swipes).
#include <string>

void playFrameworkEffect(const std::string& file);
