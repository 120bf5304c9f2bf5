/*
 * Supplies the descriptions of a level's start and finish. With no prefab set, the manager's
 * shared description is returned by reference; otherwise the requirement's own is built on demand,
 * cached, and rebuilt once its references no longer hold.
 */
#include "tower/generation/GenerationRequirement.h"

#include "tower/generation/GenerationManager.h"

namespace vornak {

GenerationObject& GenerationRequirement::StartPrefab() {
    if (!startPrefab) return GenerationManager::EmptyStartDescription();
    if (!startPrefabGenertionObject.IsValid())
        startPrefabGenertionObject = GenerationObject::FromTemplate(startPrefab, 1.0f);
    return startPrefabGenertionObject;
}

GenerationObject& GenerationRequirement::FinishPrefab() {
    if (!finishPrefab) return GenerationManager::EmptyFinishDescription();
    if (!finishPrefabGenertionObject.IsValid())
        finishPrefabGenertionObject = GenerationObject::FromTemplate(finishPrefab, 1.0f);
    return finishPrefabGenertionObject;
}

}  // namespace vornak
