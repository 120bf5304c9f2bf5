/*
 * Keeps the process-wide pointer to the drawing device, which starts out null and then resolves to
 * a backend that draws nothing, so callers get a usable reference without checking.
 */
#include "platform/render/RenderBackend.h"

#include <glm/gtc/matrix_transform.hpp>

namespace vornak::engine {

namespace {
RenderBackend* current = nullptr;
}

CameraState CameraState::ScreenSpace(int width, int height) {
    CameraState s;
    // A zero or negative size becomes 1, since the orthographic matrix divides by width and
    // height.
    width = width > 0 ? width : 1;
    height = height > 0 ? height : 1;
    s.projection = glm::ortho(0.0f, static_cast<float>(width), 0.0f, static_cast<float>(height), -1.0f, 1.0f);
    s.viewProjection = s.projection;
    s.viewport[2] = width;
    s.viewport[3] = height;
    s.clearColor = s.clearDepth = false;
    s.lightColor = Color::Clear();
    s.ambient = Color::White();
    return s;
}

RenderBackend& RenderBackend::Null() {
    static RenderBackend null;
    return null;
}

RenderBackend& RenderBackend::Headless() {
    static RenderBackend headless;
    return headless;
}

RenderBackend& RenderBackend::Current() {
    return current ? *current : Null();
}

void RenderBackend::SetCurrent(RenderBackend* backend) {
    // Stored without taking ownership: the backend must outlive its use here, and null restores
    // the default.
    current = backend;
}

}  // namespace vornak::engine
