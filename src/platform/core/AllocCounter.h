#pragma once
// Counts heap allocations, so benchmarks and tests can prove that a warm frame allocates nothing:
// those made through the global operator new, and below it every malloc, calloc and realloc of
// the process (the C libraries' too), in total and on the calling thread. Linking any use of
// this header pulls in the counting operator new and malloc (they live in the same translation
// unit as the counter). Sanitizer builds keep their own allocator and count nothing.

#include <cstdint>

namespace vornak::engine {

class AllocCounter {
public:
    // Allocations since the process started.
    static uint64_t Count();
    // Allocations since the last call of Mark().
    static uint64_t SinceMark();
    static void Mark();
    // Whether this build counts at all (false under the sanitizers).
    static bool Counting();
    // Allocations at the malloc level since the process started: of every thread, and of the
    // calling thread only (the game's own thread, without a driver's worker threads).
    static uint64_t MallocCount();
    static uint64_t ThreadMallocCount();

    // Code outside the game's own (a graphics driver's libraries): the malloc-level calls made
    // straight from it (or through operator new from it) on the calling thread are counted apart
    // as well. Up to MAX_FOREIGN_RANGES address ranges [begin, end); none by default. Inside a
    // DriverCall (platform/core/DriverCall.h), any code outside this program counts as foreign
    // (the standard library called by the driver's shader compiler); outside one, what such code
    // reaches through a library of ours stays ours.
    static constexpr int MAX_FOREIGN_RANGES = 64;
    static void SetForeignCode(const uintptr_t (*ranges)[2], int count);
    static uint64_t ThreadForeignMallocCount();
};

// Counts the allocations made during a scope.
class AllocScope {
public:
    AllocScope() : start(AllocCounter::Count()), mallocStart(AllocCounter::ThreadMallocCount()) {}
    uint64_t Allocations() const { return AllocCounter::Count() - start; }
    // Calls of malloc, calloc and realloc on this thread during the scope (operator new's included).
    uint64_t MallocCalls() const { return AllocCounter::ThreadMallocCount() - mallocStart; }

private:
    uint64_t start;
    uint64_t mallocStart;
};

}  // namespace vornak::engine
