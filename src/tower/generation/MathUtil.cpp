#include "tower/generation/MathUtil.h"

#include <cmath>

namespace vornak {
namespace {
// Same cut-off as the 3-vector form, so both forms agree on what counts as zero.
constexpr float NORMALIZE_EPSILON = 1e-5f;

engine::Vector2 Normalized(const engine::Vector2& v) {
    const float m = std::sqrt(v.x * v.x + v.y * v.y);
    return m > NORMALIZE_EPSILON ? v / m : engine::Vector2(0.0f);
}
}  // namespace

float MathUtil::GetProjectionValue(const engine::Vector2& lhs, const engine::Vector2& rhs) {
    return glm::dot(Normalized(lhs), Normalized(rhs));
}

float MathUtil::GetProjectionValue(const engine::Vector3& lhs, const engine::Vector3& rhs) {
    return glm::dot(engine::Vec::Normalized(lhs), engine::Vec::Normalized(rhs));
}

}  // namespace vornak
