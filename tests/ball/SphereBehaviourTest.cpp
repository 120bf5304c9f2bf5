// The ball's look: stretch and rest, squash during a delayed death, spin, trail and trail
// particles, skin and fever colours, and vanishing at death until the next session or revival.

#include <gtest/gtest.h>

#include "ball/PerfectManager.h"
#include "ball/SegmentBreakerBehaviour.h"
#include "ball/SphereBehaviour.h"
#include "core/GameManager.h"
#include "core/InputPanel.h"
#include "core/LevelManager.h"
#include "core/VornakManager.h"
#include "platform/core/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/render/TrailRenderer.h"
#include "platform/store/Store.h"
#include "skins/SkinColorSetterBehaviour.h"
#include "skins/SkinsManager.h"
#include "support/SceneHarness.h"

namespace vornak {
namespace {

using namespace vornak::engine;

constexpr Color BALL(0.8f, 0.2f, 0.4f, 1.0f);
constexpr Color FEVER(1.0f, 0.9f, 0.1f, 1.0f);

// Measures the length of the difference, so errors on the three axes count together. Poses that
// are only approached, such as the squash, pass a wider tolerance.
bool Near(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
    return glm::length(a - b) < eps;
}
// Alpha is compared as well, which matters for the trail: its end colour differs from the ball's
// in alpha alone.
bool Near(const Color& a, const Color& b, float eps = 1e-4f) {
    return std::fabs(a.r - b.r) < eps && std::fabs(a.g - b.g) < eps && std::fabs(a.b - b.b) < eps &&
           std::fabs(a.a - b.a) < eps;
}

// Builds the ball by hand: the breaker sits on the parent object, while the mesh, trail, colour
// setter and the behaviour under test share the child model. Input, death and fever are raised by
// invoking the managers' events directly. Each test calls Begin() before anything else, because
// the frame counts below hold only at full time scale.
class SphereBehaviourTest : public test::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        Scene::BuildScope build(*scene);
        gm = GameManager::Instance();
        vm = VornakManager::Instance();
        fever = PerfectManager::Instance();
        skins = SkinsManager::Instance();
        auto skin = std::make_shared<Skin>("Test");
        skin->Colors = {{SkinColorType::Ball, BALL}, {SkinColorType::Perfect, FEVER}};
        // Replacing the whole list leaves one skin, so the colours expected below can come from
        // nowhere else.
        skins->MutableSkins() = {skin};
        panel = Make("Input Panel")->AddComponent<InputPanel>();
        GameObject* ball = Make("Ball");
        breaker = ball->AddComponent<SegmentBreakerBehaviour>();
        model = Make("Sphere", ball->GetTransform());
        model->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Sphere());
        model->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create(Shader::LIT, "Ball"));
        trail = model->AddComponent<TrailRenderer>();
        // White with zero alpha is the trail's resting colour. It is set before the behaviour is
        // added, and the trail test expects to find it again after a release.
        trail->SetStartColor(Color(1, 1, 1, 0));
        model->AddComponent<SkinColorSetterBehaviour>()->MeshCT = SkinColorType::Ball;
        particles = Make("Trail Particles", model->GetTransform())->AddComponent<ParticleSystem>();
        look = model->AddComponent<SphereBehaviour>();
        look->TrailParticleSystems.push_back(particles);
        LevelManager::Instance()->LevelProgressRequirements = {{1, 50.0f}};
    }
    // The first frame starts the session, which sets the level's pace; the tests run at full speed.
    void Begin() {
        StepFrames(1);
        Time::timeScale = 1.0f;
    }
    void TearDown() override { SceneHarness::TearDown(); }
    Transform* T() const { return model->GetTransform(); }
    // Raising the panel's event runs its listeners within the call, so a test can check the
    // touch's immediate effects before stepping a frame.
    void Press() { panel->OnInputStart.Invoke(Vector2(0.0f)); }
    void Release() { panel->OnInputEnd.Invoke(Vector2(0.0f)); }
    std::shared_ptr<Material> BallMaterial() const {
        return model->GetComponent<MeshRenderer>()->SharedMaterial();
    }

    GameManager* gm = nullptr;
    VornakManager* vm = nullptr;
    PerfectManager* fever = nullptr;
    SkinsManager* skins = nullptr;
    InputPanel* panel = nullptr;
    SegmentBreakerBehaviour* breaker = nullptr;
    GameObject* model = nullptr;
    TrailRenderer* trail = nullptr;
    ParticleSystem* particles = nullptr;
    SphereBehaviour* look = nullptr;
};

