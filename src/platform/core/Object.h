#pragma once
// Everything that can be destroyed derives from Object. Other objects hold weak handles
// (Ref<T>): an index into the object table and the generation of that slot, so a handle to a
// destroyed object reads as null and is never dereferenced.

#include <cstdint>
#include <string>
#include <type_traits>

namespace vornak::engine {

namespace detail {
struct ObjectTable;
}

struct ObjectId {
    uint32_t index = 0;  // 0 is never used
    uint32_t generation = 0;
    constexpr bool operator==(const ObjectId&) const = default;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    ObjectId Id() const { return id; }
    // Set once destruction was asked for; the object (and handles to it) live on until the end
    // of the frame, when it is really destroyed.
    bool IsDestroying() const { return destroying; }

    // Looks a live object up by its handle; null for a destroyed or reused slot.
    static Object* Resolve(ObjectId id);
    // Number of live objects (for tests and benchmarks).
    static size_t LiveCount();

protected:
    friend class Scene;
    friend class GameObject;
    bool destroying = false;

private:
    ObjectId id;
    // The table of the engine context the object was made on: it leaves that one when it goes,
    // whichever context is current then.
    detail::ObjectTable* table;
};

template <typename T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* p) : id(p ? static_cast<const Object*>(p)->Id() : ObjectId{}) {}
    template <typename U, typename = std::enable_if_t<std::is_base_of_v<T, U>>>
    Ref(const Ref<U>& o) : id(o.Id()) {}

    T* Get() const {
        Object* o = Object::Resolve(id);
        return o ? static_cast<T*>(o) : nullptr;
    }
    T* operator->() const { return Get(); }
    T& operator*() const { return *Get(); }
    explicit operator bool() const { return Get() != nullptr; }
    operator T*() const { return Get(); }
    bool operator==(std::nullptr_t) const { return Get() == nullptr; }
    bool operator==(const Ref& o) const { return Get() == o.Get(); }
    bool operator==(const T* p) const { return Get() == p; }
    ObjectId Id() const { return id; }
    void Reset() { id = {}; }

private:
    ObjectId id;
};

}  // namespace vornak::engine
