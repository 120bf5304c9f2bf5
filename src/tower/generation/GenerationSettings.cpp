#include "tower/generation/GenerationSettings.h"

namespace vornak {

GenerationObject& GenerationSettings::Prefab() {
    // Built again only if its stand-in went with an earlier scene.
    if (!prefabGenerationObject.IsValid())
        prefabGenerationObject = GenerationObject::FromTemplate(prefab, appearChance);
    return prefabGenerationObject;
}

}  // namespace vornak
