/*
 * Loads the stored install time, or takes it from the clock and saves it when the key is missing.
 * The key's presence decides, not its value, so a stored time is never overwritten.
 */
#include "shop/InstallTimeUtility.h"

#include "platform/core/UnixClock.h"
#include "platform/store/Store.h"

namespace vornak {

void InstallTimeUtility::Awake() {
    if (engine::Store::HasKey(InstallTimePrefName)) {
        InstallUnixSecondsTimestamp = engine::Store::GetInt64(InstallTimePrefName, 0);
        return;
    }
    InstallUnixSecondsTimestamp = GetCurrentUnixSecondsTimestamp();
    engine::Store::SetInt64(InstallTimePrefName, InstallUnixSecondsTimestamp);
}

int64_t InstallTimeUtility::GetCurrentUnixSecondsTimestamp() {
    return engine::UnixClock::Now();
}

}  // namespace vornak
