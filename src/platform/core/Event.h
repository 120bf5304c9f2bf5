#pragma once
// Multicast event: handlers are called in the order they were added. A handler is identified by
// its target object and method (or by the token returned for a free callable), so it can be
// removed by identity. Handlers added during a call are not called by that call; handlers removed
// during a call are not called any more.
//
// The subscription rule: a subscriber can never be called once it is gone.
// - Add<&T::Method>(obj) with an engine Object (a component, a panel) is tied to the object's
//   weak handle: once the object is destroyed the handler is dropped unseen, removed by hand or
//   not (removing it in OnDestroy stays good manners, not a duty).
// - Add(fn, owner) ties a callable to an owner object the same way (a lambda that uses the owner).
// - Subscribe(fn) returns a Subscription, a handle that unsubscribes when it ends (for subscribers
//   that are not engine objects, and lambdas that hold plain pointers); it may outlive the event.
// - Add(fn) alone, with its token, is for callables that hold nothing that can die (weak handles
//   only, or static state); Add<&T::Method>(obj) on a non-Object must be removed by hand.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include "platform/core/Object.h"

namespace vornak::engine {

using EventToken = uint64_t;

namespace detail {
// What a Subscription knows of its event: enough to remove a token while the event lives.
struct EventLife {
    void* event = nullptr;
    void (*remove)(void* event, EventToken token) = nullptr;
};
}  // namespace detail

// A subscription that ends with its handle: destroyed, reset or moved over, it removes its
// handler from the event (if the event is still there).
class [[nodiscard]] Subscription {
public:
    Subscription() = default;
    Subscription(std::weak_ptr<detail::EventLife> life, EventToken token)
        : life(std::move(life)), token(token) {}
    ~Subscription() { Reset(); }
    Subscription(const Subscription&) = delete;
    Subscription& operator=(const Subscription&) = delete;
    Subscription(Subscription&& other) noexcept
        : life(std::move(other.life)), token(std::exchange(other.token, 0)) {}
    Subscription& operator=(Subscription&& other) noexcept {
        if (this != &other) {
            Reset();
            life = std::move(other.life);
            token = std::exchange(other.token, 0);
        }
        return *this;
    }
    // Unsubscribes now.
    void Reset() {
        if (token != 0)
            if (auto l = life.lock(); l && l->event) l->remove(l->event, token);
        token = 0;
        life.reset();
    }
    // True while the handler is subscribed and its event exists.
    bool Active() const {
        auto l = life.lock();
        return token != 0 && l && l->event;
    }

private:
    std::weak_ptr<detail::EventLife> life;
    EventToken token = 0;
};

namespace detail {
// The class that declares a member function, so that a handler's identity does not depend on
// whether it was added or removed through a base or a derived pointer.
template <typename M>
struct MemberClass;
template <typename C, typename R, typename... P>
struct MemberClass<R (C::*)(P...)> {
    using type = C;
};
template <typename C, typename R, typename... P>
struct MemberClass<R (C::*)(P...) noexcept> {
    using type = C;
};
template <typename C, typename R, typename... P>
struct MemberClass<R (C::*)(P...) const> {
    using type = C;
};
template <typename C, typename R, typename... P>
struct MemberClass<R (C::*)(P...) const noexcept> {
    using type = C;
};
}  // namespace detail

template <typename... Args>
class Event {
public:
    Event() = default;
    ~Event() {
        if (life) life->event = nullptr;
    }
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Subscribes obj->Method. Adding the same pair twice adds it twice, as multicast lists do.
    template <auto Method, typename T>
    void Add(T* obj) {
        using C = typename detail::MemberClass<decltype(Method)>::type;
        C* target = obj;
        ObjectId owner{};
        if constexpr (std::is_base_of_v<Object, T>) owner = static_cast<const Object*>(obj)->Id();
        handlers.push_back({target, &Thunk<Method, C>, 0, {}, owner});
    }
    // Removes the last subscription of obj->Method, if any.
    template <auto Method, typename T>
    void Remove(T* obj) {
        using C = typename detail::MemberClass<decltype(Method)>::type;
        C* target = obj;
        void* key = target;
        RemoveWhere([&](const Handler& h) { return h.target == key && h.thunk == &Thunk<Method, C>; });
    }
    // Subscribes a free callable; keep the token to remove it.
    EventToken Add(std::function<void(Args...)> fn) { return Add(std::move(fn), ObjectId{}); }
    // Subscribes a callable for as long as `owner` lives (dropped unseen once it is destroyed).
    EventToken Add(std::function<void(Args...)> fn, const Object& owner) {
        return Add(std::move(fn), owner.Id());
    }
    // Subscribes a callable until the returned handle ends.
    Subscription Subscribe(std::function<void(Args...)> fn) {
        const EventToken t = Add(std::move(fn));
        if (!life) life = std::make_shared<detail::EventLife>(detail::EventLife{this, &RemoveToken});
        return Subscription(life, t);
    }
    void Remove(EventToken token) {
        if (token == 0) return;
        RemoveWhere([&](const Handler& h) { return h.token == token; });
    }
    // Removes every subscription whose target is obj.
    void RemoveAll(const void* obj) {
        for (auto& h : handlers)
            if (h.target == obj) Kill(h);
        Compact();
    }
    void Clear() {
        for (auto& h : handlers) Kill(h);
        Compact();
    }

