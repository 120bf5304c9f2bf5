#pragma once
// Remembers the moment of the game's first launch: written once, read on every later launch.

#include <cstdint>

#include "platform/core/Behaviour.h"

namespace vornak {

class InstallTimeUtility : public engine::Behaviour {
public:
    static constexpr const char* InstallTimePrefName = "InstallTime";

    int64_t InstallUnixSecondsTimestamp = 0;

    void Awake() override;
    static int64_t GetCurrentUnixSecondsTimestamp();
};

}  // namespace vornak
