/*
 * Pairs one skin role with one colour: a default entry is NotSet with a clear colour, and two
 * entries are equal when both parts match.
 */
#pragma once

#include "platform/core/Math.h"
#include "skins/SkinColorType.h"

namespace vornak {

struct SkinColor {
    vornak::SkinColorType SkinColorType = vornak::SkinColorType::NotSet;
    engine::Color Color = engine::Color::Clear();

    SkinColor() = default;
    SkinColor(vornak::SkinColorType type, const engine::Color& color) : SkinColorType(type), Color(color) {}
    void SetColor(const engine::Color& color) { Color = color; }
    bool operator==(const SkinColor&) const = default;
};

}  // namespace vornak
