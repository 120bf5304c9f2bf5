#pragma once
// Making tweens. Transform and drawable tweens run on the scene of their target and are found
// by it (TweenManager::Kill(transform) and so on); value tweens run on the current scene.
//
// Every tween eases with the manager's default ease (OutQuad) unless told otherwise, starts
// from the target's value when its delay is over, and is killed when it completes unless
// SetAutoKill(false). A tween whose target object is destroyed ends quietly, without callbacks.
//
// A null target makes no tween: the handle returned is null and a warning is logged.

#include <functional>

#include "platform/core/Math.h"
#include "platform/core/Transform.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenHandle.h"
#include "platform/tween/TweenManager.h"
#include "platform/tween/TweenTypes.h"

namespace vornak::engine::Tweens {

// ---- values through a getter and a setter (current scene) ----
// Give the owner of the getter and setter with SetTarget(owner) so that the tween ends with it.

TweenHandle To(std::function<float()> getter, std::function<void(float)> setter, float end, float duration);
// Writes whole numbers, rounded half away from zero.
TweenHandle To(std::function<int()> getter, std::function<void(int)> setter, int end, float duration);
TweenHandle To(std::function<Vector2()> getter, std::function<void(Vector2)> setter, const Vector2& end,
               float duration);
TweenHandle To(std::function<Vector3()> getter, std::function<void(Vector3)> setter, const Vector3& end,
               float duration);
TweenHandle To(std::function<engine::Color()> getter, std::function<void(engine::Color)> setter,
               const engine::Color& end, float duration);

// ---- transforms ----

TweenHandle Move(Transform* t, const Vector3& to, float duration);
TweenHandle MoveX(Transform* t, float to, float duration);
TweenHandle MoveY(Transform* t, float to, float duration);
TweenHandle MoveZ(Transform* t, float to, float duration);
TweenHandle LocalMove(Transform* t, const Vector3& to, float duration);
TweenHandle LocalMoveX(Transform* t, float to, float duration);
TweenHandle LocalMoveY(Transform* t, float to, float duration);
TweenHandle LocalMoveZ(Transform* t, float to, float duration);

// To the rotation of the Euler angles `to` (degrees; Z, then X, then Y).
TweenHandle Rotate(Transform* t, const Vector3& to, float duration, RotateMode mode = RotateMode::Fast);
TweenHandle LocalRotate(Transform* t, const Vector3& to, float duration, RotateMode mode = RotateMode::Fast);

// Local scale.
TweenHandle Scale(Transform* t, const Vector3& to, float duration);
TweenHandle Scale(Transform* t, float to, float duration);

// The local scale (or local position) swings out by `punch` and back, `vibrato` swings per
// second, each swing to the far side reaching `elasticity` (0..1) of the near side's reach,
// shrinking to the start value at the end.
TweenHandle PunchScale(Transform* t, const Vector3& punch, float duration, int vibrato = 10,
                       float elasticity = 1.0f);
TweenHandle PunchPosition(Transform* t, const Vector3& punch, float duration, int vibrato = 10,
                          float elasticity = 1.0f);

// The world position jumps between random points `strength` away (per axis for a 3-vector),
// `vibrato` points per second; each direction turns from straight back by up to `randomness`
// degrees (0..180). With `fadeOut` the reach shrinks to nothing; the shake ends where it began.
// The points are drawn from the engine's shared random generator.
TweenHandle ShakePosition(Transform* t, float duration, float strength = 1.0f, int vibrato = 10,
                          float randomness = 90.0f, bool fadeOut = true);
TweenHandle ShakePosition(Transform* t, float duration, const Vector3& strength, int vibrato = 10,
                          float randomness = 90.0f, bool fadeOut = true);
TweenHandle ShakeLocalPosition(Transform* t, float duration, const Vector3& strength, int vibrato = 10,
                               float randomness = 90.0f, bool fadeOut = true);

// The world position travels to `end` in `jumps` hops, each a parabola `jumpPower` high
// above the straight line.
TweenHandle Jump(Transform* t, const Vector3& end, float jumpPower, int jumps, float duration);

// ---- drawables ----

// All four channels.
TweenHandle Color(ITweenColorTarget* target, const engine::Color& to, float duration);
// Alpha only; the other channels stay as the target has them at each step.
TweenHandle Fade(ITweenColorTarget* target, float alpha, float duration);

// ---- target operations, on the target's scene (the current scene for other targets) ----

int Kill(TweenTarget target, bool complete = false);
int Complete(TweenTarget target, bool withCallbacks = true);
int CountTweensOf(TweenTarget target, bool playingOnly = false);

}  // namespace vornak::engine::Tweens
