#pragma once
// The device's UTC clock in whole seconds since 1970-01-01 00:00 UTC. The count is 64-bit, so it
// runs on past January 2038, where a 32-bit count of seconds wraps negative.
//
// Every timer of the game that lives across launches (the winning spree, the install time) reads
// this clock, so a test or a tool can put a clock of its own in its place and move it forwards
// and backwards, as a player may set the phone's clock.

#include <cstdint>

namespace vornak::engine {

class UnixClock {
public:
    static int64_t Now();
    // From now on the clock stands at `seconds` until it is moved or set again.
    static void Set(int64_t seconds);
    // Moves a set clock by `seconds` (either sign); a device clock is first set to its reading.
    static void Advance(int64_t seconds);
    // Back to the device's clock.
    static void UseDevice();
    static bool IsSet();
};

}  // namespace vornak::engine
