#pragma once
// How hard the ball dashes and how the tower answers, as one small record per movement type.
// The acceleration model reads it: idle while bouncing, a fast first dash down to the tower,
// a slower start at the first break that grows while the hold lasts, and the length of a
// tween-driven jump.

#include <cstdint>

namespace vornak {

enum class MovementType : int32_t { Regular = 0, Slow = 1, SlowResponsive = 2 };

struct MovementSettings {
    // Modifier while not holding.
    float IdleModifier = 0.8f;
    // Modifier from touch-down until the first break.
    float FirstBlockModifier = 2.0f;
    // Modifier reached while breaking.
    float MaxModifier = 1.5f;
    // Modifier at the first break of a hold.
    float StartingModifier = 0.6f;
    // Seconds from StartingModifier to MaxModifier.
    float ModifierIncreaseTime = 0.3f;
    // Length of a tween-driven jump, seconds.
    float JumpTime = 0.7f;

    MovementSettings() = default;
    // Types outside the enumeration get the record of the last column of the table (Regular's
    // values with a short increase time).
    explicit MovementSettings(MovementType type);
};

}  // namespace vornak
