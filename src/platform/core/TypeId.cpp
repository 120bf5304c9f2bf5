/*
 * Hands out type ids from one process-wide map, counting up from 1 in the order types are first
 * asked for.
 */
#include "platform/core/TypeId.h"

#include <typeindex>
#include <unordered_map>

namespace vornak::engine::type_detail {

uint32_t IdOf(const std::type_info& type) {
    static std::unordered_map<std::type_index, uint32_t> ids;
    // The size is read before the insertion, so the first type gets 1; a known type keeps its id
    // and the new number is dropped.
    auto [it, added] = ids.try_emplace(std::type_index(type), static_cast<uint32_t>(ids.size() + 1));
    return it->second;
}

}  // namespace vornak::engine::type_detail
