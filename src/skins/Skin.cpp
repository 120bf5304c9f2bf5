/*
 * A skin is three lists of entries, each tagged with a role: colours, gradients and sprites.
 * Single lookups and setters use the first entry of a role, the plural getters return all of them,
 * and a missing role yields a neutral value instead of an error. LerpInto blends two skins by list
 * position, not by role. The saved form is JSON; reading it first checks the overall shape, then
 * replaces the lists that are present, dropping single entries it cannot read.
 */
#include "skins/Skin.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>

#include "platform/core/JsonRead.h"
#include "platform/core/Log.h"

namespace vornak {

// Far above any HDR colour a skin uses, far below where blending two of them overflows.
static constexpr float MAX_CHANNEL = 1.0e6f;

using engine::Color;
using engine::Gradient;
using engine::Log;
using nlohmann::json;

namespace {
// Linear search; with duplicate roles the earliest entry wins. The pointer goes into the list
// itself, so it holds only until the list is resized or replaced.
template <typename Entry>
Entry* FindFirst(std::vector<Entry>& list, SkinColorType type) {
    for (Entry& e : list)
        if (e.SkinColorType == type) return &e;
    return nullptr;
}
template <typename Entry>
const Entry* FindFirst(const std::vector<Entry>& list, SkinColorType type) {
    for (const Entry& e : list)
        if (e.SkinColorType == type) return &e;
    return nullptr;
}

// An entry may exist without a gradient of its own; it then counts as the default one.
const Gradient& GradientOrDefault(const SkinGradient& entry) {
    return entry.Gradient ? *entry.Gradient : Skin::DefaultGradient();
}

// A static object, so that GetSprite can return a reference even when the role has no entry.
const SpriteRef& NoSprite() {
    static const SpriteRef none;
    return none;
}

// Blended gradients are sampled at the start and at five times from 2/6 to 1.
constexpr int LERP_KEY_COUNT = 6;
// Gives 0, 2/6, 3/6, 4/6, 5/6 and 1 for k from 0 to 5. The times rise strictly, and both ends of
// the gradient are sampled.
float LerpKeyTime(int k) {
    return k == 0 ? 0.0f : static_cast<float>(k + 1) / 6.0f;
}
}  // namespace

Color Skin::GetColor(SkinColorType type) const {
    const SkinColor* e = FindFirst(Colors, type);
    return e ? e->Color : Color::Clear();
}

// Changes an existing entry only. A role the skin lacks is not added, so the call then does
// nothing.
void Skin::SetColor(SkinColorType type, const Color& color) {
    if (SkinColor* e = FindFirst(Colors, type)) e->SetColor(color);
}

// Every entry of the role in list order, as copies; empty when there is none.
std::vector<Color> Skin::GetColors(SkinColorType type) const {
    std::vector<Color> out;
    for (const SkinColor& e : Colors)
        if (e.SkinColorType == type) out.push_back(e.Color);
    return out;
}

// The reference points into this skin or to the shared default, so copy it before changing the
// skin's gradients.
const Gradient& Skin::GetGradient(SkinColorType type) const {
    const SkinGradient* e = FindFirst(Gradients, type);
    return e ? GradientOrDefault(*e) : DefaultGradient();
}

void Skin::SetGradient(SkinColorType type, const Gradient& gradient) {
    if (SkinGradient* e = FindFirst(Gradients, type)) e->Gradient = gradient;
}

std::vector<Gradient> Skin::GetGradients(SkinColorType type) const {
    std::vector<Gradient> out;
    for (const SkinGradient& e : Gradients)
        if (e.SkinColorType == type) out.push_back(GradientOrDefault(e));
    return out;
}

const SpriteRef& Skin::GetSprite(SkinColorType type) const {
    const SkinSprite* e = FindFirst(Sprites, type);
    return e ? e->Sprite : NoSprite();
}

void Skin::SetSprite(SkinColorType type, const SpriteRef& sprite) {
    if (SkinSprite* e = FindFirst(Sprites, type)) e->Sprite = sprite;
}

std::vector<SpriteRef> Skin::GetSprites(SkinColorType type) const {
    std::vector<SpriteRef> out;
    for (const SkinSprite& e : Sprites)
        if (e.SkinColorType == type) out.push_back(e.Sprite);
    return out;
}

// One shared instance, built on first use, which keeps returned references valid after the call.
const Gradient& Skin::DefaultGradient() {
    static const Gradient s_defaultGradient;
    return s_defaultGradient;
}

SkinPtr Skin::Lerp(const Skin& left, const Skin& right, float t) {
    auto skin = std::make_shared<Skin>();
    LerpInto(*skin, left, right, t);
    return skin;
}

// Writes into an existing skin so that a caller blending repeatedly can reuse its lists and
// gradients; Lerp wraps this with a new skin.
void Skin::LerpInto(Skin& out, const Skin& left, const Skin& right, float t) {
    t = engine::Mathf::Clamp01(t);
    out.Name.clear();

    // Entries are paired by index, so both skins need the same order of roles. With 5 colours on
    // the left and 3 on the right, only the first 3 are blended and the result has 3.
    const size_t colorCount = std::min(left.Colors.size(), right.Colors.size());
    out.Colors.resize(colorCount);
    for (size_t j = 0; j < colorCount; ++j) {
        out.Colors[j].SkinColorType = left.Colors[j].SkinColorType;
        // The unclamped blend is enough because t was clamped at the top. A channel going from 0.2
        // to 0.6 at t = 0.25 becomes 0.3.
        out.Colors[j].Color = Color::LerpUnclamped(left.Colors[j].Color, right.Colors[j].Color, t);
    }

    // Alpha is 1 at both ends: the sources' alpha keys are not blended, and each result is opaque.
    static constexpr engine::GradientAlphaKey OPAQUE_KEYS[] = {{1.0f, 0.0f}, {1.0f, 1.0f}};
    const size_t gradientCount = std::min(left.Gradients.size(), right.Gradients.size());
    out.Gradients.resize(gradientCount);
    std::array<engine::GradientColorKey, LERP_KEY_COUNT> keys{};
    for (size_t j = 0; j < gradientCount; ++j) {
        const Gradient& a = GradientOrDefault(left.Gradients[j]);
        const Gradient& b = GradientOrDefault(right.Gradients[j]);
        for (int k = 0; k < LERP_KEY_COUNT; ++k) {
            float time = LerpKeyTime(k);
            // Both gradients are sampled at the same time before blending, so their own keys may
            // differ in number and position.
            keys[k] = {Color::Lerp(a.Evaluate(time), b.Evaluate(time), t), time};
        }
        SkinGradient& g = out.Gradients[j];
        g.SkinColorType = left.Gradients[j].SkinColorType;
        // Creates a gradient only where the reused entry has none; otherwise the existing one gets
        // new keys.
        if (!g.Gradient) g.Gradient.emplace();
        // Set even if a source is Fixed, so its hard steps turn into slopes between the six
        // samples.
        g.Gradient->Mode = engine::GradientMode::Blend;
        g.Gradient->SetKeys(keys, OPAQUE_KEYS);
    }
    // Images cannot be blended: a blended skin has none, and setters fall back to colours.
    out.Sprites.clear();
}

// ---- saved form ----

json ColorToJson(const Color& c) {
    return {{"r", c.r}, {"g", c.g}, {"b", c.b}, {"a", c.a}};
}

// Needs all four channels, alpha included. The result is built in a local, so a failure leaves the
// caller's colour untouched.
bool ColorFromJson(const json& j, Color& out) {
    if (!j.is_object()) return false;
    Color c;
    const char* names[4] = {"r", "g", "b", "a"};
    for (int i = 0; i < 4; ++i) {
        auto it = j.find(names[i]);
        // Colours may be HDR, but a float's end would turn into infinities when blended.
        if (it == j.end() || !engine::JsonFits(*it, c[i]) || std::fabs(c[i]) > MAX_CHANNEL) return false;
    }
    out = c;
    return true;
}

json GradientToJson(const Gradient& g) {
    json colorKeys = json::array();
    for (const auto& k : g.ColorKeys())
        colorKeys.push_back({{"color", ColorToJson(k.color)}, {"time", k.time}});
    json alphaKeys = json::array();
    for (const auto& k : g.AlphaKeys()) alphaKeys.push_back({{"alpha", k.alpha}, {"time", k.time}});
    return {{"mode", g.Mode == engine::GradientMode::Fixed ? 1 : 0},
            {"colorKeys", std::move(colorKeys)},
            {"alphaKeys", std::move(alphaKeys)}};
}

// All or nothing: one bad key rejects the whole gradient, and the caller's object is written only
// after everything has been read.
bool GradientFromJson(const json& j, Gradient& out) {
    if (!j.is_object()) return false;
    auto colorKeys = j.find("colorKeys");
    auto alphaKeys = j.find("alphaKeys");
    if (colorKeys == j.end() || !colorKeys->is_array() || alphaKeys == j.end() || !alphaKeys->is_array())
        return false;
    std::vector<engine::GradientColorKey> colors;
    for (const json& k : *colorKeys) {
        engine::GradientColorKey key;
        // The contains test must come before k["color"], since looking up a missing key on a const
        // json is undefined.
        if (!k.is_object() || !engine::JsonMember(k, "time", key.time) || !k.contains("color") ||
            !ColorFromJson(k["color"], key.color))
            return false;
        colors.push_back(key);
    }
    std::vector<engine::GradientAlphaKey> alphas;
    for (const json& k : *alphaKeys) {
        engine::GradientAlphaKey key{};
        if (!engine::JsonMember(k, "alpha", key.alpha) || !engine::JsonMember(k, "time", key.time) ||
            std::fabs(key.alpha) > MAX_CHANNEL)
            return false;
        alphas.push_back(key);
    }
    engine::GradientMode mode = engine::GradientMode::Blend;
    // The mode is optional and defaults to Blend. Of the integers only 1 means Fixed; a value that
    // is not an integer rejects the gradient.
    if (auto m = j.find("mode"); m != j.end()) {
        int64_t v = 0;
        if (!m->is_number_integer() || !engine::JsonFits(*m, v)) return false;
        mode = v == 1 ? engine::GradientMode::Fixed : engine::GradientMode::Blend;
    }
    out.SetKeys(std::move(colors), std::move(alphas));
    out.Mode = mode;
    return true;
}

namespace {
// Roles are saved as their enum numbers, so renumbering SkinColorType would change the meaning of
// skins already saved.
json RoleToJson(SkinColorType t) {
    return static_cast<int32_t>(t);
}

bool RoleFromJson(const json& record, SkinColorType& out) {
    auto it = record.find("SkinColorType");
    int32_t v = 0;
    if (it == record.end() || !it->is_number_integer() || !engine::JsonFits(*it, v)) return false;
    out = static_cast<SkinColorType>(v);
    return true;
}

bool ReadColorRecord(const json& r, SkinColor& out) {
    if (!r.is_object() || !RoleFromJson(r, out.SkinColorType)) return false;
    auto c = r.find("Color");
    // Unlike a gradient or a sprite, a colour has no empty form, so an entry without one is
    // unreadable.
    return c != r.end() && ColorFromJson(*c, out.Color);
}

bool ReadGradientRecord(const json& r, SkinGradient& out) {
    if (!r.is_object() || !RoleFromJson(r, out.SkinColorType)) return false;
    auto g = r.find("Gradient");
    // A missing or null gradient is a valid entry, matching the null that ToJson writes; lookups
    // then give the default.
    if (g == r.end() || g->is_null()) {
        out.Gradient.reset();
        return true;
    }
    Gradient gradient;
    if (!GradientFromJson(*g, gradient)) return false;
    out.Gradient = std::move(gradient);
    return true;
}

bool ReadSpriteRecord(const json& r, SkinSprite& out) {
    if (!r.is_object() || !RoleFromJson(r, out.SkinColorType)) return false;
    auto s = r.find("Sprite");
    // As with gradients, missing or null means an entry without a sprite, not an error.
    if (s == r.end() || s->is_null()) {
        out.Sprite = SpriteRef();
        return true;
    }
    if (!s->is_object() || !s->contains("path") || !(*s)["path"].is_string()) return false;
    out.Sprite = SpriteRef((*s)["path"].get<std::string>());
    return true;
}

// Reads each record on its own: a bad one is logged with its index and skipped, and those after it
// move up. The new list is gathered aside and replaces the old one as a whole, so an empty JSON
// list clears it.
template <typename Entry, typename Read>
void ReadList(const json& list, const char* member, std::vector<Entry>& out, Read read) {
    std::vector<Entry> entries;
    entries.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        Entry e;
        if (read(list[i], e))
            entries.push_back(std::move(e));
        else
            Log::Warningf("Skin: skipped unreadable entry {} of \"{}\"", i, member);
    }
    out = std::move(entries);
}
}  // namespace

