#include "platform/store/SqliteMemory.h"

#include <sqlite3.h>

#include <cstdlib>
#include <cstring>
#include <mutex>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VORNAK_POISON(p, n) ASAN_POISON_MEMORY_REGION(p, n)
#define VORNAK_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION(p, n)
#else
#define VORNAK_POISON(p, n) ((void)(p), (void)(n))
#define VORNAK_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace vornak::engine::store_detail {
namespace {

// Payloads of 2^MIN_SHIFT .. 2^MAX_SHIFT bytes. The largest SQLite asks for in use is the page
// cache's first bulk of pages (tens of KiB); statements, cursors and records are far smaller.
constexpr int MIN_SHIFT = 4;
constexpr int MAX_SHIFT = 17;
constexpr int CLASSES = MAX_SHIFT - MIN_SHIFT + 1;
constexpr int LARGE = -1;
// Small blocks are carved from chunks of this size; blocks from SEPARATE_SHIFT up are made one
// by one (a chunk would hold too few of them), and are recycled all the same.
constexpr size_t CHUNK_BYTES = 256 * 1024;
constexpr int SEPARATE_SHIFT = 14;

// Before every payload; 16 bytes keep the payload as aligned as malloc's.
struct alignas(16) Header {
    int32_t cls;
    uint32_t unused;
    uint64_t capacity;
};
static_assert(sizeof(Header) == 16);

struct FreeBlock {
    FreeBlock* next;
};

struct Heap {
    std::mutex lock;
    FreeBlock* freeLists[CLASSES] = {};
    char* chunk = nullptr;
    size_t chunkLeft = 0;
    uint64_t chunks = 0;
    uint64_t largeBlocks = 0;
    uint64_t bytesInUse = 0;
    bool installed = false;
};

Heap& H() {
    // Constant-initialised, so it is ready whichever static initializer comes first.
    static Heap heap;
    return heap;
}

int ClassOf(size_t n) {
    int shift = MIN_SHIFT;
    while (shift <= MAX_SHIFT && (size_t{1} << shift) < n) ++shift;
    return shift > MAX_SHIFT ? LARGE : shift - MIN_SHIFT;
}

Header* HeaderOf(void* p) {
    return static_cast<Header*>(p) - 1;
}

// A fresh block of class `cls` from the current chunk (or its own malloc); the lock is held.
Header* MakeBlock(Heap& h, int cls) {
    const size_t payload = size_t{1} << (cls + MIN_SHIFT);
    const size_t bytes = sizeof(Header) + payload;
    if (cls + MIN_SHIFT >= SEPARATE_SHIFT) {
        auto* b = static_cast<Header*>(std::malloc(bytes));
        if (b) ++h.chunks;
        return b;
    }
    if (h.chunkLeft < bytes) {
        // What is left of the old chunk is too small for this class; it stays unused.
        char* c = static_cast<char*>(std::malloc(CHUNK_BYTES));
        if (!c) return nullptr;
        ++h.chunks;
        VORNAK_POISON(c, CHUNK_BYTES);
        h.chunk = c;
        h.chunkLeft = CHUNK_BYTES;
    }
    auto* b = reinterpret_cast<Header*>(h.chunk);
    VORNAK_UNPOISON(b, sizeof(Header));
    h.chunk += bytes;
    h.chunkLeft -= bytes;
    return b;
}

void* Malloc(int n) {
    if (n <= 0) return nullptr;
    Heap& h = H();
    const size_t size = static_cast<size_t>(n);
    const int cls = ClassOf(size);
    std::lock_guard<std::mutex> guard(h.lock);
    Header* b = nullptr;
    if (cls == LARGE) {
        b = static_cast<Header*>(std::malloc(sizeof(Header) + size));
        if (!b) return nullptr;
        ++h.largeBlocks;
        b->capacity = size;
    } else if (FreeBlock* f = h.freeLists[cls]) {
        VORNAK_UNPOISON(f, sizeof(FreeBlock));
        h.freeLists[cls] = f->next;
        b = HeaderOf(f);
    } else {
        b = MakeBlock(h, cls);
        if (!b) return nullptr;
        b->capacity = size_t{1} << (cls + MIN_SHIFT);
    }
    b->cls = cls;
    h.bytesInUse += b->capacity;
    VORNAK_UNPOISON(b + 1, b->capacity);
    return b + 1;
}

void Free(void* p) {
    if (!p) return;
    Heap& h = H();
    Header* b = HeaderOf(p);
    std::lock_guard<std::mutex> guard(h.lock);
    h.bytesInUse -= b->capacity;
    if (b->cls == LARGE) {
        std::free(b);
        return;
    }
    auto* f = static_cast<FreeBlock*>(p);
    f->next = h.freeLists[b->cls];
    h.freeLists[b->cls] = f;
    VORNAK_POISON(static_cast<char*>(p) + sizeof(FreeBlock), b->capacity - sizeof(FreeBlock));
}

int Size(void* p) {
    return p ? static_cast<int>(HeaderOf(p)->capacity) : 0;
}

void* Realloc(void* p, int n) {
    if (!p) return Malloc(n);
    if (n <= 0) {
        Free(p);
        return nullptr;
    }
    const size_t size = static_cast<size_t>(n);
    const Header* b = HeaderOf(p);
    // Still its class (or a little smaller): the block keeps serving.
    if (b->cls != LARGE && size <= b->capacity && ClassOf(size) == b->cls) return p;
    void* q = Malloc(n);
    if (!q) return nullptr;  // SQLite keeps the old block, as with realloc
    std::memcpy(q, p, size < b->capacity ? size : b->capacity);
    Free(p);
    return q;
}

int Roundup(int n) {
    if (n <= 0) return 0;
    const int cls = ClassOf(static_cast<size_t>(n));
    if (cls == LARGE) return (n + 7) & ~7;
    return 1 << (cls + MIN_SHIFT);
}

int Init(void*) {
    return SQLITE_OK;
}

void Shutdown(void*) {}

}  // namespace

bool InstallSqliteMemory() {
    Heap& h = H();
    if (h.installed) return true;
    static const sqlite3_mem_methods METHODS = {Malloc,  Free, Realloc,  Size,
                                                Roundup, Init, Shutdown, nullptr};
    h.installed = sqlite3_config(SQLITE_CONFIG_MALLOC, &METHODS) == SQLITE_OK;
    return h.installed;
}

SqliteMemoryFigures SqliteMemory() {
    Heap& h = H();
    std::lock_guard<std::mutex> guard(h.lock);
    return {h.installed, h.chunks, h.largeBlocks, h.bytesInUse};
}

}  // namespace vornak::engine::store_detail
