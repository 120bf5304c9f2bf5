#pragma once
// Set-up shared by the program's modes.

#include "app/Options.h"

namespace vornak::app {

// Resolves the data directory, makes it the persistent data path and opens the store there.
// A folder or file that cannot be used is no reason to stop: a clear message says so and the
// game plays on with the store in memory. Returns true always (callers may go on).
bool OpenStore(const Options& o);

}  // namespace vornak::app
