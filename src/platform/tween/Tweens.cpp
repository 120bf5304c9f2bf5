/*
 * Builds tweens for transforms, drawables and getter/setter pairs, and passes target operations on
 * to a manager. Each maker finds the manager of a scene, has Builder::Make set up a record and a
 * handle, then writes the kind-specific fields into that record. Only end values and settings are
 * stored here; start values are read later, when the tween starts, and the manager's update does
 * the stepping. If no manager is found, the maker returns the handle still null, so callers can
 * chain from one return path.
 */
#include "platform/tween/Tweens.h"

#include <cmath>

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/tween/TweenBuilder.h"
#include "platform/tween/TweenRecord.h"

namespace vornak::engine::Tweens {

using tween_detail::Builder;
using tween_detail::Kind;
using tween_detail::Property;
using tween_detail::TweenRecord;

namespace {

// The `what` text is the public function's name, so the warning points at the call the game made.
// A transform without a scene also yields null, through TweenManager::Of, so callers need only the
// one null check.
TweenManager* ManagerOf(Transform* t, const char* what) {
    if (!t) {
        Log::Warningf("Tweens: {} was given no transform; no tween was made", what);
        return nullptr;
    }
    return TweenManager::Of(t->GetScene());
}

// A transform tween: bound to the transform (it ends when the transform goes) and found by it.
TweenRecord* MakeTransformTween(Transform* t, const char* what, Kind kind, Property property, float duration,
                                TweenHandle& h) {
    TweenManager* m = ManagerOf(t, what);
    if (!m) return nullptr;
    // Make fills in `h` as well as returning the record. On the early return above, `h` is left as
    // the caller made it, which is a null handle.
    TweenRecord& r = Builder::Make(*m, kind, duration, h);
    r.property = property;
    r.transform = t;
    // The two ids serve different ends: `bound` names the object written to, so the tween can end
    // with it, while `target` is the key that Kill, Complete and CountTweensOf look for.
    r.bound = t->Id();
    r.target = TweenTarget(t);
    return &r;
}

// What the three numbers mean depends on the record's kind: a destination for moves, scales and
// jumps, Euler angles for rotations, the swing for a punch and the reach per axis for a shake. The
// fourth slot is left alone.
void StoreEnd(TweenRecord& r, const Vector3& v) {
    r.end[0] = v.x;
    r.end[1] = v.y;
    r.end[2] = v.z;
}

TweenHandle Vector(Transform* t, const char* what, Property property, const Vector3& to, float duration) {
    TweenHandle h;
    if (TweenRecord* r = MakeTransformTween(t, what, Kind::TransformVector, property, duration, h))
        StoreEnd(*r, to);
    return h;
}

// The destination goes in the first slot whichever axis is chosen: MoveZ to 5 stores axis 2 and
// end[0] = 5, not end[2].
TweenHandle Axis(Transform* t, const char* what, Property property, int axis, float to, float duration) {
    TweenHandle h;
    if (TweenRecord* r = MakeTransformTween(t, what, Kind::TransformAxis, property, duration, h)) {
        r->axis = static_cast<int8_t>(axis);
        r->end[0] = to;
    }
    return h;
}

TweenHandle Rotation(Transform* t, const char* what, Property property, const Vector3& to, float duration,
                     RotateMode mode) {
    TweenHandle h;
    if (TweenRecord* r = MakeTransformTween(t, what, Kind::Rotation, property, duration, h)) {
        // The end is kept in both forms because a quaternion can't count whole turns. For (0, 0,
        // 720) qEnd is the same orientation as no rotation at all, while end[2] still holds the
        // 720 degrees that RotateMode::Beyond360 needs.
        StoreEnd(*r, to);
        r->qEnd = Quat::Euler(to);
        r->rotateMode = mode;
    }
    return h;
}

// Zero is accepted without a warning; only negative counts are replaced, so the record never
// receives a negative vibrato from here.
int CheckVibrato(int vibrato, const char* what) {
    if (vibrato >= 0) return vibrato;
    Log::Warningf("Tweens: {} was given vibrato {}; 0 is used", what, vibrato);
    return 0;
}

TweenHandle Punch(Transform* t, const char* what, Property property, const Vector3& punch, float duration,
                  int vibrato, float elasticity) {
    TweenHandle h;
    if (TweenRecord* r = MakeTransformTween(t, what, Kind::Punch, property, duration, h)) {
        StoreEnd(*r, punch);
        r->vibrato = static_cast<float>(CheckVibrato(vibrato, what));
        // NaN is replaced by the default of 1 before clamping, since it compares false with every
        // number and could slip through a range check. Otherwise 1.5 becomes 1 and -0.2 becomes 0.
        r->elasticity = Mathf::Clamp01(std::isnan(elasticity) ? 1.0f : elasticity);
    }
    return h;
}

TweenHandle Shake(Transform* t, const char* what, Property property, float duration, const Vector3& strength,
                  int vibrato, float randomness, bool fadeOut) {
    TweenHandle h;
    if (TweenRecord* r = MakeTransformTween(t, what, Kind::Shake, property, duration, h)) {
        StoreEnd(*r, strength);
        r->vibrato = static_cast<float>(CheckVibrato(vibrato, what));
        // Same order as for a punch's elasticity: NaN first becomes the default 90, then the angle
        // is limited, so 270 is stored as 180.
        r->randomness = Mathf::Clamp(std::isnan(randomness) ? 90.0f : randomness, 0.0f, 180.0f);
        r->fadeOut = fadeOut;
    }
    return h;
}

// Finds the manager by the same rule the makers use: the scene of the target's component or game
// object, if it has one.
TweenManager* ManagerOfTarget(TweenTarget target) {
    Scene* scene = nullptr;
    if (Object* o = Object::Resolve(target.GetObjectId())) {
        if (auto* c = dynamic_cast<Component*>(o))
            scene = c->GetScene();
        else if (auto* go = dynamic_cast<GameObject*>(o))
            scene = go->GetScene();
    }
    // Plain pointers, destroyed objects and objects outside a scene end up here.
    if (!scene) scene = Scene::Current();
    // Looks the system up instead of going through TweenManager::Of, which would make one on first
    // use; with no manager there are no tweens to act on, and the callers return 0.
    return scene ? scene->FindSystem<TweenManager>() : nullptr;
}

}  // namespace

// ---- values ----

TweenHandle To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration) {
    // The callbacks are moved only once a manager is known to exist. The other overloads work the
    // same way.
    TweenManager* m = TweenManager::Current();
    return m ? m->To(std::move(getter), std::move(setter), end, duration) : TweenHandle();
}

