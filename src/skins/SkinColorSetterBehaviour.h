#pragma once
// Paints the drawable parts of one scene object with the active skin: a mesh, a camera's
// background, a sprite (image or colour), a gradient background or sprite gradient, a trail and
// a particle system, each with the role chosen for it. Material copies are shared through the
// skins manager's cache, so objects that start from the same material and use the same roles
// keep one copy and recolour together.
//
// A Normal setter jumps to a new skin in the frame of the change; a Lerp setter (the default)
// is repainted at every step of the manager's blend.

#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/core/Behaviour.h"
#include "platform/core/Gradient.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "skins/Skin.h"
#include "skins/SkinColorType.h"

namespace vornak::engine {
class Camera;
class Graphic;
class Text;
class GradientBackground;
class Material;
class MeshRenderer;
class ParticleSystem;
class Renderer;
class SpriteRenderer;
class TrailRenderer;
}  // namespace vornak::engine

namespace vornak {

class SkinsManager;
class SpriteGradient;

enum class SkinChangeType : int32_t {
    Normal = 0,  // follows OnSkinChange: the new skin at once
    Lerp = 1,    // follows OnSkinChangeGlobal: every step of the blend
};

class SkinColorSetterBehaviour : public engine::Behaviour {
public:
    static constexpr const char* BASE_COLOR = "_BaseColor";
    static constexpr const char* COLOR = "_Color";
    static constexpr const char* EMISSION_COLOR = "_EmissionColor";

    using MaterialCache = std::unordered_map<std::string, std::shared_ptr<engine::Material>>;

    // Targets, found on the same object when the component is created.
    // An interface image or text (painted with GraphicCT), and the text whose font material
    // takes the outline colour.
    engine::Ref<engine::Graphic> targetGraphic;
    engine::Ref<engine::Text> targetText;
    engine::Ref<engine::MeshRenderer> targetMesh;
    engine::Ref<engine::Camera> targetCamera;
    engine::Ref<engine::SpriteRenderer> targetSpriteRenderer;
    engine::Ref<SpriteGradient> spriteGradient;
    engine::Ref<engine::GradientBackground> gradientBackground;
    engine::Ref<engine::TrailRenderer> targetTrailRenderer;
    engine::Ref<engine::ParticleSystem> targetParticleSystem;
    // The particle system's renderer (or any renderer of the object when it has no particles).
    engine::Ref<engine::Renderer> targetRenderer;

    // Roles (scene data).
    SkinColorType GraphicCT = SkinColorType::NotSet;
    SkinColorType TextOutlineCT = SkinColorType::NotSet;
    SkinColorType MeshCT = SkinColorType::NotSet;
    SkinColorType CameraCT = SkinColorType::NotSet;
    SkinColorType SpriteRendererCT = SkinColorType::NotSet;
    SkinColorType BackgroundCT = SkinColorType::NotSet;
    SkinColorType TrailRendererCT = SkinColorType::NotSet;
    SkinColorType PSMeshColorCT = SkinColorType::NotSet;
    SkinColorType PSStartColorCT = SkinColorType::NotSet;
    SkinColorType PSColorOverLifetimeCT = SkinColorType::NotSet;
    SkinColorType PSColorBySpeedCT = SkinColorType::NotSet;

    // True: material copies are shared with every setter whose first base material is the same;
    // false: copies are private to this object.
    bool IsActive = true;
    // Prefix of this setter's material keys, fixed at the first material request.
    std::string baseMaterialId;
    std::string baseMaterialName;
    SkinChangeType skinChangeType = SkinChangeType::Lerp;

    // Creation hook: finds the targets and subscribes for the component's life.
    void Awake() override;
    virtual void GradientChangeSkin(const engine::Gradient& gradient);
    // Paints every target with one role; nothing for NotSet.
    virtual void ChangeSkin(const Skin& skin, SkinColorType skinColorType);
    // Paints every colour target with one colour, whatever the roles.
    virtual void ColorChangeSkin(const engine::Color& color);
    // Paints every target with the roles of this setter; a null skin changes nothing.
    virtual void ChangeSkin(const SkinPtr& skin);

    void Start() override;
    void OnDestroy() override;

    // "_BaseColor" when the material has it, else "_Color".
    static engine::Color GetMeshColor(const engine::Material& material);
    static void SetMeshColor(engine::Material& material, const engine::Color& color);
    // The shared copy of `materialBase` under this setter's prefix and `materialKey`.
    std::shared_ptr<engine::Material> GetMaterial(std::string_view materialKey,
                                                  const std::shared_ptr<engine::Material>& materialBase);
    // The skins manager's cache; null without a skins manager.
    MaterialCache* SharedMaterialsDictionary() const;
    SkinsManager* SharedMaterialsOwner() const;
    void ChangeSkinToLerpingSkin();

private:
    void OnSkinChangeNormal(const SkinPtr& skin);
    void Subscribe();
    void Unsubscribe();
    void SwapMeshMaterial();
    // Gives the text the shared copy of its font material under `key`; false without a text.
    bool SwapTextMaterial(bool withShaderName);
    void SetOutline(const engine::Color& color);
    void SwapParticleMaterial();
    static std::string InstanceIdText(engine::ObjectId id);

    std::string keyBuffer, partBuffer;
    bool subscribedLerp = false;
    bool subscribedNormal = false;
};

}  // namespace vornak
