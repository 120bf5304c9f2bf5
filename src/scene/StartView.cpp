/*
 * Creates an aim point under the followed transform and a separate camera object that looks at it,
 * then fills a StartViewBehaviour with the start framing, the game framing and the fog range it
 * needs to work between the two. The camera is made at the behaviour's hidden priority.
 */
#include "scene/StartView.h"

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/vcam/CameraBrain.h"
#include "platform/vcam/VirtualCamera.h"
#include "presentation/CameraTargetBehaviour.h"
#include "presentation/StartViewBehaviour.h"
#include "scene/SceneLook.h"
#include "ui/StartPanel.h"

namespace vornak::scene {

StartViewBehaviour* BuildStartView(engine::Scene& scene, engine::Transform* follow, StartPanel* panel,
                                   engine::CameraBrain* brain, const StartLook& look) {
    // Nothing is created without a point to follow, so callers must be ready for a null result.
    if (!follow) return nullptr;
    const CameraLook game;
    engine::GameObject* aim = scene.CreateGameObject("Start Camera Aim", follow);
    aim->GetTransform()->SetLocalPosition(engine::Vector3(0.0f, -look.AimDrop, 0.0f));
    engine::GameObject* go = scene.CreateGameObject("Start Camera");
    auto* start = go->AddComponent<StartViewBehaviour>();
    start->View = MakeVirtualCamera(go, aim->GetTransform(), start->HiddenPriority, game.Pitch, look.Distance,
                                    look.FieldOfView, game.YDamping);
    start->Panel = panel;
    start->Aim = aim->GetTransform();
    start->Start = {look.Distance, look.FieldOfView, look.AimDrop};
    start->Game = {game.Distance, game.FieldOfView, game.AimDrop};
    start->Followed = follow;
    start->Brain = brain;
    start->FogStart = game.FogStart;
    start->FogEnd = game.FogEnd;
    // The game view stands Distance behind its aim, which hangs AimDrop under the followed point.
    start->GameDepth = game.Distance - game.AimDrop * std::sin(game.Pitch * 0.017453292f);
    // Ball is filled in only when the followed object carries a CameraTargetBehaviour; otherwise
    // it keeps its default.
    if (const CameraTargetBehaviour* target = follow->GetGameObject()->GetComponent<CameraTargetBehaviour>())
        start->Ball = target->Ball;
    return start;
}

}  // namespace vornak::scene
