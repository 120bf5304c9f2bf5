/*
 * Plays the short swell and fade of a ring copy, then destroys its own object. Awake makes the
 * copy as a child, so that it grows with this object. Start launches the scale tween, prepares the
 * material, strips the ring's logic from the copy and launches the fade. Both tweens last
 * DURATION, and the end of the scale tween removes the object.
 */
#include "tower/DestroyAnimationBehaviour.h"

#include <cmath>
#include <vector>

#include "core/LevelManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/physics/Collider.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/tween/Tweens.h"
#include "skins/SkinColorSetterBehaviour.h"
#include "skins/SkinsManager.h"
#include "tower/PercussionBehaviour.h"
#include "tower/SegmentsManager.h"
#include "tower/TowerPartBehaviour.h"

namespace vornak {

using engine::Color;
namespace Tweens = engine::Tweens;

void DestroyAnimationBehaviour::Awake() {
    SegmentsManager* segments = SegmentsManager::Instance();
    engine::Scene* scene = GetScene();
    // Without a template `ring` stays empty; Start then still scales the object and removes it.
    if (!segments || !scene || !segments->ActiveSegment().Segment) return;
    ring = scene->Instantiate(segments->ActiveSegment().Segment, GetTransform());
}

void DestroyAnimationBehaviour::Start() {
    engine::Transform* t = GetTransform();
    const engine::Vector3 s = t->LocalScale();
    // A Ref and not a raw pointer, because the object may already be gone when the tween
    // completes.
    engine::Ref<engine::GameObject> self = GetGameObject();
    Tweens::Scale(t, engine::Vector3(2.0f * s.x, s.y, 2.0f * s.z), DURATION).OnComplete([self] {
        if (engine::GameObject* go = self.Get()) engine::Scene::Destroy(go);
    });

    // Each ghost fades its own copy: ghosts of rings smashed in quick succession overlap, and one
    // shared material would make them reset each other's colour and fade.
    if (DestroyMaterial) material = engine::Material::Copy(*DestroyMaterial);
    if (material && ShouldUseGradient) {
        const SkinsManager* skins = SkinsManager::Instance();
        const LevelManager* levels = LevelManager::Instance();
        const float req = levels ? levels->GetRequiredProgress(levels->Level()) : 0.0f;
        const float y = t->Position().y;
        const engine::Gradient& gradient = skins && skins->ActiveSkin()
                                               ? skins->ActiveSkin()->GetGradient(SkinColorType::Tower)
                                               : Skin::DefaultGradient();
        // At y -30 with a requirement of 120 the gradient is read at 0.25; a requirement of zero
        // reads it at 0 instead of dividing.
        Color c = Color::Lerp(gradient.Evaluate(req != 0.0f ? std::fabs(y / req) : 0.0f), Color::White(),
                              WhiteAmount);
        c.a = GRADIENT_ALPHA;
        SkinColorSetterBehaviour::SetMeshColor(*material, c);
    }

    engine::GameObject* ringObject = ring.Get();
    if (!ringObject) return;
    // The ghost is only a picture: nothing of the ring's logic may touch it.
    if (auto* part = ringObject->GetComponent<TowerPartBehaviour>()) engine::Scene::DestroyImmediate(part);
    std::vector<PercussionBehaviour*> slices;
    ringObject->GetComponentsInChildren<PercussionBehaviour>(slices, true);
    const engine::MaterialPropertyBlock none;
    for (PercussionBehaviour* slice : slices) {
        // Fetched first, because the slice is destroyed below while its object is still needed for
        // the renderer.
        engine::GameObject* go = slice->GetGameObject();
        if (auto* collider = go->GetComponent<engine::Collider>()) engine::Scene::DestroyImmediate(collider);
        if (auto* setter = go->GetComponent<SkinColorSetterBehaviour>())
            engine::Scene::DestroyImmediate(setter);
        engine::Scene::DestroyImmediate(slice);
        if (auto* renderer = go->GetComponent<engine::MeshRenderer>()) {
            // Replaces per-renderer values, which could otherwise cover the shared material's
            // colour and fade. The setter is already gone and cannot write them again.
            renderer->SetPropertyBlock(none);
            if (material) renderer->SetSharedMaterial(material);
        }
    }
    if (!material) return;
    // The tween's lambdas share ownership through this copy, so the material lives as long as they
    // do, even if the component goes first.
    std::shared_ptr<engine::Material> m = material;
    Tweens::To([m] { return SkinColorSetterBehaviour::GetMeshColor(*m).a; },
               [m](float a) {
                   Color c = SkinColorSetterBehaviour::GetMeshColor(*m);
                   c.a = a;
                   SkinColorSetterBehaviour::SetMeshColor(*m, c);
               },
               0.0f, DURATION)
        .SetTarget(this);
}

}  // namespace vornak
