// Particles and trails: their rules, determinism, and no allocation once running.

#include "platform/core/AllocCounter.h"
#include "platform/render/Camera.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTestSupport.h"
#include "platform/render/Renderer.h"
#include "platform/render/TrailRenderer.h"

namespace vornak::engine::enginetest {
namespace {

// Runs particle systems and trails by stepping a scene frame by frame, then reads back their
// counts, positions and colours. Frames last 1/60 second, so the expected values come from frame
// counts set against rates, lifetimes and distances. Equal seeds must give equal particles, which
// keeps these numbers repeatable. The last test draws through a recording backend and demands that
// a warmed-up scene makes no allocation at all.
class RenderEffects : public ::testing::Test {
protected:
    void SetUp() override { ResetRenderGlobals(); }
    // The seed is stored first and ResetRandom called after it, so that the random stream starts
    // from the new seed. The system then plays without a call to Play, and a test that wants no
    // emission has to stop it.
    ParticleSystem* MakeSystem(uint32_t seed, int capacity = 100) {
        GameObject* go = scene.CreateGameObject("FX");
        ParticleSystem* ps = go->AddComponent<ParticleSystem>();
        ps->SetMaxParticles(capacity);
        ps->RandomSeed = seed;
        ps->ResetRandom();
        return ps;
    }
    Scene scene;
};

TEST_F(RenderEffects, SameSeedSameParticlesAcrossShapes) {
    for (ParticleShape shape : {ParticleShape::Sphere, ParticleShape::Cone, ParticleShape::Box}) {
        ParticleSystem* a = MakeSystem(42);
        ParticleSystem* b = MakeSystem(42);
        ParticleSystem* c = MakeSystem(43);
        // All three systems get the same settings and are stepped together, so the seed is the
        // only thing that can set c apart from a and b.
        for (ParticleSystem* ps : {a, b, c}) {
            ps->Shape = shape;
            ps->StartSpeed = {1.0f, 3.0f};
            ps->StartSize = {0.1f, 0.5f};
            ps->StartColor = Color::Red();
            ps->StartColor2 = Color::Blue();
        }
        scene.StepFrames(20);
        ASSERT_GT(a->ParticleCount(), 0);
        ASSERT_EQ(a->ParticleCount(), b->ParticleCount());
        bool anyDifferent = false;
        for (int i = 0; i < a->ParticleCount(); ++i) {
            EXPECT_EQ(a->Particles()[i].position, b->Particles()[i].position);
            EXPECT_EQ(a->Particles()[i].color, b->Particles()[i].color);
            // One differing position is enough, since two seeds may still agree on some particles.
            anyDifferent |= a->Particles()[i].position != c->Particles()[i].position;
        }
        EXPECT_TRUE(anyDifferent);
        // Removed at once, so the next shape runs in a scene without the finished systems.
        for (ParticleSystem* ps : {a, b, c}) Scene::DestroyImmediate(ps->GetGameObject());
    }
}

TEST_F(RenderEffects, EmissionRateBurstsCapacityAndStop) {
    ParticleSystem* ps = MakeSystem(1, 50);
    ps->RateOverTime = 30.0f;
    // Ten seconds outlasts this part of the test, so no particle dies and the count equals the
    // number emitted: 30 per second for one second.
    ps->StartLifetime = 10.0f;
    scene.StepFrames(60);  // one second
    EXPECT_NEAR(ps->ParticleCount(), 30, 1);
    ps->EmissionEnabled = false;
    // Half a second at the old rate would have added 15 more.
    scene.StepFrames(30);
    EXPECT_NEAR(ps->ParticleCount(), 30, 1);
    ps->EmissionEnabled = true;
    ps->Emit(100);
    EXPECT_EQ(ps->ParticleCount(), 50);  // never past the buffer
    // A plain Stop ends emission but leaves the living particles, so the system is alive though no
    // longer playing. Only StopEmittingAndClear empties it at once.
    ps->Stop();
    EXPECT_FALSE(ps->IsPlaying());
    EXPECT_TRUE(ps->IsAlive());
    ps->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    EXPECT_EQ(ps->ParticleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());

    // A burst at its time, once per loop; Emit works while stopped.
    ParticleSystem* burst = MakeSystem(2);
    burst->RateOverTime = 0;
    burst->Duration = 1.0f;
    burst->StartLifetime = 0.25f;
    burst->Bursts = {{0.5f, 7}};
    burst->Play();
    // The burst is due at 0.5 s, which is frame 30. After 29 frames the clock is at 0.483 s, and
    // two frames later at 0.517 s.
    scene.StepFrames(29);
    EXPECT_EQ(burst->ParticleCount(), 0);
    scene.StepFrames(2);
    EXPECT_EQ(burst->ParticleCount(), 7);
    scene.StepFrames(60);  // the next loop's burst has come and gone again
    // By now 91 frames, or 1.517 s, have passed. The first seven died at about 0.75 s and the loop
    // fired again at 1.5 s, so these seven are the second burst alone.
    EXPECT_EQ(burst->ParticleCount(), 7);
    burst->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    burst->Emit(3);
    EXPECT_EQ(burst->ParticleCount(), 3);
}

TEST_F(RenderEffects, ParticlesAgeAndTakeTheirColourModules) {
    ParticleSystem* ps = MakeSystem(3);
    ps->PlayOnAwake = false;
    // Clears out anything already emitted, so the single particle sent out below is the only one
    // measured.
    ps->Stop(true, ParticleStopBehavior::StopEmittingAndClear);
    ps->StartLifetime = 1.0f;
    ps->StartSpeed = 2.0f;
    ps->Shape = ParticleShape::Box;
    // A box of no size puts the particle exactly at the system's position, so the length of its
    // position is the distance flown: 2 units per second for 0.5 s gives 1.
    ps->BoxSize = Vector3(0.0f);
    ps->StartColor = ps->StartColor2 = Color::White();
    ps->ColorOverLifetimeEnabled = true;
    ps->ColorOverLifetime = Gradient::TwoColor(Color(1, 1, 1, 1), Color(1, 0, 0, 0));
    ps->ColorBySpeedEnabled = true;
    ps->ColorBySpeed = Gradient::TwoColor(Color(0, 0, 0, 1), Color(1, 1, 1, 1));
    // Speed 2 is the middle of this range, which gives a grey of 0.5 with full alpha. The two
    // colour modules multiply, so green is 0.5 * 0.5 = 0.25 while alpha is 0.5 * 1.
    ps->ColorBySpeedRange = {0.0f, 4.0f};
    ps->Emit(1);
    scene.StepFrames(30);  // half its life
    ASSERT_EQ(ps->ParticleCount(), 1);
    const Particle& p = ps->Particles()[0];
    EXPECT_NEAR(p.color.g, 0.5f * 0.5f, 0.02f);  // half faded times half speed
    EXPECT_NEAR(p.color.a, 0.5f, 0.02f);
    EXPECT_NEAR(glm::length(p.position), 1.0f, 0.05f);
    // That makes 61 frames in all, just past the one second lifetime.
    scene.StepFrames(31);
    EXPECT_EQ(ps->ParticleCount(), 0);
}

TEST_F(RenderEffects, TrailDropsPointsByDistanceAndForgetsThemInTime) {
    GameObject* go = scene.CreateGameObject("Ball");
    TrailRenderer* t = go->AddComponent<TrailRenderer>();
    t->Time = 0.5f;
    t->MinVertexDistance = 0.5f;
    t->SetCapacity(8);
    t->SetStartColor(Color::Red());
    t->SetEndColor(Color(1, 0, 0, 0));
    EXPECT_EQ(t->StartColor(), Color::Red());
    EXPECT_EQ(t->EndColor(), Color(1, 0, 0, 0));
    // The ball moves 0.2 a frame. It is 0.6 from the first point at i = 3, but at i = 5 only 0.4
    // from the second, so no third point is dropped.
    for (int i = 0; i < 6; ++i) {
        go->GetTransform()->SetPosition({0, -0.2f * static_cast<float>(i), 0});
        scene.Step(1.0f / 60.0f);
    }
    // 0, -0.6, ... : every third frame moved far enough.
    EXPECT_EQ(t->PositionCount(), 2);
    EXPECT_EQ(t->GetPosition(1), Vector3(0, -0.6f, 0));
    // Each step is now longer than MinVertexDistance, so every frame adds a point. Both loops
    // together last 26 frames, or 0.433 s, under the 0.5 s of Time, so capacity and not age limits
    // the count.
    for (int i = 0; i < 20; ++i) {
        go->GetTransform()->SetPosition({0, -1.0f * static_cast<float>(i + 2), 0});
        scene.Step(1.0f / 60.0f);
    }
    EXPECT_EQ(t->PositionCount(), 8);  // the ring keeps the newest
    EXPECT_EQ(t->GetPosition(7), Vector3(0, -21.0f, 0));
    t->Emitting = false;
    // 31 frames are 0.517 s, enough for even the newest point to outlive Time once no more are
    // added.
    scene.StepFrames(31);
    EXPECT_EQ(t->PositionCount(), 0);
}

#if !defined(__SANITIZE_ADDRESS__)
TEST_F(RenderEffects, RunningEffectsAndRenderingAllocateNothing) {
    RecordingBackend none;  // counts nothing, keeps nothing
    MakeCamera(scene);
    ParticleSystem* ps = MakeSystem(9, 300);
    ps->GetTransform()->SetPosition({0, 0, 5});
    ps->RateOverTime = 200.0f;
    ps->StartLifetime = 0.5f;
    ps->ColorOverLifetimeEnabled = true;
    ps->ColorOverLifetime = Gradient::TwoColor(Color::White(), Color::Clear());
    GameObject* ball = scene.CreateGameObject("Ball");
    ball->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Sphere());
    ball->AddComponent<MeshRenderer>()->SetSharedMaterial(Material::Create(Shader::LIT));
    TrailRenderer* trail = ball->AddComponent<TrailRenderer>();
    trail->Time = 0.3f;
    MeshRenderer* ballRenderer = ball->GetComponent<MeshRenderer>();
    // Kept outside the lambda and reused every frame, so that its storage is in place before
    // counting starts.
    MaterialPropertyBlock block;
    auto move = [&](int i) {
        const float f = static_cast<float>(i);
        ball->GetTransform()->SetPosition({std::sin(f * 0.1f), 0, 5.0f + 0.01f * static_cast<float>(i % 50)});
        // Recolouring every frame, as a skin blend does.
        ballRenderer->SharedMaterial()->SetColor("_BaseColor", Color(0.5f, f / 240.0f, 0.2f, 1.0f));
        ballRenderer->GetPropertyBlock(block);
        block.SetColor("_EmissionColor", Color(f / 960.0f, 0, 0, 0));
        ballRenderer->SetPropertyBlock(block);
    };
    // Two seconds of warm-up outlast both the particle lifetime and the trail time, so the buffers
    // have reached their working size. About 200 * 0.5 = 100 particles are then alive, well below
    // the capacity of 300.
    for (int i = 0; i < 120; ++i) {
        move(i);
        scene.Step(1.0f / 60.0f);
    }
    // Counting begins where this object is built, so it has to come after the warm-up.
    const AllocScope scope;
    for (int i = 120; i < 240; ++i) {
        move(i);
        scene.Step(1.0f / 60.0f);
    }
    EXPECT_EQ(scope.Allocations(), 0u);
    // These checks prove that the effects were really running and drawn, as an idle scene would
    // also allocate nothing. The three draws are the ball, the particles and the trail.
    EXPECT_GT(ps->ParticleCount(), 50);
    EXPECT_GT(trail->PositionCount(), 2);
    EXPECT_GE(scene.GetSystem<RenderSystem>().LastFrame().drawCalls, 3);
}
#endif

}  // namespace
}  // namespace vornak::engine::enginetest
