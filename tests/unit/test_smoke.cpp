/*
 * Checks that the shared director reports a null running scene.
 */
#include <gtest/gtest.h>
#include "engine/Director.h"
TEST(Smoke, Director) { EXPECT_EQ(eng::Director::getInstance().getRunningScene(), nullptr); }
