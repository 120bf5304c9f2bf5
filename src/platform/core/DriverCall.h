#pragma once
// Marks a call into the graphics driver on this thread (a draw, a present), so that the
// allocation counter of the benchmarks can tell the driver's allocations from the game's own. A
// thread-local count and nothing more: the game that ships pays two additions per call.

namespace vornak::engine {

class DriverCall {
public:
    DriverCall() { ++depth; }
    ~DriverCall() { --depth; }
    DriverCall(const DriverCall&) = delete;
    DriverCall& operator=(const DriverCall&) = delete;
    // Driver calls open on this thread.
    static int Depth() { return depth; }

private:
    // Initial-exec: reached without allocating (the counting malloc reads it).
    static inline __attribute__((tls_model("initial-exec"))) thread_local int depth = 0;
};

}  // namespace vornak::engine
