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
