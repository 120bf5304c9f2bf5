#pragma once
// Small dense ids per C++ type, and a cast that asks the language's run-time type information
// only once per (concrete type, wanted type) pair. Component and system lookups run many times a
// frame; a dynamic_cast walks the class hierarchy and compares type names on every call.

#include <climits>
#include <cstdint>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace vornak::engine {

namespace type_detail {
// The id of a type, made on first sight (ids start at 1; 0 means "not known").
uint32_t IdOf(const std::type_info& type);

// Per (Base, T): for each concrete type id, how far a T lies from its Base sub-object, or a mark
// for "not a T" or "not asked yet". Offsets are fixed per concrete type, virtual bases included.
template <typename Base, typename T>
struct CastTable {
    static constexpr int32_t UNKNOWN = INT32_MIN;
    static constexpr int32_t NOT_A = INT32_MAX;
    static inline std::vector<int32_t> offsets;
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
        auto& offsets = Table::offsets;
        if (concreteId < offsets.size()) {
            const int32_t o = offsets[concreteId];
            if (o == Table::NOT_A) return nullptr;
            if (o != Table::UNKNOWN)
                return reinterpret_cast<T*>(reinterpret_cast<std::uintptr_t>(p) + static_cast<intptr_t>(o));
        }
        T* t = dynamic_cast<T*>(p);
        if (concreteId == 0) return t;
        if (offsets.size() <= concreteId) offsets.resize(concreteId + 1, Table::UNKNOWN);
        offsets[concreteId] =
            t ? static_cast<int32_t>(reinterpret_cast<std::intptr_t>(t) - reinterpret_cast<std::intptr_t>(p))
              : Table::NOT_A;
        return t;
    }
}

}  // namespace vornak::engine
