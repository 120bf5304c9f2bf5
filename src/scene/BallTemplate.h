#pragma once
// The ball as the scene holds it: a rigid body with a solid sphere (it stands on the finish
// platform) and a trigger box (it meets the ring slices, which are triggers), the ball
// controller, the landing placement and the segment breaker side by side, the visible model on
// a child, and the object the tween-driven jump moves. Its tuning comes from assets/ball/ball.json
// (see assets/README.md); a missing or damaged file leaves the built-in values, with a warning.

#include <string>

#include "platform/core/Math.h"
#include "platform/core/Scene.h"

namespace vornak {
class JumpingBehaviour;
class MoveOnTopOfSegmentBehaviour;
class SegmentBreakerBehaviour;
}  // namespace vornak

namespace vornak::scene {

struct BallSettings {
    static constexpr const char* FILE = "ball/ball.json";

    // Where the ball starts a level (the lane of the tower, above its first ring).
    engine::Vector3 StartPosition{0.0f, 1.0f, -2.0f};

    // Rigid body.
    float Mass = 1.0f;
    float Drag = 0.0f;
    bool UseGravity = true;

    // Colliders. The trigger's bottom sits SegmentOffsetY below the centre, so the ball meets a
    // ring exactly where the landing placement puts it; the solid sphere is smaller and only
    // reaches solid floors (the finish).
    float SolidRadius = 0.45f;
    engine::Vector3 TriggerSize{0.8f, 1.6f, 0.8f};

    // Look.
    float ModelRadius = 0.5f;

    // Ball controller.
    float MaxSpeed = 18.0f;
    float ExtraGravity = 22.0f;
    float JumpForce = 10.0f;
    bool RotateWhenJumping = true;
    bool PunchScaleWhenJumping = true;
    float PunchScalePower = 1.0f;
    bool RotateLeftRightWhenJumping = false;
    float MinTimeBetweenJumps = 0.1f;
    float MaxModifierDecreaseTime = 0.3f;
    float ModifierTimeDivisor = 3.0f;
    float StopModifier = 0.2f;

    // Landing placement.
    float SegmentOffsetY = 0.8f;

    // Built-in values overridden by what the data file holds. `relative` is below assets/.
    static BallSettings Load(const std::string& relative = FILE);
};

struct BallObjects {
    engine::GameObject* ball = nullptr;
    JumpingBehaviour* jumping = nullptr;
    MoveOnTopOfSegmentBehaviour* landing = nullptr;
    SegmentBreakerBehaviour* breaker = nullptr;
    // The visible model (where the presentation component goes).
    engine::Transform* model = nullptr;
    // The run controller's JumpingObject.
    engine::Transform* jumpingObject = nullptr;
};

// Builds the ball and its jump object. Call inside the scene's build scope, so the components
// wake together with the managers and panels they look up.
BallObjects BuildBall(engine::Scene& scene, const BallSettings& settings = BallSettings::Load(),
                      engine::Transform* parent = nullptr);

}  // namespace vornak::scene
