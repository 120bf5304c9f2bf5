/*
 * Carries out the calls game code makes on a tween handle. Each call first turns the handle into a
 * live record through TweenManager::Resolve, and does nothing, or returns false or zero, when that
 * fails. Settings write straight into the record and hand the handle back for chaining. Calls that
 * move the value or end the tween go on to the manager, because they can run setters and
 * callbacks. New start and end values pass through one tagged four-component form, which is
 * checked against the kind of the tween before the record is touched.
 */
#include "platform/tween/TweenHandle.h"

#include <cmath>

#include "platform/core/Log.h"
#include "platform/tween/TweenApply.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenRecord.h"

namespace vornak::engine {

using tween_detail::Kind;
using tween_detail::TweenRecord;

namespace {

// What a value handed in by game code is made of. Float and int share Scalar, so a whole number
// may be given to a float tween and the other way round.
enum class Shape { Scalar, Vector2, Vector3, Color };

const char* ShapeName(Shape s) {
    switch (s) {
        case Shape::Scalar:
            return "number";
        case Shape::Vector2:
            return "2-vector";
        case Shape::Vector3:
            return "3-vector";
        case Shape::Color:
            return "colour";
    }
    return "value";
}

// Punch, Shake and Jump take a 3-vector because their end value holds the punch, the strength or
// the landing point. A new Kind has to be added here, or its value changes are refused by the
// final return.
bool Fits(Kind k, Shape s) {
    switch (k) {
        case Kind::Float:
        case Kind::Int:
        case Kind::TransformAxis:
        case Kind::TargetFade:
            return s == Shape::Scalar;
        case Kind::Vector2:
            return s == Shape::Vector2;
        case Kind::Vector3:
        case Kind::TransformVector:
        case Kind::Rotation:
        case Kind::Punch:
        case Kind::Shake:
        case Kind::Jump:
            return s == Shape::Vector3;
        case Kind::Color:
        case Kind::TargetColor:
            return s == Shape::Color;
    }
    return false;
}

// One form for every value type, so that checking and storing are written once. Components a type
// does not have stay 0. The constructors are implicit on purpose of use: any type the macro below
// is expanded for converts with Value(value).
struct Value {
    double v[4] = {0, 0, 0, 0};
    Shape shape = Shape::Scalar;
    Value(float f) { v[0] = f; }
    // A double holds every int exactly; a float would already turn 16777217 into 16777216.
    Value(int i) { v[0] = i; }
    Value(const Vector2& a) : shape(Shape::Vector2) {
        v[0] = a.x;
        v[1] = a.y;
    }
    Value(const Vector3& a) : shape(Shape::Vector3) {
        v[0] = a.x;
        v[1] = a.y;
        v[2] = a.z;
    }
    Value(const Color& c) : shape(Shape::Color) {
        v[0] = c.r;
        v[1] = c.g;
        v[2] = c.b;
        v[3] = c.a;
    }
};

Vector3 AsVector3(const double* v) {
    return {static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2])};
}

// Must run before the first write to the record, so that a refused value leaves start, end and
// duration as they were.
bool CheckFits(const TweenRecord& r, const Value& value, const char* what) {
    if (Fits(r.kind, value.shape)) return true;
    Log::Warningf("Tweens: {} was given a {} that does not fit this tween; nothing was changed", what,
                  ShapeName(value.shape));
    return false;
}

// Writes all four components, so nothing of a former value stays behind in the ones this shape
// does not use.
void Store(double* into, const Value& value) {
    for (int i = 0; i < 4; ++i) into[i] = value.v[i];
}

void SetDuration(TweenRecord& r, float newDuration) {
    // The default of -1 fails the first test and keeps the duration; NaN fails it too, and
    // infinity fails the second. Zero is accepted. Elapsed seconds are not rescaled: 0.5 s into a
    // 1 s tween, a new duration of 2 s takes the linear progress from 0.5 to 0.25.
    if (newDuration >= 0.0f && std::isfinite(newDuration)) r.duration = newDuration;
}

}  // namespace

// ---- state ----

bool TweenHandle::IsActive() const {
    return TweenManager::Resolve(*this) != nullptr;
}

bool TweenHandle::IsPlaying() const {
    const TweenRecord* r = TweenManager::Resolve(*this);
    return r && r->playing && !r->complete;
}

bool TweenHandle::IsComplete() const {
    const TweenRecord* r = TweenManager::Resolve(*this);
    return r && r->complete;
}

