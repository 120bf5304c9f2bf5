#pragma once

namespace vornak {

// One row of the level table: from `FromLevel` on (up to the next row's FromLevel), passing a
// level takes `RequiredProgress` world units of descent, i.e. it is the level's height.
struct LevelProgressRequirement {
    int FromLevel = 1;
    float RequiredProgress = 0.0f;

    bool operator==(const LevelProgressRequirement&) const = default;
};

}  // namespace vornak
