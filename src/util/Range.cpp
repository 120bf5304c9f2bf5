/*
 * Draws values between Min and Max from the engine's generator. Vector ranges draw each axis
 * alone, or draw once for a point on the line between both corners.
 */
#include "util/Range.h"

#include "platform/core/Random.h"

namespace vornak {

using engine::Random;
using engine::Vector2;
using engine::Vector3;

float RangeFloat::GetRandom() const {
    return Random::Range(Min, Max);
}

int RangeInt::GetRandom() const {
    return Random::Range(Min, Max);
}

Vector2 RangeVector2::GetRandom() const {
    // Separate statements: the order of the draws is part of what a seed reproduces.
    float x = Random::Range(Min.x, Max.x);
    float y = Random::Range(Min.y, Max.y);
    return {x, y};
}

Vector2 RangeVector2::GetRandomPointOnLine() const {
    // From Min (0, 0) and Max (4, 2), a draw of 0.5 gives (2, 1).
    return Min + (Max - Min) * Random::Value();
}

Vector3 RangeVector3::GetRandom() const {
    float x = Random::Range(Min.x, Max.x);
    float y = Random::Range(Min.y, Max.y);
    float z = Random::Range(Min.z, Max.z);
    return {x, y, z};
}

Vector3 RangeVector3::GetRandomPointOnLine() const {
    return Min + (Max - Min) * Random::Value();
}

}  // namespace vornak
