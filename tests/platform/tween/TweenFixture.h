#pragma once
// A scene stepped with frames of 1/8 s (exact in binary, so progress values are exact too),
// its tween manager, and two kinds of colour targets.

#include <gtest/gtest.h>

#include "platform/core/Engine.h"
#include "platform/tween/Tweens.h"
#include "support/SceneHarness.h"

namespace vornak::tweentest {

using namespace vornak::engine;

inline constexpr float STEP = 0.125f;

class TweenFixture : public test::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        Random::InitState(1234);
        tweens = &scene->GetSystem<TweenManager>();
    }
    void Step(int frames = 1, float dt = STEP) { StepFrames(frames, dt); }
    Transform* MakeTransform(const Vector3& position = Vector3(0.0f)) {
        Transform* t = Make("Tweened")->GetTransform();
        t->SetPosition(position);
        return t;
    }

    TweenManager* tweens = nullptr;
};

// A drawable that is not an engine object (a material, say).
struct PlainColorTarget final : ITweenColorTarget {
    Color color{1, 1, 1, 1};
    Color GetTweenColor() const override { return color; }
    void SetTweenColor(Color c) override { color = c; }
};

// A drawable component (an image, a text).
class ColorComponent final : public Component, public ITweenColorTarget {
public:
    Color color{1, 1, 1, 1};
    Color GetTweenColor() const override { return color; }
    void SetTweenColor(Color c) override { color = c; }
};

inline void ExpectNear(const Vector3& actual, const Vector3& expected, float tolerance = 1e-5f) {
    EXPECT_NEAR(actual.x, expected.x, tolerance);
    EXPECT_NEAR(actual.y, expected.y, tolerance);
    EXPECT_NEAR(actual.z, expected.z, tolerance);
}

}  // namespace vornak::tweentest
