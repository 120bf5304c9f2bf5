#pragma once
// Particle effects with a fixed-capacity buffer: emission over time and distance, bursts and
// Emit(n); shapes sphere, cone and box; start colour, size, speed and lifetime (constant or a
// random range); colour over lifetime and by speed; gravity. Draws through the
// ParticleSystemRenderer on the same object (added in Awake when missing), as camera-facing
// quads or as a mesh, in one instanced call. Each system draws from its own seeded generator,
// so the same seed and the same frames give the same particles.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/core/Gradient.h"
#include "platform/core/Random.h"
#include "platform/render/Renderer.h"

namespace vornak::engine {

// A value drawn between two bounds (equal bounds: a constant).
struct MinMax {
    float min = 0, max = 0;
    MinMax() = default;
    MinMax(float v) : min(v), max(v) {}
    MinMax(float a, float b) : min(a), max(b) {}
};

enum class ParticleShape : uint8_t { Sphere, Cone, Box };
enum class SimulationSpace : uint8_t { Local, World };
enum class ParticleStopBehavior : uint8_t { StopEmitting, StopEmittingAndClear };
enum class ParticleRenderMode : uint8_t { Billboard, Mesh };

struct ParticleBurst {
    float time = 0;
    int count = 0;
};

struct Particle {
    Vector3 position{0.0f};
    Vector3 velocity{0.0f};
    Color startColor;
    Color color;  // current, after the colour modules
    float startSize = 1;
    float size = 1;
    float rotation = 0;  // degrees about the view axis
    float lifetime = 1;
    float age = 0;
};

class ParticleSystem : public Component {
public:
    // Main.
    float Duration = 5.0f;
    bool Loop = true;
    bool PlayOnAwake = true;
    MinMax StartLifetime{5.0f};
    MinMax StartSpeed{5.0f};
    MinMax StartSize{1.0f};
    MinMax StartRotation{0.0f};
    // A random colour between the two (equal: a constant).
    Color StartColor = Color::White();
    Color StartColor2 = Color::White();
    float GravityModifier = 0.0f;
    SimulationSpace Space = SimulationSpace::Local;
    // Scaled time (false: real time).
    bool UseScaledTime = true;

    // Emission.
    bool EmissionEnabled = true;
    float RateOverTime = 10.0f;
    float RateOverDistance = 0.0f;
    std::vector<ParticleBurst> Bursts;

    // Shape (emitted from the object's origin, along its +Z for the cone).
    ParticleShape Shape = ParticleShape::Cone;
    float Radius = 1.0f;
    float Angle = 25.0f;  // cone half-angle, degrees
    Vector3 BoxSize{1.0f};
    // Sphere and box: from the surface only.
    bool EmitFromShell = false;

    // Colour over lifetime (multiplies the start colour).
    bool ColorOverLifetimeEnabled = false;
    Gradient ColorOverLifetime;
    // Colour by speed over the range of speeds (multiplies too).
    bool ColorBySpeedEnabled = false;
    Gradient ColorBySpeed;
    Vector2 ColorBySpeedRange{0.0f, 1.0f};
    // Size over lifetime (multiplies the start size).
    bool SizeOverLifetimeEnabled = false;
    AnimationCurve SizeOverLifetime;

    // 0 derives a seed from the system's identity (stable for a scene built the same way).
    uint32_t RandomSeed = 0;

    // Capacity of the particle buffer. Allocates; set it when setting the system up.
    void SetMaxParticles(int n);
    int MaxParticles() const { return static_cast<int>(particles.size()); }

    // Starts (or resumes) emission and simulation; with children, child systems too.
    void Play(bool withChildren = true);
    void Stop(bool withChildren = true, ParticleStopBehavior behavior = ParticleStopBehavior::StopEmitting);
    void Pause(bool withChildren = true);
    void Clear(bool withChildren = true);
    // Emits n particles now (also while stopped), up to the capacity.
    void Emit(int n);
    // Advances the simulation by t seconds (also while paused).
    void Simulate(float t);
    bool IsPlaying() const { return playing; }
    bool IsPaused() const { return paused; }
    bool IsEmitting() const { return playing && emitting; }
    // Playing or still holding live particles.
    bool IsAlive() const { return playing || live > 0; }
    int ParticleCount() const { return live; }
    const Particle* Particles() const { return particles.data(); }
    float PlaybackTime() const { return playTime; }
    // Reseeds the generator (RandomSeed, or the identity when 0).
    void ResetRandom();

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void Update() override;

private:
    void Step(float dt);
    void EmitOne(const Matrix4& frame);
    void ApplyModules(Particle& p) const;
    std::vector<Particle> particles;
    int live = 0;
    Rng rng;
    bool seeded = false;
    bool playing = false, paused = false, emitting = false;
    float playTime = 0, emitCarry = 0, distanceCarry = 0;
    Vector3 lastPosition{0.0f};
    bool haveLastPosition = false;
    int nextBurst = 0;
};

// Draws the particles of the ParticleSystem on its object.
class ParticleSystemRenderer : public Renderer {
public:
    ParticleSystemRenderer();
    ParticleRenderMode RenderMode = ParticleRenderMode::Billboard;
    // For RenderMode Mesh.
    std::shared_ptr<engine::Mesh> ParticleMesh;

    Bounds GetBounds() const override;
    static const std::shared_ptr<engine::Material>& DefaultMaterial();

protected:
    void Submit(DrawList& list, const CameraView& view) override;

private:
    mutable Ref<ParticleSystem> system;
};

}  // namespace vornak::engine
