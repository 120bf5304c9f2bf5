#pragma once
// The shop's ball models that are meshes, made in code: each about one unit across, centred on
// the origin like the default sphere, so it sits on the ball exactly where the sphere did.

#include <memory>

namespace vornak::engine {
class Mesh;
}

namespace vornak::scene {

std::shared_ptr<engine::Mesh> RoundedCubeMesh();
std::shared_ptr<engine::Mesh> DiceMesh();
std::shared_ptr<engine::Mesh> FootballMesh();
std::shared_ptr<engine::Mesh> TorusMesh();
std::shared_ptr<engine::Mesh> GemMesh();
std::shared_ptr<engine::Mesh> StarPrismMesh();
std::shared_ptr<engine::Mesh> RingedPlanetMesh();
std::shared_ptr<engine::Mesh> EggMesh();
// The rolling ball: a sphere girdled by a raised band, so its roll shows.
std::shared_ptr<engine::Mesh> BandedBallMesh();

}  // namespace vornak::scene
