/*
 * Carries the colours, gradients and images of a skin onto the components of one scene object.
 * Awake finds the targets and subscribes to one of the manager's two events; Start and both event
 * handlers then lead to the virtual ChangeSkin, which reads each role from the skin. Materials are
 * swapped for copies from GetMaterial before a colour is written, so the base material keeps its
 * own colours. The manager holds those copies under text keys, and a key must stay the same from
 * one repaint to the next for the copy to be found again.
 */
#include "skins/SkinColorSetterBehaviour.h"

#include <algorithm>
#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/render/Camera.h"
#include "platform/render/GradientBackground.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/Text.h"
#include "skins/SkinSpriteResolver.h"
#include "skins/SkinsManager.h"
#include "skins/SpriteGradient.h"

namespace vornak {

using engine::Color;
using engine::Material;

namespace {

// Takes only the colour channels from the skin, so a repaint keeps the target's present
// transparency.
engine::Color WithAlpha(const Color& c, float a) {
    return {c.r, c.g, c.b, a};
}

// Outline colours go through 8-bit channels, as the text renderer stores them.
float Quantise(float v) {
    // 0.5 becomes 127.5, rounds to 128 and comes back as about 0.502; values outside 0..1 are
    // clamped first.
    return std::round(std::clamp(v, 0.0f, 1.0f) * 255.0f) / 255.0f;
}

const int OUTLINE_COLOR = engine::Shader::PropertyToID("_OutlineColor");
// Reserved capacity, not a limit: a longer key still works but makes the buffer grow.
constexpr size_t KEY_ROOM = 96;

}  // namespace

void SkinColorSetterBehaviour::Awake() {
    // Room for the longest keys, so that repainting never grows them in play.
    keyBuffer.reserve(KEY_ROOM);
    partBuffer.reserve(KEY_ROOM);
    baseMaterialId.reserve(KEY_ROOM);
    baseMaterialName.reserve(KEY_ROOM);
    engine::GameObject* go = GetGameObject();
    // A component the object lacks leaves its reference empty, and the painting methods test each
    // reference before use.
    targetGraphic = go->GetComponent<engine::Graphic>();
    targetText = go->GetComponent<engine::Text>();
    targetMesh = go->GetComponent<engine::MeshRenderer>();
    targetCamera = go->GetComponent<engine::Camera>();
    targetSpriteRenderer = go->GetComponent<engine::SpriteRenderer>();
    spriteGradient = go->GetComponent<SpriteGradient>();
    gradientBackground = go->GetComponent<engine::GradientBackground>();
    targetTrailRenderer = go->GetComponent<engine::TrailRenderer>();
    targetParticleSystem = go->GetComponent<engine::ParticleSystem>();
    if (targetParticleSystem)
        targetRenderer = go->GetComponent<engine::ParticleSystemRenderer>();
    else
        targetRenderer = go->GetComponent<engine::Renderer>();
    // Comes after the lookups, so a skin change that arrives later finds the targets filled in.
    Subscribe();
}

// Subscribing brings only later changes, so the skin already active is painted once here, for Lerp
// setters too.
void SkinColorSetterBehaviour::Start() {
    if (SkinsManager* skins = SkinsManager::Instance()) ChangeSkin(skins->ActiveSkin());
}

void SkinColorSetterBehaviour::OnDestroy() {
    Unsubscribe();
}

// Joins exactly one event, chosen by skinChangeType at this moment. Without a manager neither flag
// is set, and Unsubscribe then has nothing to do.
void SkinColorSetterBehaviour::Subscribe() {
    SkinsManager* skins = SkinsManager::Instance();
    if (!skins) return;
    if (skinChangeType == SkinChangeType::Lerp) {
        skins->OnSkinChangeGlobal.Add<&SkinColorSetterBehaviour::ChangeSkinToLerpingSkin>(this);
        subscribedLerp = true;
    } else {
        skins->OnSkinChange.Add<&SkinColorSetterBehaviour::OnSkinChangeNormal>(this);
        subscribedNormal = true;
    }
}

// Goes by the flags rather than skinChangeType, so the handler that was really added is removed
// even if the type was changed meanwhile. The manager is looked up again because it may be gone by
// now.
void SkinColorSetterBehaviour::Unsubscribe() {
    if (!subscribedLerp && !subscribedNormal) return;
    if (SkinsManager* skins = SkinsManager::Instance()) {
        if (subscribedLerp)
            skins->OnSkinChangeGlobal.Remove<&SkinColorSetterBehaviour::ChangeSkinToLerpingSkin>(this);
        if (subscribedNormal) skins->OnSkinChange.Remove<&SkinColorSetterBehaviour::OnSkinChangeNormal>(this);
    }
    subscribedLerp = subscribedNormal = false;
}

// Forwards to the virtual overload, so a derived setter's ChangeSkin receives the event as well.
void SkinColorSetterBehaviour::OnSkinChangeNormal(const SkinPtr& skin) {
    ChangeSkin(skin);
}

// The global event passes no skin; the blended one is fetched from the manager at each step.
void SkinColorSetterBehaviour::ChangeSkinToLerpingSkin() {
    if (SkinsManager* skins = SkinsManager::Instance()) ChangeSkin(skins->LerpingSkin());
}

// Falls back to searching the scene when no manager instance is registered; null when that finds
// none or there is no scene.
SkinsManager* SkinColorSetterBehaviour::SharedMaterialsOwner() const {
    SkinsManager* skins = SkinsManager::Instance();
    if (!skins)
        if (engine::Scene* scene = GetScene()) skins = scene->FindObjectOfType<SkinsManager>(true);
    return skins;
}

SkinColorSetterBehaviour::MaterialCache* SkinColorSetterBehaviour::SharedMaterialsDictionary() const {
    SkinsManager* skins = SharedMaterialsOwner();
    return skins ? &skins->SharedMaterialsDictionary : nullptr;
}

// Reads through the same property choice as SetMeshColor, so an alpha read here belongs to the
// colour that is written back.
Color SkinColorSetterBehaviour::GetMeshColor(const Material& material) {
    return material.GetColor(material.HasProperty(BASE_COLOR) ? BASE_COLOR : COLOR);
}

void SkinColorSetterBehaviour::SetMeshColor(Material& material, const Color& color) {
    material.SetColor(material.HasProperty(BASE_COLOR) ? BASE_COLOR : COLOR, color);
}

// Generation 1 with index 5 gives 4294967301, which differs from generation 0 with the same index.
std::string SkinColorSetterBehaviour::InstanceIdText(engine::ObjectId id) {
    // Index and generation together: a reused slot is another object.
    return std::to_string((static_cast<uint64_t>(id.generation) << 32) | id.index);
}

// Finds or makes the copy for prefix plus key: prefix "42" and key "LitTower" look up
// "42LitTower". A hit is returned as it is; otherwise the base is copied, named and stored under
// that key. A null base gives null.
std::shared_ptr<Material> SkinColorSetterBehaviour::GetMaterial(
    std::string_view materialKey, const std::shared_ptr<Material>& materialBase) {
    if (!materialBase) return nullptr;
    // Fixed on the first call because later calls receive the copy as their base. Taking the id
    // afresh would give a new key, and so another copy, at each repaint.
    if (baseMaterialId.empty()) baseMaterialId = std::to_string(materialBase->GetInstanceID());
    // After the cache is emptied the base is the copy made last time; naming the next copy after
    // it would add the key to the name at every session, and names grew without end over long play.
    if (baseMaterialName.empty()) baseMaterialName = materialBase->Name;
    // Overrides the material's id on each call, so the key holds this object's id and no other
    // object's setter arrives at the same copy.
    if (!IsActive) baseMaterialId = InstanceIdText(GetGameObject()->Id());
    // One buffer for the keys, so repainting at every step of a blend builds no new strings.
    keyBuffer.assign(baseMaterialId);
    keyBuffer.append(materialKey);

    SkinsManager* skins = SharedMaterialsOwner();
    if (skins) {
        MaterialCache& cache = skins->SharedMaterialsDictionary;
        auto it = cache.find(keyBuffer);
        // An entry with a different shader is not reused; a new copy of the present base is stored
        // under the same key.
        if (it != cache.end() && it->second && it->second->GetShader() == materialBase->GetShader())
            return it->second;
    }
    // Without a manager the copy belongs to the caller alone and is not cached.
    std::shared_ptr<Material> copy =
        skins ? skins->NewSharedCopy(*materialBase) : Material::Copy(*materialBase);
    copy->Name.assign(baseMaterialName).append(" ").append(keyBuffer);
    if (skins) skins->PutSharedMaterial(keyBuffer, copy);
    return copy;
}

// The key joins shader name and role name, so setters with the same base but different mesh roles
// get separate copies and do not overwrite each other's colour.
void SkinColorSetterBehaviour::SwapMeshMaterial() {
    engine::MeshRenderer* mesh = targetMesh.Get();
    if (!mesh) return;
    std::shared_ptr<Material> base = mesh->SharedMaterial();
    if (!base) return;
    partBuffer.assign(base->GetShader() ? base->GetShader()->Name() : std::string_view());
    partBuffer.append(SkinColorTypeName(MeshCT));
    // Once the mesh holds the cached copy, GetMaterial returns that same object and the renderer
    // is left alone.
    if (auto m = GetMaterial(partBuffer, base); m && m != base) mesh->SetSharedMaterial(std::move(m));
}

// ChangeSkin asks for the shader name in the key and ColorChangeSkin does not, so the two paths
// use different copies. A text without a font material still returns true; SetOutline makes its
// own check.
bool SkinColorSetterBehaviour::SwapTextMaterial(bool withShaderName) {
    engine::Text* text = targetText.Get();
    if (!text) return false;
    std::shared_ptr<Material> base = text->GetFontMaterial();
    if (!base) return true;
    partBuffer.clear();
    if (withShaderName && base->GetShader()) partBuffer.assign(base->GetShader()->Name());
    // Both roles are part of the key: TextMain without an outline role adds "TextMainNotSet".
    partBuffer.append(SkinColorTypeName(GraphicCT));
    partBuffer.append(SkinColorTypeName(TextOutlineCT));
    if (auto m = GetMaterial(partBuffer, base); m && m != base) text->SetFontMaterial(std::move(m));
    return true;
}

// Writes into the font material itself, so each text sharing that copy changes with it.
// SwapTextMaterial has to run first, or the colour would land in the base material.
void SkinColorSetterBehaviour::SetOutline(const Color& color) {
    engine::Text* text = targetText.Get();
    if (!text) return;
    const std::shared_ptr<Material>& m = text->GetFontMaterial();
    if (!m) return;
    // The outline keeps its own alpha; a material without the property counts as opaque.
    const float alpha = m->HasProperty(OUTLINE_COLOR) ? m->GetColor(OUTLINE_COLOR).a : 1.0f;
    m->SetColor(OUTLINE_COLOR, {Quantise(color.r), Quantise(color.g), Quantise(color.b), Quantise(alpha)});
}

void SkinColorSetterBehaviour::SwapParticleMaterial() {
    engine::Renderer* renderer = targetRenderer.Get();
    if (!renderer) return;
    std::shared_ptr<Material> base = renderer->SharedMaterial();
    if (!base) return;
    partBuffer.assign(base->GetShader() ? base->GetShader()->Name() : std::string_view());
    partBuffer.append(SkinColorTypeName(PSMeshColorCT));
    if (auto m = GetMaterial(partBuffer, base); m && m != base) renderer->SetSharedMaterial(std::move(m));
}

// Goes through the targets one by one; a role of NotSet skips its colour or gradient, though
// material copies are still put in place. Graphic and mesh keep their alpha, while camera, sprite
// and particles take the skin's alpha too.
void SkinColorSetterBehaviour::ChangeSkin(const SkinPtr& skinPtr) {
    if (!skinPtr) return;
    const Skin& skin = *skinPtr;

    SwapTextMaterial(true);
    if (engine::Graphic* graphic = targetGraphic.Get(); graphic && GraphicCT != SkinColorType::NotSet)
        graphic->SetColor(WithAlpha(skin.GetColor(GraphicCT), graphic->GetColor().a));
    if (TextOutlineCT != SkinColorType::NotSet) SetOutline(skin.GetColor(TextOutlineCT));
    if (engine::MeshRenderer* mesh = targetMesh.Get()) {
        // The swap comes before the colour, and the material is then read again from the mesh so
        // that the copy is the one painted.
        SwapMeshMaterial();
        if (MeshCT != SkinColorType::NotSet)
            if (auto m = mesh->SharedMaterial())
                SetMeshColor(*m, WithAlpha(skin.GetColor(MeshCT), GetMeshColor(*m).a));
    }
    if (engine::Camera* camera = targetCamera.Get(); camera && CameraCT != SkinColorType::NotSet)
        camera->BackgroundColor = skin.GetColor(CameraCT);
    if (engine::SpriteRenderer* sprite = targetSpriteRenderer.Get();
        sprite && SpriteRendererCT != SkinColorType::NotSet) {
        const SpriteRef& image = skin.GetSprite(SpriteRendererCT);
        // An image that is unset or cannot be resolved gives null, and the role's plain colour is
        // used instead.
        std::shared_ptr<engine::Sprite> resolved = image ? ResolveSkinSprite(image) : nullptr;
        if (resolved) {
            sprite->Sprite = std::move(resolved);
            // A fallback to a clear colour (a skin without the image) must not hide the image
            // of the next skin that has one.
            sprite->Color = Color::White();
        } else
            sprite->Color = skin.GetColor(SpriteRendererCT);
    }
    // One role feeds both kinds of background; each is told to refresh after its gradient has been
    // replaced.
    if (BackgroundCT != SkinColorType::NotSet) {
        if (engine::GradientBackground* background = gradientBackground.Get()) {
            background->Gradient = skin.GetGradient(BackgroundCT);
            background->UpdateMaterial();
        }
        if (SpriteGradient* g = spriteGradient.Get()) {
            g->activeGradient = skin.GetGradient(BackgroundCT);
            g->UpdateColors();
        }
    }
    if (engine::TrailRenderer* trail = targetTrailRenderer.Get();
        trail && TrailRendererCT != SkinColorType::NotSet)
        trail->ColorGradient = skin.GetGradient(TrailRendererCT);
    if (engine::ParticleSystem* ps = targetParticleSystem.Get()) {
        if (targetRenderer && targetRenderer->SharedMaterial()) {
            SwapParticleMaterial();
            if (PSMeshColorCT != SkinColorType::NotSet)
                if (auto m = targetRenderer->SharedMaterial()) SetMeshColor(*m, skin.GetColor(PSMeshColorCT));
        }
        // Both start colours get the same value, so no spread between two colours remains.
        if (PSStartColorCT != SkinColorType::NotSet)
            ps->StartColor = ps->StartColor2 = skin.GetColor(PSStartColorCT);
        if (PSColorOverLifetimeCT != SkinColorType::NotSet)
            ps->ColorOverLifetime = skin.GetGradient(PSColorOverLifetimeCT);
        if (PSColorBySpeedCT != SkinColorType::NotSet) ps->ColorBySpeed = skin.GetGradient(PSColorBySpeedCT);
    }
}

// Uses one role for everything and ignores the setter's own roles. Colour and gradient are looked
// up separately, so a role with only one of them gives the other's fallback from Skin.
void SkinColorSetterBehaviour::ChangeSkin(const Skin& skin, SkinColorType skinColorType) {
    if (skinColorType == SkinColorType::NotSet) return;
    ColorChangeSkin(skin.GetColor(skinColorType));
    GradientChangeSkin(skin.GetGradient(skinColorType));
}

// Unlike the role-based ChangeSkin, this gives text and outline the same colour and tints a sprite
// without touching its image.
void SkinColorSetterBehaviour::ColorChangeSkin(const Color& color) {
    if (engine::Graphic* graphic = targetGraphic.Get())
        graphic->SetColor(WithAlpha(color, graphic->GetColor().a));
    if (SwapTextMaterial(false)) SetOutline(color);
    if (engine::MeshRenderer* mesh = targetMesh.Get()) {
        SwapMeshMaterial();
        if (auto m = mesh->SharedMaterial()) SetMeshColor(*m, WithAlpha(color, GetMeshColor(*m).a));
    }
    if (engine::Camera* camera = targetCamera.Get()) camera->BackgroundColor = color;
    if (engine::SpriteRenderer* sprite = targetSpriteRenderer.Get()) sprite->Color = color;
    if (engine::ParticleSystem* ps = targetParticleSystem.Get()) ps->StartColor = ps->StartColor2 = color;
}

// Reaches backgrounds and trail only; the particle system's gradients stay as they are.
void SkinColorSetterBehaviour::GradientChangeSkin(const engine::Gradient& gradient) {
    if (engine::GradientBackground* background = gradientBackground.Get()) {
        background->Gradient = gradient;
        background->UpdateMaterial();
    }
    if (SpriteGradient* g = spriteGradient.Get()) g->UpdateGradient(gradient);
    if (engine::TrailRenderer* trail = targetTrailRenderer.Get()) trail->ColorGradient = gradient;
}

}  // namespace vornak
