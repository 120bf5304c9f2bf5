#pragma once
// Holds the camera that effects act on (the camera shake shakes this one).

#include "core/Singleton.h"
#include "platform/core/Object.h"
#include "platform/render/Camera.h"

namespace vornak {

class CameraManager : public Singleton<CameraManager> {
public:
    static constexpr const char* TypeName = "CameraManager";

    // Scene data.
    engine::Ref<engine::Camera> ActiveCamera;
};

}  // namespace vornak
