/*
 * Converts between world, viewport and screen coordinates for a perspective camera, and builds its
 * matrices, rays and clip planes. An enabled camera is registered with its scene's RenderSystem,
 * which Main then asks. Points go out through the view and projection matrices, but come back by
 * way of the field of view and aspect, so a change to one direction must be made in the other too.
 */
#include "platform/render/Camera.h"

#include <glm/gtc/matrix_transform.hpp>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/host/Screen.h"
#include "platform/render/RenderSystem.h"

namespace vornak::engine {

Camera* Camera::Main() {
    Scene* s = Scene::Current();
    if (!s) return nullptr;
    RenderSystem* rs = s->FindSystem<RenderSystem>();
    return rs ? rs->MainCamera() : nullptr;
}

// GetSystem makes the render system if the scene has none yet; OnDisable only looks for one.
void Camera::OnEnable() {
    if (Scene* s = GetScene()) s->GetSystem<RenderSystem>().Add(this);
}

void Camera::OnDisable() {
    if (Scene* s = GetScene())
        if (RenderSystem* rs = s->FindSystem<RenderSystem>()) rs->Remove(this);
}

// At least 1, because Aspect and ScreenToViewportPoint divide by these sizes. Half of a 1281 pixel
// screen rounds to 641.
int Camera::PixelWidth() const {
    return std::max(1, static_cast<int>(std::lround(Rect.z * static_cast<float>(Screen::width))));
}
int Camera::PixelHeight() const {
    return std::max(1, static_cast<int>(std::lround(Rect.w * static_cast<float>(Screen::height))));
}

float Camera::Aspect() const {
    if (AspectOverride > 0.0f) return AspectOverride;
    return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

Matrix4 Camera::WorldToCameraMatrix() const {
    // The camera's own axes are the view axes: +X right, +Y up, +Z forward. That is the
    // left-handed view space the projection below expects, so no axis is flipped here.
    const Transform* t = GetTransform();
    // Scale is left out, so it cannot stretch the view. Seen from (0, 0, -10) without rotation,
    // the world origin lands at (0, 0, 10).
    const Matrix4 pose = glm::translate(Matrix4(1.0f), t->Position()) * glm::mat4_cast(t->Rotation());
    return glm::inverse(pose);
}

Matrix4 Camera::ProjectionMatrix() const {
    // A left-handed projection: depth grows along +Z of view space and lands in GL's -1..1
    // clip range, with x to the right and y up on screen.
    const float n = std::max(1e-4f, NearClipPlane);
    // The matrix divides by far minus near: near 0.3 with far 0.1 gives a far of 0.301.
    const float f = std::max(n + 1e-3f, FarClipPlane);
    return glm::perspectiveLH_NO(FieldOfView * Mathf::Deg2Rad, Aspect(), n, f);
}

Vector3 Camera::WorldToViewportPoint(const Vector3& p) const {
    const Vector4 clip = ViewProjectionMatrix() * Vector4(p, 1.0f);
    const Vector3 cam = Vector3(WorldToCameraMatrix() * Vector4(p, 1.0f));
    // clip.w is the depth in front of the camera, kept off zero for the divide. Behind the camera
    // it is negative and mirrors x and y, so check z before using them.
    const float w = std::fabs(clip.w) > 1e-12f ? clip.w : 1e-12f;
    return {clip.x / w * 0.5f + 0.5f, clip.y / w * 0.5f + 0.5f, cam.z};
}

Vector3 Camera::ViewportToScreenPoint(const Vector3& v) const {
    return {Rect.x * static_cast<float>(Screen::width) + v.x * static_cast<float>(PixelWidth()),
            Rect.y * static_cast<float>(Screen::height) + v.y * static_cast<float>(PixelHeight()), v.z};
}

Vector3 Camera::ScreenToViewportPoint(const Vector3& s) const {
    return {(s.x - Rect.x * static_cast<float>(Screen::width)) / static_cast<float>(PixelWidth()),
            (s.y - Rect.y * static_cast<float>(Screen::height)) / static_cast<float>(PixelHeight()), s.z};
}

Vector3 Camera::WorldToScreenPoint(const Vector3& p) const {
    return ViewportToScreenPoint(WorldToViewportPoint(p));
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& v) const {
    // Half the view height at depth 1: 0.577 for 60 degrees, so at depth 10 the top edge is 5.77
    // above the centre.
    const float tanY = std::tan(FieldOfView * 0.5f * Mathf::Deg2Rad);
    const float tanX = tanY * Aspect();
    const Vector3 cam((v.x * 2.0f - 1.0f) * tanX * v.z, (v.y * 2.0f - 1.0f) * tanY * v.z, v.z);
    const Transform* t = GetTransform();
    return t->Position() + t->Rotation() * cam;
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& s) const {
    return ViewportToWorldPoint(ScreenToViewportPoint(s));
}

Ray Camera::ViewportPointToRay(const Vector3& v) const {
    const Vector3 nearPoint = ViewportToWorldPoint({v.x, v.y, NearClipPlane});
    const Vector3 farPoint = ViewportToWorldPoint({v.x, v.y, NearClipPlane + 1.0f});
    return Ray(nearPoint, farPoint - nearPoint);
}

Ray Camera::ScreenPointToRay(const Vector3& s) const {
    return ViewportPointToRay(ScreenToViewportPoint(s));
}

void Camera::FrustumPlanes(Plane out[6]) const {
    const Matrix4 m = ViewProjectionMatrix();
    auto row = [&](int i) { return Vector4(m[0][i], m[1][i], m[2][i], m[3][i]); };
    const Vector4 r0 = row(0), r1 = row(1), r2 = row(2), r3 = row(3);
    // Inside means -w <= x, y, z <= w in clip space, so each sum or difference of rows is a world
    // plane facing inward. Dividing by the normal's length turns distance into world units.
    const Vector4 p[6] = {r3 + r0, r3 - r0, r3 + r1, r3 - r1, r3 + r2, r3 - r2};
    for (int i = 0; i < 6; ++i) {
        const Vector3 n(p[i]);
        const float l = glm::length(n);
        out[i].normal = l > 0 ? n / l : n;
        out[i].distance = l > 0 ? p[i].w / l : p[i].w;
    }
}

bool BoundsInFrustum(const Plane planes[6], const Bounds& b) {
    for (int i = 0; i < 6; ++i) {
        const Plane& pl = planes[i];
        // The box's reach along the normal. A centre at -3 with a reach of 2 gives -1, wholly
        // outside; a box just past a corner of the volume may still be kept.
        const float r = std::fabs(pl.normal.x) * b.extents.x + std::fabs(pl.normal.y) * b.extents.y +
                        std::fabs(pl.normal.z) * b.extents.z;
        if (glm::dot(pl.normal, b.center) + pl.distance + r < 0.0f) return false;
    }
    return true;
}

}  // namespace vornak::engine
