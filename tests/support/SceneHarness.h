#pragma once
// A fresh scene for each test, with the engine's process-wide state reset before and after it
// (clocks, input, an empty store, the SDK stand-ins: EngineContext), stepped with a fixed frame
// time so that timings are exact and repeatable. Derive a fixture from it, or use it as the
// fixture directly.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "platform/core/Engine.h"
#include "platform/core/EngineContext.h"

namespace vornak::test {

// The engine's process-wide state back to a fresh process's, the store emptied: what every
// fixture starts and ends with (the harness below calls it; a fixture without a scene calls it
// itself).
inline void ResetEngine() {
    engine::EngineContext::Reset(engine::StoreReset::Erase);
}

// A fresh engine context, current until the end of its scope: for a test without a fixture, or
// one case of a table, that must start from nothing. Declare it before the case's scene and
// objects, which must be gone before it is.
class FreshEngine {
public:
    FreshEngine() = default;
    FreshEngine(const FreshEngine&) = delete;
    FreshEngine& operator=(const FreshEngine&) = delete;

private:
    engine::EngineContext context;
    engine::EngineContext::Use use{context};
};

class SceneHarness : public ::testing::Test {
protected:
    static constexpr float FRAME = 1.0f / 60.0f;

    void SetUp() override {
        ResetEngine();
        scene = std::make_unique<engine::Scene>();
    }
    void TearDown() override {
        scene.reset();
        ResetEngine();
    }

    void StepFrames(int frames, float dt = FRAME) { scene->StepFrames(frames, dt); }
    engine::GameObject* Make(std::string name = "GameObject", engine::Transform* parent = nullptr) {
        return scene->CreateGameObject(std::move(name), parent);
    }

    std::unique_ptr<engine::Scene> scene;
};

}  // namespace vornak::test
