#pragma once
// Timed sequences as C++20 coroutines. A coroutine returning Routine is started on a behaviour
// (Behaviour::StartCoroutine) and runs at once up to its first wait; the scene resumes it when
// the wait is over. It stops when its owner is disabled or destroyed.
//
//   Routine Blink() {
//       co_await WaitSeconds(0.5f);   // scaled game time
//       co_await WaitRealtime(1.0f);  // real time
//       co_await NextFrame();
//       co_await EndOfFrame();
//       co_await OtherRoutine();      // runs the other sequence to its end first
//   }

#include <coroutine>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>

namespace vornak::engine {

class Behaviour;
struct RoutineTask;

enum class WaitKind : uint8_t { None, NextFrame, Seconds, Realtime, EndOfFrame, FixedUpdate, Until };

class Routine {
public:
    struct promise_type;
    using Handle = std::coroutine_handle<promise_type>;

    struct FinalAwaiter {
        bool await_ready() const noexcept { return false; }
        std::coroutine_handle<> await_suspend(Handle h) noexcept;
        void await_resume() const noexcept {}
    };

    struct promise_type {
        RoutineTask* task = nullptr;
        std::coroutine_handle<> parent;
        Routine get_return_object() { return Routine(Handle::from_promise(*this)); }
        std::suspend_always initial_suspend() noexcept { return {}; }
        FinalAwaiter final_suspend() noexcept { return {}; }
        void return_void() {}
        void unhandled_exception() { std::terminate(); }
        // Frames come from size-class free lists, so sequences started during play reuse memory.
        static void* operator new(std::size_t size);
        static void operator delete(void* p, std::size_t size) noexcept;
    };

    // Awaiting a routine inside another runs it as a nested sequence.
    struct ChildAwaiter {
        Handle child;
        bool await_ready() const noexcept { return !child || child.done(); }
        std::coroutine_handle<> await_suspend(Handle parent) noexcept;
        void await_resume() const noexcept {}
    };

    Routine() = default;
    explicit Routine(Handle h) : handle(h) {}
    Routine(Routine&& o) noexcept : handle(o.handle) { o.handle = {}; }
    Routine& operator=(Routine&& o) noexcept;
    Routine(const Routine&) = delete;
    ~Routine();

    ChildAwaiter operator co_await() && { return {handle}; }
    Handle Release() {
        Handle h = handle;
        handle = {};
        return h;
    }
    bool Valid() const { return static_cast<bool>(handle); }

private:
    Handle handle;
};

// Identifies a started sequence, for StopCoroutine.
struct RoutineHandle {
    uint64_t serial = 0;
    explicit operator bool() const { return serial != 0; }
    bool operator==(const RoutineHandle&) const = default;
};

struct WaitAwaiter {
    WaitKind kind;
    float seconds = 0;
    std::function<bool()> predicate;
    // Always suspends: even a zero wait hands over to the scene and resumes in a later frame.
    bool await_ready() const noexcept { return false; }
    void await_suspend(Routine::Handle h) noexcept;
    void await_resume() const noexcept {}
};

// Waits this many seconds of scaled game time (stretches with the global time scale).
inline WaitAwaiter WaitSeconds(float seconds) {
    return {WaitKind::Seconds, seconds, {}};
}
// Waits this many seconds of real time.
inline WaitAwaiter WaitRealtime(float seconds) {
    return {WaitKind::Realtime, seconds, {}};
}
// Resumes in the next frame, after the updates.
inline WaitAwaiter NextFrame() {
    return {WaitKind::NextFrame, 0, {}};
}
// Resumes at the end of this frame, after rendering.
inline WaitAwaiter EndOfFrame() {
    return {WaitKind::EndOfFrame, 0, {}};
}
// Resumes after the next physics step.
inline WaitAwaiter WaitFixedUpdate() {
    return {WaitKind::FixedUpdate, 0, {}};
}
// Resumes in the first frame in which the predicate holds.
inline WaitAwaiter WaitUntil(std::function<bool()> p) {
    return {WaitKind::Until, 0, std::move(p)};
}

struct RoutineTask {
    Behaviour* owner = nullptr;
    Routine::Handle root;
    std::coroutine_handle<> current;
    uint64_t serial = 0;
    WaitKind wait = WaitKind::None;
    double until = 0;
    long frameStarted = 0;
    std::function<bool()> predicate;
    bool finished = false;
    bool stopped = false;
    bool running = false;
};

}  // namespace vornak::engine
