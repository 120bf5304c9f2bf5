/*
 * Simulates a particle effect and turns its particles into one instanced draw. Particles sit in a
 * preallocated pool whose first live entries are in use: emission appends, and a death fills its
 * gap with the last particle. Unless paused, Update runs Step, which ages and moves what exists
 * and then emits by time, distance and bursts. The renderer finds the system on its own object,
 * reads the pool for its bounds and writes a matrix and colour per particle in Submit.
 */
#include "platform/render/ParticleSystem.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/RenderSystem.h"

namespace vornak::engine {

namespace {
constexpr float GRAVITY = 9.81f;

// A range with equal ends takes no number from the generator. Giving a fixed setting a real range
// therefore shifts the draws after it and changes what a seed replays.
float Draw(Rng& rng, const MinMax& m) {
    return m.min == m.max ? m.min : rng.Range(m.min, m.max);
}

// Reduces the scale to one factor, the largest axis without its sign: (1, -3, 2) gives 3.
// Particles thus grow evenly and a mirrored object gives no negative size.
float ScaleOf(const Transform& t) {
    const Vector3 s = glm::abs(t.LossyScale());
    return std::max(s.x, std::max(s.y, s.z));
}
}  // namespace

void ParticleSystem::SetMaxParticles(int n) {
    n = std::max(1, n);
    particles.resize(static_cast<size_t>(n));
    // Shrinking the pool cuts off the particles at its end, so live must come down too, or loops
    // up to live would run past the vector.
    live = std::min(live, n);
}

void ParticleSystem::ResetRandom() {
    // A RandomSeed of 0 means that the seed is derived from this component's own id.
    const uint32_t seed = RandomSeed ? RandomSeed : Id().index * 2654435761u + 0x5bd1e995u;
    rng.Seed(seed);
    seeded = true;
}

// A pool size or seed set up earlier is kept, since both steps run only if still needed. Emit
// makes the same two checks and so does not depend on Awake having run.
void ParticleSystem::Awake() {
    if (particles.empty()) SetMaxParticles(1000);
    if (!seeded) ResetRandom();
    if (!GetComponent<ParticleSystemRenderer>()) GetGameObject()->AddComponent<ParticleSystemRenderer>();
}

// Like an effect placed in a scene: it starts whenever its object becomes active, and an
// object that goes inactive takes its particles with it.
void ParticleSystem::OnEnable() {
    if (PlayOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
    Stop(false, ParticleStopBehavior::StopEmittingAndClear);
}

void ParticleSystem::Play(bool withChildren) {
    // The counters restart only from a stopped state, so calling Play on a paused effect resumes
    // it where it was. Dropping the last position keeps a move made while stopped from counting as
    // distance travelled.
    if (!playing) {
        playTime = 0.0f;
        emitCarry = 0.0f;
        distanceCarry = 0.0f;
        nextBurst = 0;
        haveLastPosition = false;
    }
    playing = true;
    emitting = true;
    paused = false;
    // The call goes down through children that have a ParticleSystem themselves; below a child
    // without one it does not continue.
    if (withChildren)
        for (Transform* c : GetTransform()->Children())
            if (ParticleSystem* ps = c->GetGameObject()->GetComponent<ParticleSystem>()) ps->Play(true);
}

// Without the clearing behaviour, particles already out live on, because Step moves them before it
// looks at playing. Clearing paused matters for this: Update would otherwise skip Step and they
// would hang in place.
void ParticleSystem::Stop(bool withChildren, ParticleStopBehavior behavior) {
    playing = false;
    emitting = false;
    paused = false;
    if (behavior == ParticleStopBehavior::StopEmittingAndClear) live = 0;
    if (withChildren)
        for (Transform* c : GetTransform()->Children())
            if (ParticleSystem* ps = c->GetGameObject()->GetComponent<ParticleSystem>())
                ps->Stop(true, behavior);
}

void ParticleSystem::Pause(bool withChildren) {
    // An idle system with no particles has nothing to freeze and stays unpaused.
    if (playing || live > 0) paused = true;
    if (withChildren)
        for (Transform* c : GetTransform()->Children())
            if (ParticleSystem* ps = c->GetGameObject()->GetComponent<ParticleSystem>()) ps->Pause(true);
}

void ParticleSystem::Clear(bool withChildren) {
    live = 0;
    if (withChildren)
        for (Transform* c : GetTransform()->Children())
            if (ParticleSystem* ps = c->GetGameObject()->GetComponent<ParticleSystem>()) ps->Clear(true);
}

// Works without Play, and stops early once the pool is full.
void ParticleSystem::Emit(int n) {
    if (particles.empty()) SetMaxParticles(1000);
    if (!seeded) ResetRandom();
    const Matrix4 frame = GetTransform()->LocalToWorldMatrix();
    for (int i = 0; i < n && live < MaxParticles(); ++i) EmitOne(frame);
}

// Callers must check that there is room first, because the new particle is written at index live
// without a test.
void ParticleSystem::EmitOne(const Matrix4& frame) {
    // Draws happen in a fixed order so a seed replays exactly.
    Vector3 pos(0.0f), dir(0.0f, 0.0f, 1.0f);
    switch (Shape) {
        case ParticleShape::Sphere: {
            dir = rng.OnUnitSphere();
            // The cube root spreads points evenly through the volume. A draw of 0.125 gives half
            // the radius, and the sphere inside that holds an eighth of the volume.
            const float r = EmitFromShell ? Radius : Radius * std::cbrt(rng.Value());
            pos = dir * r;
            break;
        }
        case ParticleShape::Cone: {
            const Vector2 q = rng.InsideUnitCircle();
            pos = Vector3(q * Radius, 0.0f);
            // The same disc point sets both start and tilt: the centre goes straight along +Z and
            // the rim leans by Angle. At 45 degrees the rim direction is (1, 0, 1) before
            // normalising. The clamp keeps tan from growing without bound near 90.
            const float spread = std::tan(Mathf::Clamp(Angle, 0.0f, 89.0f) * Mathf::Deg2Rad);
            dir = Vec::Normalized(Vector3(q * spread, 1.0f));
            break;
        }
        case ParticleShape::Box: {
            // One draw at a time, last coordinate first (see Rng::InsideUnitSphere).
            const float uz = rng.Range(-0.5f, 0.5f);
            const float uy = rng.Range(-0.5f, 0.5f);
            const float ux = rng.Range(-0.5f, 0.5f);
            Vector3 u(ux, uy, uz);
            // Moves the point onto a face by fixing one axis at either end of its range; the other
            // two keep their draws.
            if (EmitFromShell) {
                const int axis = rng.Range(0, 3);
                u[axis] = rng.Value() < 0.5f ? -0.5f : 0.5f;
            }
            pos = u * BoxSize;
            dir = Vector3(0, 0, 1);
            break;
        }
    }
    Particle& p = particles[static_cast<size_t>(live++)];
    // The minimum keeps the division by lifetime in ApplyModules away from zero.
    p.lifetime = std::max(1e-4f, Draw(rng, StartLifetime));
    const float speed = Draw(rng, StartSpeed);
    p.startSize = Draw(rng, StartSize);
    p.rotation = Draw(rng, StartRotation);
    p.startColor = StartColor == StartColor2 ? StartColor : Color::Lerp(StartColor, StartColor2, rng.Value());
    p.age = 0.0f;
    // World particles are placed once, at birth, and stay behind when the object moves; local ones
    // are transformed when drawn and follow it. Normalising after the matrix keeps the object's
    // scale out of the speed.
    if (Space == SimulationSpace::World) {
        p.position = Vector3(frame * Vector4(pos, 1.0f));
        p.velocity = Vec::Normalized(Vector3(frame * Vector4(dir, 0.0f))) * speed;
    } else {
        p.position = pos;
        p.velocity = dir * speed;
    }
    // Gives the particle its colour and size at once, since one emitted in Step is not updated
    // again before the next step.
    ApplyModules(p);
}

// Colour and size are worked out anew from the start values on each call, so the factors do not
// pile up from step to step.
void ParticleSystem::ApplyModules(Particle& p) const {
    const float life = Mathf::Clamp01(p.age / p.lifetime);
    Color c = p.startColor;
    if (ColorOverLifetimeEnabled) c = c * ColorOverLifetime.Evaluate(life);
    if (ColorBySpeedEnabled) {
        const float t = Mathf::InverseLerp(ColorBySpeedRange.x, ColorBySpeedRange.y, glm::length(p.velocity));
        c = c * ColorBySpeed.Evaluate(t);
    }
    p.color = c;
    p.size = p.startSize *
             (SizeOverLifetimeEnabled && SizeOverLifetime.Length() ? SizeOverLifetime.Evaluate(life) : 1.0f);
}

void ParticleSystem::Update() {
    const float dt = UseScaledTime ? engine::Time::deltaTime : engine::Time::unscaledDeltaTime;
    if (!paused) Step(dt);
}

// Runs even while paused, and covers t in a single step however long it is.
void ParticleSystem::Simulate(float t) {
    if (t > 0) Step(t);
}

void ParticleSystem::Step(float dt) {
    if (particles.empty()) return;
    // Age, move and retire. Local-space gravity is turned into the object's frame.
    Vector3 g(0.0f, -GRAVITY * GravityModifier, 0.0f);
    // Only the rotation is undone. For an object turned 180 degrees about Z, world down becomes
    // local +Y.
    if (Space == SimulationSpace::Local && GravityModifier != 0.0f)
        g = Quat::Inverse(GetTransform()->Rotation()) * g;
    for (int i = 0; i < live;) {
        Particle& p = particles[static_cast<size_t>(i)];
        p.age += dt;
        if (p.age >= p.lifetime) {
            // The last particle takes the dead one's slot, and i stays put so that it is aged too.
            // With 5 live and slot 1 expiring, slot 4 moves to slot 1 and 4 remain. Pool order is
            // therefore not age order.
            p = particles[static_cast<size_t>(--live)];
            continue;
        }
        p.velocity += g * dt;
        p.position += p.velocity * dt;
        ApplyModules(p);
        ++i;
    }
    if (!playing) return;

    const float before = playTime;
    playTime += dt;
    const Vector3 here = GetTransform()->Position();
    if (emitting && EmissionEnabled) {
        const Matrix4 frame = GetTransform()->LocalToWorldMatrix();
        float count = 0.0f;
        // The fraction is carried over so that low rates still emit. At 10 per second and steps of
        // 0.016 s, each adds 0.16; the seventh reaches 1.12, emits one and keeps 0.12.
        emitCarry += RateOverTime * dt;
        count += std::floor(emitCarry);
        emitCarry -= std::floor(emitCarry);
        if (RateOverDistance > 0.0f && haveLastPosition) {
            distanceCarry += Vec::Distance(here, lastPosition) * RateOverDistance;
            count += std::floor(distanceCarry);
            distanceCarry -= std::floor(distanceCarry);
        }
        for (int k = 0; k < static_cast<int>(count) && live < MaxParticles(); ++k) EmitOne(frame);
        // Bursts whose time was passed in this step.
        const float d = std::max(Duration, 1e-3f);
        // Bursts must be sorted by time, as the scan stops at the first one not yet due. With a
        // looping Duration of 1 and a step from 0.9 to 1.1, a burst at 0.95 fires, then the window
        // becomes 0 to 0.1 and a burst at 0 fires.
        float from = before, to = playTime;
        while (true) {
            for (; nextBurst < static_cast<int>(Bursts.size()); ++nextBurst) {
                const ParticleBurst& b = Bursts[static_cast<size_t>(nextBurst)];
                if (b.time > to || b.time > d) break;
                // Bursts that went by while emission was disabled lie before from and are passed
                // over, not fired late.
                if (b.time >= from || (from == 0.0f && b.time == 0.0f))
                    for (int k = 0; k < b.count && live < MaxParticles(); ++k) EmitOne(frame);
            }
            if (!Loop || to < d) break;
            // A loop wrapped: bursts start over in the next cycle.
            to -= d;
            from = 0.0f;
            playTime = to;
            nextBurst = 0;
        }
    }
    // Recorded even when nothing is emitted, so that switching emission on does not release
    // particles for the whole distance covered meanwhile.
    lastPosition = here;
    haveLastPosition = true;
    // A one-shot effect stops emitting at Duration but counts as playing until its last particle
    // dies.
    if (!Loop && playTime >= Duration) {
        emitting = false;
        if (live == 0) playing = false;
    }
    if (!emitting && live == 0) playing = false;
}

// ---- drawing ----

const std::shared_ptr<engine::Material>& ParticleSystemRenderer::DefaultMaterial() {
    static const std::shared_ptr<engine::Material> m =
        engine::Material::Create(Shader::PARTICLES, "Particles-Default");
    return m;
}

ParticleSystemRenderer::ParticleSystemRenderer() {
    // Each effect starts with a material of its own: the game recolours an effect's shared
    // material (death bursts take the skin's colour), which must not repaint every other effect.
    SetSharedMaterial(Material::Copy(*DefaultMaterial()));
}

Bounds ParticleSystemRenderer::GetBounds() const {
    ParticleSystem* ps = system.Get();
    if (!ps) system = ps = GetComponent<ParticleSystem>();
    Bounds b;
    b.center = GetTransform()->Position();
    if (!ps || ps->ParticleCount() == 0) return b;
    const bool local = ps->Space == SimulationSpace::Local;
    const Matrix4& world = GetTransform()->LocalToWorldMatrix();
    const float scale = ScaleOf(*GetTransform());
    float maxSize = 0.0f;
    const Particle* p = ps->Particles();
    // Starting at the first particle leaves the object's own position out of the box, which
    // matters when world particles trail far behind.
    Vector3 first = local ? Vector3(world * Vector4(p[0].position, 1.0f)) : p[0].position;
    b.center = first;
    for (int i = 0; i < ps->ParticleCount(); ++i) {
        b.Encapsulate(local ? Vector3(world * Vector4(p[i].position, 1.0f)) : p[i].position);
        maxSize = std::max(maxSize, p[i].size);
    }
    // The positions are bare points, so the box grows by the largest particle size, scaled as in
    // Submit.
    b.Expand(maxSize * scale);
    return b;
}

void ParticleSystemRenderer::Submit(DrawList& list, const CameraView& view) {
    ParticleSystem* ps = system.Get();
    if (!ps) system = ps = GetComponent<ParticleSystem>();
    if (!ps || ps->ParticleCount() == 0 || materials.empty() || !materials[0]) return;
    const engine::Material* mat = materials[0].get();
    if (!mat->GetShader() || !mat->GetShader()->IsValid()) return;
    const Mesh* mesh =
        RenderMode == ParticleRenderMode::Mesh && ParticleMesh ? ParticleMesh.get() : Mesh::UnitQuad().get();
    const bool local = ps->Space == SimulationSpace::Local;
    const Matrix4& world = GetTransform()->LocalToWorldMatrix();
    const float scale = ScaleOf(*GetTransform());
    const Matrix4 facing = glm::mat4_cast(view.rotation);
    const int n = ps->ParticleCount();

    DrawItem& item = list.AddItem();
    // One depth stands for the whole effect: the distance of its box centre along the view
    // direction.
    item.depth = glm::dot(GetBounds().center - view.position, view.forward);
    item.queue = mat->RenderQueueValue();
    item.sortingLayer = SortingLayerID;
    item.sortingOrder = SortingOrder;
    item.mesh = mesh;
    item.material = mat;
    item.overrides = block.IsEmpty() ? nullptr : &block.Sheet();
    InstanceData* inst = list.AllocInstances(static_cast<uint32_t>(n), item.instanceStart);
    item.instanceCount = static_cast<uint32_t>(n);
    const Particle* p = ps->Particles();
    for (int i = 0; i < n; ++i) {
        const Vector3 pos = local ? Vector3(world * Vector4(p[i].position, 1.0f)) : p[i].position;
        const float s = p[i].size * scale;
        // The factors apply to a vertex from right to left: scale, spin in the quad's own plane,
        // turn to the camera, then move. Spinning after the turn would use the world's Z axis
        // instead.
        Matrix4 m = glm::translate(Matrix4(1.0f), pos);
        if (RenderMode == ParticleRenderMode::Billboard) {
            m = m * facing;
            if (p[i].rotation != 0.0f) m = glm::rotate(m, p[i].rotation * Mathf::Deg2Rad, Vector3(0, 0, 1));
        } else if (local) {
            m = m * glm::mat4_cast(GetTransform()->Rotation());
        }
        inst[i].model = glm::scale(m, Vector3(s));
        inst[i].color0 = p[i].color.ToVector4();
        inst[i].color1 = Vector4(0, 0, 1, 1);
    }
}

}  // namespace vornak::engine