// The total works for a finished tween because the manager leaves completedLoops at loops - 1 and
// elapsed at the full duration: 3 loops of 2 s give 2 * 2 + 2 = 6 s.
float TweenHandle::Elapsed(bool includeLoops) const {
    const TweenRecord* r = TweenManager::Resolve(*this);
    if (!r) return 0.0f;
    double e = r->elapsed;
    if (includeLoops) e += r->completedLoops * r->duration;
    return static_cast<float>(e);
}

float TweenHandle::Duration() const {
    const TweenRecord* r = TweenManager::Resolve(*this);
    return r ? static_cast<float>(r->duration) : 0.0f;
}

// The loop that ends the tween is not counted: after 3 loops of 3 this reads 2.
int TweenHandle::CompletedLoops() const {
    const TweenRecord* r = TweenManager::Resolve(*this);
    return r ? r->completedLoops : 0;
}

// ---- settings ----

TweenHandle TweenHandle::SetDelay(float seconds) const {
    if (TweenRecord* r = TweenManager::Resolve(*this)) {
        // Written as a negated comparison so that NaN is caught together with negative values.
        if (!(seconds >= 0.0f) || std::isinf(seconds)) {
            Log::Warningf("Tweens: delay {} is not a length of time; no delay is used", seconds);
            seconds = 0.0f;
        }
        r->delay = seconds;
        // Before the tween has begun, the countdown starts over with the new length. Later the
        // value is only stored, for a restart that includes the delay.
        if (!r->started && r->elapsed == 0.0) r->delayLeft = seconds;
    }
    return *this;
}

TweenHandle TweenHandle::SetEase(Ease ease) const {
    if (TweenRecord* r = TweenManager::Resolve(*this)) {
        r->ease = ease;
        // Parameter and period are reset as well, so that an overshoot or period set for an
        // earlier ease does not carry over to this one.
        r->easeParam = Easing::DefaultParameter(ease);
        r->easePeriod = 0.0f;
    }
    return *this;
}

TweenHandle TweenHandle::SetEase(Ease ease, float overshootOrAmplitude, float period) const {
    if (TweenRecord* r = TweenManager::Resolve(*this)) {
        r->ease = ease;
        r->easeParam = overshootOrAmplitude;
        // Zero, negative and NaN periods all become 0, which keeps the default period.
        r->easePeriod = period > 0.0f ? period : 0.0f;
    }
    return *this;
}

TweenHandle TweenHandle::SetEase(const AnimationCurve& curve) const {
    if (TweenRecord* r = TweenManager::Resolve(*this)) {
        r->ease = Ease::Curve;
        // The record takes its own copy, so the caller's curve may change or go away afterwards.
        r->curve = curve;
    }
    return *this;
}

TweenHandle TweenHandle::SetLoops(int loops, LoopType type) const {
    if (TweenRecord* r = TweenManager::Resolve(*this)) {
        // Any negative count becomes -1, the one value for endless, and 0 is played as a single
        // pass.
        r->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
        r->loopType = type;
    }
    return *this;
}

TweenHandle TweenHandle::SetUnscaledTime(bool unscaled) const {
    if (TweenRecord* r = TweenManager::Resolve(*this)) r->unscaled = unscaled;
    return *this;
}

TweenHandle TweenHandle::SetAutoKill(bool autoKill) const {
    if (TweenRecord* r = TweenManager::Resolve(*this)) r->autoKill = autoKill;
    return *this;
}

TweenHandle TweenHandle::SetTarget(TweenTarget target) const {
    if (TweenRecord* r = TweenManager::Resolve(*this)) r->target = target;
    return *this;
}

TweenHandle TweenHandle::OnComplete(std::function<void()> callback) const {
    // May be called from inside the running callback: the manager puts the old function back only
    // if the field is still empty, so the new one stays.
    if (TweenRecord* r = TweenManager::Resolve(*this)) r->onComplete = std::move(callback);
    return *this;
}

TweenHandle TweenHandle::OnUpdate(std::function<void()> callback) const {
    if (TweenRecord* r = TweenManager::Resolve(*this)) r->onUpdate = std::move(callback);
    return *this;
}

// ---- control ----

void TweenHandle::Pause() const {
    // Only the flag changes. Elapsed time and the rest of the delay stand still, since the manager
    // does not step a record that is not playing.
    if (TweenRecord* r = TweenManager::Resolve(*this)) r->playing = false;
}

