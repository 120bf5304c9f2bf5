#include "platform/core/Routine.h"

#include <new>

#include "platform/core/Time.h"

namespace vornak::engine {
namespace {
// Coroutine frames: free lists in 64-byte classes up to 4 KiB. A class met for the first time
// takes its frame from a chunk made once, so a sequence started in play allocates nothing even
// when no frame of its size was freed before.
constexpr std::size_t CLASS_SIZE = 64;
constexpr std::size_t CLASSES = 64;
constexpr std::size_t CHUNK_BYTES = 64 * 1024;
struct FreeBlock {
    FreeBlock* next;
};
FreeBlock* freeLists[CLASSES] = {};
char* chunk = nullptr;
std::size_t chunkLeft = 0;

void* Carve(std::size_t bytes) {
    if (chunkLeft < bytes) {
        // What is left of the old chunk is smaller than this frame; it stays unused.
        chunk = static_cast<char*>(::operator new(CHUNK_BYTES));
        chunkLeft = CHUNK_BYTES;
    }
    void* p = chunk;
    chunk += bytes;
    chunkLeft -= bytes;
    return p;
}
}  // namespace

void* Routine::promise_type::operator new(std::size_t size) {
    std::size_t cls = (size + CLASS_SIZE - 1) / CLASS_SIZE;
    if (cls >= CLASSES) return ::operator new(size);
    if (FreeBlock* b = freeLists[cls]) {
        freeLists[cls] = b->next;
        return b;
    }
    return Carve(cls * CLASS_SIZE);
}

void Routine::promise_type::operator delete(void* p, std::size_t size) noexcept {
    std::size_t cls = (size + CLASS_SIZE - 1) / CLASS_SIZE;
    if (cls >= CLASSES) {
        ::operator delete(p);
        return;
    }
    auto* b = static_cast<FreeBlock*>(p);
    b->next = freeLists[cls];
    freeLists[cls] = b;
}

Routine& Routine::operator=(Routine&& o) noexcept {
    if (this != &o) {
        if (handle) handle.destroy();
        handle = o.handle;
        o.handle = {};
    }
    return *this;
}

Routine::~Routine() {
    if (handle) handle.destroy();
}

std::coroutine_handle<> Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
    promise_type& p = h.promise();
    if (p.parent) {
        if (p.task) p.task->current = p.parent;
        return p.parent;
    }
    if (p.task) p.task->finished = true;
    return std::noop_coroutine();
}

std::coroutine_handle<> Routine::ChildAwaiter::await_suspend(Handle parent) noexcept {
    RoutineTask* task = parent.promise().task;
    child.promise().task = task;
    child.promise().parent = parent;
    if (task) task->current = child;
    return child;
}

void WaitAwaiter::await_suspend(Routine::Handle h) noexcept {
    RoutineTask* t = h.promise().task;
    if (!t) return;
    t->current = h;
    t->wait = kind;
    t->frameStarted = Time::frameCount;
    switch (kind) {
        case WaitKind::Seconds:
            t->until = Time::timeAsDouble + seconds - Time::Tolerance(seconds);
            break;
        case WaitKind::Realtime:
            t->until = Time::unscaledTimeAsDouble + seconds - Time::Tolerance(seconds);
            break;
        case WaitKind::Until:
            t->predicate = std::move(predicate);
            break;
        default:
            break;
    }
}

}  // namespace vornak::engine
