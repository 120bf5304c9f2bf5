#pragma once
// The start screen's wide view (StartViewBehaviour): its virtual camera, aimed at a point of its
// own below the camera target, and the behaviour that raises it over the game view while the
// start panel shows.

#include "platform/core/Scene.h"

namespace vornak::engine {
class CameraBrain;
}

namespace vornak {
class StartPanel;
class StartViewBehaviour;
}  // namespace vornak

namespace vornak::scene {

// How the start view frames the ball resting on the top ring (scene values). The pitch and the
// damping are the game camera's. The whole bounce is fitted in by a wider lens more than by
// distance: standing far back would put the tower into the fog, washing out its colours.
struct StartLook {
    float Distance = 21.0f;
    float FieldOfView = 88.0f;
    // The view aims this far below the lowest point of the bounce: the ball sits above the
    // middle of the picture, the top of its bounce under the score texts and the ring it lands
    // on over the hint.
    float AimDrop = 5.8f;
};

// Builds the view following `follow` (the camera target) for `panel`; `brain` drives the camera.
StartViewBehaviour* BuildStartView(engine::Scene& scene, engine::Transform* follow, StartPanel* panel,
                                   engine::CameraBrain* brain, const StartLook& look = {});

}  // namespace vornak::scene
