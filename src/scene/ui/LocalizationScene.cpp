#include "scene/ui/Screens.h"

namespace vornak::scene {

void BuildLocalization(ScreenContext&) {}

}  // namespace vornak::scene
