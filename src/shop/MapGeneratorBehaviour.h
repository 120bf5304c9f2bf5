#pragma once
// The level map's column: builds one copy of each map-part template, one under the other, and
// numbers their platforms from 1 at the top; hands out the next height and the next numbers to
// parts recycled from the top to the bottom. Switched off, it takes the column down again.

#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"

namespace vornak::engine {
class Transform;
}

namespace vornak {

class MapPartBehaviour;

class MapGeneratorBehaviour : public engine::Behaviour {
public:
    static constexpr float PART_HEIGHT = 4.5f;
    static constexpr float FIRST_POSITION_Y = 9.0f;

    std::vector<engine::Prefab> AllMapParts;
    engine::Ref<engine::Transform> Ball;
    engine::Ref<engine::Transform> DeletionPoint;

    void OnEnable() override;
    void OnDisable() override;

    void CreateMapPart();
    float GetLastPositionY();
    int GetNextLevelNumber();

    const std::vector<engine::Ref<MapPartBehaviour>>& Parts() const { return parts; }

private:
    int levelCounter = 0;
    float lastPositionY = FIRST_POSITION_Y;
    std::vector<engine::Ref<MapPartBehaviour>> parts;
};

}  // namespace vornak
