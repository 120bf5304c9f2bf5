/*
 * Reads the ball's settings from a JSON asset and builds the ball from them. Load starts from the
 * built-in values and overwrites them field by field, so a missing or partial file still yields a
 * full set. BuildBall then creates the ball object with its body, colliders and behaviours, hangs
 * the visible sphere under it and returns pointers to the parts. It checks no values itself and
 * relies on the limits Load applies.
 */
#include "scene/BallTemplate.h"

#include <cmath>
#include <vector>

#include "ball/JumpingBehaviour.h"
#include "ball/MoveOnTopOfSegmentBehaviour.h"
#include "ball/SegmentBreakerBehaviour.h"
#include "platform/audio/SoundBank.h"
#include "platform/physics/Colliders.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "scene/JsonData.h"

namespace vornak::scene {

using engine::Vector3;

namespace {

// Positions and sizes of the ball: far beyond any playable value, never near a float's end.
constexpr float MAX_SIZE = 1000.0f;
constexpr float MAX_SPEED = 10000.0f;
constexpr float MAX_SECONDS = 3600.0f;

// All or nothing: the numbers go into a temporary first, and out is written only once there are
// exactly three and each lies within MAX_SIZE. A missing key is silent, since the field is
// optional; a bad one warns and keeps what out held.
void ReadVector(const nlohmann::json& j, const char* key, Vector3& out, const std::string& file) {
    auto it = j.find(key);
    if (it == j.end()) return;
    std::vector<float> v;
    if (!engine::JsonFits(*it, v) || v.size() != 3) {
        WarnBadField(file, key);
        return;
    }
    for (float c : v)
        if (std::fabs(c) > MAX_SIZE) {
            // The last text quotes out, the value that stays in force. For [0, 2000, 0] the 2000
            // breaks the limit of 1000 and the whole vector is dropped, not just that component.
            WarnOutOfRange(file, key, fmt::format("three numbers from {} to {}", -MAX_SIZE, MAX_SIZE),
                           fmt::format("[{}, {}, {}]", out.x, out.y, out.z));
            return;
        }
    out = Vector3(v[0], v[1], v[2]);
}

// Values that would make the ball unplayable are refused, keeping the built-in ones.
void RequirePositive(float& value, float fallback, const std::string& file, const char* key) {
    // Tested as greater than zero rather than as not positive, so a NaN fails too and gets the
    // fallback.
    if (value > 0.0f) return;
    WarnBadField(file, key);
    value = fallback;
}

// Built on the first call and shared by every ball made here, so a change to it shows on all of
// them.
const std::shared_ptr<engine::Material>& BallMaterial() {
    static const auto m = [] {
        auto mat = engine::Material::Create(engine::Shader::LIT, "Ball");
        const engine::Color c(1.0f, 0.3f, 0.45f, 1.0f);
        mat->SetColor("_BaseColor", c);
        mat->SetColor("_EmissionColor", c / 4.0f);
        return mat;
    }();
    return m;
}

}  // namespace

BallSettings BallSettings::Load(const std::string& relative) {
    BallSettings s;
    // An untouched second copy: s may already hold a bad value by the time the checks at the end
    // need the built-in one.
    const BallSettings defaults;
    auto doc = LoadJsonAsset(relative);
    if (!doc) return s;
    if (!doc->is_object()) {
        WarnBadField(relative, "(document)");
        return s;
    }
    const nlohmann::json& j = *doc;
    ReadVector(j, "StartPosition", s.StartPosition, relative);
    // A section that is absent or not an object is skipped without a warning, leaving its fields
    // at their built-in values; the other sections follow the same rule.
    if (auto body = j.find("Rigidbody"); body != j.end() && body->is_object()) {
        ReadField(*body, "Mass", s.Mass, relative, 0.0f, MAX_SIZE);
        ReadField(*body, "Drag", s.Drag, relative, 0.0f, MAX_SIZE);
        ReadField(*body, "UseGravity", s.UseGravity, relative);
    }
    if (auto col = j.find("Colliders"); col != j.end() && col->is_object()) {
        ReadField(*col, "SolidRadius", s.SolidRadius, relative, 0.0f, MAX_SIZE);
        ReadVector(*col, "TriggerSize", s.TriggerSize, relative);
    }
    ReadField(j, "ModelRadius", s.ModelRadius, relative, 0.0f, MAX_SIZE);
    if (auto c = j.find("JumpingBehaviour"); c != j.end() && c->is_object()) {
        ReadField(*c, "MaxSpeed", s.MaxSpeed, relative, 0.0f, MAX_SPEED);
        ReadField(*c, "ExtraGravity", s.ExtraGravity, relative, -MAX_SPEED, MAX_SPEED);
        ReadField(*c, "JumpForce", s.JumpForce, relative, 0.0f, MAX_SPEED);
        ReadField(*c, "RotateWhenJumping", s.RotateWhenJumping, relative);
        ReadField(*c, "PunchScaleWhenJumping", s.PunchScaleWhenJumping, relative);
        ReadField(*c, "PunchScalePower", s.PunchScalePower, relative, -MAX_SIZE, MAX_SIZE);
        ReadField(*c, "RotateLeftRightWhenJumping", s.RotateLeftRightWhenJumping, relative);
        ReadField(*c, "minTimeBetweenJumps", s.MinTimeBetweenJumps, relative, 0.0f, MAX_SECONDS);
        ReadField(*c, "maxModifierDecreaseTime", s.MaxModifierDecreaseTime, relative, 0.0f, MAX_SECONDS);
        ReadField(*c, "modifierTimeDivisor", s.ModifierTimeDivisor, relative, 0.0f, MAX_SIZE);
        ReadField(*c, "stopModifier", s.StopModifier, relative, 0.0f, MAX_SIZE);
    }
    if (auto l = j.find("MoveOnTopOfSegmentBehaviour"); l != j.end() && l->is_object())
        ReadField(*l, "SegmentOffsetY", s.SegmentOffsetY, relative, -MAX_SIZE, MAX_SIZE);

    // The ranges above start at zero, but zero itself is no use for these fields, so they are
    // checked again once everything is read.
    RequirePositive(s.Mass, defaults.Mass, relative, "Rigidbody.Mass");
    RequirePositive(s.SolidRadius, defaults.SolidRadius, relative, "Colliders.SolidRadius");
    RequirePositive(s.ModelRadius, defaults.ModelRadius, relative, "ModelRadius");
    RequirePositive(s.MaxSpeed, defaults.MaxSpeed, relative, "JumpingBehaviour.MaxSpeed");
    RequirePositive(s.JumpForce, defaults.JumpForce, relative, "JumpingBehaviour.JumpForce");
    // The fade-out divides the hold time by this.
    RequirePositive(s.ModifierTimeDivisor, defaults.ModifierTimeDivisor, relative,
                    "JumpingBehaviour.modifierTimeDivisor");
    // One bad side discards the whole box: (1, 0, 1) goes back to the default size on all three
    // axes.
    if (s.TriggerSize.x <= 0.0f || s.TriggerSize.y <= 0.0f || s.TriggerSize.z <= 0.0f) {
        WarnBadField(relative, "Colliders.TriggerSize");
        s.TriggerSize = defaults.TriggerSize;
    }
    return s;
}

BallObjects BuildBall(engine::Scene& scene, const BallSettings& s, engine::Transform* parent) {
    BallObjects o;
    engine::GameObject* ball = scene.CreateGameObject("Ball", parent);
    o.ball = ball;
    ball->GetTransform()->SetPosition(s.StartPosition);

    auto* body = ball->AddComponent<engine::Rigidbody>();
    body->SetMass(s.Mass);
    body->SetDrag(s.Drag);
    body->SetUseGravity(s.UseGravity);
    // The ball never turns and never moves sideways: the tower turns under it and the landing
    // placement sets its depth.
    body->SetConstraints(engine::RigidbodyConstraints::FreezeRotation |
                         engine::RigidbodyConstraints::FreezePositionX |
                         engine::RigidbodyConstraints::FreezePositionZ);
    ball->AddComponent<engine::SphereCollider>()->SetRadius(s.SolidRadius);
    // Made a trigger by the ball controller when it wakes.
    ball->AddComponent<engine::BoxCollider>()->SetSize(s.TriggerSize);

    // Order matters: every physics step the controller sets the velocity, then the landing
    // placement pins the ball, then the breaker probes under it.
    o.jumping = ball->AddComponent<JumpingBehaviour>();
    o.landing = ball->AddComponent<MoveOnTopOfSegmentBehaviour>();
    o.breaker = ball->AddComponent<SegmentBreakerBehaviour>();

    // Copied one by one, so a new setting takes effect only when it is both read in Load and
    // handed over here.
    JumpingBehaviour& j = *o.jumping;
    j.MaxSpeed = s.MaxSpeed;
    j.ExtraGravity = s.ExtraGravity;
    j.JumpForce = s.JumpForce;
    j.RotateWhenJumping = s.RotateWhenJumping;
    j.PunchScaleWhenJumping = s.PunchScaleWhenJumping;
    j.PunchScalePower = s.PunchScalePower;
    j.RotateLeftRightWhenJumping = s.RotateLeftRightWhenJumping;
    j.minTimeBetweenJumps = s.MinTimeBetweenJumps;
    j.maxModifierDecreaseTime = s.MaxModifierDecreaseTime;
    j.modifierTimeDivisor = s.ModifierTimeDivisor;
    j.stopModifier = s.StopModifier;
    j.JumpPack = AudioPack(engine::SoundBank::Get().Jumps);
    j.JumpPack.Name = "Jumps";
    o.landing->SegmentOffsetY = s.SegmentOffsetY;

    // The visible sphere is a child with a radius of its own, so the controller can turn or squash
    // it through sphereTransform without touching the colliders on the ball.
    engine::GameObject* model = scene.CreateGameObject("Sphere", ball->GetTransform());
    model->AddComponent<engine::MeshFilter>()->SetSharedMesh(engine::Mesh::Sphere(s.ModelRadius));
    model->AddComponent<engine::MeshRenderer>()->SetSharedMaterial(BallMaterial());
    o.model = model->GetTransform();
    j.sphereTransform = o.model;

    // A sibling of the ball rather than a child: it starts at the same point but is not carried
    // along when the ball moves.
    o.jumpingObject = scene.CreateGameObject("Jumping Object", parent)->GetTransform();
    o.jumpingObject->SetPosition(s.StartPosition);
    return o;
}

}  // namespace vornak::scene
