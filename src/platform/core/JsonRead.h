#pragma once
// Reading numbers and texts out of JSON that came from outside (data files, stored records).
// nlohmann's get<T>() converts whatever it finds: a double beyond the range of T becomes
// undefined behaviour (a float-to-int cast, a double-to-float overflow), and a number where a
// text was expected throws. These helpers say whether the value fits T before converting it, so
// a caller can keep its built-in value and warn.

#include <cmath>
#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace vornak::engine {

template <typename T>
struct IsStdVector : std::false_type {};
template <typename T, typename A>
struct IsStdVector<std::vector<T, A>> : std::true_type {};

// Stores `j` in `out` and returns true when it holds a value of type T that T can represent:
// a finite number within T's range (an integer type takes a float only when it is whole), a
// boolean for bool, a text for std::string, a list of such values for std::vector. Otherwise
// returns false and leaves `out` alone.
template <typename T>
bool JsonFits(const nlohmann::json& j, T& out) {
    if constexpr (std::is_same_v<T, bool>) {
        if (!j.is_boolean()) return false;
        out = j.get<bool>();
        return true;
    } else if constexpr (std::is_floating_point_v<T>) {
        if (!j.is_number()) return false;
        const double d = j.get<double>();
        if (!std::isfinite(d) || std::fabs(d) > static_cast<double>(std::numeric_limits<T>::max()))
            return false;
        out = static_cast<T>(d);
        return true;
    } else if constexpr (std::is_integral_v<T>) {
        using L = std::numeric_limits<T>;
        if (j.is_number_unsigned()) {
            const uint64_t u = j.get<uint64_t>();
            if (u > static_cast<uint64_t>(L::max())) return false;
            out = static_cast<T>(u);
            return true;
        }
        if (j.is_number_integer()) {
            const int64_t i = j.get<int64_t>();
            if constexpr (std::is_unsigned_v<T>) {
                if (i < 0 || static_cast<uint64_t>(i) > static_cast<uint64_t>(L::max())) return false;
            } else {
                if (i < static_cast<int64_t>(L::min()) || i > static_cast<int64_t>(L::max())) return false;
            }
            out = static_cast<T>(i);
            return true;
        }
        if (j.is_number_float()) {
            const double d = j.get<double>();
            // Both bounds are exact powers of two (or zero) as doubles, so the comparison is exact.
            const double lo = static_cast<double>(L::min());
            const double hiExclusive = (static_cast<double>(L::max() / 2 + 1)) * 2.0;
            if (!std::isfinite(d) || d != std::trunc(d) || d < lo || d >= hiExclusive) return false;
            out = static_cast<T>(d);
            return true;
        }
        return false;
    } else if constexpr (std::is_same_v<T, std::string>) {
        if (!j.is_string()) return false;
        out = j.get_ref<const std::string&>();
        return true;
    } else if constexpr (IsStdVector<T>::value) {
        if (!j.is_array()) return false;
        T list;
        list.reserve(j.size());
        for (const nlohmann::json& e : j) {
            typename T::value_type v{};
            if (!JsonFits(e, v)) return false;
            list.push_back(std::move(v));
        }
        out = std::move(list);
        return true;
    } else {
        static_assert(sizeof(T) == 0, "JsonFits: no range rule for this type");
    }
}

// Member `key` of object `j` when it is there and fits (see JsonFits). `present` tells a missing
// member from one that does not fit.
template <typename T>
bool JsonMember(const nlohmann::json& j, const char* key, T& out, bool* present = nullptr) {
    if (present) *present = false;
    if (!j.is_object()) return false;
    auto it = j.find(key);
    if (it == j.end()) return false;
    if (present) *present = true;
    return JsonFits(*it, out);
}

// A text as JSON writes it even when it is not valid UTF-8: broken bytes become U+FFFD instead of
// the exception nlohmann's dump() throws for them.
inline std::string JsonDumpSafe(const nlohmann::json& j, int indent = -1) {
    return j.dump(indent, ' ', false, nlohmann::json::error_handler_t::replace);
}

// Whether `s` is well-formed UTF-8 (no overlong forms, no surrogates, nothing past U+10FFFF).
bool IsValidUtf8(std::string_view s);

}  // namespace vornak::engine
