#pragma once
// Multicast event: handlers are called in the order they were added. A handler is identified by
// its target object and method (or by the token returned for a free callable), so it can be
// removed by identity. Handlers added during a call are not called by that call; handlers removed
// during a call are not called any more.

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace vornak::engine {

using EventToken = uint64_t;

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
    Event(const Event&) = delete;
    Event& operator=(const Event&) = delete;

    // Subscribes obj->Method. Adding the same pair twice adds it twice, as multicast lists do.
    template <auto Method, typename T>
    void Add(T* obj) {
        using C = typename detail::MemberClass<decltype(Method)>::type;
        C* target = obj;
        handlers.push_back({target, &Thunk<Method, C>, 0, {}});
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
    EventToken Add(std::function<void(Args...)> fn) {
        EventToken t = ++lastToken;
        handlers.push_back(
            {nullptr, nullptr, t, std::make_shared<std::function<void(Args...)>>(std::move(fn))});
        return t;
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

    size_t Count() const {
        size_t c = 0;
        for (const auto& h : handlers) c += h.dead ? 0 : 1;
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
        bool dead = false;
    };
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
};

}  // namespace vornak::engine
