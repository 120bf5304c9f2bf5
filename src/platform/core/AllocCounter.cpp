#include "platform/core/AllocCounter.h"

#include <atomic>
#include <cstdlib>
#include <new>

namespace {
std::atomic<uint64_t> allocations{0};
std::atomic<uint64_t> mallocs{0};
// Initial-exec: the executable's own thread-local storage, which needs no allocation to reach
// (a malloc that allocated to count itself would never return).
__attribute__((tls_model("initial-exec"))) thread_local uint64_t threadMallocs = 0;
uint64_t mark = 0;

[[maybe_unused]] void* CountedAlloc(std::size_t size) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    if (size == 0) size = 1;
    if (void* p = std::malloc(size)) return p;
    throw std::bad_alloc();
}
[[maybe_unused]] void* CountedAlignedAlloc(std::size_t size, std::align_val_t al) {
    allocations.fetch_add(1, std::memory_order_relaxed);
    std::size_t a = static_cast<std::size_t>(al);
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
    return __libc_malloc(size);
}
void* calloc(std::size_t count, std::size_t size) noexcept {
    mallocs.fetch_add(1, std::memory_order_relaxed);
    ++threadMallocs;
    return __libc_calloc(count, size);
}
void* realloc(void* p, std::size_t size) noexcept {
    if (size > 0) {
        mallocs.fetch_add(1, std::memory_order_relaxed);
        ++threadMallocs;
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
    return CountedAlloc(size);
}
void* operator new[](std::size_t size) {
    return CountedAlloc(size);
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedAlloc(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return CountedAlloc(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new(std::size_t size, std::align_val_t al) {
    return CountedAlignedAlloc(size, al);
}
void* operator new[](std::size_t size, std::align_val_t al) {
    return CountedAlignedAlloc(size, al);
}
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
