#pragma once
// A static engine setting that lives in the current engine context but reads and writes like the
// plain static it used to be (`Time::timeScale = 0.5f`, `Time::deltaTime * speed`). `Get` finds the
// value in the current context: a pointer load and an offset.

namespace vornak::engine {

template <class T, T& (*Get)()>
class ContextField {
public:
    constexpr ContextField() = default;
    ContextField(const ContextField&) = delete;

    operator T() const { return Get(); }
    T Value() const { return Get(); }
    const ContextField& operator=(const T& v) const {
        Get() = v;
        return *this;
    }
    const ContextField& operator=(const ContextField& other) const {
        Get() = other.Value();
        return *this;
    }
    const ContextField& operator+=(const T& v) const {
        Get() += v;
        return *this;
    }
    const ContextField& operator-=(const T& v) const {
        Get() -= v;
        return *this;
    }
    const ContextField& operator*=(const T& v) const {
        Get() *= v;
        return *this;
    }
    T operator++() const { return ++Get(); }
    T operator++(int) const { return Get()++; }
    T operator--() const { return --Get(); }
    T operator--(int) const { return Get()--; }
};

}  // namespace vornak::engine
