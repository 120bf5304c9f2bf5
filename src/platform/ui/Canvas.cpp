/*
 * Fits root canvases to the screen, answers what the groups above an object say, and lays
 * rectangles out from the top down. Enabling a canvas registers it with CanvasSystem, which runs
 * the layout later; marking only records what is stale. A whole pass (Run) refits the root, visits
 * the tree and records the screen size, hash and hierarchy version it saw, while RunDirty visits
 * just the queued rectangles. RunChanged fills that queue from hierarchy versions first, and hands
 * over to a whole pass when it overflows.
 */
#include "platform/ui/Canvas.h"

#include <algorithm>

#include <cmath>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/host/Screen.h"
#include "platform/ui/CanvasSystem.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/LayoutPass.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/SelectableStates.h"

namespace vornak::engine {

namespace {
uint64_t canvasSerial = 0;

uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}

// An inactive object adds its id, state and child count, but nothing below it is read. Changes
// deeper inside a hidden panel therefore leave the hash as it was.
void HashTree(const Transform* t, uint64_t& h) {
    const GameObject* go = t->GetGameObject();
    h = Mix(h, (static_cast<uint64_t>(go->Id().index) << 32) | go->Id().generation);
    h = Mix(h, go->ActiveSelf() ? 1u : 2u);
    h = Mix(h, t->Children().size());
    if (!go->ActiveSelf()) return;
    for (const Transform* c : t->Children()) HashTree(c, h);
}
}  // namespace

// ---- Canvas ----

bool Canvas::IsRootCanvas() const {
    const Transform* t = GetTransform();
    for (const Transform* p = t ? t->Parent() : nullptr; p; p = p->Parent())
        if (p->GetGameObject()->GetComponent<Canvas>()) return false;
    return true;
}

Canvas* Canvas::RootCanvas() const {
    Canvas* found = const_cast<Canvas*>(this);
    const Transform* t = GetTransform();
    for (const Transform* p = t ? t->Parent() : nullptr; p; p = p->Parent())
        if (Canvas* c = p->GetGameObject()->GetComponent<Canvas>()) found = c;
    return found;
}

float Canvas::ScaleFactorFor(const Vector2& reference, float match, int width, int height) {
    // A degenerate size yields 1, which keeps the logarithms finite and gives Run a scale it can
    // divide by.
    if (reference.x <= 0 || reference.y <= 0 || width <= 0 || height <= 0) return 1.0f;
    const float m = Mathf::Clamp01(match);
    const float logW = std::log2(static_cast<float>(width) / reference.x);
    const float logH = std::log2(static_cast<float>(height) / reference.y);
    // Mixing logarithms lets opposite ratios cancel. With a 1080 x 1920 reference on a 2160 x 960
    // screen, the logs are 1 and -1; a match of 0.5 gives 0, so the scale is 1, where a plain
    // average of 2 and 0.5 would give 1.25.
    return std::exp2(logW + (logH - logW) * m);
}

float Canvas::ExpandScaleFactorFor(const Vector2& reference, int width, int height) {
    if (reference.x <= 0 || reference.y <= 0 || width <= 0 || height <= 0) return 1.0f;
    // At 1920 x 1080 with a 1080 x 1920 reference the ratios are about 1.78 and 0.5625; the
    // smaller wins, and Run makes the canvas about 3413 x 1920 units.
    return std::min(static_cast<float>(width) / reference.x, static_cast<float>(height) / reference.y);
}

float Canvas::ScaleFactorAt(int width, int height) const {
    if (MatchMode == ScreenMatchMode::Expand) return ExpandScaleFactorFor(ReferenceResolution, width, height);
    return ScaleFactorFor(ReferenceResolution, MatchWidthOrHeight, width, height);
}

float Canvas::ScaleFactor() const {
    return RootCanvas()->ScaleFactorAt(Screen::width, Screen::height);
}

void Canvas::ForceUpdateCanvases() {
    if (Scene* s = Scene::Current())
        if (CanvasSystem* cs = s->FindSystem<CanvasSystem>()) cs->LayoutAll();
}

void Canvas::MarkRectDirty(RectTransform* rt) {
    if (layoutDirty) return;
    for (const Ref<RectTransform>& r : dirtyRects)
        if (r.Id() == rt->Id()) return;
    // Past a handful, the whole pass is as cheap as finding the parts.
    constexpr size_t MAX_DIRTY_RECTS = 32;
    // The 33rd distinct rectangle turns the queue into one whole pass; LayoutPass::RunChanged
    // looks at layoutDirty to notice this.
    if (dirtyRects.size() >= MAX_DIRTY_RECTS) {
        layoutDirty = true;
        dirtyRects.clear();
        return;
    }
    if (dirtyRects.capacity() == 0) dirtyRects.reserve(MAX_DIRTY_RECTS);
    dirtyRects.emplace_back(rt);
}

