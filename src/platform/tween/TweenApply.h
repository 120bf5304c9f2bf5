#pragma once
// Reading start values from tween targets and writing eased values to them. Internal to the
// tween library.

#include "platform/tween/TweenRecord.h"

namespace vornak::engine::tween_detail {

// Reads the start value from the target. False when the target is gone.
bool Capture(TweenRecord& r);
// Writes the value at eased progress `u` (0 start, 1 end; may leave 0..1 for overshooting
// eases). False when the target is gone. The record may have been killed (and even reused) by
// the target's setter when this returns: compare its generation.
bool Apply(TweenRecord& r, float u);
// The ease of the tween at linear progress p (0..1).
float EaseAt(const TweenRecord& r, float p);

// The offsets of a punch: 0 at both ends, the full punch at the top of the first swing, then
// swings that alternate sides (the far side scaled by `elasticity`) and shrink to nothing.
float PunchWave(float u, int swings, float elasticity);
// How many swings a punch or points a shake makes: `vibrato` per second of the tween.
int Oscillations(float vibrato, double duration, int minimum);

}  // namespace vornak::engine::tween_detail
