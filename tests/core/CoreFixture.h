#pragma once
// A fresh scene, clocks and store for each test of the session, level and score managers.

#include <gtest/gtest.h>

#include <memory>

#include "platform/core/Engine.h"
#include "platform/store/Store.h"
#include "support/SceneHarness.h"

namespace vornak::coretest {

class CoreFixture : public ::testing::Test {
protected:
    void SetUp() override {
        vornak::test::ResetEngine();
        scene = std::make_unique<engine::Scene>();
    }
    void TearDown() override {
        scene.reset();
        vornak::test::ResetEngine();
    }
    void StepFrames(int frames) {
        for (int i = 0; i < frames; ++i) scene->Step(1.0f / 60.0f);
    }

    std::unique_ptr<engine::Scene> scene;
};

}  // namespace vornak::coretest
