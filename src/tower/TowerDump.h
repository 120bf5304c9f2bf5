#pragma once
// A text picture of the generated tower of the current level: one line per ring with its index,
// height, template, slice count, which slices are good (G) or obstacles (X), and its pickups.

#include <cstdio>
#include <string>

namespace vornak::engine {
class Scene;
}

namespace vornak {

std::string DumpTower(engine::Scene& scene);
void PrintTower(engine::Scene& scene, std::FILE* out = stdout);

}  // namespace vornak