TweenHandle To(std::function<int()> getter, std::function<void(int)> setter, int end, float duration) {
    TweenManager* m = TweenManager::Current();
    return m ? m->To(std::move(getter), std::move(setter), end, duration) : TweenHandle();
}

TweenHandle To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, const Vector2& end,
               float duration) {
    TweenManager* m = TweenManager::Current();
    return m ? m->To(std::move(getter), std::move(setter), end, duration) : TweenHandle();
}

TweenHandle To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, const Vector3& end,
               float duration) {
    TweenManager* m = TweenManager::Current();
    return m ? m->To(std::move(getter), std::move(setter), end, duration) : TweenHandle();
}

// The type is written engine::Color because the function Color in this namespace hides the plain
// name.
TweenHandle To(std::function<engine::Color()> getter, std::function<void(engine::Color)> setter,
               const engine::Color& end, float duration) {
    TweenManager* m = TweenManager::Current();
    return m ? m->To(std::move(getter), std::move(setter), end, duration) : TweenHandle();
}

// ---- transforms ----

TweenHandle Move(Transform* t, const Vector3& to, float duration) {
    return Vector(t, "Move", Property::Position, to, duration);
}
TweenHandle MoveX(Transform* t, float to, float duration) {
    return Axis(t, "MoveX", Property::Position, 0, to, duration);
}
TweenHandle MoveY(Transform* t, float to, float duration) {
    return Axis(t, "MoveY", Property::Position, 1, to, duration);
}
TweenHandle MoveZ(Transform* t, float to, float duration) {
    return Axis(t, "MoveZ", Property::Position, 2, to, duration);
}
TweenHandle LocalMove(Transform* t, const Vector3& to, float duration) {
    return Vector(t, "LocalMove", Property::LocalPosition, to, duration);
}
TweenHandle LocalMoveX(Transform* t, float to, float duration) {
    return Axis(t, "LocalMoveX", Property::LocalPosition, 0, to, duration);
}
TweenHandle LocalMoveY(Transform* t, float to, float duration) {
    return Axis(t, "LocalMoveY", Property::LocalPosition, 1, to, duration);
}
TweenHandle LocalMoveZ(Transform* t, float to, float duration) {
    return Axis(t, "LocalMoveZ", Property::LocalPosition, 2, to, duration);
}

TweenHandle Rotate(Transform* t, const Vector3& to, float duration, RotateMode mode) {
    return Rotation(t, "Rotate", Property::Rotation, to, duration, mode);
}
TweenHandle LocalRotate(Transform* t, const Vector3& to, float duration, RotateMode mode) {
    return Rotation(t, "LocalRotate", Property::LocalRotation, to, duration, mode);
}

TweenHandle Scale(Transform* t, const Vector3& to, float duration) {
    return Vector(t, "Scale", Property::LocalScale, to, duration);
}
TweenHandle Scale(Transform* t, float to, float duration) {
    // Uniform scale: the one number is used for all three axes, so it shares the vector path.
    return Vector(t, "Scale", Property::LocalScale, Vector3(to), duration);
}

