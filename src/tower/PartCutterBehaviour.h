#pragma once

#include <memory>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Scene.h"
#include "platform/meshcut/MeshCutter.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"

namespace vornak::engine {
class GameObject;
class MeshRenderer;
class Transform;
}  // namespace vornak::engine

namespace vornak {

// Sits on the ball's cutting probe. Each broken slice under it is shown as two halves that fly
// apart: the first break of a press cuts the slice's mesh, later breaks of the same press reuse
// those halves (a fresh cut per slice with inertial breaking).
class PartCutterBehaviour : public engine::Behaviour {
public:
    // Copies of each half's template made when the cutter wakes.
    static constexpr int PRELOADED_PIECES = 24;
    // Impulse and spin given to every piece.
    static constexpr float PIECE_FORCE = 9.0f;
    static constexpr float PIECE_TORQUE = 100.0f;
    // How long a piece flies before the destroy manager takes it back.
    static constexpr float PIECE_LIFETIME = 1.5f;

    // A cut has been made during the current press.
    bool Press = false;
    // Piece templates, made at creation: a rigid body, a mesh filter and a mesh renderer.
    engine::Prefab leftPrefab;
    engine::Prefab rightPrefab;
    // The two halves of the last cut.
    std::shared_ptr<engine::Mesh> leftMesh;
    std::shared_ptr<engine::Mesh> rightMesh;
    // Reads the broken slice's colour.
    engine::MaterialPropertyBlock propBlockMain;
    int jumpPlatformLayerMask = 0;

    // Shows the slice under the cutter breaking apart and returns its colour (opaque black when
    // there is no slice under it).
    engine::Color Cut();
    // Every press cuts afresh.
    void PressEnd() { Press = false; }

    void Awake() override;

private:
    void PreparePiece(engine::GameObject* piece, engine::GameObject* slice, bool isLeft,
                      const engine::Color& color);

    // The scene's one cutter: one ball plays at a time, and every ball's cutter (a model chosen
    // in the shop brings its own) cuts with the buffers made with the scene.
    engine::MeshCutter* cutter = nullptr;
    // Materials for the halves' sub-meshes (the slice's, then the cap's), kept with the halves.
    std::vector<std::shared_ptr<engine::Material>> pieceMaterials;
    engine::MeshCutResult cutResult;
    engine::MaterialPropertyBlock pieceBlock;
};

}  // namespace vornak
