/*
 * Works out where a touch must land on the interface and makes it. A control counts as tappable
 * when the topmost hit at its centre is the control or something inside it; a free spot is the
 * reverse, a point where the event system hits nothing. Tapper then puts down one finger at a time
 * and needs its Update called in a later frame to lift it.
 */
#include "app/ScreenTaps.h"

#include <algorithm>
#include <cmath>

#include "platform/core/Engine.h"
#include "platform/host/Screen.h"
#include "platform/input/Input.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"

namespace vornak::app {

using namespace vornak::engine;

bool ScreenCentreOf(const GameObject* go, Vector2& out) {
    if (!go || !go->ActiveInHierarchy()) return false;
    const RectTransform* rt = RectTransform::Find(go);
    if (!rt) return false;
    // Rectangles are placed by the canvas's layout pass; a control opened this frame may not
    // have been placed yet.
    Canvas::ForceUpdateCanvases();
    Vector3 corners[4];
    rt->GetWorldCorners(corners);
    // Corners 0 and 2 are opposite; taking the minimum and maximum of both keeps the rectangle
    // valid when it is mirrored.
    const Vector2 min(std::min(corners[0].x, corners[2].x), std::min(corners[0].y, corners[2].y));
    const Vector2 max(std::max(corners[0].x, corners[2].x), std::max(corners[0].y, corners[2].y));
    // A control scaled down to nothing has no area to touch, so it is refused and out stays as it
    // was.
    if (max.x - min.x < 1e-3f || max.y - min.y < 1e-3f) return false;
    out = (min + max) * 0.5f;
    return true;
}

// Depth first, a parent before its children, so the first match in that order wins. Whether the
// object is active is not looked at here.
GameObject* FindNamed(GameObject* root, std::string_view name) {
    if (!root) return nullptr;
    if (root->Name == name) return root;
    for (Transform* child : root->GetTransform()->Children())
        if (GameObject* found = FindNamed(child->GetGameObject(), name)) return found;
    return nullptr;
}

bool IsTappable(GameObject* go, Vector2* at) {
    Vector2 centre;
    if (!ScreenCentreOf(go, centre)) return false;
    // The far edges are outside: on a screen 540 wide, x = 540 is already refused.
    if (centre.x < 0.0f || centre.y < 0.0f || centre.x >= static_cast<float>(Screen::width) ||
        centre.y >= static_cast<float>(Screen::height))
        return false;
    if (const auto* control = go->GetComponent<Selectable>(); control && !control->IsInteractable())
        return false;
    EventSystem* events = EventSystem::Current();
    if (!events || !events->Enabled) return false;
    GameObject* top = events->RaycastTop(centre);
    bool reached = false;
    // The hit is often a child, such as a label on a button, so the search climbs its parents
    // until it meets the control. Something else lying on top never leads there.
    for (Transform* t = top ? top->GetTransform() : nullptr; t && !reached; t = t->Parent())
        reached = t->GetGameObject() == go;
    if (!reached) return false;
    if (at) *at = centre;
    return true;
}

bool FindFreeSpot(const Vector2& preferred, Vector2& out) {
    EventSystem* events = EventSystem::Current();
    if (!events || !events->Enabled || !events->RaycastTop(preferred)) {
        out = preferred;
        return true;
    }
    // Rings of grid points around the preferred spot, nearest ring first.
    const float w = static_cast<float>(Screen::width), h = static_cast<float>(Screen::height);
    // On a 540 by 960 screen the step is 33.75 and there are 29 rings, enough to reach every side
    // from any preferred spot on the screen.
    const float step = std::max(4.0f, std::min(w, h) / 16.0f);
    const int rings = static_cast<int>(std::ceil(std::max(w, h) / step));
    for (int r = 1; r <= rings; ++r)
        for (int dy = -r; dy <= r; ++dy)
            for (int dx = -r; dx <= r; ++dx) {
                // Only the border of the square is tried, 8 points for r = 1 and 16 for r = 2; the
                // inside belonged to the smaller rings.
                if (std::max(std::abs(dx), std::abs(dy)) != r) continue;
                const Vector2 p(preferred.x + static_cast<float>(dx) * step,
                                preferred.y + static_cast<float>(dy) * step);
                if (p.x < step * 0.5f || p.y < step * 0.5f || p.x > w - step * 0.5f || p.y > h - step * 0.5f)
                    continue;
                if (!events->RaycastTop(p)) {
                    out = p;
                    return true;
                }
            }
    return false;
}

bool FreeSpotFinder::Find(const Vector2& preferred, Vector2& out) {
    EventSystem* events = EventSystem::Current();
    if (!events || !events->Enabled || !events->RaycastTop(preferred)) {
        out = preferred;
        return true;
    }
    // The last spot is tried before a full search, which can cost hundreds of raycasts, and it
    // also keeps the finger from jumping about between calls.
    if (haveLast && !events->RaycastTop(last)) {
        out = last;
        return true;
    }
    // (A clock that was reset since counts as a wait that is over.)
    if (Time::frameCount < retryFrame && retryFrame - Time::frameCount <= RETRY_FRAMES) return false;
    ++searches;
    haveLast = FindFreeSpot(preferred, last);
    if (!haveLast) {
        // A failed search is put off for a while, since a screen covered by a panel would
        // otherwise be scanned in full at each call. The two cheap checks above still run
        // meanwhile.
        retryFrame = Time::frameCount + RETRY_FRAMES;
        return false;
    }
    out = last;
    return true;
}

bool Tapper::Tap(const Vector2& at) {
    if (finger >= 0) return false;
    const int id = Input::InjectTouchDown(at);
    // A negative id means the touch was not accepted; nothing is stored, so the caller can try
    // again.
    if (id < 0) return false;
    finger = id;
    where = at;
    downFrame = Time::frameCount;
    ++taps;
    return true;
}

bool Tapper::Tap(GameObject* target) {
    Vector2 at;
    if (finger >= 0 || !IsTappable(target, &at)) return false;
    return Tap(at);
}

void Tapper::Update() {
    // A finger put down in frame 100 stays down through that frame and is lifted by the first
    // Update from frame 101 on.
    if (finger >= 0 && Time::frameCount > downFrame) Release();
}

void Tapper::Release() {
    if (finger < 0) return;
    // Lifted exactly where it went down, so the touch shows no movement that could pass for a
    // drag.
    Input::InjectTouchUp(finger, where);
    finger = -1;
}

}  // namespace vornak::app
