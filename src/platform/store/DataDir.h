#pragma once
// Where the save data lives on a desktop: a folder given on the command line, else the XDG data
// folder, else ~/.local/share/vornak.

#include <string>

namespace vornak::engine {

// Returns the folder, created if needed: overrideDir when it is not empty, else
// $XDG_DATA_HOME/vornak, else $HOME/.local/share/vornak. Returns "" with a warning when no such
// folder can be made; the caller then keeps the store in memory.
std::string ResolveDataDir(const std::string& overrideDir);

}  // namespace vornak::engine
