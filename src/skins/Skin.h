#pragma once
// A colour theme: for each role in the picture a colour, a gradient or an image. Roles may repeat
// in a list; the single-entry lookups and setters use the first entry of the role, and nothing
// requires every role to be present. Skins are shared by handle (SkinPtr): the skins manager
// tells them apart by identity.

#include <memory>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Gradient.h"
#include "platform/core/Math.h"
#include "skins/SkinColor.h"
#include "skins/SkinColorType.h"
#include "skins/SkinGradient.h"
#include "skins/SkinSprite.h"

namespace vornak {

class Skin;
using SkinPtr = std::shared_ptr<Skin>;

class Skin {
public:
    Skin() = default;
    explicit Skin(std::string name) : Name(std::move(name)) {}

    // The display name (the skin selector lists skins by it). Not part of the saved form.
    std::string Name;
    std::vector<SkinColor> Colors;
    std::vector<SkinGradient> Gradients;
    std::vector<SkinSprite> Sprites;

    // Transparent black when the role has no colour entry.
    engine::Color GetColor(SkinColorType type) const;
    // Replaces the first entry's colour; a missing role adds nothing.
    void SetColor(SkinColorType type, const engine::Color& color);
    std::vector<engine::Color> GetColors(SkinColorType type) const;

    // The shared default gradient when the role has no entry or its entry holds no gradient.
    const engine::Gradient& GetGradient(SkinColorType type) const;
    void SetGradient(SkinColorType type, const engine::Gradient& gradient);
    std::vector<engine::Gradient> GetGradients(SkinColorType type) const;

    // An unset SpriteRef when the role has no image entry.
    const SpriteRef& GetSprite(SkinColorType type) const;
    void SetSprite(SkinColorType type, const SpriteRef& sprite);
    std::vector<SpriteRef> GetSprites(SkinColorType type) const;

    // What a skin without a gradient for a role shows: the same object for every skin.
    static const engine::Gradient& DefaultGradient();

    // A new skin between two, paired by list position (not by role) with t clamped to 0..1.
    // Colours are blended, gradients are resampled into six opaque keys, images are dropped.
    static SkinPtr Lerp(const Skin& left, const Skin& right, float t);
    // The same blend written into `out`, reusing the storage it holds: a blend runs every frame
    // of a skin change, and a warm `out` then allocates nothing.
    static void LerpInto(Skin& out, const Skin& left, const Skin& right, float t);

    // The saved form: {"Colors": [...], "Gradients": [...], "Sprites": [...]}, each a list of
    // records with "SkinColorType" (the role's number) and "Color" {"r","g","b","a"},
    // "Gradient" or "Sprite".
    nlohmann::json ToJson() const;
    std::string ToJsonText() const;
    // Overwrites the lists that the text holds (a list the text lacks is left as it is).
    // Damaged text changes nothing and returns false with a warning; an empty text (what the
    // store gives for a missing key) changes nothing and returns true. Records that cannot be
    // read are skipped with a warning.
    bool OverwriteFromJson(std::string_view text);
    bool OverwriteFromJsonValue(const nlohmann::json& json);
};

// The engine-side encodings used in saved skins, shared with anything else that stores these.
nlohmann::json GradientToJson(const engine::Gradient& gradient);
// False (and `out` untouched) when the value is not a gradient record.
bool GradientFromJson(const nlohmann::json& json, engine::Gradient& out);
nlohmann::json ColorToJson(const engine::Color& color);
bool ColorFromJson(const nlohmann::json& json, engine::Color& out);

}  // namespace vornak
