/*
 * Clears away debris by conditions: an object is due when its time has passed or when it lies far
 * enough above a deletion point, and is then destroyed or despawned. AddCondition fills the list,
 * Update goes through it at intervals, and OnGameAwake empties it whatever the conditions say.
 * Both sweeps move entries into dueConditions before acting on them, so that DestroyConditions can
 * take new entries meanwhile.
 */
#include "tower/DestroyManager.h"

#include <algorithm>

#include "core/GameManager.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/core/Time.h"
#include "util/PoolExtensions.h"

namespace vornak {

using engine::Time;

namespace {
// Debris comes and goes all through a level; room for a few presses' worth up front.
constexpr size_t RESERVED_CONDITIONS = 128;
}  // namespace

bool DestroyCondition::ShouldBeDestroyedBasedOnTheTime() const {
    return ShouldUseTime && Time::time > TimeToDestroy;
}

bool DestroyCondition::ShouldBeDestroyedBasedOnDeletionPoint() const {
    if (!ShouldUseDeletionPoint) return false;
    const engine::Transform* object = ObjectToDestroyTransform.Get();
    const engine::Transform* point = DeletionPoint.Get();
    if (!object || !point) return false;
    // With the point at y -40 and an offset of 3, the object is due once it is above -37.
    return object->Position().y > point->Position().y + DeletionPointOffset;
}

bool DestroyCondition::ShouldBeDestroyed() const {
    return ShouldBeDestroyedBasedOnTheTime() || ShouldBeDestroyedBasedOnDeletionPoint();
}

void DestroyCondition::Destroy() const {
    engine::GameObject* go = ObjectToDestroy.Get();
    if (!go) return;
    if (ShouldDespawnInstead)
        PoolExtensions::Despawn(go);
    else
        engine::Scene::Destroy(go);
}

void DestroyManager::Awake() {
    DestroyConditions.reserve(RESERVED_CONDITIONS);
    // Reserved as well, since DestroyAll swaps the two buffers.
    dueConditions.reserve(RESERVED_CONDITIONS);
}

void DestroyManager::OnEnable() {
    if (GameManager* gm = GameManager::Instance()) {
        gm->OnGameAwake.Add<&DestroyManager::OnGameAwake>(this);
        subscribed = true;
    }
}

void DestroyManager::OnDisable() {
    if (!subscribed) return;
    subscribed = false;
    if (GameManager* gm = GameManager::Instance()) gm->OnGameAwake.Remove<&DestroyManager::OnGameAwake>(this);
}

void DestroyManager::AddCondition(engine::GameObject* go, float time, bool shouldUseDeletionPoint,
                                  float deletionOffset, bool shouldDespawnInstead) {
    if (!go) return;
    if (shouldUseDeletionPoint && !DeletionPoint && !warnedNoDeletionPoint) {
        warnedNoDeletionPoint = true;
        engine::Log::Warning("DestroyManager: no DeletionPoint is set; debris such as '" + go->Name +
                             "' goes by its time only.");
    }
    DestroyCondition c;
    c.TimeToDestroy = Time::time + time;
    // A time of 5 given at 12 falls due after 17. Zero or less means no time limit, which leaves
    // removal to the deletion point, if used, or to DestroyAll.
    c.ShouldUseTime = time > 0.0f;
    c.ShouldUseDeletionPoint = shouldUseDeletionPoint;
    c.DeletionPointOffset = deletionOffset;
    c.ShouldDespawnInstead = shouldDespawnInstead;
    c.ObjectToDestroy = go;
    c.ObjectToDestroyTransform = go->GetTransform();
    // Copied into each condition, so a newly set DeletionPoint applies only to debris added
    // afterwards.
    c.DeletionPoint = DeletionPoint;
    DestroyConditions.push_back(c);
}

void DestroyManager::Update() {
    if (!(Time::time - previousTimeConditionsChecked > timeBetweenCheckingConditions)) return;
    // Taken out of the list before they go, so that whatever their going sets off (a despawn
    // hook registering new debris) sees a list without them.
    dueConditions.clear();
    // Entries that stay are packed to the front in their order; `kept` never passes `i`, so no
    // unread entry is overwritten. Of five entries with one gone and two due, two remain in the
    // first slots and the resize drops the tail.
    size_t kept = 0;
    for (size_t i = 0; i < DestroyConditions.size(); ++i) {
        DestroyCondition& c = DestroyConditions[i];
        if (!c.ObjectToDestroy) continue;  // already gone some other way
        if (c.ShouldBeDestroyed())
            dueConditions.push_back(c);
        else
            DestroyConditions[kept++] = c;
    }
    DestroyConditions.resize(kept);
    for (const DestroyCondition& c : dueConditions) c.Destroy();
    dueConditions.clear();
    previousTimeConditionsChecked = Time::time;
}

void DestroyManager::OnGameAwake() {
    DestroyAll();
}

void DestroyManager::DestroyAll() {
    // Entries added while the loop below runs go into the emptied list and stay there for a later
    // check.
    dueConditions.swap(DestroyConditions);
    DestroyConditions.clear();
    for (const DestroyCondition& c : dueConditions) c.Destroy();
    dueConditions.clear();
    previousTimeConditionsChecked = Time::time;
}

}  // namespace vornak
