/*
 * Draws a tower scene offscreen and reports frame times, draw calls and heap allocations. The host
 * starts first and its backend is made current, then Build fills the scene and returns the two
 * transforms that move. Each frame poses the tower and ball from its index, steps the scene and
 * presents. Warm-up frames come before the measured ones. The scene is destroyed before the host
 * shuts down, so its resources go while the graphics context still exists.
 */
#include "platform/render/RenderBench.h"

#include <SDL2/SDL_hints.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "platform/core/AllocCounter.h"
#include "platform/core/Scene.h"
#include "platform/host/SdlHost.h"
#include "platform/render/Camera.h"
#include "platform/render/GradientBackground.h"
#include "platform/render/Light.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/Screenshot.h"
#include "platform/render/TrailRenderer.h"

namespace vornak::engine {

namespace {

// Makes 400 slices in a tower 20 units tall.
constexpr int RINGS = 40;
constexpr int SLICES = 10;
constexpr float RING_SPACING = 0.5f;

// The two transforms that the frame loop moves. They belong to the scene and are valid only while
// it lives.
struct BenchScene {
    Transform* tower = nullptr;
    Transform* ball = nullptr;
};

BenchScene Build(Scene& scene) {
    BenchScene b;
    GameObject* camGo = scene.CreateGameObject("Main Camera");
    camGo->Tag = "MainCamera";
    Camera* cam = camGo->AddComponent<Camera>();
    cam->FieldOfView = 60.0f;
    cam->BackgroundColor = Color(0.1f, 0.1f, 0.15f, 1.0f);
    camGo->GetTransform()->SetPosition({0.0f, 4.0f, -9.0f});
    camGo->GetTransform()->SetRotation(Quat::Euler(25.0f, 0.0f, 0.0f));
    GradientBackground* bg = camGo->AddComponent<GradientBackground>();
    bg->Gradient = Gradient::TwoColor(Color(0.95f, 0.55f, 0.45f, 1.0f), Color(0.35f, 0.25f, 0.6f, 1.0f));
    bg->Type = GradientType::Vertical;
    bg->UpdateMaterial();

    GameObject* lightGo = scene.CreateGameObject("Light");
    lightGo->AddComponent<Light>();
    lightGo->GetTransform()->SetRotation(Quat::Euler(50.0f, -30.0f, 0.0f));
    // These settings are static and outlive the scene, which is why the run resets them at the
    // end.
    RenderSettings::fog = true;
    RenderSettings::fogColor = Color(0.35f, 0.25f, 0.6f, 1.0f);
    RenderSettings::fogStartDistance = 8.0f;
    RenderSettings::fogEndDistance = 30.0f;

    // A few materials, as the tower has: good parts (see-through), obstacles, a spare colour.
    auto good = Material::Create(Shader::LIT, "Good");
    good->SetColor("_BaseColor", Color(0.3f, 0.8f, 0.9f, 0.2f));
    good->SetTransparent(true);
    auto obstacle = Material::Create(Shader::LIT, "Obstacle");
    obstacle->SetColor("_BaseColor", Color(0.1f, 0.1f, 0.12f, 1.0f));
    auto solid = Material::Create(Shader::LIT, "Solid");
    solid->SetColor("_BaseColor", Color(0.95f, 0.8f, 0.3f, 1.0f));
    // One mesh of 36 degrees serves all the slices. Its inner radius equals the pillar's, so the
    // slices meet the pillar without a gap.
    auto slice = Mesh::AnnularSector(0.6f, 2.2f, 0.0f, 360.0f / SLICES, 0.3f, 6);
    auto pillar = Mesh::Cylinder(0.6f, RINGS * RING_SPACING, 32);

    GameObject* tower = scene.CreateGameObject("Tower");
    b.tower = tower->GetTransform();
    GameObject* pole = scene.CreateGameObject("Pillar", b.tower);
    // Puts the pillar's origin 10 below the top ring, halfway down the tower.
    pole->GetTransform()->SetLocalPosition({0.0f, -RINGS * RING_SPACING * 0.5f, 0.0f});
    pole->AddComponent<MeshFilter>()->SetSharedMesh(pillar);
    pole->AddComponent<MeshRenderer>()->SetSharedMaterial(solid);
    for (int r = 0; r < RINGS; ++r) {
        GameObject* ring = scene.CreateGameObject("Ring", b.tower);
        ring->GetTransform()->SetLocalPosition({0.0f, -static_cast<float>(r) * RING_SPACING, 0.0f});
        // Turns each ring 17 degrees further than the one above, so the slice edges do not line
        // up.
        ring->GetTransform()->SetLocalRotation(Quat::Euler(0.0f, static_cast<float>(r) * 17.0f, 0.0f));
        for (int s = 0; s < SLICES; ++s) {
            GameObject* part = scene.CreateGameObject("Slice", ring->GetTransform());
            part->GetTransform()->SetLocalRotation(
                Quat::Euler(0.0f, static_cast<float>(s) * 360.0f / SLICES, 0.0f));
            part->AddComponent<MeshFilter>()->SetSharedMesh(slice);
            MeshRenderer* mr = part->AddComponent<MeshRenderer>();
            // Spreads the materials without random numbers. As s runs from 0 to 9, s * 3 modulo 10
            // takes each value once, so every ring has two obstacles, one solid slice and seven
            // see-through ones; r * 7 only shifts where they sit.
            const int kind = (r * 7 + s * 3) % 10;
            mr->SetSharedMaterial(kind < 2 ? obstacle : kind < 3 ? solid : good);
            // Per-slice shades through property blocks, as the tower's gradient colouring does.
            MaterialPropertyBlock block;
            // Runs from 0 at the top ring to 0.975 at the last. At ring 20 it is 0.5, which gives
            // the colour (0.6, 0.6, 0.9). The alpha repeats that of the material chosen above, 1.0
            // for solid and 0.2 for see-through.
            const float t = static_cast<float>(r) / RINGS;
            const Color base = kind < 2
                                   ? Color(0.1f, 0.1f, 0.12f, 1.0f)
                                   : Color(0.3f + 0.6f * t, 0.8f - 0.4f * t, 0.9f, kind < 3 ? 1.0f : 0.2f);
            block.SetColor("_BaseColor", base);
            block.SetColor("_EmissionColor", base / 4.0f);
            mr->SetPropertyBlock(block);
        }
    }

    GameObject* ball = scene.CreateGameObject("Ball");
    b.ball = ball->GetTransform();
    // z = -1.4 is midway between the slices' radii of 0.6 and 2.2. The height is replaced by the
    // first frame.
    b.ball->SetPosition({0.0f, 1.0f, -1.4f});
    ball->AddComponent<MeshFilter>()->SetSharedMesh(Mesh::Sphere(0.25f, 24, 16));
    auto ballMat = Material::Create(Shader::LIT, "Ball");
    ballMat->SetColor("_BaseColor", Color(1.0f, 0.3f, 0.4f, 1.0f));
    ball->AddComponent<MeshRenderer>()->SetSharedMaterial(ballMat);
    TrailRenderer* trail = ball->AddComponent<TrailRenderer>();
    // Half a second is 30 frames at 1/60 s, as long as the warm-up, so the trail has reached full
    // length when measuring begins.
    trail->Time = 0.5f;
    trail->WidthMultiplier = 0.4f;
    trail->SetStartColor(Color(1.0f, 0.3f, 0.4f, 1.0f));
    trail->SetEndColor(Color(1.0f, 0.3f, 0.4f, 0.0f));
    ParticleSystem* ps = ball->AddComponent<ParticleSystem>();
    // Leaves headroom: 120 particles a second living at most 0.8 s make about 96 alive at once.
    ps->SetMaxParticles(200);
    ps->Shape = ParticleShape::Sphere;
    ps->Radius = 0.2f;
    ps->StartLifetime = {0.4f, 0.8f};
    ps->StartSpeed = {0.5f, 1.5f};
    ps->StartSize = {0.05f, 0.12f};
    ps->RateOverTime = 120.0f;
    // A fixed seed makes the particles repeatable from run to run.
    ps->RandomSeed = 7;
    ps->StartColor = Color(1.0f, 0.8f, 0.5f, 1.0f);
    ps->ColorOverLifetimeEnabled = true;
    ps->ColorOverLifetime = Gradient::TwoColor(Color(1, 1, 1, 1), Color(1, 1, 1, 0));
    return b;
}

// Takes a copy, so sorting leaves the caller's samples in frame order. The index is rounded to the
// nearest: for 100 samples, q = 0.5 gives 49.5 + 0.5 = 50 and q = 0.99 gives 98.
double Percentile(std::vector<double> v, double q) {
    if (v.empty()) return 0.0;
    std::sort(v.begin(), v.end());
    const size_t i = std::min(v.size() - 1, static_cast<size_t>(q * static_cast<double>(v.size() - 1) + 0.5));
    return v[i];
}

}  // namespace

RenderBenchResult RunRenderBench(int frames, bool print, const char* screenshotPath) {
    RenderBenchResult result;
    // The bench always draws offscreen, whatever display there is.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    // SDL looks at the driver hint when video is initialised, so the hint has to be set before
    // Start.
    SdlHost host;
    HostConfig cfg;
    cfg.Hidden = true;
    cfg.Resizable = false;
    // Without a context the run ends here, before `ran` is set, so a caller can tell a skipped
    // bench from a measured one.
    if (!host.Start(cfg)) {
        if (print) std::printf("render bench: no GL context could be made; skipped\n");
        return result;
    }
    result.ran = true;
    result.renderer = host.RendererName();
    RenderBackend::SetCurrent(&host.Backend());
    {
        // The inner block ends the scene's life before the settings are reset and the host is shut
        // down.
        Scene scene;
        BenchScene b = Build(scene);
        RenderSystem& rs = scene.GetSystem<RenderSystem>();
        const float dt = 1.0f / 60.0f;
        // The pose depends on i alone, so runs draw the same motion. The tower turns 2 degrees a
        // frame, a full turn in 180 frames. Present is inside, so its cost counts towards the
        // frame time.
        auto frame = [&](int i) {
            b.tower->SetLocalRotation(Quat::Euler(0.0f, static_cast<float>(i) * 2.0f, 0.0f));
            // The absolute sine makes a bounce between y = 1.0 and 0.4 that repeats about every 39
            // frames.
            const float y = 1.0f - 0.6f * std::fabs(std::sin(static_cast<float>(i) * 0.08f));
            b.ball->SetPosition({0.0f, y, -1.4f});
            scene.Step(dt);
            host.Present();
        };
        // The measured frames carry on from index 30, so the motion does not jump when timing
        // starts.
        for (int i = 0; i < 30; ++i) frame(i);
        std::vector<double> ms;
        // Must come before the allocation scope opens: the samples are stored inside it, and a
        // growing vector would be counted as an allocation of the frames.
        ms.reserve(static_cast<size_t>(frames));
        const AllocScope allocs;
        for (int i = 0; i < frames; ++i) {
            const double t0 = host.Now();
            frame(30 + i);
            ms.push_back((host.Now() - t0) * 1000.0);
        }
        // Read before the screenshot and the percentile copies, which would otherwise add their
        // own allocations.
        result.warmAllocations = allocs.Allocations();
        if (screenshotPath) {
            // Draws one more frame without presenting it, because a back buffer's content is
            // undefined after a swap.
            scene.Step(dt);
            Screenshot::Capture(screenshotPath, host.DrawableWidth(), host.DrawableHeight());
        }
        result.frames = frames;
        result.medianMs = Percentile(ms, 0.5);
        result.p99Ms = Percentile(ms, 0.99);
        // These figures describe the last frame drawn, which is the extra one when a screenshot
        // was asked for; they are not averages.
        result.drawCalls = rs.LastFrame().drawCalls;
        result.renderers = rs.LastFrame().visibleRenderers;
    }
    RenderSettings::Reset();
    host.Shutdown();
    if (print)
        std::printf(
            "render bench (%s, 540x960, %d rings x %d slices): median %.2f ms, p99 %.2f ms per frame, "
            "%d draw calls, %d renderers drawn, %llu heap allocations in %d warm frames\n",
            result.renderer.c_str(), RINGS, SLICES, result.medianMs, result.p99Ms, result.drawCalls,
            result.renderers, result.warmAllocations, result.frames);
    return result;
}

}  // namespace vornak::engine
