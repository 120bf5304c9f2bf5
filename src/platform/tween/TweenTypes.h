#pragma once
// Small types shared by the tween library: loop and rotation modes, the colour-target interface
// that drawables implement, and the target id used to find every tween of one thing.

#include <cstdint>
#include <type_traits>

#include "platform/core/Math.h"
#include "platform/core/Object.h"

namespace vornak::engine {

enum class LoopType : uint8_t {
    Restart,  // every loop plays from the start value to the end value
    Yoyo,     // every second loop plays backwards
};

enum class RotateMode : uint8_t {
    Fast,       // the shortest way between the two orientations
    Beyond360,  // the full Euler angles are turned, so (0, 0, 720) makes two turns
};

// Anything whose colour can be tweened: images, texts, sprites, materials.
class ITweenColorTarget {
public:
    virtual ~ITweenColorTarget() = default;
    virtual Color GetTweenColor() const = 0;
    virtual void SetTweenColor(Color color) = 0;
};

// Who a tween belongs to, for the target operations of the manager (kill, complete, count).
// An engine Object is named by its id, so a destroyed object's tweens end and a new object
// that reuses its memory is never mistaken for it; anything else is named by its address.
class TweenTarget {
public:
    enum class Kind : uint8_t { None, Object, Pointer };

    constexpr TweenTarget() = default;
    constexpr TweenTarget(std::nullptr_t) {}
    template <typename T>
    TweenTarget(const T* p) {
        if (!p) return;
        if constexpr (std::is_base_of_v<Object, T>) {
            SetObject(static_cast<const Object*>(p)->Id());
        } else if constexpr (std::is_polymorphic_v<T>) {
            if (const auto* o = dynamic_cast<const Object*>(p))
                SetObject(o->Id());
            else
                SetPointer(dynamic_cast<const void*>(p));
        } else {
            SetPointer(p);
        }
    }
    // The object a handle names, alive or not (a dead one simply has no tweens).
    template <typename T>
    TweenTarget(const Ref<T>& ref) {
        if (ref.Id().index != 0) SetObject(ref.Id());
    }
    static TweenTarget OfObject(ObjectId id) {
        TweenTarget t;
        if (id.index != 0) t.SetObject(id);
        return t;
    }

    Kind GetKind() const { return kind; }
    bool IsNone() const { return kind == Kind::None; }
    // The object's id for an Object target, else a null id.
    ObjectId GetObjectId() const {
        return kind == Kind::Object ? ObjectId{static_cast<uint32_t>(key >> 32), static_cast<uint32_t>(key)}
                                    : ObjectId{};
    }
    constexpr bool operator==(const TweenTarget&) const = default;

private:
    void SetObject(ObjectId id) {
        kind = Kind::Object;
        key = (static_cast<uint64_t>(id.index) << 32) | id.generation;
    }
    void SetPointer(const void* p) {
        kind = Kind::Pointer;
        key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(p));
    }
    uint64_t key = 0;
    Kind kind = Kind::None;
};

}  // namespace vornak::engine
