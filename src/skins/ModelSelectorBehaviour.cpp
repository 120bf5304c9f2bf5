/*
 * Each public switch turns one model object on or off through SetModelEnabled, and turning one on
 * also hands it to everything that follows the player. The switches do not know of each other:
 * enabling one leaves the others as they are, so the caller has to turn the old model off. The
 * model enabled last is the one followed.
 */
#include "skins/ModelSelectorBehaviour.h"

#include "ball/JumpingBehaviour.h"
#include "ball/PerfectManager.h"
#include "ball/SegmentBreakerBehaviour.h"
#include "platform/core/GameObject.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "presentation/CameraTargetBehaviour.h"
#include "tower/generation/GenerationManager.h"

namespace vornak {

void ModelSelectorBehaviour::SetModelEnabled(engine::GameObject* model, bool isEnabled) {
    if (!model) return;
    model->SetActive(isEnabled);
    // Only enabling retargets. After a disable the followers keep the old transform until another
    // model is enabled.
    if (isEnabled) SetGenManagerAndCameraTarget(model);
}

void ModelSelectorBehaviour::SetKnifeEnabled(bool isEnabled) {
    SetModelEnabled(KnifeObject.Get(), isEnabled);
}

void ModelSelectorBehaviour::SetSphereEnabled(bool isEnabled) {
    SetModelEnabled(SphereObject.Get(), isEnabled);
}

void ModelSelectorBehaviour::SetJackhammerEnabled(bool isEnabled) {
    SetModelEnabled(JackhammerObject.Get(), isEnabled);
}

void ModelSelectorBehaviour::SetGenManagerAndCameraTarget(engine::GameObject* target) {
    if (!target) return;
    engine::Transform* t = target->GetTransform();
    // A model may be the player object itself or the visible model under it.
    if (auto* breaker = target->GetComponentInParent<SegmentBreakerBehaviour>(true)) {
        breaker->LittleSplash = LittleSplash;
        // Looked up anew with each model and cleared when no splash is assigned, so the breaker
        // does not keep a renderer that belongs to a different splash.
        breaker->LittleSplashRenderer =
            LittleSplash ? LittleSplash->GetGameObject()->GetComponent<engine::Renderer>() : nullptr;
        breaker->NearMissParticles = NearMissParticles;
        breaker->CrashParticles = CrashParticles;
    }
    if (CameraTargetBehaviour* c = CameraTarget.Get()) c->Target = t;
    if (CameraTargetBehaviour* c = BouncingCameraTarget.Get()) c->Target = t;
    if (PerfectManager* fever = PerfectManager::Instance()) fever->PerfectTarget = t;
    // The leading :: is needed because the member GenerationManager hides the class of the same
    // name here.
    if (::vornak::GenerationManager* gen = GenerationManager.Get()) gen->target = t;
    if (auto* jumping = target->GetComponentInParent<JumpingBehaviour>(true))
        jumping->DiamondParticles = DiamondParticles;
}

}  // namespace vornak
