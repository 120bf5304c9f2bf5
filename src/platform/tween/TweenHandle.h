#pragma once
// A weak handle to a tween: the manager, the slot in its pool and the generation of that slot.
// A tween that was killed (or auto-killed at completion) reads as inactive through every old
// handle, and every call on such a handle does nothing, so game code may keep handles around
// without tracking the tween's life.
//
// The setters return the handle so that they chain:
//   Tweens::LocalMove(t, p, 0.3f).SetEase(Ease::OutBack).SetDelay(0.1f).OnComplete([this] { ... });

#include <cstdint>
#include <functional>

#include "platform/core/Math.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenTypes.h"

namespace vornak::engine {

class AnimationCurve;
class TweenManager;

class TweenHandle {
public:
    TweenHandle() = default;

    // Alive: made and neither killed nor auto-killed. False for a null handle.
    bool IsActive() const;
    // Alive, not paused and not complete (a tween still in its delay is playing).
    bool IsPlaying() const;
    // Alive and at its end (only a tween kept with SetAutoKill(false) stays complete).
    bool IsComplete() const;
    // Seconds played in the current loop (or in all loops), without the delay.
    float Elapsed(bool includeLoops = false) const;
    float Duration() const;
    int CompletedLoops() const;
    explicit operator bool() const { return IsActive(); }

    // Settings.
    TweenHandle SetDelay(float seconds) const;
    TweenHandle SetEase(Ease ease) const;
    // `overshootOrAmplitude`: the overshoot of the Back eases, the amplitude of the Elastic
    // ones; `period`: the Elastic period (0 keeps the default).
    TweenHandle SetEase(Ease ease, float overshootOrAmplitude, float period = 0.0f) const;
    TweenHandle SetEase(const AnimationCurve& curve) const;
    // `loops` plays in all (-1 for endless).
    TweenHandle SetLoops(int loops, LoopType type = LoopType::Restart) const;
    // True: the tween runs on real time and ignores the global time scale.
    TweenHandle SetUnscaledTime(bool unscaled = true) const;
    // True (the default): killed when it completes. False: kept, paused at its end, so it can
    // be restarted without making a new tween.
    TweenHandle SetAutoKill(bool autoKill) const;
    // Replaces the target the tween is found by. When the target is an engine Object, the
    // tween also ends quietly once that object is destroyed; give the owner of a getter and
    // setter here so that they are never called on a destroyed component.
    TweenHandle SetTarget(TweenTarget target) const;
    TweenHandle OnComplete(std::function<void()> callback) const;
    // Called after every step that changed the value.
    TweenHandle OnUpdate(std::function<void()> callback) const;

    // Control.
    void Pause() const;
    void Play() const;
    // Back to the start value and playing again, from its delay if `includeDelay`.
    void Restart(bool includeDelay = true) const;
    // Back to the start value, paused.
    void Rewind(bool includeDelay = true) const;
    // Jumps to the end value (of the last loop). Without callbacks neither OnUpdate nor
    // OnComplete is called. An auto-killed tween dies here.
    void Complete(bool withCallbacks = true) const;
    // Ends the tween; with `complete` it first jumps to its end and calls its callbacks.
    void Kill(bool complete = false) const;

    // New end value (and duration, when `newDuration` >= 0). The tween goes on from where it
    // is; with `snapStartValue` the start value is read again from the target now. The value
    // type must fit the tween: a number for number, single-axis and fade tweens, a 3-vector for
    // moves, scales, rotations (Euler angles), punches (the punch), shakes (the strength) and
    // jumps (the landing point), a colour for colour tweens.
    void ChangeEndValue(float value, float newDuration = -1.0f, bool snapStartValue = false) const;
    void ChangeEndValue(int value, float newDuration = -1.0f, bool snapStartValue = false) const;
    void ChangeEndValue(const Vector2& value, float newDuration = -1.0f, bool snapStartValue = false) const;
    void ChangeEndValue(const Vector3& value, float newDuration = -1.0f, bool snapStartValue = false) const;
    void ChangeEndValue(const Color& value, float newDuration = -1.0f, bool snapStartValue = false) const;
    // A start value of one's own instead of the value the target had when the tween began.
    void ChangeStartValue(float value, float newDuration = -1.0f) const;
    void ChangeStartValue(int value, float newDuration = -1.0f) const;
    void ChangeStartValue(const Vector2& value, float newDuration = -1.0f) const;
    void ChangeStartValue(const Vector3& value, float newDuration = -1.0f) const;
    void ChangeStartValue(const Color& value, float newDuration = -1.0f) const;
    void ChangeValues(float start, float end, float newDuration = -1.0f) const;
    void ChangeValues(int start, int end, float newDuration = -1.0f) const;
    void ChangeValues(const Vector2& start, const Vector2& end, float newDuration = -1.0f) const;
    void ChangeValues(const Vector3& start, const Vector3& end, float newDuration = -1.0f) const;
    void ChangeValues(const Color& start, const Color& end, float newDuration = -1.0f) const;

    void Reset() { *this = TweenHandle(); }
    bool operator==(const TweenHandle&) const = default;

private:
    friend class TweenManager;
    uint32_t manager = 0;  // registry slot + 1, 0 for a null handle
    uint32_t index = 0;
    uint64_t generation = 0;
};

}  // namespace vornak::engine
