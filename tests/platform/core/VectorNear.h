#pragma once
// Vector comparison for the maths and transform tests: a failure shows both vectors.

#include <gtest/gtest.h>

#include "platform/core/Math.h"

namespace vornak::engine::enginetest {

inline testing::AssertionResult Near(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    if (glm::length(a - b) <= eps) return testing::AssertionSuccess();
    return testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", "
                                       << b.y << ", " << b.z << ")";
}

}  // namespace vornak::engine::enginetest
