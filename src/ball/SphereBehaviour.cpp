/*
 * Animates the look of the ball: its pose, trail, particles and colours. Input and fever events
 * switch between a falling pose and the resting pose stored in Awake, and Update adds spin and the
 * squash shown while the segment breaker is waiting. Tweens already running on the transform are
 * completed before new ones start, since both poses drive the same properties. Skin and fever
 * changes go through the colour setter's role and then the material's emission. Subscriptions are
 * made on enable and dropped on disable, with one flag per event source.
 */
#include "ball/SphereBehaviour.h"

#include "ball/PerfectManager.h"
#include "ball/SegmentBreakerBehaviour.h"
#include "core/GameManager.h"
#include "core/InputPanel.h"
#include "core/VornakManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/TrailRenderer.h"
#include "platform/tween/Tweens.h"
#include "skins/SkinColorSetterBehaviour.h"
#include "skins/SkinsManager.h"

namespace vornak {

using engine::Color;
using engine::Vector3;
namespace Tweens = engine::Tweens;

namespace {

// White stands in when there is no manager or no active skin.
Color ActiveBallColor() {
    const SkinsManager* skins = SkinsManager::Instance();
    return skins && skins->ActiveSkin() ? skins->ActiveSkin()->GetColor(SkinColorType::Ball) : Color::White();
}

// Keeps the colour and drops the alpha, so the tail of the trail fades out without shifting to
// another hue.
Color Transparent(Color c) {
    c.a = 0.0f;
    return c;
}

}  // namespace

// The resting pose is read here, before any tween has moved the transform; reading it later could
// store a half-finished pose as the one to return to.
void SphereBehaviour::Awake() {
    engine::Transform* t = GetTransform();
    thisTransform = t;
    startLocalPosition = t->LocalPosition();
    startRotation = t->LocalEulerAngles();
    startLocalScale = t->LocalScale();
    startingScale = t->LocalScale();
    thisMeshRenderer = GetComponent<engine::MeshRenderer>();
    thisTrailRenderer = GetComponent<engine::TrailRenderer>();
    if (engine::TrailRenderer* trail = thisTrailRenderer.Get()) startTrailColor = trail->StartColor();
    thisSkinColorSetter = GetComponent<SkinColorSetterBehaviour>();
    inputPanel = UIPanel::Find<InputPanel>();
    segmentBreaker = GetComponentInParent<SegmentBreakerBehaviour>(true);
}

void SphereBehaviour::OnEnable() {
    Subscribe();
    // The argument is ignored by the handler. The call picks up a skin that changed while this
    // object was disabled.
    OnSkinChange(nullptr);
}

void SphereBehaviour::OnDisable() {
    Unsubscribe();
}

// Each source has its own flag, so a manager that does not exist yet is simply skipped and tried
// again on the next enable, without doubling the handlers already added.
void SphereBehaviour::Subscribe() {
    if (GameManager* gm = GameManager::Instance(); gm && !subscribedGame) {
        gm->OnGameAwake.Add<&SphereBehaviour::OnGameAwake>(this);
        gm->OnGameResume.Add<&SphereBehaviour::OnGameResume>(this);
        gm->OnGameStart.Add<&SphereBehaviour::OnGameStart>(this);
        subscribedGame = true;
    }
    if (VornakManager* vm = VornakManager::Instance(); vm && !subscribedRun) {
        vm->OnDie.Add<&SphereBehaviour::OnDie>(this);
        subscribedRun = true;
    }
    if (PerfectManager* fever = PerfectManager::Instance(); fever && !subscribedFever) {
        fever->OnPerfectStart.Add<&SphereBehaviour::OnPerfectStart>(this);
        fever->OnPerfectEnd.Add<&SphereBehaviour::OnPerfectEnd>(this);
        subscribedFever = true;
    }
    if (SkinsManager* skins = SkinsManager::Instance(); skins && !subscribedSkins) {
        skins->OnSkinChange.Add<&SphereBehaviour::OnSkinChange>(this);
        subscribedSkins = true;
    }
    // The panel may not have existed when Awake looked for it.
    if (!inputPanel) inputPanel = UIPanel::Find<InputPanel>();
    if (InputPanel* panel = inputPanel.Get(); panel && !subscribedInput) {
        panel->OnInputEnd.Add<&SphereBehaviour::OnInputEnd>(this);
        panel->OnInputStart.Add<&SphereBehaviour::OnInputStart>(this);
        subscribedInput = true;
    }
}

// The flags are cleared even if a source has been destroyed, so a later enable can attach to its
// replacement.
void SphereBehaviour::Unsubscribe() {
    if (subscribedGame) {
        if (GameManager* gm = GameManager::Instance()) {
            gm->OnGameAwake.Remove<&SphereBehaviour::OnGameAwake>(this);
            gm->OnGameResume.Remove<&SphereBehaviour::OnGameResume>(this);
            gm->OnGameStart.Remove<&SphereBehaviour::OnGameStart>(this);
        }
        subscribedGame = false;
    }
    if (subscribedRun) {
        if (VornakManager* vm = VornakManager::Instance()) vm->OnDie.Remove<&SphereBehaviour::OnDie>(this);
        subscribedRun = false;
    }
    if (subscribedFever) {
        if (PerfectManager* fever = PerfectManager::Instance()) {
            fever->OnPerfectStart.Remove<&SphereBehaviour::OnPerfectStart>(this);
            fever->OnPerfectEnd.Remove<&SphereBehaviour::OnPerfectEnd>(this);
        }
        subscribedFever = false;
    }
    if (subscribedSkins) {
        if (SkinsManager* skins = SkinsManager::Instance())
            skins->OnSkinChange.Remove<&SphereBehaviour::OnSkinChange>(this);
        subscribedSkins = false;
    }
    if (subscribedInput) {
        if (InputPanel* panel = inputPanel.Get()) {
            panel->OnInputEnd.Remove<&SphereBehaviour::OnInputEnd>(this);
            panel->OnInputStart.Remove<&SphereBehaviour::OnInputStart>(this);
        }
        subscribedInput = false;
    }
}

// Both the ball's own switch and the manager's must be on; without a manager the old look is used.
bool SphereBehaviour::IsNewLook() const {
    if (!UseNewBallBounce) return false;
    const VornakManager* vm = VornakManager::Instance();
    return vm && vm->UseNewBallBounce;
}

Vector3 SphereBehaviour::RestingScale() const {
    return IsNewLook() ? startLocalScaleNewLook : startLocalScale;
}

Vector3 SphereBehaviour::DashingScale() const {
    return IsNewLook() ? targetDashingScaleNewLook : targetDashingScale;
}

void SphereBehaviour::StartFallingAnimation(bool showTrail) {
    ShowTrailParticles(true);
    if (showTrail) ShowTrail();
    // Set before the transform check because Update relies on it for the squash and the spin.
    hasInputStarted = true;
    engine::Transform* t = thisTransform.Get();
    if (!t) return;
    // Settles what is still running. After a quick release and press, the return tween would
    // otherwise compete with the falling one for the same scale, rotation and position.
    Tweens::Complete(t, false);
    // A ball that does not spin is set upright in world space first; a spinning one keeps its
    // angle so that the turn does not jump.
    if (!SpinWhenFalling) t->SetRotation(engine::Quat::Identity());
    if (ScaleWhenFallingDown) Tweens::Scale(t, DashingScale(), DASH_SCALE_TIME);
    if (RotateWhenFallingDown) Tweens::LocalRotate(t, FallingRotation, POSE_TIME, engine::RotateMode::Fast);
    if (MoveWhenFallingDown) Tweens::LocalMove(t, FallingOffset, POSE_TIME);
}

// Mirrors StartFallingAnimation and brings back just the properties whose switches let them
// change. It also runs without a preceding fall, in which case the tweens lead to the pose the
// ball already has.
void SphereBehaviour::EndFallingAnimation() {
    ShowTrailParticles(false);
    HideTrail();
    hasInputStarted = false;
    engine::Transform* t = thisTransform.Get();
    if (!t) return;
    Tweens::Complete(t, false);
    if (ScaleWhenFallingDown)
        Tweens::Scale(t, IsNewLook() ? startLocalScaleNewLook : startingScale, REST_SCALE_TIME);
    // Spinning leaves the ball at an arbitrary angle, so the rotation is restored in that case
    // even if no falling rotation was used.
    if (RotateWhenFallingDown || SpinWhenFalling)
        Tweens::LocalRotate(t, startRotation, POSE_TIME, engine::RotateMode::Fast);
    if (MoveWhenFallingDown) Tweens::LocalMove(t, startLocalPosition, POSE_TIME);
}

void SphereBehaviour::Update() {
    engine::Transform* t = thisTransform.Get();
    if (!t) return;
    const SegmentBreakerBehaviour* breaker = segmentBreaker.Get();
    // The squash shows that the breaker is holding back, either before breaking a part or during
    // the grace period on an obstacle.
    if (breaker && (breaker->HasDelayedSegmentBreak || breaker->HasDelayedDeath) && hasInputStarted &&
        ScaleWhenFallingDown) {
        // The falling scale tween has to be finished first, or it would overwrite the squash on
        // the next frame.
        Tweens::Complete(t, true);
        // Each frame covers a fixed share of the remaining distance. With a rate of 0.1, a scale
        // going from 1 to 0.5 passes 0.95 and then 0.905, so it slows as it nears the target.
        t->SetLocalScale(engine::Vec::Lerp(t->LocalScale(), targetSquishedScale, SQUASH_RATE));
    }
    if (SpinWhenFalling && hasInputStarted) {
        Vector3 e = t->EulerAngles();
        // Scaling by the frame time keeps the turning speed independent of the frame rate: 360
        // degrees per second over 0.02 s adds 7.2 degrees.
        e.y += SPIN_SPEED * engine::Time::deltaTime;
        t->SetEulerAngles(e);
    }
}

// The colour is read anew each time, so a trail shown after a skin change matches the new ball.
void SphereBehaviour::ShowTrail() {
    engine::TrailRenderer* trail = thisTrailRenderer.Get();
    if (!trail) return;
    const Color ball = ActiveBallColor();
    trail->SetStartColor(ball);
    trail->SetEndColor(Transparent(ball));
    trail->Time = TRAIL_TIME_SHOWN;
}

void SphereBehaviour::HideTrail() {
    engine::TrailRenderer* trail = thisTrailRenderer.Get();
    if (!trail) return;
    // Returns to the colour the trail had in Awake, not to the skin's colour.
    trail->SetStartColor(startTrailColor);
    trail->SetEndColor(Transparent(startTrailColor));
    trail->Time = TRAIL_TIME_HIDDEN;
}

// The colour is written when switching off as well as on. With UseParticles off, the systems are
// left untouched.
void SphereBehaviour::ShowTrailParticles(bool isEnabled) {
    if (!UseParticles) return;
    const Color ball = ActiveBallColor();
    for (const auto& ref : TrailParticleSystems) {
        engine::ParticleSystem* ps = ref.Get();
        if (!ps) continue;
        ps->EmissionEnabled = isEnabled;
        ps->StartColor = ps->StartColor2 = ball;
    }
}

// Reads the active skin instead of the argument, so a null is fine. The colour depends on the
// setter's current role, which is how fever changes the glow.
void SphereBehaviour::OnSkinChange(const SkinPtr&) {
    engine::MeshRenderer* mesh = thisMeshRenderer.Get();
    const SkinColorSetterBehaviour* setter = thisSkinColorSetter.Get();
    const SkinsManager* skins = SkinsManager::Instance();
    if (!mesh || !setter || !skins || !skins->ActiveSkin()) return;
    std::shared_ptr<engine::Material> material = mesh->SharedMaterial();
    // Materials without an emission property are left alone.
    if (!material || !material->HasProperty(SkinColorSetterBehaviour::EMISSION_COLOR)) return;
    material->SetColor(SkinColorSetterBehaviour::EMISSION_COLOR,
                       skins->ActiveSkin()->GetColor(setter->MeshCT) / 4.0f);
}

void SphereBehaviour::ReapplySkin() {
    SkinColorSetterBehaviour* setter = thisSkinColorSetter.Get();
    const SkinsManager* skins = SkinsManager::Instance();
    if (!setter || !skins) return;
    // The setter applies the colours of its current role, so MeshCT must be changed before this
    // method is called.
    setter->ChangeSkin(skins->ActiveSkin());
    // The emission follows the role too, so the fever colour glows like the ball's own.
    OnSkinChange(skins->ActiveSkin());
}

void SphereBehaviour::OnInputStart(engine::Vector2) {
    // A press shows the coloured trail, which the fever start leaves out.
    StartFallingAnimation(true);
}

void SphereBehaviour::OnInputEnd(engine::Vector2) {
    EndFallingAnimation();
}

void SphereBehaviour::OnPerfectStart() {
    if (SkinColorSetterBehaviour* setter = thisSkinColorSetter.Get()) {
        // The role is changed rather than the colour itself, so a skin change during fever still
        // picks the fever colour of the new skin.
        setter->MeshCT = SkinColorType::Perfect;
        ReapplySkin();
    }
    const PerfectManager* fever = PerfectManager::Instance();
    // Fever in its button form breaks parts without a hold, so the falling pose starts here
    // instead of waiting for a press.
    if (fever && fever->IsActivateable) StartFallingAnimation(false);
}

void SphereBehaviour::OnPerfectEnd() {
    if (SkinColorSetterBehaviour* setter = thisSkinColorSetter.Get()) {
        setter->MeshCT = SkinColorType::Ball;
        ReapplySkin();
    }
    const PerfectManager* fever = PerfectManager::Instance();
    // Ends the pose that OnPerfectStart began; in the other form of fever the pose follows the
    // finger and is not touched here.
    if (fever && fever->IsActivateable) EndFallingAnimation();
}

// Hiding the mesh leaves the object active, so it stays subscribed and can be shown again by
// OnGameAwake or OnGameResume. A ball without a mesh renderer can be shrunk to nothing instead.
void SphereBehaviour::OnDie(Vector3) {
    if (engine::MeshRenderer* mesh = thisMeshRenderer.Get())
        mesh->SetEnabled(false);
    else if (ScaleDownOnDieWhenNoMeshRenderer)
        if (engine::Transform* t = thisTransform.Get()) t->SetLocalScale(Vector3(0.0f));
}

void SphereBehaviour::OnGameAwake() {
    if (engine::MeshRenderer* mesh = thisMeshRenderer.Get()) mesh->SetEnabled(true);
    GetGameObject()->SetActive(true);
    // Undoes the zero scale that a death may have left, so the ball has its size at once and does
    // not grow back through the tween.
    if (engine::Transform* t = thisTransform.Get()) t->SetLocalScale(RestingScale());
    EndFallingAnimation();
}

// Restores the ball after a death in the same way as OnGameAwake, but without activating the
// object.
void SphereBehaviour::OnGameResume() {
    if (engine::MeshRenderer* mesh = thisMeshRenderer.Get()) mesh->SetEnabled(true);
    if (engine::Transform* t = thisTransform.Get()) t->SetLocalScale(RestingScale());
    hasInputStarted = false;
    EndFallingAnimation();
}

void SphereBehaviour::OnGameStart() {
    // A new run starts with the trail in its hidden state, whatever the previous one left behind.
    HideTrail();
}

}  // namespace vornak