void Canvas::Awake() {
    RectTransform::Get(GetGameObject());
}

void Canvas::OnEnable() {
    // A fresh serial on every enable: a canvas switched off and on again draws after its peers of
    // equal SortingOrder.
    serial = ++canvasSerial;
    layoutDirty = true;
    if (Scene* s = GetScene()) {
        CanvasSystem::Of(*s).Add(this);
        EventSystem::Of(*s).Attach();
    }
}

void Canvas::OnDisable() {
    if (Scene* s = GetScene())
        if (CanvasSystem* cs = s->FindSystem<CanvasSystem>()) cs->Remove(this);
}

// ---- CanvasGroup ----

namespace {
// Visits enabled groups from the object upward until f returns false. A group with
// IgnoreParentGroups is itself visited before the walk ends; a disabled group is passed over, its
// IgnoreParentGroups included.
template <typename F>
void WalkGroups(const GameObject* go, F f) {
    for (const Transform* t = go ? go->GetTransform() : nullptr; t; t = t->Parent()) {
        for (const auto& c : t->GetGameObject()->Components()) {
            auto* g = ComponentCast<CanvasGroup>(c.get());
            if (!g || !g->Enabled()) continue;
            if (!f(*g)) return;
            if (g->IgnoreParentGroups) return;
        }
    }
}
}  // namespace

void CanvasGroup::OnEnable() {
    if (Scene* s = GetScene()) SelectableStates::Of(*s).AddGroup(this);
}

void CanvasGroup::OnDisable() {
    if (Scene* s = GetScene())
        if (SelectableStates* states = s->FindSystem<SelectableStates>()) states->RemoveGroup(this);
}

float CanvasGroup::AlphaOf(const GameObject* go) {
    // Starts at 1 for an object under no group. Groups of 0.5 inside 0.5 give 0.25, or 0.5 if the
    // inner one ignores its parents.
    float a = 1.0f;
    WalkGroups(go, [&](const CanvasGroup& g) {
        a *= g.Alpha;
        return true;
    });
    return a;
}

bool CanvasGroup::IsInteractable(const GameObject* go) {
    bool ok = true;
    WalkGroups(go, [&](const CanvasGroup& g) {
        ok = g.Interactable;
        return ok;
    });
    return ok;
}

bool CanvasGroup::BlocksRaycastsAt(const GameObject* go) {
    bool ok = true;
    WalkGroups(go, [&](const CanvasGroup& g) {
        ok = g.BlocksRaycasts;
        return ok;
    });
    return ok;
}

// ---- layout pass ----

uint64_t LayoutPass::StructureHash(const Canvas* root) {
    uint64_t h = 1469598103934665603ull;
    if (root && root->GetTransform()) HashTree(root->GetTransform(), h);
    return h;
}

void LayoutPass::Run(Canvas* root) {
    if (!root) return;
    RectTransform* rt = RectTransform::Get(root->GetGameObject());
    ++depth;
    if (root->IsRootCanvas()) {
        const int w = Screen::width, h = Screen::height;
        const float s = root->ScaleFactorAt(w, h);
        Transform* t = root->GetTransform();
        rt->anchorMin = rt->anchorMax = rt->pivot = {0.5f, 0.5f};
        // At 540 x 960 with the default reference, s is 0.5: the rectangle is 1080 x 1920 units,
        // its centre sits at pixel (270, 480), and the local scale of 0.5 brings units back to
        // pixels.
        rt->sizeDelta = {static_cast<float>(w) / s, static_cast<float>(h) / s};
        rt->anchoredPosition = {static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f};
        rt->wroteOnce = false;  // the canvas's place is ours, whatever moved it
        if (t->LocalScale() != Vector3(s, s, 1.0f)) t->SetLocalScale({s, s, 1.0f});
        if (t->LocalRotation() != Quaternion(1, 0, 0, 0)) t->SetLocalRotation(Quaternion(1, 0, 0, 0));
        root->laidWidth = w;
        root->laidHeight = h;
    }
    Visit(rt);
    --depth;
    // Cleared after the visit, so marks made during it are dropped instead of causing another
    // pass. The hash and version are also read last, since they must describe the tree as the
    // visit left it.
    root->dirtyRects.clear();
    root->layoutDirty = false;
    root->structureHash = StructureHash(root);
    root->laidHierarchyVersion = root->GetTransform()->HierarchyVersion();
}

namespace {
// Layout groups place their children and fitters size to them: a child's change is theirs too.
bool DependsOnChildren(const RectTransform* rt) {
    for (const auto& c : rt->GetGameObject()->Components()) {
        if (auto* g = ComponentCast<LayoutGroup>(c.get()); g && g->IsActiveAndEnabled()) return true;
        if (auto* f = ComponentCast<ContentSizeFitter>(c.get()); f && f->IsActiveAndEnabled()) return true;
    }
    return false;
}
}  // namespace

