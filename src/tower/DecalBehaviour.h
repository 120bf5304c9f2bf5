#pragma once

#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Routine.h"
#include "platform/render/Texture.h"

namespace vornak {

// A splat that removes its own object a while after it appears.
class DecalBehaviour : public engine::Behaviour {
public:
    std::vector<std::shared_ptr<engine::Sprite>> Sprites;
    float TimeToDestroy = 5.0f;

    // A uniformly chosen sprite of Sprites (null when there is none).
    std::shared_ptr<engine::Sprite> GetRandomSprite() const;

    void OnEnable() override;

private:
    engine::Routine DestroyAfterDelay();
};

}  // namespace vornak
