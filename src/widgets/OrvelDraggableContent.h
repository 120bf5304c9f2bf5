#pragma once
// Settings of the widget set kept for the scene data; no component reads them.

#include <cstdint>

#include "platform/core/Component.h"
#include "platform/core/Object.h"

namespace vornak::engine {
class Panel;
}

namespace vornak {

class OrvelDraggableContent : public engine::Component {
public:
    engine::Ref<engine::Panel> Panel;
    float Inertia = 1.0f;
    float MaxVelocity = 3.0f;
    float SlowingRadius = 0.4f;
    float BreakingForce = 4.0f;
};

enum class OrvelSnapPosition : int32_t { Left = 0, Right = 1, Top = 2, Bottom = 3, Middle = 4 };

}  // namespace vornak