// All three lists are written even when empty, so reading the result back replaces each of them.
// The name is not part of the saved form.
json Skin::ToJson() const {
    json colors = json::array();
    for (const SkinColor& e : Colors)
        colors.push_back({{"SkinColorType", RoleToJson(e.SkinColorType)}, {"Color", ColorToJson(e.Color)}});
    json gradients = json::array();
    for (const SkinGradient& e : Gradients)
        gradients.push_back({{"SkinColorType", RoleToJson(e.SkinColorType)},
                             {"Gradient", e.Gradient ? GradientToJson(*e.Gradient) : json(nullptr)}});
    json sprites = json::array();
    for (const SkinSprite& e : Sprites)
        sprites.push_back({{"SkinColorType", RoleToJson(e.SkinColorType)},
                           {"Sprite", e.Sprite ? json{{"path", e.Sprite.Path}} : json(nullptr)}});
    return {
        {"Colors", std::move(colors)}, {"Gradients", std::move(gradients)}, {"Sprites", std::move(sprites)}};
}

std::string Skin::ToJsonText() const {
    return engine::JsonDumpSafe(ToJson());
}

bool Skin::OverwriteFromJson(std::string_view text) {
    // Empty text means there is nothing to apply; it counts as success and changes nothing.
    if (text.empty()) return true;
    // With exceptions off, a syntax error comes back as a discarded value, which is tested next.
    json j = json::parse(text, nullptr, /*allow_exceptions=*/false);
    if (j.is_discarded()) {
        Log::Warningf("Skin \"{}\": saved text is not valid JSON; skin left unchanged", Name);
        return false;
    }
    return OverwriteFromJsonValue(j);
}

bool Skin::OverwriteFromJsonValue(const json& j) {
    static constexpr const char* MEMBERS[3] = {"Colors", "Gradients", "Sprites"};
    if (!j.is_object()) {
        Log::Warningf("Skin \"{}\": saved text is not a JSON object; skin left unchanged", Name);
        return false;
    }
    // All members are checked before any list is replaced, so a malformed "Sprites" cannot leave a
    // skin with new colours and old sprites. An absent member is allowed and keeps its current
    // list.
    for (const char* m : MEMBERS) {
        auto it = j.find(m);
        if (it != j.end() && !it->is_array()) {
            Log::Warningf("Skin \"{}\": \"{}\" is not a list; skin left unchanged", Name, m);
            return false;
        }
    }
    if (auto it = j.find("Colors"); it != j.end()) ReadList(*it, "Colors", Colors, ReadColorRecord);
    if (auto it = j.find("Gradients"); it != j.end())
        ReadList(*it, "Gradients", Gradients, ReadGradientRecord);
    if (auto it = j.find("Sprites"); it != j.end()) ReadList(*it, "Sprites", Sprites, ReadSpriteRecord);
    // True means the overall shape was right; single entries may still have been skipped.
    return true;
}

}  // namespace vornak
