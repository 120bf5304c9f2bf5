/*
 * Builds the column when enabled and destroys it when disabled. The height and level counters
 * start afresh with each build and then carry on as recycled parts ask for more, so a part moved
 * to the bottom continues where the last one ended.
 */
#include "shop/MapGeneratorBehaviour.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "shop/MapBallBehaviour.h"
#include "shop/MapPartBehaviour.h"
#include "shop/MapPlatformBehaviour.h"

namespace vornak {

void MapGeneratorBehaviour::OnEnable() {
    CreateMapPart();
}

void MapGeneratorBehaviour::OnDisable() {
    engine::Transform* t = GetTransform();
    // Counting down keeps the remaining indices valid if a destroyed child leaves the list.
    for (int i = t->ChildCount() - 1; i >= 0; --i) engine::Scene::Destroy(t->GetChild(i)->GetGameObject());
    parts.clear();
}

void MapGeneratorBehaviour::CreateMapPart() {
    levelCounter = 0;
    lastPositionY = FIRST_POSITION_Y;
    parts.clear();
    engine::Scene* scene = GetScene();
    if (!scene) return;
    engine::Transform* ball = Ball.Get();
    MapBallBehaviour* mapBall = ball ? ball->GetGameObject()->GetComponent<MapBallBehaviour>() : nullptr;
    for (const engine::Prefab& prefab : AllMapParts) {
        // The height drops before each copy is placed, so three parts stand at 4.5, 0 and -4.5. A
        // copy that fails still uses up its place.
        lastPositionY -= PART_HEIGHT;
        engine::GameObject* go = scene->Instantiate(prefab, GetTransform());
        if (!go) continue;
        go->GetTransform()->SetLocalPosition({0.0f, lastPositionY, 0.0f});
        go->GetTransform()->SetLocalRotation(engine::Quat::Identity());
        MapPartBehaviour* part = go->GetComponent<MapPartBehaviour>();
        if (!part) continue;
        parts.emplace_back(part);
        for (const engine::Ref<MapPlatformBehaviour>& ref : part->AllPlatforms) {
            MapPlatformBehaviour* platform = ref.Get();
            if (!platform) continue;
            // Only platforms that exist take a number, so an empty reference leaves no gap in the
            // levels.
            platform->SetLevelNumber(GetNextLevelNumber());
            platform->Ball = ball;
            platform->MapBall = mapBall;
            platform->MapPart = part;
        }
    }
}

// Not a plain read: every call moves down one part. After a part at -4.5 it gives -9, then -13.5.
float MapGeneratorBehaviour::GetLastPositionY() {
    lastPositionY -= PART_HEIGHT;
    return lastPositionY;
}

int MapGeneratorBehaviour::GetNextLevelNumber() {
    return ++levelCounter;
}

}  // namespace vornak
