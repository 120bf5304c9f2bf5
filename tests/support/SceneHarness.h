#pragma once
// A fresh scene with clocks reset for each test, stepped with a fixed frame time so that timings
// are exact and repeatable. Derive a fixture from it, or use it as the fixture directly.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Engine.h"

namespace vornak::test {

class SceneHarness : public ::testing::Test {
protected:
    static constexpr float FRAME = 1.0f / 60.0f;

    void SetUp() override {
        engine::Time::Reset();
        engine::Log::ClearRecent();
        scene = std::make_unique<engine::Scene>();
    }
    void TearDown() override {
        scene.reset();
        engine::Time::Reset();
    }

    void StepFrames(int frames, float dt = FRAME) { scene->StepFrames(frames, dt); }
    engine::GameObject* Make(std::string name = "GameObject", engine::Transform* parent = nullptr) {
        return scene->CreateGameObject(std::move(name), parent);
    }

    std::unique_ptr<engine::Scene> scene;
};

}  // namespace vornak::test
