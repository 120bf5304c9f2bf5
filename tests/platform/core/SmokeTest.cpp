/*
 * Checks that a scene can be built and creates an object.
 */
#include <gtest/gtest.h>
#include "platform/core/Engine.h"
TEST(Smoke, Builds) { vornak::engine::Scene s; EXPECT_NE(s.CreateGameObject("a"), nullptr); }
