/*
 * Switches on a shared set of gameplay, UI and ad settings by writing flags and numbers straight
 * into the run, difficulty, fever, segment and ad managers and into scene objects. Awake saves the
 * scene's values, finds the main camera and then applies the set; DisableABTest writes off-values
 * later. Each manager is checked for null before use, so an absent one costs its own settings and
 * the rest still go through.
 */
#include "experiments/AB2Control.h"

#include <cmath>

#include "ball/PerfectManager.h"
#include "core/DifficultyManager.h"
#include "core/VornakManager.h"
#include "experiments/AdsManager.h"
#include "experiments/ExperimentTargets.h"
#include "platform/core/GameObject.h"
#include "platform/render/Camera.h"
#include "tower/SegmentsManager.h"
#include "tower/generation/GenerationManager.h"
#include "ui/LevelPassedPanel.h"

namespace vornak {

// The order matters: ApplyABTest overwrites the spawn distance and the background's scale, so the
// scene's values must be read before it. The camera must also be found first, because
// ScaleBackground does nothing without one.
void AB2Control::Awake() {
    if (engine::Transform* bg = Background.Get()) oldBackgroundScale = bg->LocalScale();
    if (::vornak::GenerationManager* gen = GenerationManager.Get()) oldSpawnDistance = gen->spawnDistance;
    mainCamera = engine::Camera::Main();
    ApplyABTest();
}

void AB2Control::ApplyABTest() {
    VornakManager* run = VornakManager::Instance();
    DifficultyManager* difficulty = DifficultyManager::Instance();
    if (run) {
        run->UseNewEndLevelUI = true;
        run->UseMap = true;
    }
    SetActive(SuperCamera, true);
    if (::vornak::GenerationManager* gen = GenerationManager.Get()) gen->spawnDistance = SPAWN_DISTANCE;
    if (run) {
        // These two go through setters, not plain fields, because switching them also changes the
        // skins manager's list and the Gradient object.
        run->SetUseNewTowerColors(true);
        run->SetUseGradient(true);
        run->UseNewBallBounce = true;
        run->UseFirstBlockDelayDeath = true;
        run->UseNewRotation = true;
        run->UseAcceleration = true;
        run->UseNewJumping = true;
        run->UseDelayedSegmentBreak = true;
    }
    if (difficulty) {
        difficulty->MinCoyoteTime = 0.1f;
        difficulty->MaxCoyoteTime = 0.2f;
    }
    if (run) {
        run->UseWinningSpree = true;
        run->UseNewUI = true;
    }
    if (difficulty) {
        difficulty->UseUpdatedProgressionCurve = true;
        difficulty->UseEasierFirstLevel = true;
    }
    if (run) run->UseNewScoreSystem = true;
    if (difficulty) {
        difficulty->UseNewCoyoteTime = true;
        difficulty->PowerupEnabled = true;
    }
    if (AdsManager* ads = AdsManager::Instance()) ads->SetAdsConditions(30, 30, 3, -1);
    if (difficulty) {
        difficulty->UseNewProgressionCurve = true;
        difficulty->MinimumGapBetweenLaneChange = 5;
    }
    if (SegmentsManager* segments = SegmentsManager::Instance()) segments->UseNewSegments = true;
    if (difficulty) difficulty->NearMissOff = true;
    if (PerfectManager* fever = PerfectManager::Instance()) fever->IsActivateable = true;
    if (difficulty) difficulty->NumberOfPlatformsInBetweenObstacles = 3;
    ScaleBackground(Background.Get());
    if (difficulty) difficulty->RewardLevelPeriod = 3;
    SetActive(ShopButton, true);
    SetActive(CrystalText, true);
    SetActive(CrystalsIcon, true);
    if (LevelPassedPanel* passed = FindLevelPassedPanel()) passed->AddDiamondToScore = false;
}

// Writes fixed off-values, not remembered ones, except for spawnDistance, which returns to what
// Awake saved. A flag that the scene had already switched on before the baseline therefore ends up
// off.
void AB2Control::DisableABTest() {
    if (VornakManager* run = VornakManager::Instance()) {
        run->UseNewEndLevelUI = false;
        run->UseNewScoreSystem = false;
        run->UseMap = false;
    }
    if (DifficultyManager* difficulty = DifficultyManager::Instance()) {
        difficulty->NearMissOff = false;
        difficulty->NumberOfPlatformsInBetweenObstacles = 0;
    }
    if (PerfectManager* fever = PerfectManager::Instance()) fever->IsActivateable = false;
    SetActive(VirtualCamera, false);
    if (::vornak::GenerationManager* gen = GenerationManager.Get()) gen->spawnDistance = oldSpawnDistance;
    if (DifficultyManager* difficulty = DifficultyManager::Instance()) difficulty->RewardLevelPeriod = -1;
    SetActive(ShopButton, false);
    SetActive(CrystalText, false);
    SetActive(CrystalsIcon, false);
    if (LevelPassedPanel* passed = FindLevelPassedPanel()) passed->AddDiamondToScore = true;
    ResetShopToFirstModel();
}

void AB2Control::ScaleBackground(engine::Transform* backgroundTransform) {
    engine::Camera* camera = mainCamera.Get();
    if (!backgroundTransform || !camera) return;
    // Distance times the tangent of half the view angle, with 0.017453292 turning degrees into
    // radians, then shrunk by 0.15 * 0.85 = 0.1275. With a near plane of 0.3 and a 60 degree view,
    // h = 150.31 * 0.577 * 0.1275, about 11.06; at aspect 0.5 the scale becomes (11.06, 11.06, 0).
    const float h = (camera->NearClipPlane + BACKGROUND_DISTANCE) *
                    std::tan(camera->FieldOfView * 0.017453292f * 0.5f) * 0.15f * 0.85f;
    backgroundTransform->SetLocalScale(engine::Vector3(2.0f * h * camera->Aspect(), h, 0.0f));
}

}  // namespace vornak
