#pragma once
// The pooled state of one tween. Internal to the tween library: game code holds TweenHandles.

#include <cstdint>
#include <functional>
#include <variant>

#include "platform/core/AnimationCurve.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Transform.h"
#include "platform/tween/Ease.h"
#include "platform/tween/TweenTypes.h"

namespace vornak::engine::tween_detail {

enum class Kind : uint8_t {
    Float,
    Int,
    Vector2,
    Vector3,
    Color,
    TransformVector,  // position, local position or local scale
    TransformAxis,    // one axis of the position or local position
    Rotation,
    Punch,
    Shake,
    Jump,
    TargetColor,
    TargetFade,
};

enum class Property : uint8_t { Position, LocalPosition, LocalScale, Rotation, LocalRotation };

template <typename T>
struct Accessor {
    std::function<T()> get;
    std::function<void(T)> set;
};

using AnyAccessor = std::variant<std::monostate, Accessor<float>, Accessor<int>, Accessor<Vector2>,
                                 Accessor<Vector3>, Accessor<Color>>;

struct TweenRecord {
    // Identity. 0 while the slot is free; never reused, so an old handle never matches.
    uint64_t generation = 0;
    uint32_t index = 0;  // own place in the pool

    Kind kind = Kind::Float;
    Property property = Property::Position;
    int8_t axis = 0;
    RotateMode rotateMode = RotateMode::Fast;
    LoopType loopType = LoopType::Restart;

    Ease ease = Ease::OutQuad;
    float easeParam = 0.0f;
    float easePeriod = 0.0f;
    AnimationCurve curve;  // kept when the slot is reused, so its keys' storage is too

    bool playing = true;
    bool complete = false;
    bool started = false;  // the start value is known
    bool autoKill = true;
    bool unscaled = false;
    // Set by creation, Restart and Rewind: the tween waits for the next frame's update, so its
    // time counts from the frame it was (re)started in, as a timed sequence's wait does.
    long touchedFrame = -1;

    double duration = 0.0;
    double delay = 0.0;
    double delayLeft = 0.0;
    double elapsed = 0.0;  // in the current loop
    int loops = 1;         // -1: endless
    int completedLoops = 0;

    TweenTarget target;
    ObjectId bound;  // the object the tween writes to, if it is an engine Object
    Ref<Transform> transform;
    ITweenColorTarget* colorTarget = nullptr;
    AnyAccessor access;

    // Start and end values; numbers use [0], vectors and colours as many as they have. Kept
    // in doubles so that whole numbers of any int size are exact.
    double start[4] = {0, 0, 0, 0};
    double end[4] = {0, 0, 0, 0};
    Quaternion qStart{1, 0, 0, 0};
    Quaternion qEnd{1, 0, 0, 0};

    // Punch, shake and jump.
    float vibrato = 10.0f;
    float elasticity = 1.0f;
    float randomness = 90.0f;
    bool fadeOut = true;
    int jumps = 1;
    float jumpPower = 1.0f;
    int shakeSegment = -1;  // -1: no shake point drawn yet
    Vector3 shakeFrom{0.0f};
    Vector3 shakeTo{0.0f};
    Vector3 shakeDirection{0.0f};

    std::function<void()> onComplete;
    std::function<void()> onUpdate;
};

}  // namespace vornak::engine::tween_detail