TweenHandle PunchScale(Transform* t, const Vector3& punch, float duration, int vibrato, float elasticity) {
    return Punch(t, "PunchScale", Property::LocalScale, punch, duration, vibrato, elasticity);
}
TweenHandle PunchPosition(Transform* t, const Vector3& punch, float duration, int vibrato, float elasticity) {
    return Punch(t, "PunchPosition", Property::LocalPosition, punch, duration, vibrato, elasticity);
}

TweenHandle ShakePosition(Transform* t, float duration, float strength, int vibrato, float randomness,
                          bool fadeOut) {
    return Shake(t, "ShakePosition", Property::Position, duration, Vector3(strength), vibrato, randomness,
                 fadeOut);
}
TweenHandle ShakePosition(Transform* t, float duration, const Vector3& strength, int vibrato,
                          float randomness, bool fadeOut) {
    return Shake(t, "ShakePosition", Property::Position, duration, strength, vibrato, randomness, fadeOut);
}
TweenHandle ShakeLocalPosition(Transform* t, float duration, const Vector3& strength, int vibrato,
                               float randomness, bool fadeOut) {
    return Shake(t, "ShakeLocalPosition", Property::LocalPosition, duration, strength, vibrato, randomness,
                 fadeOut);
}

TweenHandle Jump(Transform* t, const Vector3& end, float jumpPower, int jumps, float duration) {
    TweenHandle h;
    // Corrected before the record is made, so a stored jump count is always at least 1.
    if (jumps < 1) {
        Log::Warningf("Tweens: Jump was given {} jumps; 1 is used", jumps);
        jumps = 1;
    }
    if (TweenRecord* r = MakeTransformTween(t, "Jump", Kind::Jump, Property::Position, duration, h)) {
        StoreEnd(*r, end);
        r->jumps = jumps;
        r->jumpPower = jumpPower;
    }
    return h;
}

// ---- drawables ----

namespace {

TweenRecord* MakeColorTween(ITweenColorTarget* target, const char* what, Kind kind, float duration,
                            TweenHandle& h) {
    if (!target) {
        Log::Warningf("Tweens: {} was given no target; no tween was made", what);
        return nullptr;
    }
    // A drawable that is an engine Object is tracked by id, so its tweens end with it; one that
    // is not must have its tweens killed by its owner before it goes.
    auto* object = dynamic_cast<Object*>(target);
    Scene* scene = nullptr;
    // The interface is not itself a Component, so this casts across to the drawable's other base.
    // A drawable that is no component, or is in no scene, falls back to the current scene.
    if (auto* c = dynamic_cast<Component*>(target)) scene = c->GetScene();
    if (!scene) scene = Scene::Current();
    TweenManager* m = TweenManager::Of(scene);
    if (!m) return nullptr;
    TweenRecord& r = Builder::Make(*m, kind, duration, h);
    r.colorTarget = target;
    // For other drawables `bound` stays a null id, so nothing in the record can tell when the raw
    // pointer above stops being valid.
    if (object) r.bound = object->Id();
    // TweenTarget makes its own cast: an engine Object is keyed by id, anything else by the
    // address of the whole object. Passing the concrete drawable to Kill therefore matches, even
    // if its interface part lies at a different address.
    r.target = TweenTarget(target);
    return &r;
}

}  // namespace

TweenHandle Color(ITweenColorTarget* target, const engine::Color& to, float duration) {
    TweenHandle h;
    if (TweenRecord* r = MakeColorTween(target, "Color", Kind::TargetColor, duration, h)) {
        r->end[0] = to.r;
        r->end[1] = to.g;
        r->end[2] = to.b;
        r->end[3] = to.a;
    }
    return h;
}

TweenHandle Fade(ITweenColorTarget* target, float alpha, float duration) {
    TweenHandle h;
    // Alpha goes in the first slot, unlike in Color, where it is the fourth: fading to 0.25 stores
    // end[0] = 0.25.
    if (TweenRecord* r = MakeColorTween(target, "Fade", Kind::TargetFade, duration, h)) r->end[0] = alpha;
    return h;
}

// ---- target operations ----

int Kill(TweenTarget target, bool complete) {
    TweenManager* m = ManagerOfTarget(target);
    return m ? m->Kill(target, complete) : 0;
}

int Complete(TweenTarget target, bool withCallbacks) {
    TweenManager* m = ManagerOfTarget(target);
    return m ? m->Complete(target, withCallbacks) : 0;
}

int CountTweensOf(TweenTarget target, bool playingOnly) {
    TweenManager* m = ManagerOfTarget(target);
    return m ? m->CountTweensOf(target, playingOnly) : 0;
}

}  // namespace vornak::engine::Tweens