void LayoutPass::RunDirty(Canvas* root) {
    if (!root) return;
    ++depth;
    // By index: a size change announced during the pass may not add entries (Running), but a
    // handle may have gone stale since it was queued.
    for (size_t i = 0; i < root->dirtyRects.size(); ++i) {
        RectTransform* start = root->dirtyRects[i].Get();
        if (!start || start->RootCanvas() != root) continue;
        // Climbs while the parent's layout depends on its children. A label in a row inside a
        // column, both layout groups, starts the visit at the column, because the label's size can
        // move everything in both.
        while (RectTransform* p = start->ParentRectTransform()) {
            if (!DependsOnChildren(p)) break;
            start = p;
        }
        Visit(start);
    }
    --depth;
    root->dirtyRects.clear();
}

// Walks down only where the hierarchy version moved since the last pass and queues, for each
// change, the rectangle whose layout it touches: the parent of an object whose own place in the
// hierarchy changed (shown, hidden, added, its children removed or reordered), or the object whose
// child is new to the layout.
void LayoutPass::QueueChanged(Canvas* root, RectTransform* rt) {
    Transform* t = rt->GetTransform();
    const uint64_t v = t->HierarchyVersion();
    if (v == rt->laidStructure) return;
    rt->laidStructure = v;
    RectTransform* parent = rt->ParentRectTransform();
    RectTransform* owner = parent && parent->RootCanvas() == root ? parent : rt;
    if (!rt->GetGameObject()->ActiveSelf()) {
        root->MarkRectDirty(owner);
        return;
    }
    bool childChanged = false;
    for (Transform* c : t->Children()) {
        RectTransform* cr = RectTransform::Find(c->GetGameObject());
        if (!cr || c->HierarchyVersion() == cr->laidStructure) continue;
        childChanged = true;
        if (cr->laidStructure == 0) {
            // New to the layout: this rectangle lays it out (and its whole subtree).
            cr->laidStructure = c->HierarchyVersion();
            root->MarkRectDirty(rt);
            continue;
        }
        QueueChanged(root, cr);
    }
    // No child accounts for the new version, so the change is to this object's own place or child
    // list.
    if (!childChanged) root->MarkRectDirty(owner);
}

bool LayoutPass::RunChanged(Canvas* root) {
    if (!root) return true;
    RectTransform* rt = RectTransform::Get(root->GetGameObject());
    if (rt->laidStructure == 0) return false;  // never laid out whole
    QueueChanged(root, rt);
    // MarkRectDirty overflowed while queuing and emptied the queue, so the caller must run the
    // whole pass.
    if (root->layoutDirty) return false;
    RunDirty(root);
    return true;
}

void LayoutPass::Announce(RectTransform* rt) {
    // A component that answers a size change may change the size again (a clamping fitter);
    // a few rounds settle every sane case.
    for (int round = 0; round < 3; ++round) {
        const Vector2 size = rt->GetRect().Size();
        if (size == rt->lastSize) return;
        rt->lastSize = size;
        ++rt->version;
        const auto& comps = rt->GetGameObject()->Components();
        for (size_t i = 0; i < comps.size(); ++i)
            if (auto* ui = ComponentCast<UIBehaviour>(comps[i].get()); ui && ui->IsActiveAndEnabled())
                ui->OnRectTransformDimensionsChange();
    }
}

// The order matters: fitters settle this rectangle's size, the transform takes it, components hear
// of it, and only then do layout groups place the children, which are visited last. A child
// without a RectTransform is skipped along with whatever is below it.
void LayoutPass::Visit(RectTransform* rt) {
    GameObject* go = rt->GetGameObject();
    // Recorded ahead of the active test: a hidden object counts as seen, while descendants never
    // visited keep zero and are queued as new once it is shown.
    rt->laidStructure = rt->GetTransform()->HierarchyVersion();
    if (!go->ActiveInHierarchy()) return;
    for (const auto& c : go->Components())
        if (auto* f = ComponentCast<ContentSizeFitter>(c.get()); f && f->IsActiveAndEnabled()) {
            f->SetLayoutHorizontal();
            f->SetLayoutVertical();
        }
    rt->ApplyToTransform();
    Announce(rt);
    for (const auto& c : go->Components())
        if (auto* g = ComponentCast<LayoutGroup>(c.get()); g && g->IsActiveAndEnabled()) g->SetLayout();
    const auto& children = rt->GetTransform()->Children();
    for (size_t i = 0; i < children.size(); ++i) {
        if (RectTransform* child = RectTransform::Find(children[i]->GetGameObject())) Visit(child);
    }
}

}  // namespace vornak::engine
