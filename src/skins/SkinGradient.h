#pragma once

#include <optional>

#include "platform/core/Gradient.h"
#include "skins/SkinColorType.h"

namespace vornak {

struct SkinGradient {
    vornak::SkinColorType SkinColorType = vornak::SkinColorType::NotSet;
    // Empty when the entry holds no gradient (authored so, or read from a saved skin without
    // one); lookups then fall back to the shared default gradient.
    std::optional<engine::Gradient> Gradient;

    SkinGradient() = default;
    SkinGradient(vornak::SkinColorType type, const engine::Gradient& gradient)
        : SkinColorType(type), Gradient(gradient) {}
    bool operator==(const SkinGradient&) const = default;
};

}  // namespace vornak
