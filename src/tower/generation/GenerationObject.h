#pragma once
// What the generator knows of one object of a chain: its pivot and the two markers where it
// begins and ends. There is one for every template (its description) and one for every object
// placed from it.

#include <string_view>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/core/Transform.h"

namespace vornak {

class GenerationObject {
public:
    engine::Ref<engine::Transform> transform;
    engine::Ref<engine::Transform> start;
    engine::Ref<engine::Transform> end;
    float appearChance = 1.0f;
    // For a template's description: the template that copies are made from. Empty for a placed
    // object.
    engine::Prefab Template;

    GenerationObject() = default;
    // Describes an object: its direct children named "start" and "end" (blanks and capitals
    // ignored; a later one wins) are the markers, and a missing marker is made at the pivot.
    GenerationObject(engine::Transform* root, float appearChance);

    // Describes a template. Templates are builders, so a copy is built once, inactive and out of
    // play, to stand for the template; markers made for it therefore exist on the template.
    static GenerationObject FromTemplate(const engine::Prefab& prefab, float appearChance);

    bool IsValid() const { return transform && start && end; }

    engine::Vector3 VectorFromStartToPivot() const;
    engine::Vector3 VectorFromPivotToEnd() const;
    float DistanceInBetween() const;
    float DistanceFromStartToPivot() const;
    float DistanceFromPivotToEnd() const;

    // True when the name, trimmed and lower-cased, is `marker` ("start" or "end").
    static bool IsMarkerName(std::string_view name, std::string_view marker);
};

}  // namespace vornak
