/*
 * Turns a role number into its name, which the colour setters build into their material keys.
 */
#include "skins/SkinColorType.h"

namespace vornak {

const char* SkinColorTypeName(SkinColorType type) {
    // Indexed by the enumeration's number, so the order must match it: 7 gives "Ball", while -1
    // and 18 give "".
    static constexpr const char* NAMES[SKIN_COLOR_TYPE_COUNT] = {
        "NotSet",       "BackgroundSprite", "TextMain",        "TextSecondary",
        "TextScore",    "ButtonMain",       "ButtonSecondary", "Ball",
        "Obstacle",     "Perfect",          "DefaultTower",    "Tower",
        "Background",   "NotCompleted",     "Completed",       "UIBackground",
        "UIForeground", "NewTower",
    };
    int i = static_cast<int>(type);
    return i >= 0 && i < SKIN_COLOR_TYPE_COUNT ? NAMES[i] : "";
}

}  // namespace vornak
