/*
 * Reads the start value of a tween from its target and writes the interpolated value back. Capture
 * has to succeed before Apply is used, because it fills the start values and resets the shake
 * state that Apply works from; the end values must already be in the record. EaseAt turns plain
 * progress into eased progress, which may lie outside 0..1, so the interpolation is not clamped.
 * Capture and Apply return false when the target is gone or the accessor holds another value type.
 */
#include "platform/tween/TweenApply.h"

#include <climits>
#include <cmath>
#include <utility>

#include "platform/core/Random.h"

namespace vornak::engine::tween_detail {

namespace {

constexpr float PI = 3.14159265358979323846f;

// Works in double because a float holds whole numbers exactly only up to 16777216, too few for Int
// tweens. A factor beyond 1 overshoots: from 10 to 20 at 1.1 gives 21.
double Lerp(double a, double b, float u) {
    return a + (b - a) * static_cast<double>(u);
}

Vector3 StartVector(const TweenRecord& r) {
    return {static_cast<float>(r.start[0]), static_cast<float>(r.start[1]), static_cast<float>(r.start[2])};
}
// For Punch and Shake these values are a strength that scales the offset from the start, not a
// place to arrive at.
Vector3 EndVector(const TweenRecord& r) {
    return {static_cast<float>(r.end[0]), static_cast<float>(r.end[1]), static_cast<float>(r.end[2])};
}
Vector3 LerpVector(const TweenRecord& r, float u) {
    return {static_cast<float>(Lerp(r.start[0], r.end[0], u)),
            static_cast<float>(Lerp(r.start[1], r.end[1], u)),
            static_cast<float>(Lerp(r.start[2], r.end[2], u))};
}
Color LerpColor(const TweenRecord& r, float u) {
    return {
        static_cast<float>(Lerp(r.start[0], r.end[0], u)), static_cast<float>(Lerp(r.start[1], r.end[1], u)),
        static_cast<float>(Lerp(r.start[2], r.end[2], u)), static_cast<float>(Lerp(r.start[3], r.end[3], u))};
}

void StoreStart(TweenRecord& r, const Vector3& v) {
    r.start[0] = v.x;
    r.start[1] = v.y;
    r.start[2] = v.z;
}
void StoreStart(TweenRecord& r, const Color& c) {
    r.start[0] = c.r;
    r.start[1] = c.g;
    r.start[2] = c.b;
    r.start[3] = c.a;
}

// Has to choose the same property as WriteVector for every case, the default included; otherwise a
// tween would start from one property and drive another.
Vector3 ReadVector(const Transform& t, Property p) {
    switch (p) {
        case Property::Position:
            return t.Position();
        case Property::LocalPosition:
            return t.LocalPosition();
        case Property::LocalScale:
            return t.LocalScale();
        default:
            return t.LocalPosition();
    }
}

void WriteVector(Transform& t, Property p, const Vector3& v) {
    switch (p) {
        case Property::Position:
            t.SetPosition(v);
            break;
        case Property::LocalPosition:
            t.SetLocalPosition(v);
            break;
        case Property::LocalScale:
            t.SetLocalScale(v);
            break;
        default:
            t.SetLocalPosition(v);
            break;
    }
}

// Calls the getter with the accessor moved out of the record, so that a getter or setter that
// kills its own tween (and so frees the slot for reuse) never destroys itself while running.
template <typename T>
bool CallGet(TweenRecord& r, T& out) {
    // A null result means that the record holds an accessor for another type, which is the only
    // failure reported here.
    auto* acc = std::get_if<Accessor<T>>(&r.access);
    if (!acc) return false;
    if (!acc->get) return true;  // called again from inside its own getter or setter
    // The callback may end this tween and let another take the slot. A changed generation shows
    // that, and the old accessor is then dropped instead of overwriting the new tween's. The
    // record is read again after the call, so it has to stay at the same address throughout.
    const uint64_t gen = r.generation;
    Accessor<T> local = std::move(*acc);
    // A move does not promise to leave the source empty, and the check for a nested call depends
    // on it being empty.
    acc->get = nullptr;
    acc->set = nullptr;
    out = local.get();
    if (r.generation == gen) {
        if (auto* again = std::get_if<Accessor<T>>(&r.access)) *again = std::move(local);
    }
    return true;
}

template <typename T>
bool CallSet(TweenRecord& r, const T& value) {
    auto* acc = std::get_if<Accessor<T>>(&r.access);
    if (!acc) return false;
    if (!acc->set) return true;  // called again from inside its own getter or setter
    const uint64_t gen = r.generation;
    Accessor<T> local = std::move(*acc);
    acc->get = nullptr;
    acc->set = nullptr;
    local.set(value);
    if (r.generation == gen) {
        // The variant is looked up again because the callback may have put an accessor of another
        // type into it.
        if (auto* again = std::get_if<Accessor<T>>(&r.access)) *again = std::move(local);
    }
    return true;
}

// The next point of a shake: its direction turns away from the previous one by up to
// `randomness` degrees from straight back, and its reach fades towards the end if asked.
Vector3 NextShakePoint(TweenRecord& r, int point, int points) {
    // The last point is the rest position, so the shake runs back to its start instead of jumping
    // there.
    if (point >= points) return Vector3(0.0f);
    Rng& rng = Random::Shared();
    if (point <= 1) {
        r.shakeDirection = rng.OnUnitSphere();
    } else {
        const float angle = rng.Range(-r.randomness, r.randomness);
        const Vector3 axis = rng.OnUnitSphere();
        // Starts from the exact opposite of the previous direction, then turns it about a random
        // axis. The angle is an upper limit: an axis close to the direction itself turns it less.
        r.shakeDirection = Vec::Normalized(Quat::AngleAxis(angle, axis) * -r.shakeDirection);
        // A zero direction would carry over into all later points, as each is derived from the one
        // before.
        if (r.shakeDirection == Vector3(0.0f)) r.shakeDirection = Vector3(0, 1, 0);
    }
    // With 10 points and fading on, point 1 reaches 0.9 of the strength and point 5 reaches 0.5.
    const float reach = r.fadeOut ? 1.0f - static_cast<float>(point) / static_cast<float>(points) : 1.0f;
    return r.shakeDirection * EndVector(r) * reach;
}

// Moves in straight lines between random points. With 10 points, u = 0.25 gives f = 2.5, which is
// halfway from point 2 to point 3. If u falls back to an earlier segment, nothing is drawn again;
// the clamp holds the offset at shakeFrom.
Vector3 ShakeOffset(TweenRecord& r, float u) {
    const int points = Oscillations(r.vibrato, r.duration, 2);
    if (u <= 0.0f || u >= 1.0f) return Vector3(0.0f);
    const float f = u * static_cast<float>(points);
    // Just below u = 1 the product can round up to the number of points, which would be one
    // segment too many.
    const int segment = std::min(static_cast<int>(f), points - 1);
    // Capture sets the segment to -1, so the first point is drawn here, once per capture.
    if (r.shakeSegment < 0) {
        r.shakeSegment = 0;
        r.shakeFrom = Vector3(0.0f);
        r.shakeTo = NextShakePoint(r, 1, points);
    }
    // Every point is drawn once and in order, however long the frames are, so a seed gives the
    // same shake at any frame rate.
    while (r.shakeSegment < segment) {
        ++r.shakeSegment;
        r.shakeFrom = r.shakeTo;
        r.shakeTo = NextShakePoint(r, r.shakeSegment + 1, points);
    }
    const float local = Mathf::Clamp01(f - static_cast<float>(r.shakeSegment));
    return r.shakeFrom + (r.shakeTo - r.shakeFrom) * local;
}

}  // namespace

// Vibrato counts per second: 10 over 0.26 seconds gives 2.6, rounded to 3. The negated comparison
// also sends NaN to the minimum, and the upper limit keeps the conversion to int in range and
// bounds the loop in ShakeOffset.
int Oscillations(float vibrato, double duration, int minimum) {
    const double n = std::round(static_cast<double>(vibrato) * duration);
    if (!(n >= minimum)) return minimum;
    return n > 100000.0 ? 100000 : static_cast<int>(n);
}

// Each swing is half a sine wave. Odd swings go the other way, scaled by elasticity, so 0 leaves
// them flat. With 4 swings and elasticity 1, u = 0.375 is the peak of the second swing and gives
// about -0.714.
float PunchWave(float u, int swings, float elasticity) {
    if (!(u > 0.0f) || u >= 1.0f) return 0.0f;
    if (swings < 1) swings = 1;
    const float f = u * static_cast<float>(swings);
    const int i = std::min(static_cast<int>(f), swings - 1);
    const float lobe = std::sin(PI * (f - static_cast<float>(i)));
    const float side = (i % 2 == 0) ? 1.0f : -elasticity;
    // The first swing peaks here. Fading starts only after it, so the punch reaches its full
    // strength once and then falls linearly to 0.
    const float top = 0.5f / static_cast<float>(swings);
    const float envelope = u <= top ? 1.0f : (1.0f - u) / (1.0f - top);
    return side * envelope * lobe;
}

float EaseAt(const TweenRecord& r, float p) {
    if (r.ease == Ease::Curve) return Easing::Evaluate(r.curve, p);
    return Easing::Evaluate(r.ease, p, r.easeParam, r.easePeriod);
}

bool Capture(TweenRecord& r) {
    // The first switch checks the target before anything is stored, and sets t for the kinds that
    // dereference it in the second one. A new kind that uses t has to be added to both.
    Transform* t = nullptr;
    switch (r.kind) {
        case Kind::TransformVector:
        case Kind::TransformAxis:
        case Kind::Rotation:
        case Kind::Punch:
        case Kind::Shake:
        case Kind::Jump:
            t = r.transform.Get();
            if (!t) return false;
            break;
        case Kind::TargetColor:
        case Kind::TargetFade:
            if (!r.colorTarget) return false;
            break;
        default:
            break;
    }

    switch (r.kind) {
        case Kind::Float: {
            float v = 0;
            if (!CallGet(r, v)) return false;
            r.start[0] = v;
            break;
        }
        case Kind::Int: {
            int v = 0;
            if (!CallGet(r, v)) return false;
            r.start[0] = v;
            break;
        }
        case Kind::Vector2: {
            Vector2 v(0.0f);
            if (!CallGet(r, v)) return false;
            r.start[0] = v.x;
            r.start[1] = v.y;
            break;
        }
        case Kind::Vector3: {
            Vector3 v(0.0f);
            if (!CallGet(r, v)) return false;
            StoreStart(r, v);
            break;
        }
        case Kind::Color: {
            Color c;
            if (!CallGet(r, c)) return false;
            StoreStart(r, c);
            break;
        }
        case Kind::TransformVector:
        case Kind::Punch:
        case Kind::Shake:
            StoreStart(r, ReadVector(*t, r.property));
            break;
        case Kind::Jump:
            // Jump ignores the property and uses the world position, matching the SetPosition call
            // in Apply.
            StoreStart(r, t->Position());
            break;
        case Kind::TransformAxis:
            r.start[0] = ReadVector(*t, r.property)[r.axis];
            break;
        case Kind::Rotation:
            // Both forms are kept because Fast mode interpolates the quaternions and the other
            // modes interpolate the Euler angles.
            r.qStart = r.property == Property::Rotation ? t->Rotation() : t->LocalRotation();
            StoreStart(r, Quat::ToEuler(r.qStart));
            break;
        case Kind::TargetColor:
            StoreStart(r, r.colorTarget->GetTweenColor());
            break;
        case Kind::TargetFade:
            r.start[0] = r.colorTarget->GetTweenColor().a;
            break;
    }
    r.started = true;
    // Makes the next shake draw a new path instead of continuing the previous one.
    r.shakeSegment = -1;
    return true;
}

bool Apply(TweenRecord& r, float u) {
    switch (r.kind) {
        case Kind::Float:
            return CallSet(r, static_cast<float>(Lerp(r.start[0], r.end[0], u)));
        case Kind::Int: {
            double v = std::round(Lerp(r.start[0], r.end[0], u));  // halves away from zero
            // Overshoot can leave the int range, where the conversion would be undefined, so the
            // limits are applied while the value is still a double.
            v = std::fmax(static_cast<double>(INT_MIN), std::fmin(static_cast<double>(INT_MAX), v));
            return CallSet(r, static_cast<int>(v));
        }
        case Kind::Vector2:
            return CallSet(r, Vector2(static_cast<float>(Lerp(r.start[0], r.end[0], u)),
                                      static_cast<float>(Lerp(r.start[1], r.end[1], u))));
        case Kind::Vector3:
            return CallSet(r, LerpVector(r, u));
        case Kind::Color:
            return CallSet(r, LerpColor(r, u));
        default:
            break;
    }

    if (r.kind == Kind::TargetColor || r.kind == Kind::TargetFade) {
        if (!r.colorTarget) return false;
        if (r.kind == Kind::TargetColor) {
            r.colorTarget->SetTweenColor(LerpColor(r, u));
        } else {
            // Reads the present colour each time, so changes made to red, green and blue during
            // the fade are kept.
            Color c = r.colorTarget->GetTweenColor();
            c.a = static_cast<float>(Lerp(r.start[0], r.end[0], u));
            r.colorTarget->SetTweenColor(c);
        }
        return true;
    }

    // The transform is resolved on each call, since it may have gone since Capture.
    Transform* t = r.transform.Get();
    if (!t) return false;
    switch (r.kind) {
        case Kind::TransformVector:
            WriteVector(*t, r.property, LerpVector(r, u));
            break;
        case Kind::TransformAxis: {
            // Only one component is replaced, so tweens on different axes of the same property can
            // run side by side.
            Vector3 v = ReadVector(*t, r.property);
            v[r.axis] = static_cast<float>(Lerp(r.start[0], r.end[0], u));
            WriteVector(*t, r.property, v);
            break;
        }
        case Kind::Rotation: {
            // Slerp depends only on the two orientations, so a full turn from 0 to 360 degrees
            // would not move. Interpolating the angles passes through every step of it.
            const Quaternion q = r.rotateMode == RotateMode::Fast ? Quat::SlerpUnclamped(r.qStart, r.qEnd, u)
                                                                  : Quat::Euler(LerpVector(r, u));
            if (r.property == Property::Rotation)
                t->SetRotation(q);
            else
                t->SetLocalRotation(q);
            break;
        }
        case Kind::Punch: {
            const int swings = Oscillations(r.vibrato, r.duration, 1);
            const float w = PunchWave(u, swings, r.elasticity);
            // The offset is added to the captured start, not to the present value, so offsets do
            // not pile up. Both waves are 0 at u = 1, which restores the start.
            WriteVector(*t, r.property, StartVector(r) + EndVector(r) * w);
            break;
        }
        case Kind::Shake:
            WriteVector(*t, r.property, StartVector(r) + ShakeOffset(r, u));
            break;
        case Kind::Jump: {
            // The arc is added on top of the straight path. With 2 jumps, u = 0.25 gives v = 0.5
            // and so the full jumpPower; at u = 1, v is 0 and the arc is gone. Only the arc clamps
            // u, so the path itself may overshoot.
            Vector3 p = LerpVector(r, u);
            // Each jump is a parabola of height `jumpPower` over its share of the tween.
            const float w = Mathf::Clamp01(u) * static_cast<float>(r.jumps);
            const float v = w - std::floor(w);
            p.y += r.jumpPower * 4.0f * v * (1.0f - v);
            t->SetPosition(p);
            break;
        }
        default:
            break;
    }
    return true;
}

}  // namespace vornak::engine::tween_detail
