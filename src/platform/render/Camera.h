#pragma once
// Perspective cameras. The camera looks along its transform's +Z with +Y up and +X to the
// right (left-handed). Screen coordinates are pixels from the bottom left; viewport coordinates
// run 0..1 over the camera's rectangle; the z of a screen or viewport point is the distance in
// front of the camera along its forward axis.

#include "platform/core/Bounds.h"
#include "platform/core/Component.h"
#include "platform/core/Math.h"

namespace vornak::engine {

enum class CameraClearFlags : uint8_t { Skybox = 1, SolidColor = 2, Depth = 3, Nothing = 4 };

struct Plane {
    Vector3 normal{0.0f, 1.0f, 0.0f};
    float distance = 0.0f;  // dot(normal, p) + distance >= 0 is the inner side
};

class Camera : public Component {
public:
    float FieldOfView = 60.0f;  // vertical, degrees
    float NearClipPlane = 0.3f;
    float FarClipPlane = 1000.0f;
    Color BackgroundColor = Color(0.19f, 0.30f, 0.47f, 0.0f);
    // There is no sky: Skybox clears like SolidColor.
    CameraClearFlags ClearFlags = CameraClearFlags::SolidColor;
    // Cameras draw in increasing depth.
    float Depth = 0.0f;
    int CullingMask = -1;                  // layers drawn (bit per layer)
    Vector4 Rect{0.0f, 0.0f, 1.0f, 1.0f};  // normalised viewport: x, y, width, height
    // Width over height; 0 follows the screen.
    float AspectOverride = 0.0f;

    // First enabled camera tagged "MainCamera", else the first enabled camera (of the current
    // scene); null when there is none.
    static Camera* Main();

    float Aspect() const;
    int PixelWidth() const;
    int PixelHeight() const;

    // World to camera space (+Z forward), and camera to clip space.
    Matrix4 WorldToCameraMatrix() const;
    Matrix4 ProjectionMatrix() const;
    Matrix4 ViewProjectionMatrix() const { return ProjectionMatrix() * WorldToCameraMatrix(); }

    Vector3 WorldToScreenPoint(const Vector3& p) const;
    Vector3 WorldToViewportPoint(const Vector3& p) const;
    Vector3 ScreenToWorldPoint(const Vector3& p) const;
    Vector3 ViewportToWorldPoint(const Vector3& p) const;
    Vector3 ScreenToViewportPoint(const Vector3& p) const;
    Vector3 ViewportToScreenPoint(const Vector3& p) const;
    // From the near plane through the point.
    Ray ViewportPointToRay(const Vector3& p) const;
    Ray ScreenPointToRay(const Vector3& p) const;

    // The six planes of the view volume (left, right, bottom, top, near, far).
    void FrustumPlanes(Plane out[6]) const;

    void OnEnable() override;
    void OnDisable() override;
};

// True when the box is at least partly inside the planes.
bool BoundsInFrustum(const Plane planes[6], const Bounds& b);

}  // namespace vornak::engine