TEST_F(SphereBehaviourTest, AShortTapCompletesTheStretchThenRestsOverAThirdOfASecond) {
    Begin();
    const Vector3 dash(1.1f, 1.95f, 1.1f);
    Press();
    EXPECT_TRUE(look->hasInputStarted);
    StepFrames(3);  // 0.05 s of the 0.15 s stretch
    const Vector3 during = T()->LocalScale();
    EXPECT_GT(during.y, 1.0f);
    EXPECT_LT(during.y, dash.y);
    // The finger lifts a third of the way into the stretch. The scale has to jump to the full dash
    // shape first, so that even a very short tap shows the whole stretch before it eases back.
    Release();
    EXPECT_TRUE(Near(T()->LocalScale(), dash)) << "the stretch is completed when the release arrives";
    // Ten frames are about 0.17 s, roughly half of the way back, so the height must lie strictly
    // between the dash and resting values.
    StepFrames(10);
    EXPECT_LT(T()->LocalScale().y, dash.y);
    EXPECT_GT(T()->LocalScale().y, 1.0f);
    StepFrames(11);  // 21 frames: the 0.35 s are over
    EXPECT_TRUE(Near(T()->LocalScale(), Vector3(1.0f)));

    // The new look has its own scales, only while the run controller's switch is on too.
    look->UseNewBallBounce = true;
    // The behaviour's own switch is on but the run controller's is still off, so the resting scale
    // must stay at 1.
    EXPECT_TRUE(Near(look->RestingScale(), Vector3(1.0f)));
    vm->UseNewBallBounce = true;
    Press();
    // Ten frames are about 0.17 s, just past the 0.15 s stretch, so the full dash scale is reached
    // with the finger still down.
    StepFrames(10);
    EXPECT_TRUE(Near(T()->LocalScale(), Vector3(1.7f, 2.4f, 1.7f)));
    Release();
    // 22 frames are about 0.37 s, one frame more than the 0.35 s rest needs. The model settles at
    // 1.8 here, not at 1.
    StepFrames(22);
    EXPECT_TRUE(Near(T()->LocalScale(), Vector3(1.8f)));
}

TEST_F(SphereBehaviourTest, TouchDownStandsTheModelUprightUnlessItSpins) {
    Begin();
    // The tilt is set in world space, and the touch has to clear it at once, with no frame in
    // between.
    T()->SetRotation(Quat::Euler(0, 30, 40));
    Press();
    EXPECT_LT(Quat::Angle(T()->Rotation(), Quat::Identity()), 1e-3f);
    Release();
    // Half a second lets the rest finish, so nothing from the first touch is still running when
    // the spinning case begins.
    StepFrames(30);

    look->SpinWhenFalling = true;
    T()->SetRotation(Quat::Euler(0, 30, 0));
    Press();
    EXPECT_NEAR(T()->EulerAngles().y, 30.0f, 1e-3f) << "a spinning model keeps its turn";
    // 500 x 0.1 = 50 degrees on top of the 30 kept at touch-down gives the 80 expected below.
    StepFrames(6);  // 0.1 s at 500 degrees a second
    EXPECT_NEAR(T()->EulerAngles().y, 80.0f, 0.05f);
    Release();
    // The turn back is timed as well: 19 frames, about 0.32 s, must be enough to undo the 80
    // degrees.
    StepFrames(19);
    EXPECT_LT(Quat::Angle(T()->LocalRotation(), Quat::Identity()), 1e-2f) << "back to the start rotation";
}

TEST_F(SphereBehaviourTest, DelayedDeathSquashesTowardsTheFlatShapeAndReleaseRestores) {
    Begin();
    Press();
    // The flag is raised while the stretch is still running, so the squash has to take over from a
    // half-finished animation.
    breaker->HasDelayedDeath = true;
    StepFrames(2);
    EXPECT_LT(T()->LocalScale().y, 1.95f) << "the stretch gave way to the squash";
    // About a second lets the scale close in on the flat shape. The check allows 0.01 because the
    // shape only has to come near its target.
    StepFrames(60);
    EXPECT_TRUE(Near(T()->LocalScale(), Vector3(1.7f, 1.1f, 1.7f), 0.01f));
    // The flag is cleared before the release; with it gone, the usual 0.35 s rest brings the scale
    // back to 1.
    breaker->HasDelayedDeath = false;
    Release();
    StepFrames(22);
    EXPECT_TRUE(Near(T()->LocalScale(), Vector3(1.0f)));

    // Without the finger down there is no squash.
    breaker->HasDelayedSegmentBreak = true;
    // The finger has been up since the release above, so this flag alone must leave the resting
    // scale untouched.
    StepFrames(5);
    EXPECT_TRUE(Near(T()->LocalScale(), Vector3(1.0f)));
}

