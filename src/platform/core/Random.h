#pragma once
// Random numbers on a fixed algorithm (xoshiro128** seeded through splitmix64), so that a seed
// gives the same sequence with any compiler and standard library.

#include <cstdint>

#include "platform/core/Math.h"

namespace vornak::engine {

class Rng {
public:
    explicit Rng(uint64_t seed = 0) { Seed(seed); }
    void Seed(uint64_t seed);
    uint32_t NextU32();
    // Uniform in [0, 1].
    float Value();
    // Uniform float in [min, max] (both ends reachable; order of the bounds does not matter).
    float Range(float min, float max);
    // Uniform int in [min, max): max is exclusive; returns min when max <= min.
    int Range(int min, int max);
    Vector2 InsideUnitCircle();
    Vector3 InsideUnitSphere();
    Vector3 OnUnitSphere();
    Quaternion Rotation();
    Color ColorHSV();

private:
    uint32_t s[4]{};
};

// The engine's shared generator, used wherever the game draws without a seed of its own.
class Random {
public:
    static Rng& Shared();
    static void InitState(uint64_t seed) { Shared().Seed(seed); }
    static float Value() { return Shared().Value(); }
    static float Range(float a, float b) { return Shared().Range(a, b); }
    static int Range(int a, int b) { return Shared().Range(a, b); }
    static Vector3 InsideUnitSphere() { return Shared().InsideUnitSphere(); }
    static Vector3 OnUnitSphere() { return Shared().OnUnitSphere(); }
    static Vector2 InsideUnitCircle() { return Shared().InsideUnitCircle(); }
    static Quaternion Rotation() { return Shared().Rotation(); }
};

}  // namespace vornak::engine
