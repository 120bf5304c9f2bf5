// The game's own benchmarks (tower spawning, a level played by the bot); sections are added as
// the subsystems they measure come in.

#include "app/Options.h"

namespace vornak::app {

void RunGameBenches(const Options&) {}

}  // namespace vornak::app