TEST_F(SphereBehaviourTest, TheModelVanishesAtDeathUntilTheNextSessionOrARevival) {
    Begin();
    auto* mesh = model->GetComponent<MeshRenderer>();
    vm->OnDie.Invoke(Vector3(0.0f));
    EXPECT_FALSE(mesh->Enabled());
    // Half a second of frames shows that no per-frame update turns the renderer back on; only the
    // resume and awake events do so in this test.
    StepFrames(30);
    EXPECT_FALSE(mesh->Enabled());
    gm->OnGameResume.Invoke();
    EXPECT_TRUE(mesh->Enabled());
    EXPECT_FALSE(look->hasInputStarted);
    vm->OnDie.Invoke(Vector3(0.0f));
    gm->OnGameAwake.Invoke();
    EXPECT_TRUE(mesh->Enabled());
    EXPECT_TRUE(Near(T()->LocalScale(), Vector3(1.0f)));

    // A model drawn without a mesh renderer shrinks to nothing instead.
    Scene::DestroyImmediate(model->GetComponent<SkinColorSetterBehaviour>());
    Scene::DestroyImmediate(mesh);
    // The behaviour keeps its own pointer to the renderer destroyed above. Clearing it prevents a
    // dangling access and selects the path that hides the model by scale.
    look->thisMeshRenderer = nullptr;
    vm->OnDie.Invoke(Vector3(0.0f));
    EXPECT_TRUE(Near(T()->LocalScale(), Vector3(0.0f)));
}

TEST_F(SphereBehaviourTest, SkinAndFeverColoursWithAGlowOfAQuarter) {
    Begin();
    EXPECT_TRUE(Near(BallMaterial()->GetColor("_BaseColor"), BALL));
    // The glow is a quarter of the base colour: 0.8, 0.2, 0.4 becomes 0.2, 0.05, 0.1.
    EXPECT_TRUE(Near(BallMaterial()->GetColor("_EmissionColor"), BALL / 4.0f));
    fever->OnPerfectStart.Invoke();
    // Fever changes the setter's colour type, not just the material, so the colour is looked up in
    // the skin under Perfect until the fever ends.
    EXPECT_EQ(model->GetComponent<SkinColorSetterBehaviour>()->MeshCT, SkinColorType::Perfect);
    EXPECT_TRUE(Near(BallMaterial()->GetColor("_BaseColor"), FEVER));
    EXPECT_TRUE(Near(BallMaterial()->GetColor("_EmissionColor"), FEVER / 4.0f));
    EXPECT_FALSE(look->hasInputStarted) << "only the button fever puts on the dash look";
    fever->OnPerfectEnd.Invoke();
    EXPECT_TRUE(Near(BallMaterial()->GetColor("_BaseColor"), BALL));
    EXPECT_TRUE(Near(BallMaterial()->GetColor("_EmissionColor"), BALL / 4.0f));

    // This flag marks the button fever. The same start event now also sets hasInputStarted, though
    // no touch took place, and the end event has to clear it.
    fever->IsActivateable = true;
    fever->OnPerfectStart.Invoke();
    EXPECT_TRUE(look->hasInputStarted);
    EXPECT_FLOAT_EQ(trail->Time, SphereBehaviour::TRAIL_TIME_HIDDEN) << "the button fever shows no trail";
    fever->OnPerfectEnd.Invoke();
    EXPECT_FALSE(look->hasInputStarted);
}

TEST_F(SphereBehaviourTest, TrailAndParticlesShowTheBallColourWhileDashing) {
    Begin();
    Press();
    EXPECT_TRUE(Near(trail->StartColor(), BALL));
    // Same colour with zero alpha, so the trail fades out along its length instead of ending in a
    // hard edge.
    EXPECT_TRUE(Near(trail->EndColor(), Color(BALL.r, BALL.g, BALL.b, 0.0f)));
    EXPECT_FLOAT_EQ(trail->Time, 0.5f);
    EXPECT_TRUE(particles->EmissionEnabled);
    EXPECT_TRUE(Near(particles->StartColor, BALL));
    Release();
    // The release brings back the start colour given in SetUp and shortens the trail from 0.5 to
    // 0.2.
    EXPECT_TRUE(Near(trail->StartColor(), Color(1, 1, 1, 0)));
    EXPECT_FLOAT_EQ(trail->Time, 0.2f);
    EXPECT_FALSE(particles->EmissionEnabled);
    // Switched off between two touches, so the next press must leave the emission off.
    look->UseParticles = false;
    Press();
    EXPECT_FALSE(particles->EmissionEnabled);
}

}  // namespace
}  // namespace vornak
