#include "presentation/StartViewBehaviour.h"

#include <algorithm>
#include <cmath>

#include "ball/JumpingBehaviour.h"
#include "core/VornakManager.h"
#include "platform/core/Time.h"
#include "platform/render/RenderSettings.h"
#include "platform/vcam/CameraBrain.h"
#include "platform/vcam/VirtualCamera.h"
#include "ui/StartPanel.h"

namespace vornak {

bool StartViewBehaviour::Wanted() const {
    const StartPanel* panel = Panel.Get();
    const VornakManager* vm = VornakManager::Instance();
    // The physics bounce of the classic ball stays well inside the game view.
    return panel && vm && vm->UseNewJumping && panel->IsOpenOrOpening() && !vm->StartedFalling;
}

bool StartViewBehaviour::Running() const {
    const JumpingBehaviour* ball = Ball.Get();
    const VornakManager* vm = VornakManager::Instance();
    return ball && ball->IsActiveAndEnabled() && vm && !vm->IsDead && !vm->IsCompletingLevel;
}

bool StartViewBehaviour::Driven() const {
    const JumpingBehaviour* ball = Ball.Get();
    return ball && (ball->hasInputStarted || ball->IsDashing());
}

void StartViewBehaviour::Awake() {
    Apply();
}

void StartViewBehaviour::LateUpdate() {
    // Before the cameras are updated: the switch shows in this frame's picture.
    Apply();
    PlaceFog();
}

void StartViewBehaviour::PlaceFog() {
    const engine::CameraBrain* brain = Brain.Get();
    const engine::Transform* followed = Followed.Get();
    if (!shown && !(handingOver && brain && brain->IsBlending())) {
        if (handingOver) {
            engine::RenderSettings::fogStartDistance = FogStart;
            engine::RenderSettings::fogEndDistance = FogEnd;
        }
        handingOver = false;
        return;
    }
    handingOver = true;
    if (!brain || !followed) return;
    // How much deeper the followed point lies in the picture than the game view would have it,
    // as the camera stood for the last picture (the fog follows a blend a frame behind: unseen).
    const engine::Transform* camera = brain->GetTransform();
    const float depth = glm::dot(followed->Position() - camera->Position(), camera->Forward());
    const float back = std::max(0.0f, depth - GameDepth);
    engine::RenderSettings::fogStartDistance = FogStart + back;
    engine::RenderSettings::fogEndDistance = FogEnd + back;
}

void StartViewBehaviour::Apply() {
    // Through the dash the press that leaves the start screen starts, the view stays and draws in
    // to the game view's framing. It gives way once the ball is let go and the view is drawn in:
    // a first dash cut short by a ring (a level that starts over a narrow gap) would otherwise
    // hand over from a framing still far from the game view's, which blends as a lurch of the
    // ball on screen, and a press in that blend meets a view that is not held. The run being over
    // ends it at once.
    const bool start = Wanted();
    if (start)
        drawInTime = 0.0f;
    else
        drawInTime += engine::Time::deltaTime;
    const float k = DrawInRate * drawInTime;
    const float drawnIn = start ? 0.0f : 1.0f - (1.0f + k) * std::exp(-k);
    shown = start || (shown && Running() && (Driven() || drawnIn < DRAWN_IN));
    if (engine::VirtualCamera* view = View.Get()) view->Priority = shown ? ShownPriority : HiddenPriority;
    // Given way, it goes on drawing in (it is what a blend away from it starts from): no snap.
    Frame(drawnIn);
}

void StartViewBehaviour::Frame(float drawnIn) {
    engine::VirtualCamera* view = View.Get();
    if (!view) return;
    auto mix = [drawnIn](float a, float b) { return a + (b - a) * drawnIn; };
    if (engine::VirtualCameraFraming* framing = view->Framing())
        framing->CameraDistance = mix(Start.distance, Game.distance);
    view->Lens.FieldOfView = mix(Start.fieldOfView, Game.fieldOfView);
    if (engine::Transform* aim = Aim.Get())
        aim->SetLocalPosition(engine::Vector3(0.0f, -mix(Start.aimDrop, Game.aimDrop), 0.0f));
}

}  // namespace vornak
