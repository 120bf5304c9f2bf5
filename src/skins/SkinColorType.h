#pragma once
// The roles a skin can colour. The numbers are stored in saved skins and chosen on colour
// setters in the scene, so they never change.

#include <cstdint>

namespace vornak {

enum class SkinColorType : int32_t {
    NotSet = 0,  // a setter slot with no role leaves its target untouched
    BackgroundSprite = 1,
    TextMain = 2,
    TextSecondary = 3,
    TextScore = 4,
    ButtonMain = 5,
    ButtonSecondary = 6,
    Ball = 7,           // ball, trail, splashes, decals, death explosion
    Obstacle = 8,       // obstacle tower parts
    Perfect = 9,        // the ball in fever mode
    DefaultTower = 10,  // breakable parts before their gradient colour is applied
    Tower = 11,         // gradient along the height of one level
    Background = 12,    // background gradient; its image is the creator's background picture
    NotCompleted = 13,  // level text before the finish
    Completed = 14,     // level text once the finish is reached
    UIBackground = 15,
    UIForeground = 16,
    NewTower = 17,  // replaces Tower while the new tower colours are on
};

inline constexpr int SKIN_COLOR_TYPE_COUNT = 18;

// The role's name as written in the enumeration; "" for a value outside it.
const char* SkinColorTypeName(SkinColorType type);

}  // namespace vornak
