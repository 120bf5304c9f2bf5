/*
 * Fills one MovementSettings record from a switch on the movement type. Each case sets all six
 * values and returns, so a number outside the three types falls through to the assignments below
 * the switch, which repeat the member defaults.
 */
#include "ball/MovementSettings.h"

namespace vornak {

MovementSettings::MovementSettings(MovementType type) {
    switch (type) {
        case MovementType::Regular:
            IdleModifier = 0.8f;
            FirstBlockModifier = 2.0f;
            MaxModifier = 1.5f;
            StartingModifier = 0.6f;
            ModifierIncreaseTime = 2.0f;
            JumpTime = 0.7f;
            return;
        case MovementType::Slow:
            IdleModifier = 0.55f;
            FirstBlockModifier = 1.0f;
            MaxModifier = 1.5f;
            StartingModifier = 0.5f;
            ModifierIncreaseTime = 5.0f;
            JumpTime = 0.5f;
            return;
        case MovementType::SlowResponsive:
            IdleModifier = 0.6f;
            FirstBlockModifier = 1.0f;
            MaxModifier = 1.5f;
            StartingModifier = 0.8f;
            ModifierIncreaseTime = 5.0f;
            JumpTime = 0.6f;
            return;
    }
    // Same values as Regular except the increase time: going from 0.6 to 1.5 takes 0.3 s here, an
    // average gain of 3 per second, against 2 s and 0.45 per second for Regular.
    IdleModifier = 0.8f;
    FirstBlockModifier = 2.0f;
    MaxModifier = 1.5f;
    StartingModifier = 0.6f;
    ModifierIncreaseTime = 0.3f;
    JumpTime = 0.7f;
}

}  // namespace vornak
