#pragma once
// Set-up shared by the program's modes.

#include "app/Options.h"

namespace vornak::app {

// Resolves the data directory, makes it the persistent data path and opens the store there.
// Prints a clear message and returns false when no usable directory exists.
bool OpenStore(const Options& o);

}  // namespace vornak::app
