/*
 * Walks the generator's blocks once a frame, after the updates, and counts the placed rings that
 * belong to one level. A ring's height tells whether it was counted before; a new one adds its
 * obstacle parts and lets the frame's change of tunnel index count. Frames in which a manager or
 * the generator is absent are skipped whole.
 */
#include "app/RingCounter.h"

#include <algorithm>
#include <cmath>

#include "core/DifficultyManager.h"
#include "core/LevelManager.h"
#include "core/VornakManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "tower/PercussionBehaviour.h"
#include "tower/PlatformBehaviour.h"
#include "tower/SegmentBehaviour.h"
#include "tower/generation/GenerationManager.h"

namespace vornak::app {

void RingCounter::Awake() {
    seen.reserve(1024);
}

void RingCounter::LateUpdate() {
    auto* lm = LevelManager::Instance();
    auto* vm = VornakManager::Instance();
    auto* dm = DifficultyManager::Instance();
    auto* gen = GetScene()->FindObjectOfType<GenerationManager>();
    if (!lm || !vm || !dm || !gen) return;
    // The level is fixed in the first frame that has all the managers, so later level changes do
    // not move the count to another level.
    if (level < 0) level = lm->Level();
    bool found = false;
    for (GenerationBlock& block : gen->generationBlocks) {
        for (const GenerationObject& placed : block.GeneratedObjects) {
            engine::Transform* t = placed.transform.Get();
            if (!t) continue;
            const auto* platform = t->GetGameObject()->GetComponent<PlatformBehaviour>();
            const SegmentBehaviour* segment = platform ? platform->Segment.Get() : nullptr;
            if (!segment || vm->GetLevelOnPosition(t->Position()) != level) continue;
            // Rounding to hundredths makes a float height comparable: -12.3456 gives -1235, and a
            // ring rebuilt at nearly that height gets the same key.
            const long key = std::lround(t->Position().y * 100.0f);
            if (std::find(seen.begin(), seen.end(), key) != seen.end()) continue;
            seen.push_back(key);
            found = true;
            for (const PercussionBehaviour* p : segment->ChildPercussions)
                if (p->IsObstacle()) ++obstacles;
        }
    }
    // The tunnel moves as rings are made; moves made while rebuilding rings already counted
    // are not counted again.
    if (found && haveTunnelIndex) tunnelMoves += dm->SecondaryTunnelIndex - lastTunnelIndex;
    // Stored even when no new ring was found: if the index goes from 3 to 5 while old rings are
    // rebuilt and then to 6 with a new one, only 1 is added.
    lastTunnelIndex = dm->SecondaryTunnelIndex;
    haveTunnelIndex = true;
}

}  // namespace vornak::app
