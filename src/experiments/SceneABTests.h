/*
 * Declares scene components that each switch one experiment on or off through the same ABTest
 * overrides: apply the variant, disable it, and report the experiment's name. Public members hold
 * the references and values a variant works with, and several classes also have members for
 * previous values. Such members belong to the instance, so one experiment does not see what
 * another has stored.
 */
#pragma once
// The experiments with scene references or values of their own: cameras, the generator's
// reach, the background plane, the shop's objects, the breaker, the level lengths.

#include <vector>

#include "core/LevelProgressRequirement.h"
#include "experiments/ABTest.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace vornak {

// Forward declarations are enough here because the classes below only hold Ref handles to these
// types. Code that calls through a handle needs the full definition.
class GenerationManager;
class SegmentBreakerBehaviour;

class AccelerationABTest final : public ABTest {
public:
    engine::Ref<engine::GameObject> InertialVirtualCamera;
    // The member has the same name as its type, so the type is written with its full namespace. A
    // plain GenerationManager would name the member once it is declared.
    engine::Ref<::vornak::GenerationManager> GenerationManager;
    void ApplyABTest() override;
    // Leaves the new jumping on: the accelerated ball was tuned with it.
    void DisableABTest() override;
    // A string literal lives for the whole program, so callers may keep the pointer and must not
    // free it.
    const char* ExperimentName() const override { return "AccelerationABTest"; }
};

class CameraABTest final : public ABTest {
public:
    engine::Ref<engine::GameObject> Camera;
    engine::Ref<::vornak::GenerationManager> GenerationManager;
    engine::Ref<engine::Transform> Background;
    engine::Vector3 BackgroundScale{1.0f};
    void Awake() override;
    void ApplyABTest() override;
    void DisableABTest() override;
    const char* ExperimentName() const override { return "CameraABTest"; }

private:
    // Private, unlike the public values above: these are working storage for this class alone.
    // They hold their initialisers until something is stored in them.
    engine::Vector3 oldBackgroundScale{1.0f};
    float oldSpawnDistance = 0.0f;
};

class CryatalShopABTest final : public ABTest {
public:
    engine::Ref<engine::GameObject> ShopButton;
    engine::Ref<engine::GameObject> CrystalText;
    engine::Ref<engine::GameObject> CrystalsIcon;
    void ApplyABTest() override;
    void DisableABTest() override;
    const char* ExperimentName() const override { return "CryatalShopABTest"; }
};

class DieOneHitObstacleABTest final : public ABTest {
public:
    // The scene's first breaker, found when the component is created.
    engine::Ref<SegmentBreakerBehaviour> segmentBreakerBehaviour;
    void Awake() override;
    void ApplyABTest() override;
    void DisableABTest() override;
    const char* ExperimentName() const override { return "DieOneHitObstacleABTest"; }
};

class DramaticCameraABTest final : public ABTest {
public:
    engine::Ref<engine::GameObject> FollowCameraNewUI;
    engine::Ref<::vornak::GenerationManager> GenerationManager;
    void ApplyABTest() override;
    void DisableABTest() override;
    const char* ExperimentName() const override { return "DramaticCameraABTest"; }
};

class FasterDifficultyIncreaseABTest final : public ABTest {
public:
    // Reads as 0 until a gap has been stored.
    int prevGap = 0;
    void ApplyABTest() override;
    void DisableABTest() override;
    const char* ExperimentName() const override { return "FasterDifficultyIncreaseABTest"; }
};

class InertialBreakingABTest final : public ABTest {
public:
    engine::Ref<engine::GameObject> InertialVirtualCamera;
    engine::Ref<::vornak::GenerationManager> GenerationManager;
    void ApplyABTest() override;
    void DisableABTest() override;
    const char* ExperimentName() const override { return "InertialBreakingABTest"; }
};

class ReducedPowerupChanceABTest final : public ABTest {
public:
    // Reads as 0 until a chance has been stored, so 0 alone does not show that one was saved.
    float previousPowerupChance = 0.0f;
    void ApplyABTest() override;
    void DisableABTest() override;
    const char* ExperimentName() const override { return "ReducedPowerupChanceABTest"; }
};

class ShopABTest final : public ABTest {
public:
    engine::Ref<engine::GameObject> ShopButton;
    void ApplyABTest() override;
    // The button keeps its state; only the chosen model goes back to the first ball.
    void DisableABTest() override;
    const char* ExperimentName() const override { return "ShopABTest"; }
};

class ShorterLevelsABTest final : public ABTest {
public:
    // Both lists hold their elements by value, which is why this header includes the full
    // LevelProgressRequirement definition instead of declaring it.
    std::vector<LevelProgressRequirement> LevelProgressRequirements;
    std::vector<LevelProgressRequirement> prevRequirments;
    void ApplyABTest() override;
    void DisableABTest() override;
    const char* ExperimentName() const override { return "ShorterLevelsABTest"; }
};

class NewRotationABTest final : public ABTest {
public:
    engine::Ref<engine::GameObject> FollowCamera;
    engine::Ref<::vornak::GenerationManager> GenerationManager;
    std::vector<LevelProgressRequirement> LevelProgressRequirements;
    float GenerationDistance = 45.0f;
    engine::Ref<engine::GameObject> Background;
    // Each switch from here to UseNewCoyoteTime starts as false, so a new component has them off
    // until the scene or code sets them.
    bool UseNewGradients = false;
    bool ChangeCamera = false;
    bool UseManualGeneration = false;
    bool UseFirstBlockDelayDeath = false;
    bool UseNewLevelTransition = false;
    bool UseNewBallBounce = false;
    bool UseNewRotation = false;
    bool UseNewCoyoteTime = false;
    // The defaults span 0.2 to 0.4; keep the minimum at or below the maximum when changing either.
    float MinCoyoteTime = 0.2f;
    float MaxCoyoteTime = 0.4f;
    // A separate vector from LevelProgressRequirements, so adding or removing entries in one
    // leaves the other as it was.
    std::vector<LevelProgressRequirement> prevRequirments;
    engine::Vector3 prevBackgroundScale{1.0f};

    void ApplyABTest() override;
    void DisableABTest() override;
    const char* ExperimentName() const override { return "NewRotationABTest"; }
};

}  // namespace vornak
