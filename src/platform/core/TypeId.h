#pragma once
// Small dense ids per C++ type, and a cast that asks the language's run-time type information
// only once per (concrete type, wanted type) pair. Component and system lookups run many times a
// frame; a dynamic_cast walks the class hierarchy and compares type names on every call.

#include <climits>
#include <cstdint>
#include <type_traits>
#include <typeinfo>

namespace vornak::engine {

namespace type_detail {
// The id of a type, made on first sight (ids start at 1; 0 means "not known").
uint32_t IdOf(const std::type_info& type);

// How many concrete types the cast tables below remember; a type with a higher id is cast by
// dynamic_cast every time (correct, only slower).
constexpr uint32_t CAST_TABLE_TYPES = 1024;

// Per (Base, T): for each concrete type id, how far a T lies from its Base sub-object, or a mark
// for "not a T" or "not asked yet". Offsets are fixed per concrete type, virtual bases included.
// A table of fixed size, zero (not asked yet) until filled: the first cast of a pair in a frame of
// play (a first press on a kind of handler) must not allocate. An entry holds the offset plus
// one; an offset of -1 cannot occur, sub-objects with a virtual table being pointer-aligned.
template <typename Base, typename T>
struct CastTable {
    static constexpr int32_t UNKNOWN = 0;
    static constexpr int32_t NOT_A = INT32_MAX;
    static inline int32_t offsets[CAST_TABLE_TYPES] = {};
};
}  // namespace type_detail

template <typename T>
uint32_t TypeIdOf() {
    static const uint32_t id = type_detail::IdOf(typeid(T));
    return id;
}

// dynamic_cast<T*>(p) for a p whose concrete type id is `concreteId` (0: ask dynamic_cast).
template <typename T, typename Base>
T* CachedCast(Base* p, uint32_t concreteId) {
    if constexpr (std::is_same_v<std::remove_cv_t<T>, std::remove_cv_t<Base>>) {
        return p;
    } else {
        if (!p) return nullptr;
        using Table = type_detail::CastTable<std::remove_cv_t<Base>, std::remove_cv_t<T>>;
        const bool cached = concreteId != 0 && concreteId < type_detail::CAST_TABLE_TYPES;
        if (cached) {
            const int32_t o = Table::offsets[concreteId];
            if (o == Table::NOT_A) return nullptr;
            if (o != Table::UNKNOWN)
                return reinterpret_cast<T*>(reinterpret_cast<std::uintptr_t>(p) +
                                            static_cast<intptr_t>(o - 1));
        }
        T* t = dynamic_cast<T*>(p);
        if (!cached) return t;
        const std::intptr_t o =
            t ? reinterpret_cast<std::intptr_t>(t) - reinterpret_cast<std::intptr_t>(p) : 0;
        if (!t)
            Table::offsets[concreteId] = Table::NOT_A;
        else if (o != -1 && o > INT32_MIN && o < INT32_MAX - 1)
            Table::offsets[concreteId] = static_cast<int32_t>(o + 1);
        return t;
    }
}

}  // namespace vornak::engine
