/*
 * Replaces the global operator new and, on glibc, malloc, calloc and realloc with versions that
 * count a call and then hand it to the C library's heap. A plain operator new raises the
 * allocation count, leaves its caller's address in a thread-local variable and calls malloc, which
 * raises its own counts and lets CountCaller judge that address. Process-wide totals are atomic
 * and per-thread ones thread-local, so counting takes no lock. Foreign calls are told apart only
 * after SetForeignCode has supplied at least one range.
 */
#include "platform/core/AllocCounter.h"

#include "platform/core/DriverCall.h"

#include <atomic>
#include <cstdlib>
#include <new>

// The linker's marks around this program's own code.
extern "C" char __executable_start;
extern "C" char etext;

namespace {
using vornak::engine::DriverCall;
std::atomic<uint64_t> allocations{0};
std::atomic<uint64_t> mallocs{0};
// Initial-exec: the executable's own thread-local storage, which needs no allocation to reach
// (a malloc that allocated to count itself would never return).
__attribute__((tls_model("initial-exec"))) thread_local uint64_t threadMallocs = 0;
// A subset of threadMallocs: CountCaller raises it at most once per call, after the caller has
// raised threadMallocs.
__attribute__((tls_model("initial-exec"))) thread_local uint64_t threadForeignMallocs = 0;
// The caller of operator new, for the malloc under it to judge (its own caller is operator new).
__attribute__((tls_model("initial-exec"))) thread_local const void* newCaller = nullptr;
// One mark for the whole process, so a second Mark() moves the start for everyone who reads
// SinceMark().
uint64_t mark = 0;

uintptr_t foreignRanges[vornak::engine::AllocCounter::MAX_FOREIGN_RANGES][2];
std::atomic<int> foreignCount{0};

[[maybe_unused]] void CountCaller(const void* own) {
    const void* caller = newCaller ? newCaller : own;
    // Cleared once read, so a later direct malloc on this thread isn't blamed on an old operator
    // new.
    newCaller = nullptr;
    const int n = foreignCount.load(std::memory_order_relaxed);
    // With no ranges set, the driver call test below is skipped too.
    if (n == 0) return;
    const auto at = reinterpret_cast<uintptr_t>(caller);
    // Inside a driver call, only this program's own code (the backend around the call) is ours.
    if (DriverCall::Depth() > 0 && (at < reinterpret_cast<uintptr_t>(&__executable_start) ||
                                    at >= reinterpret_cast<uintptr_t>(&etext))) {
        ++threadForeignMallocs;
        return;
    }
    for (int i = 0; i < n; ++i)
        if (at >= foreignRanges[i][0] && at < foreignRanges[i][1]) {
            ++threadForeignMallocs;
            return;
        }
}

[[maybe_unused]] void* CountedAlloc(std::size_t size, const void* caller) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    // malloc(0) may return null, which would be taken for a failure below.
    if (size == 0) size = 1;
    newCaller = caller;
    void* p = std::malloc(size);
    // Where malloc isn't replaced, nothing else clears the address.
    newCaller = nullptr;
    if (p) return p;
    throw std::bad_alloc();
}
[[maybe_unused]] void* CountedAlignedAlloc(std::size_t size, std::align_val_t al) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    std::size_t a = static_cast<std::size_t>(al);
    // Rounds up to a multiple of the alignment for aligned_alloc: 100 bytes at 64 become (100 +
    // 63) / 64 * 64 = 128. Size 0 rounds to 0, and one full alignment unit is requested instead.
    std::size_t rounded = (size + a - 1) / a * a;
    if (void* p = std::aligned_alloc(a, rounded ? rounded : a)) return p;
    throw std::bad_alloc();
}
}  // namespace

namespace vornak::engine {
uint64_t AllocCounter::Count() {
    return allocations.load(std::memory_order_relaxed);
}
uint64_t AllocCounter::SinceMark() {
    return Count() - mark;
}
void AllocCounter::Mark() {
    mark = Count();
}
uint64_t AllocCounter::MallocCount() {
    return mallocs.load(std::memory_order_relaxed);
}
uint64_t AllocCounter::ThreadMallocCount() {
    return threadMallocs;
}
void AllocCounter::SetForeignCode(const uintptr_t (*ranges)[2], int count) {
    foreignCount.store(0, std::memory_order_relaxed);
    // A count of -3 becomes 0 and 100 becomes 64; ranges past the limit are dropped. The rest are
    // copied, so the caller's array need not outlive the call.
    count = count < 0 ? 0 : (count > MAX_FOREIGN_RANGES ? MAX_FOREIGN_RANGES : count);
    for (int i = 0; i < count; ++i) {
        foreignRanges[i][0] = ranges[i][0];
        foreignRanges[i][1] = ranges[i][1];
    }
    foreignCount.store(count, std::memory_order_relaxed);
}
uint64_t AllocCounter::ThreadForeignMallocCount() {
    return threadForeignMallocs;
}

bool AllocCounter::Counting() {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#else
    return true;
#endif
}
}  // namespace vornak::engine

#if !defined(__SANITIZE_ADDRESS__) && defined(__GLIBC__)
// The C library's own entry points: the counting versions below replace malloc for the whole
// process and hand every call on to them, so there is still one heap.
extern "C" {
void* __libc_malloc(std::size_t size) noexcept;
void* __libc_calloc(std::size_t count, std::size_t size) noexcept;
void* __libc_realloc(void* p, std::size_t size) noexcept;
void __libc_free(void* p) noexcept;

void* malloc(std::size_t size) noexcept {
    mallocs.fetch_add(1, std::memory_order_relaxed);
    ++threadMallocs;
    // Has to be taken in this function itself: inside CountCaller the address could be one in
    // malloc.
    CountCaller(__builtin_return_address(0));
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    mallocs.fetch_add(1, std::memory_order_relaxed);
    ++threadMallocs;
    CountCaller(__builtin_return_address(0));
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) noexcept {
    // Resizing an existing block to zero frees it in glibc, so that isn't counted. Any other call
    // counts once, even if the block grows in place.
    if (size > 0) {
        mallocs.fetch_add(1, std::memory_order_relaxed);
        ++threadMallocs;
        CountCaller(__builtin_return_address(0));
    }
    return __libc_realloc(p, size);
}
void free(void* p) noexcept {
    __libc_free(p);
}
}
#endif

// Sanitizer builds keep their own allocator so that they can check every access.
#if !defined(__SANITIZE_ADDRESS__)
void* operator new(std::size_t size) {
    return CountedAlloc(size, __builtin_return_address(0));
}
void* operator new[](std::size_t size) {
    return CountedAlloc(size, __builtin_return_address(0));
}
// The nothrow form reports failure as null, so the bad_alloc from CountedAlloc must be caught
// before it reaches noexcept and ends the program.
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedAlloc(size, __builtin_return_address(0));
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedAlloc(size, __builtin_return_address(0));
    } catch (...) {
        return nullptr;
    }
}
// No caller is passed on, because aligned_alloc isn't one of the replaced functions and
// CountCaller never runs for it.
void* operator new(std::size_t size, std::align_val_t al) {
    return CountedAlignedAlloc(size, al);
}
void* operator new[](std::size_t size, std::align_val_t al) {
    return CountedAlignedAlloc(size, al);
}
// All forms of delete end in free, which also takes blocks from aligned_alloc; the size and
// alignment arguments aren't needed.
void operator delete(void* p) noexcept {
    std::free(p);
}
void operator delete[](void* p) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete(void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept {
    std::free(p);
}
#endif
