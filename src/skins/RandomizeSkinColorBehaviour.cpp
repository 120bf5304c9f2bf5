#include "skins/RandomizeSkinColorBehaviour.h"

#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "skins/SkinColorSetterBehaviour.h"

namespace vornak {

void RandomizeSkinColorBehaviour::Awake() {
    skinColorSetter = GetComponent<SkinColorSetterBehaviour>();
    // Drawn whether or not there is a setter, so the shared sequence does not depend on it.
    const float draw = engine::Random::Range(0.0f, 1.1f);
    if (SkinColorSetterBehaviour* setter = skinColorSetter.Get())
        setter->MeshCT = draw < 0.5f ? SkinColorType::DefaultTower : SkinColorType::Obstacle;
}

}  // namespace vornak
