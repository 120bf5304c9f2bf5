#pragma once
// The states a panel goes through. The numbers are part of the package's contract: widgets
// compare against them (a tab shows "on" for opened, opening and waiting to open).

#include <cstdint>

namespace vornak::engine {

enum class PanelState : int32_t {
    Closed = 0,
    Opened = 1,
    Closing = 2,
    Opening = 3,
    // Asked to close while still opening: it closes as soon as the opening ends.
    WaitingToClose = 4,
    // Asked to open while still closing: it opens again as soon as the closing ends.
    WaitingToOpen = 5,
};

const char* PanelStateName(PanelState s);

}  // namespace vornak::engine