void TweenHandle::Play() const {
    // A complete tween stays as it is; only Restart or Rewind clears its complete flag.
    if (TweenRecord* r = TweenManager::Resolve(*this); r && !r->complete) r->playing = true;
}

void TweenHandle::Restart(bool includeDelay) const {
    TweenManager* m = nullptr;
    if (TweenRecord* r = TweenManager::Resolve(*this, &m)) m->RestartRecord(*r, includeDelay, true);
}

void TweenHandle::Rewind(bool includeDelay) const {
    TweenManager* m = nullptr;
    if (TweenRecord* r = TweenManager::Resolve(*this, &m)) m->RestartRecord(*r, includeDelay, false);
}

void TweenHandle::Complete(bool withCallbacks) const {
    TweenManager* m = nullptr;
    if (TweenRecord* r = TweenManager::Resolve(*this, &m)) m->CompleteRecord(*r, withCallbacks);
}

void TweenHandle::Kill(bool complete) const {
    TweenManager* m = nullptr;
    TweenRecord* r = TweenManager::Resolve(*this, &m);
    if (!r) return;
    if (complete) m->CompleteRecord(*r, true);
    // Resolved a second time because completing may already have released the record, through
    // auto-kill or a callback, and its slot may hold another tween by now. Releasing r unchecked
    // would end that one.
    if (TweenManager::Resolve(*this)) m->Release(*r);
}

// ---- values ----

namespace {

// Marks the tween as started, which keeps the manager from capturing the target's own value over
// this one when the first step comes.
void ChangeStart(TweenRecord& r, const Value& value, float newDuration) {
    Store(r.start, value);
    // A rotation keeps a quaternion beside its Euler angles, and the two have to change together.
    if (r.kind == Kind::Rotation) r.qStart = Quat::Euler(AsVector3(r.start));
    r.started = true;
    r.shakeSegment = -1;
    SetDuration(r, newDuration);
}

// Leaves `started` alone, so a tween that has not begun yet still reads its start value from the
// target.
void ChangeEnd(TweenRecord& r, const Value& value, float newDuration) {
    Store(r.end, value);
    if (r.kind == Kind::Rotation) r.qEnd = Quat::Euler(AsVector3(r.end));
    SetDuration(r, newDuration);
}

}  // namespace

// Defines the three value changes for one type. SnapStart comes last because it can release the
// record, after which r must not be used. ChangeValues checks only the start: both values have the
// same type and therefore the same shape. Passing the duration twice there just stores the same
// number again.
#define VORNAK_TWEEN_CHANGE_VALUES(T)                                                         \
    void TweenHandle::ChangeEndValue(T value, float newDuration, bool snapStartValue) const { \
        TweenManager* m = nullptr;                                                            \
        TweenRecord* r = TweenManager::Resolve(*this, &m);                                    \
        if (!r || !CheckFits(*r, Value(value), "ChangeEndValue")) return;                     \
        ChangeEnd(*r, Value(value), newDuration);                                             \
        if (snapStartValue) m->SnapStart(*r);                                                 \
    }                                                                                         \
    void TweenHandle::ChangeStartValue(T value, float newDuration) const {                    \
        TweenRecord* r = TweenManager::Resolve(*this);                                        \
        if (!r || !CheckFits(*r, Value(value), "ChangeStartValue")) return;                   \
        ChangeStart(*r, Value(value), newDuration);                                           \
    }                                                                                         \
    void TweenHandle::ChangeValues(T start, T end, float newDuration) const {                 \
        TweenRecord* r = TweenManager::Resolve(*this);                                        \
        if (!r || !CheckFits(*r, Value(start), "ChangeValues")) return;                       \
        ChangeStart(*r, Value(start), newDuration);                                           \
        ChangeEnd(*r, Value(end), newDuration);                                               \
    }

// One expansion for each value type declared in the header; scalars go by value, the rest by const
// reference, and the signatures have to match those declarations.
VORNAK_TWEEN_CHANGE_VALUES(float)
VORNAK_TWEEN_CHANGE_VALUES(int)
VORNAK_TWEEN_CHANGE_VALUES(const Vector2&)
VORNAK_TWEEN_CHANGE_VALUES(const Vector3&)
VORNAK_TWEEN_CHANGE_VALUES(const Color&)

#undef VORNAK_TWEEN_CHANGE_VALUES

}  // namespace vornak::engine
