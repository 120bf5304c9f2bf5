#pragma once

#include <vector>

#include "core/Singleton.h"
#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"

namespace vornak {

// One piece of debris and the rules that take it away.
struct DestroyCondition {
    // Absolute game time after which the object goes.
    float TimeToDestroy = 0.0f;
    bool ShouldUseTime = false;
    // The object goes once it is higher than the deletion point (plus the offset).
    bool ShouldUseDeletionPoint = false;
    float DeletionPointOffset = 0.0f;
    // Back to the object pool instead of destroyed.
    bool ShouldDespawnInstead = false;
    engine::Ref<engine::GameObject> ObjectToDestroy;
    engine::Ref<engine::Transform> ObjectToDestroyTransform;
    engine::Ref<engine::Transform> DeletionPoint;

    bool ShouldBeDestroyedBasedOnTheTime() const;
    bool ShouldBeDestroyedBasedOnDeletionPoint() const;
    bool ShouldBeDestroyed() const;
    void Destroy() const;
};

// Clears away short-lived debris (cut pieces) after a time or once the ball has left it behind,
// looking at the rules once a second; a new session clears all of it at once.
class DestroyManager : public Singleton<DestroyManager> {
public:
    static constexpr const char* TypeName = "DestroyManager";

    // Set in the scene: debris above it goes.
    engine::Ref<engine::Transform> DeletionPoint;
    std::vector<DestroyCondition> DestroyConditions;

    void AddCondition(engine::GameObject* go, float time, bool shouldUseDeletionPoint, float deletionOffset,
                      bool shouldDespawnInstead);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void OnGameAwake();
    void DestroyAll();

    float previousTimeConditionsChecked = 0.0f;
    float timeBetweenCheckingConditions = 1.0f;
    bool subscribed = false;
    bool warnedNoDeletionPoint = false;
    std::vector<DestroyCondition> dueConditions;
};

}  // namespace vornak
