/*
 * Starts the segment from OnGenerate rather than OnSpawn, and on despawn unregisters it before
 * letting go of its tower part.
 */
#include "tower/PlatformBehaviour.h"

#include "tower/SegmentBehaviour.h"

namespace vornak {

void PlatformBehaviour::OnGenerate() {
    if (SegmentBehaviour* s = Segment.Get()) s->OnSpawn();
}

void PlatformBehaviour::OnSpawn() {}

void PlatformBehaviour::OnDespawn() {
    if (SegmentBehaviour* s = Segment.Get()) {
        s->Unregister();
        s->DespawnCurrentTowerPart();
    }
}

}  // namespace vornak
