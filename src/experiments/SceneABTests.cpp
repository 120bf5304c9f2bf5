/*
 * Holds the experiments that change scene objects as well as manager settings. Applying writes new
 * values straight into the managers, the generator and the referenced objects, and switching off
 * writes either fixed defaults or values saved earlier. Several experiments share the same fields,
 * such as the spawn distance, the lane-change gap and the jump switches, so the last write wins.
 * Those that save a value while applying rely on being applied before they are switched off.
 * Targets that are not there are skipped.
 */
#include "experiments/SceneABTests.h"

#include "ball/SegmentBreakerBehaviour.h"
#include "core/DifficultyManager.h"
#include "core/LevelManager.h"
#include "core/VornakManager.h"
#include "experiments/ExperimentTargets.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "tower/SegmentsManager.h"
#include "tower/generation/GenerationManager.h"
#include "ui/LevelPassedPanel.h"

namespace vornak {

namespace {

void SetSpawnDistance(const engine::Ref<GenerationManager>& generator, float distance) {
    if (GenerationManager* gen = generator.Get()) gen->spawnDistance = distance;
}

void SetCoyoteTimes(float min, float max) {
    if (DifficultyManager* difficulty = DifficultyManager::Instance()) {
        difficulty->MinCoyoteTime = min;
        difficulty->MaxCoyoteTime = max;
    }
}

// Several experiments write this one field, and their off values differ: 0 in
// DieOneHitObstacleABTest, 5 in NewRotationABTest, and the saved value in
// FasterDifficultyIncreaseABTest. Check them together before changing one.
void SetLaneChangeGap(int gap) {
    if (DifficultyManager* difficulty = DifficultyManager::Instance())
        difficulty->MinimumGapBetweenLaneChange = gap;
}

// A new table of level lengths takes effect in the level being played.
void UseRequirements(const std::vector<LevelProgressRequirement>& requirements) {
    LevelManager* levels = LevelManager::Instance();
    if (!levels) return;
    // This also covers switching off an experiment whose saved table is empty.
    if (requirements.empty()) {
        // Levels without lengths would end at once; the table in use stays.
        engine::Log::Warning("An experiment has no level lengths; the level table in use is kept");
        return;
    }
    levels->LevelProgressRequirements = requirements;
    levels->GoToLevel(levels->Level());
}

}  // namespace

// ---- AccelerationABTest --------------------------------------------------------------------

void AccelerationABTest::ApplyABTest() {
    SetSpawnDistance(GenerationManager, 45.0f);
    if (VornakManager* run = VornakManager::Instance()) {
        run->UseAcceleration = true;
        run->UseNewJumping = true;
    }
    SetActive(InertialVirtualCamera, true);
    SetCoyoteTimes(0.1f, 0.3f);
}

void AccelerationABTest::DisableABTest() {
    // The spawn distance of 30 and the times of 0.2 and 0.4 are fixed defaults, not values read
    // when the experiment was applied. If the normal settings change, these have to change with
    // them.
    SetSpawnDistance(GenerationManager, 30.0f);
    SetCoyoteTimes(0.2f, 0.4f);
    if (VornakManager* run = VornakManager::Instance()) {
        run->UseAcceleration = false;
        run->UseNewJumping = true;
    }
    SetActive(InertialVirtualCamera, false);
}

// ---- CameraABTest --------------------------------------------------------------------------

void CameraABTest::Awake() {
    // The originals are read once in Awake, before the experiment applies itself in its first
    // update. Applying it again later therefore cannot save its own scale or distance as the
    // original.
    if (engine::Transform* bg = Background.Get()) oldBackgroundScale = bg->LocalScale();
    // Inside this class the member GenerationManager hides the type of the same name, so the type
    // has to be written with its full namespace.
    if (::vornak::GenerationManager* gen = GenerationManager.Get()) oldSpawnDistance = gen->spawnDistance;
}

void CameraABTest::ApplyABTest() {
    SetActive(Camera, true);
    if (engine::Transform* bg = Background.Get()) bg->SetLocalScale(BackgroundScale);
    SetSpawnDistance(GenerationManager, 140.0f);
}

void CameraABTest::DisableABTest() {
    SetActive(Camera, false);
    if (engine::Transform* bg = Background.Get()) bg->SetLocalScale(oldBackgroundScale);
    SetSpawnDistance(GenerationManager, oldSpawnDistance);
}

// ---- CryatalShopABTest ---------------------------------------------------------------------

void CryatalShopABTest::ApplyABTest() {
    if (DifficultyManager* difficulty = DifficultyManager::Instance()) difficulty->RewardLevelPeriod = 3;
    SetActive(ShopButton, true);
    SetActive(CrystalText, true);
    SetActive(CrystalsIcon, true);
    // This switch runs opposite to the others: it is false while the experiment is applied and
    // true once it is off.
    if (LevelPassedPanel* passed = FindLevelPassedPanel()) passed->AddDiamondToScore = false;
}

void CryatalShopABTest::DisableABTest() {
    if (DifficultyManager* difficulty = DifficultyManager::Instance()) difficulty->RewardLevelPeriod = -1;
    SetActive(ShopButton, false);
    SetActive(CrystalText, false);
    SetActive(CrystalsIcon, false);
    if (LevelPassedPanel* passed = FindLevelPassedPanel()) passed->AddDiamondToScore = true;
    // Hiding the shop objects does not undo a choice already made, so the shown and stored ball go
    // back to the default model as well.
    ResetShopToFirstModel();
}

// ---- DieOneHitObstacleABTest ---------------------------------------------------------------

void DieOneHitObstacleABTest::Awake() {
    // The breaker is looked up only here. If the scene has none at this point, the later calls
    // skip it but still set the gap and the spikes.
    if (engine::Scene* scene = GetScene())
        segmentBreakerBehaviour = scene->FindObjectOfType<SegmentBreakerBehaviour>();
}

void DieOneHitObstacleABTest::ApplyABTest() {
    if (SegmentBreakerBehaviour* breaker = segmentBreakerBehaviour.Get()) breaker->DieOneHit = true;
    SetLaneChangeGap(3);
    if (SegmentsManager* segments = SegmentsManager::Instance()) segments->ShowSpikes = true;
}

void DieOneHitObstacleABTest::DisableABTest() {
    if (SegmentBreakerBehaviour* breaker = segmentBreakerBehaviour.Get()) breaker->DieOneHit = false;
    // The gap goes to 0 whatever it was before; no earlier value is kept.
    SetLaneChangeGap(0);
    if (SegmentsManager* segments = SegmentsManager::Instance()) segments->ShowSpikes = false;
}

// ---- DramaticCameraABTest ------------------------------------------------------------------

void DramaticCameraABTest::ApplyABTest() {
    SetActive(FollowCameraNewUI, true);
    SetSpawnDistance(GenerationManager, 45.0f);
}

void DramaticCameraABTest::DisableABTest() {
    // As in AccelerationABTest, 30 is a fixed default and not a saved distance.
    SetSpawnDistance(GenerationManager, 30.0f);
    SetActive(FollowCameraNewUI, false);
}

// ---- FasterDifficultyIncreaseABTest --------------------------------------------------------

void FasterDifficultyIncreaseABTest::ApplyABTest() {
    if (VornakManager* run = VornakManager::Instance()) run->UseFasterDifficultyIncrease = true;
    if (DifficultyManager* difficulty = DifficultyManager::Instance()) {
        // The gap must be saved before it is overwritten: a gap of 5 is kept in prevGap, 3 is
        // written, and switching off writes 5 again. Applying twice in a row would save the 3
        // instead, so each apply needs its own switch-off before the next.
        prevGap = difficulty->MinimumGapBetweenLaneChange;
        difficulty->MinimumGapBetweenLaneChange = 3;
    }
}

void FasterDifficultyIncreaseABTest::DisableABTest() {
    if (VornakManager* run = VornakManager::Instance()) run->UseFasterDifficultyIncrease = false;
    SetLaneChangeGap(prevGap);
}

// ---- InertialBreakingABTest ----------------------------------------------------------------

void InertialBreakingABTest::ApplyABTest() {
    SetSpawnDistance(GenerationManager, 45.0f);
    if (VornakManager* run = VornakManager::Instance()) {
        run->UseAcceleration = true;
        run->UseInertialBreaking = true;
        run->UseNewJumping = true;
    }
    SetActive(InertialVirtualCamera, true);
}

void InertialBreakingABTest::DisableABTest() {
    // The distance and the three run switches return to fixed values, so a switch that another
    // experiment had turned on is turned off here too.
    SetSpawnDistance(GenerationManager, 30.0f);
    if (VornakManager* run = VornakManager::Instance()) {
        run->UseAcceleration = false;
        run->UseInertialBreaking = false;
        run->UseNewJumping = false;
    }
    SetActive(InertialVirtualCamera, false);
}

// ---- ReducedPowerupChanceABTest ------------------------------------------------------------

void ReducedPowerupChanceABTest::ApplyABTest() {
    if (DifficultyManager* difficulty = DifficultyManager::Instance()) {
        // Saved on each apply, so a chance changed while the experiment was off is the one
        // restored. As with prevGap, a second apply without a switch-off would save the reduced
        // 0.01.
        previousPowerupChance = difficulty->PowerupChance;
        difficulty->PowerupChance = 0.01f;
    }
}

void ReducedPowerupChanceABTest::DisableABTest() {
    if (DifficultyManager* difficulty = DifficultyManager::Instance())
        difficulty->PowerupChance = previousPowerupChance;
}

// ---- ShopABTest ----------------------------------------------------------------------------

void ShopABTest::ApplyABTest() {
    SetActive(ShopButton, true);
}

void ShopABTest::DisableABTest() {
    ResetShopToFirstModel();
}

// ---- ShorterLevelsABTest -------------------------------------------------------------------

void ShorterLevelsABTest::ApplyABTest() {
    LevelManager* levels = LevelManager::Instance();
    if (!levels) return;
    // The table in use has to be copied before UseRequirements replaces it. If this experiment's
    // own table is empty, UseRequirements keeps the current one, and switching off later writes
    // that same table back.
    prevRequirments = levels->LevelProgressRequirements;
    UseRequirements(LevelProgressRequirements);
}

void ShorterLevelsABTest::DisableABTest() {
    // Besides restoring the table, this enters the current level again through GoToLevel, so
    // switching off affects the level in play.
    UseRequirements(prevRequirments);
}

// ---- NewRotationABTest ---------------------------------------------------------------------

void NewRotationABTest::ApplyABTest() {
    LevelManager* levels = LevelManager::Instance();
    // Saved even when manual generation is off, because DisableABTest restores the table without
    // looking at that flag.
    if (levels) prevRequirments = levels->LevelProgressRequirements;
    if (UseManualGeneration) {
        SetLaneChangeGap(2);
        UseRequirements(LevelProgressRequirements);
    }
    if (VornakManager* run = VornakManager::Instance()) {
        // The experiment's own flags decide part of what follows: acceleration follows the
        // rotation flag, while jumping, inertial breaking and the delayed break get fixed values.
        run->UseNewRotation = UseNewRotation;
        run->UseAcceleration = UseNewRotation;
        run->UseNewJumping = true;
        run->UseManualGeneration = UseManualGeneration;
        run->UseInertialBreaking = false;
        run->UseDelayedSegmentBreak = true;
        run->UseNewLevelTransition = UseNewLevelTransition;
        // Endless generation goes together with the new level transition, so both take the same
        // flag.
        if (::vornak::GenerationManager* gen = GenerationManager.Get())
            gen->endlessGeneration = UseNewLevelTransition;
        run->UseNewBallBounce = UseNewBallBounce;
        run->UseFirstBlockDelayDeath = UseFirstBlockDelayDeath;
        // The gradients are only turned on here. With the flag off, the colours and gradient
        // already in use stay.
        if (UseNewGradients) {
            run->SetUseNewTowerColors(true);
            run->SetUseGradient(true);
        }
    }
    if (UseNewCoyoteTime) SetCoyoteTimes(MinCoyoteTime, MaxCoyoteTime);
    engine::GameObject* background = Background.Get();
    // The scale is saved whether or not the camera changes, since DisableABTest writes it back in
    // both cases.
    if (background) prevBackgroundScale = background->GetTransform()->LocalScale();
    if (ChangeCamera) {
        SetActive(FollowCamera, true);
        SetSpawnDistance(GenerationManager, GenerationDistance);
        // The enlargement is relative to the scale just saved: a scale of 2 becomes 2.8, and
        // switching off returns it to 2.
        if (background) background->GetTransform()->SetLocalScale(prevBackgroundScale * 1.4f);
    }
}

void NewRotationABTest::DisableABTest() {
    // The switches are cleared whatever the experiment's flags were, so parts that it had not
    // turned on are turned off as well.
    if (VornakManager* run = VornakManager::Instance()) {
        run->UseNewRotation = false;
        run->UseAcceleration = false;
        run->UseNewJumping = false;
        run->UseManualGeneration = false;
        run->SetUseNewTowerColors(false);
        run->SetUseGradient(false);
        run->UseInertialBreaking = false;
        run->UseDelayedSegmentBreak = false;
        run->UseNewLevelTransition = false;
        run->UseNewBallBounce = false;
        run->UseFirstBlockDelayDeath = false;
    }
    if (::vornak::GenerationManager* gen = GenerationManager.Get()) gen->endlessGeneration = false;
    SetCoyoteTimes(0.2f, 0.4f);
    if (engine::GameObject* background = Background.Get())
        background->GetTransform()->SetLocalScale(prevBackgroundScale);
    // The gap of 5 and the distance of 45 below are fixed values; only the background scale and
    // the level table were saved when applying.
    SetLaneChangeGap(5);
    SetSpawnDistance(GenerationManager, 45.0f);
    // This comes after the switches and the gap are reset, because it enters the current level
    // again. That happens even if applying had left the table unchanged, as long as the saved
    // table is not empty.
    UseRequirements(prevRequirments);
    SetActive(FollowCamera, false);
}

}  // namespace vornak
