#pragma once
// One ring of the tower. When the generator places its platform the segment spawns its ring of
// slices for the level it lies in, decides which slices are breakable and which are obstacles
// (keeping the tunnel of breakable slices aligned from ring to ring), breathes its scale along
// the height, and places the powerup and, on reward levels, two diamonds.

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace vornak {

class PercussionBehaviour;
struct SegmentsSettings;

class SegmentBehaviour : public engine::Behaviour {
public:
    // Scene references: the pickups, each under its own pivot (a child of the segment).
    engine::Ref<engine::Transform> Diamond;
    engine::Ref<engine::Transform> DiamondSecond;
    engine::Ref<engine::Transform> Powerup;

    engine::Vector3 startingDiamondPosition{0.0f};
    engine::Vector3 startingSecondDiamondPosition{0.0f};
    engine::Vector3 startingPowerupPosition{0.0f};
    engine::Quaternion startingDiamondRotation{1, 0, 0, 0};
    engine::Quaternion startingSecondDiamondRotation{1, 0, 0, 0};
    // Template chosen for this ring (points into the segments manager's lists).
    const SegmentsSettings* segmentPrefab = nullptr;
    std::vector<PercussionBehaviour*> ChildPercussions;
    engine::Vector3 startingLocalScale{1.0f};
    engine::Ref<engine::GameObject> currentTowerPart;

    void OnSpawn();
    void OnDespawn();
    void DespawnCurrentTowerPart();
    void Unregister();

    void Awake() override;

private:
    void Register();
    void MakeGoodOrBad();
    void GenerateTunnelIndex(int k);
    bool CheckIfIsBad();
    void ManualGeneration();
    void PlacePowerupIfNecessary();
    void PlaceDiamondIfNecessary();
    void RotateDiamonds();
    void PositionDiamond(engine::Transform* d);
    engine::Routine PlacementProcess();
    void SetPart(int index, bool good);

    bool registered = false;
};

}  // namespace vornak
