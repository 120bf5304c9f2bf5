/*
 * Records where each piece stands when the finish is placed, throws the pieces about after a level
 * change and puts them back on despawn. OnGenerate detaches the pieces and subscribes,
 * OnLevelChange starts ExplosionProcess, and OnDespawn undoes both. The detaching and the
 * subscription need the new level transition; with it off, OnGenerate only enables the collider.
 * partsRecorded is true while the pieces are out of their parent, so that scattered poses do not
 * overwrite the home poses.
 */
#include "tower/FinishBehaviour.h"

#include "core/LevelManager.h"
#include "core/VornakManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Scene.h"
#include "platform/physics/Rigidbody.h"

namespace vornak {

namespace {
bool UseNewLevelTransition() {
    const VornakManager* vm = VornakManager::Instance();
    return vm && vm->UseNewLevelTransition;
}
}  // namespace

void FinishBehaviour::OnSpawn() {
    if (engine::GameObject* p = FinishParticles.Get()) p->SetActive(true);
}

void FinishBehaviour::OnGenerate() {
    if (engine::GameObject* c = FinishCollider.Get()) c->SetActive(true);
    if (!UseNewLevelTransition()) return;

    GetGameObject()->SetActive(true);
    // The flag keeps a second placement from subscribing twice; with no LevelManager it stays
    // false and the next placement tries again.
    if (!subscribed)
        if (LevelManager* lm = LevelManager::Instance()) {
            lm->OnLevelChange().Add<&FinishBehaviour::OnLevelChange>(this);
            subscribed = true;
        }
    if (engine::GameObject* main = MainPart.Get()) main->SetActive(true);
    // Placed again without having been put back: the pieces already stand where they belong.
    if (partsRecorded) return;
    PartPositions.resize(Parts.size());
    PartRotations.resize(Parts.size());
    for (size_t i = 0; i < Parts.size(); ++i) {
        engine::Rigidbody* piece = Parts[i].Get();
        if (!piece) continue;
        // The local pose is read before detaching, because it is measured against the parent the
        // piece is about to lose.
        engine::Transform* t = piece->GetTransform();
        PartPositions[i] = t->LocalPosition();
        PartRotations[i] = t->LocalRotation();
        t->SetParent(nullptr, true);
        piece->SetIsKinematic(true);
    }
    partsRecorded = true;
}

void FinishBehaviour::OnButtonPress() {
    if (!HasPressedTheButton) HasPressedTheButton = true;
}

void FinishBehaviour::OnLevelChange() {
    // A finish whose button was not pressed stays whole and keeps its collider through the level
    // change.
    if (!HasPressedTheButton) return;
    if (engine::GameObject* c = FinishCollider.Get()) c->SetActive(false);
    if (IsActiveAndEnabled()) StartCoroutine(ExplosionProcess());
}

engine::Routine FinishBehaviour::ExplosionProcess() {
    co_await engine::WaitSeconds(EXPLOSION_DELAY);
    if (engine::GameObject* main = MainPart.Get()) main->SetActive(false);
    const engine::Vector3 centre = GetTransform()->Position();
    for (const auto& ref : Parts) {
        engine::Rigidbody* piece = ref.Get();
        if (!piece) continue;
        piece->GetGameObject()->SetActive(true);
        // Forces do not move a kinematic body, so the hold set at placement comes off before the
        // push.
        piece->SetIsKinematic(false);
        piece->AddExplosionForce(EXPLOSION_FORCE, centre, EXPLOSION_RADIUS, EXPLOSION_UPWARDS,
                                 engine::ForceMode::Impulse);
        const float x = engine::Random::Range(-1.0f, 1.0f);
        const float y = engine::Random::Range(-1.0f, 1.0f);
        const float z = engine::Random::Range(-1.0f, 1.0f);
        // Each axis gets its own random share: x = 0.5 gives a torque of 5 about that axis.
        piece->AddTorque(EXPLOSION_TORQUE * engine::Vector3(x, y, z), engine::ForceMode::Impulse);
    }
}

void FinishBehaviour::OnDespawn() {
    // Pieces recorded at placement go back whatever the switch says now: an experiment turned
    // off in between must not leave them loose in the scene.
    if (partsRecorded) {
        // The recorded poses are local, so the pieces go under the main part's parent, or under
        // this object if there is no main part, before the poses are applied.
        engine::Transform* home = MainPart.Get() ? MainPart->GetTransform()->Parent() : GetTransform();
        for (size_t i = 0; i < Parts.size(); ++i) {
            engine::Rigidbody* piece = Parts[i].Get();
            if (!piece) continue;
            // Speed left from the burst is cleared so that it does not carry over into the next
            // use.
            piece->SetVelocity(engine::Vector3(0.0f));
            piece->SetAngularVelocity(engine::Vector3(0.0f));
            piece->SetIsKinematic(true);
            piece->GetGameObject()->SetActive(false);
            engine::Transform* t = piece->GetTransform();
            t->SetParent(home, false);
            if (i < PartPositions.size()) t->SetLocalPosition(PartPositions[i]);
            if (i < PartRotations.size()) t->SetLocalRotation(PartRotations[i]);
        }
        partsRecorded = false;
    }
    if (!UseNewLevelTransition())
        if (engine::Transform* decals = DecalsParent.Get())
            for (engine::Transform* child : decals->Children()) {
                engine::GameObject* go = child->GetGameObject();
                if (go->CompareTag("Decal")) go->SetActive(false);
            }
    HasPressedTheButton = false;
    if (engine::GameObject* main = MainPart.Get()) main->SetActive(true);
    Unsubscribe();
}

void FinishBehaviour::Unsubscribe() {
    if (!subscribed) return;
    subscribed = false;
    if (LevelManager* lm = LevelManager::Instance())
        lm->OnLevelChange().Remove<&FinishBehaviour::OnLevelChange>(this);
}

void FinishBehaviour::OnDestroy() {
    Unsubscribe();
    // Loose pieces belong to this finish; without the pool they would outlive it.
    if (partsRecorded)
        for (const auto& ref : Parts)
            if (engine::Rigidbody* piece = ref.Get()) engine::Scene::Destroy(piece->GetGameObject());
}

}  // namespace vornak
