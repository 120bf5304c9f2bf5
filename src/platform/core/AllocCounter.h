#pragma once
// Counts heap allocations made through the global operator new, so benchmarks and tests can
// prove that a warm frame allocates nothing. Linking any use of this header pulls in the
// counting operator new (it lives in the same translation unit as the counter).

#include <cstdint>

namespace vornak::engine {

class AllocCounter {
public:
    // Allocations since the process started.
    static uint64_t Count();
    // Allocations since the last call of Mark().
    static uint64_t SinceMark();
    static void Mark();
};

// Counts the allocations made during a scope.
class AllocScope {
public:
    AllocScope() : start(AllocCounter::Count()) {}
    uint64_t Allocations() const { return AllocCounter::Count() - start; }

private:
    uint64_t start;
};

}  // namespace vornak::engine
