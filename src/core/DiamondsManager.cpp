#include "core/DiamondsManager.h"

#include <cstdint>
#include <limits>

#include "platform/store/Store.h"

namespace vornak {

void DiamondsManager::AddDiamonds() {
    using engine::Store;
    // Widened so that a huge balance saturates instead of wrapping into a negative one.
    const int64_t sum = static_cast<int64_t>(Store::GetInt(CRYSTALS_KEY, 0)) + DiamondsToAdd;
    const int64_t top = std::numeric_limits<int>::max();
    const int64_t bottom = std::numeric_limits<int>::min();
    Store::SetInt(CRYSTALS_KEY, static_cast<int>(sum > top ? top : (sum < bottom ? bottom : sum)));
}

}  // namespace vornak
