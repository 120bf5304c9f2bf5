#pragma once

#include "platform/core/Math.h"

namespace vornak {

class MathUtil {
public:
    // Dot product of the two directions, each normalised first (a zero vector stays zero): 1 when
    // they point the same way, -1 when opposite, its sign telling which side one lies on.
    static float GetProjectionValue(const engine::Vector2& lhs, const engine::Vector2& rhs);
    static float GetProjectionValue(const engine::Vector3& lhs, const engine::Vector3& rhs);
};

}  // namespace vornak
