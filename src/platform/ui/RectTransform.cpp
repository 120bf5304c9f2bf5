/*
 * Works out a rectangle on demand from its anchors, pivot, size delta and parent rectangle, and
 * keeps the Transform's local x and y in step with it. The setters share one order:
 * SyncFromTransform takes in a move made by others while the old anchors still hold, then the
 * fields change, then Changed writes the Transform and marks the layout dirty. Sizes are not
 * stored, so GetRect climbs the chain of parent rectangles on each call.
 */
#include "platform/ui/RectTransform.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/LayoutPass.h"

namespace vornak::engine {

RectTransform* UIBehaviour::GetRectTransform() const {
    return RectTransform::Get(GetGameObject());
}

RectTransform* RectTransform::Get(GameObject* go) {
    if (!go) return nullptr;
    if (auto* r = go->GetComponent<RectTransform>()) return r;
    return go->AddComponent<RectTransform>();
}

RectTransform* RectTransform::Find(const GameObject* go) {
    return go ? go->GetComponent<RectTransform>() : nullptr;
}

// Looks one level up only. A parent object without a rectangle gives null, even if a grandparent
// has one.
RectTransform* RectTransform::ParentRectTransform() const {
    const Transform* p = GetTransform() ? GetTransform()->Parent() : nullptr;
    return p ? Find(p->GetGameObject()) : nullptr;
}

Rect RectTransform::ParentRect() const {
    const RectTransform* p = ParentRectTransform();
    return p ? p->GetRect() : Rect{};
}

Rect RectTransform::GetRect() const {
    const Rect parent = ParentRect();
    // With a parent 400 wide, anchors at 0.25 and 0.75 and a size delta of -20, the width is 0.5 *
    // 400 - 20 = 180; a pivot of 0.5 then puts the left edge at -90. Under a zero-sized parent
    // only the size delta counts.
    const Vector2 size = (anchorMax - anchorMin) * parent.Size() + sizeDelta;
    return {-pivot.x * size.x, -pivot.y * size.y, size.x, size.y};
}

namespace {
// In the parent's local space, whose origin is the parent's pivot. For a parent from -200 to 200,
// anchors 0.25 and 0.75 and pivot 0.5, this gives -200 + 400 * 0.5 = 0.
Vector2 ReferencePoint(const Rect& parent, const Vector2& aMin, const Vector2& aMax, const Vector2& pivot) {
    return parent.Min() + parent.Size() * (aMin + (aMax - aMin) * pivot);
}
}  // namespace

void RectTransform::SyncFromTransform() const {
    const Transform* t = GetTransform();
    // Until the first write, the anchored position wins over whatever the Transform holds.
    if (!t || !wroteOnce) return;
    const Vector3& lp = t->LocalPosition();
    if (lp.x == written.x && lp.y == written.y) return;
    // Someone else moved the object: its new place is the truth.
    anchoredPosition = Vector2(lp.x, lp.y) - ReferencePoint(ParentRect(), anchorMin, anchorMax, pivot);
    // Marks the move as taken in. Otherwise the second sync, inside ApplyToTransform, would
    // overwrite an anchored position that a setter has just stored.
    written = {lp.x, lp.y};
}

void RectTransform::ApplyToTransform() {
    Transform* t = GetTransform();
    if (!t) return;
    SyncFromTransform();
    const Vector2 p = ReferencePoint(ParentRect(), anchorMin, anchorMax, pivot) + anchoredPosition;
    const Vector3& lp = t->LocalPosition();
    // Leaves z alone, and skips the write when the place is already right.
    if (!wroteOnce || lp.x != p.x || lp.y != p.y) t->SetLocalPosition({p.x, p.y, lp.z});
    written = p;
    wroteOnce = true;
}

Vector2 RectTransform::AnchoredPosition() const {
    SyncFromTransform();
    return anchoredPosition;
}

void RectTransform::Changed() {
    ApplyToTransform();
    MarkLayoutDirty();
}

void RectTransform::SetAnchorMin(const Vector2& v) {
    SyncFromTransform();
    anchorMin = v;
    Changed();
}
void RectTransform::SetAnchorMax(const Vector2& v) {
    SyncFromTransform();
    anchorMax = v;
    Changed();
}
void RectTransform::SetAnchors(const Vector2& min, const Vector2& max) {
    SyncFromTransform();
    anchorMin = min;
    anchorMax = max;
    Changed();
}
void RectTransform::SetPivot(const Vector2& v) {
    SyncFromTransform();
    pivot = v;
    Changed();
}
void RectTransform::SetSizeDelta(const Vector2& v) {
    SyncFromTransform();
    sizeDelta = v;
    Changed();
}
void RectTransform::SetAnchoredPosition(const Vector2& p) {
    SyncFromTransform();
    anchoredPosition = p;
    Changed();
}

void RectTransform::Stretch() {
    // Needed although the offset is overwritten below: an outside move not yet taken in would come
    // back through ApplyToTransform and replace the zeros.
    SyncFromTransform();
    anchorMin = {0, 0};
    anchorMax = {1, 1};
    sizeDelta = {0, 0};
    anchoredPosition = {0, 0};
    Changed();
}

void RectTransform::Place(const Vector2& anchor, const Vector2& size, const Vector2& position) {
    SyncFromTransform();
    // With both anchors on one point the parent's size drops out of GetRect, so the size delta is
    // the whole size.
    anchorMin = anchorMax = anchor;
    sizeDelta = size;
    anchoredPosition = position;
    Changed();
}

void RectTransform::GetLocalCorners(Vector3 out[4]) const {
    const Rect r = GetRect();
    out[0] = {r.XMin(), r.YMin(), 0};
    out[1] = {r.XMin(), r.YMax(), 0};
    out[2] = {r.XMax(), r.YMax(), 0};
    out[3] = {r.XMax(), r.YMin(), 0};
}

void RectTransform::GetWorldCorners(Vector3 out[4]) const {
    GetLocalCorners(out);
    const Matrix4& m = GetTransform()->LocalToWorldMatrix();
    for (int i = 0; i < 4; ++i) out[i] = Vector3(m * Vector4(out[i], 1.0f));
}

bool RectTransform::ScreenPointToLocal(const Vector2& screen, Vector2& local) const {
    const Matrix4& m = GetTransform()->LocalToWorldMatrix();
    // A rectangle scaled to nothing on an axis has no inside.
    const float det = m[0][0] * m[1][1] - m[0][1] * m[1][0];
    if (det == 0.0f) return false;
    // Screen pixels are taken as world coordinates at z = 0. The inverse exists only because the
    // determinant was checked first.
    const Vector3 p = GetTransform()->InverseTransformPoint({screen.x, screen.y, 0.0f});
    local = {p.x, p.y};
    return true;
}

bool RectTransform::ContainsScreenPoint(const Vector2& screen) const {
    Vector2 local;
    return ScreenPointToLocal(screen, local) && GetRect().Contains(local);
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
    SyncFromTransform();
    const int a = static_cast<int>(axis);
    const Vector2 parent = ParentRect().Size();
    // GetRect's size formula solved for the size delta: a size of 300 in a parent of 400 with
    // anchors 0 and 1 needs 300 - 400 = -100.
    sizeDelta[a] = size - parent[a] * (anchorMax[a] - anchorMin[a]);
    Changed();
}

void RectTransform::SetInsetAndSizeFromParentEdge(Edge edge, float inset, float size) {
    SyncFromTransform();
    const int a = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    const bool fromEnd = edge == Edge::Top || edge == Edge::Right;
    const float anchor = fromEnd ? 1.0f : 0.0f;
    anchorMin[a] = anchorMax[a] = anchor;
    sizeDelta[a] = size;
    // The offset goes to the pivot, not to the near side. With inset 10, size 100 and pivot 0.5 it
    // is 10 + 50 = 60 from the left edge, or -10 - 50 = -60 from the right one.
    anchoredPosition[a] = fromEnd ? -inset - size * (1.0f - pivot[a]) : inset + size * pivot[a];
    Changed();
}

Canvas* RectTransform::RootCanvas() const {
    Canvas* found = nullptr;
    // Does not stop at the first canvas: each one found higher up replaces the last, which leaves
    // the outermost.
    for (const Transform* t = GetTransform(); t; t = t->Parent())
        if (Canvas* c = t->GetGameObject()->GetComponent<Canvas>()) found = c;
    return found;
}

void RectTransform::MarkLayoutDirty() {
    // Counted even during a layout pass, so that caches notice changes the pass itself makes; only
    // the request for another pass is held back.
    ++version;
    if (LayoutPass::Running()) return;
    if (Canvas* c = RootCanvas()) c->MarkRectDirty(this);
}

}  // namespace vornak::engine