    void Invoke(Args... args) {
        ++depth;
        const size_t n = handlers.size();
        for (size_t i = 0; i < n; ++i) {
            // Index access every time: a handler may add to the list and move it.
            Handler& h = handlers[i];
            if (h.dead) continue;
            // A subscriber that is gone is never called; its handler goes with it.
            if (h.owner.index != 0 && !Object::Resolve(h.owner)) {
                Kill(h);
                continue;
            }
            if (h.thunk) {
                void* t = h.target;
                auto th = h.thunk;
                th(t, args...);
            } else {
                // Hold the callable: the list may grow (and move) while it runs.
                auto fn = h.fn;
                (*fn)(args...);
            }
        }
        --depth;
        Compact();
    }
    void operator()(Args... args) { Invoke(args...); }

    // Handlers whose subscriber is still there.
    size_t Count() const {
        size_t c = 0;
        for (const auto& h : handlers)
            c += h.dead || (h.owner.index != 0 && !Object::Resolve(h.owner)) ? 0 : 1;
        return c;
    }
    bool Empty() const { return Count() == 0; }
    void Reserve(size_t n) { handlers.reserve(n); }

private:
    struct Handler {
        void* target;
        void (*thunk)(void*, Args...);
        EventToken token;
        std::shared_ptr<std::function<void(Args...)>> fn;
        ObjectId owner{};  // index 0: not tied to an object
        bool dead = false;
    };
    EventToken Add(std::function<void(Args...)> fn, ObjectId owner) {
        EventToken t = ++lastToken;
        handlers.push_back(
            {nullptr, nullptr, t, std::make_shared<std::function<void(Args...)>>(std::move(fn)), owner});
        return t;
    }
    static void RemoveToken(void* event, EventToken token) { static_cast<Event*>(event)->Remove(token); }
    template <auto Method, typename T>
    static void Thunk(void* obj, Args... args) {
        (static_cast<T*>(obj)->*Method)(args...);
    }
    template <typename P>
    void RemoveWhere(P pred) {
        for (size_t i = handlers.size(); i-- > 0;) {
            if (!handlers[i].dead && pred(handlers[i])) {
                Kill(handlers[i]);
                break;
            }
        }
        Compact();
    }
    void Kill(Handler& h) {
        h.dead = true;
        h.target = nullptr;
        h.thunk = nullptr;
        h.token = 0;
        h.fn.reset();
    }
    void Compact() {
        if (depth > 0) return;
        std::erase_if(handlers, [](const Handler& h) { return h.dead; });
    }

    std::vector<Handler> handlers;
    int depth = 0;
    EventToken lastToken = 0;
    std::shared_ptr<detail::EventLife> life;  // made with the first Subscription
};

}  // namespace vornak::engine
