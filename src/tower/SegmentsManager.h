#pragma once
// The ring templates by level, the breathing curves of the ring scale, and the shared rotation
// clock of the tower.

#include <vector>

#include "core/Singleton.h"
#include "platform/core/AnimationCurve.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"

namespace vornak {

class GenerationManager;

// One ring template, eligible for the levels above StartLevel.
struct SegmentsSettings {
    // The tower part (the ring of slices) that each segment spawns.
    engine::Prefab Segment;
    // Added to the central cylinder's scale while this template is in use.
    float CylinderRadius = 0.0f;
    // Copied into the manager's DecalSizeY when chosen for the current level.
    float DecalSizeY = 0.0f;
    // Eligible for levels strictly above this.
    int StartLevel = 0;
};

class SegmentsManager : public Singleton<SegmentsManager> {
public:
    static constexpr const char* TypeName = "SegmentsManager";
    // Rings preloaded in the pool at each session start.
    static constexpr int SEGMENTS_POOL_SIZE = 40;

    // The tower's rotation clock; advances only while the session is playing.
    float RotationAnimationTime = 0.0f;
    engine::Ref<vornak::GenerationManager> GenerationManager;
    std::vector<SegmentsSettings> Segments;
    // Replaced at creation by Segments followed by the scene's own entries.
    std::vector<SegmentsSettings> NewSegments;
    std::vector<SegmentsSettings> ManualSegments;
    std::vector<engine::AnimationCurve> ScaleCurvces;
    float DecalSizeY = 0.0f;
    // Rate of the rotation clock, written by the ball controller.
    static constexpr float RESTING_ROTATION_MODIFIER = 1.0f;
    float RotationModifier = RESTING_ROTATION_MODIFIER;
    // Good parts get alpha 0.2 instead of 1.
    bool IsTransparent = true;
    bool UseNewSegments = false;
    // Set by experiments; nothing reads them.
    bool ShowSpikes = false;
    bool BlockJumpScale = false;
    // Template of the current level, chosen at every session awake: an entry of the lists (not
    // a copy, whose builder would be a new heap object at every level start).
    const SegmentsSettings& ActiveSegment() const;

    // The template for level (current + shift). The reference stays valid until the lists
    // change; an empty list yields a template without a builder.
    const SegmentsSettings& GetActiveSegment(int shift);
    const engine::AnimationCurve& GetActiveScaleCurve(int shift) const;
    const engine::AnimationCurve& ScaleCurve() const { return GetActiveScaleCurve(0); }
    float BlockAlpha() const { return IsTransparent ? 0.2f : 1.0f; }
    void CreateSegmentsPool();
    void SetWholeTowerAtOnce(bool isEnabled);

    void Awake() override;
    void Update() override;
    void OnDestroy() override;

private:
    const std::vector<SegmentsSettings>* activeList = nullptr;
    size_t activeIndex = 0;

    void OnGameAwake();
    bool subscribed = false;
};

}  // namespace vornak
