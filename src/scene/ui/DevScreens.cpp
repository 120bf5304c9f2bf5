#include "scene/ui/Screens.h"

namespace vornak::scene {

void BuildDevScreens(ScreenContext&) {}

}  // namespace vornak::scene
