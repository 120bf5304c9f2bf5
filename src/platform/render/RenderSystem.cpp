/*
 * Turns the registered scene components into backend draw calls once per frame. OnRender prepares
 * every renderer, sorts the active cameras by depth and hands each to RenderCamera, which fills
 * the shared draw list, sorts indices into it and passes them to Flush for batching. The list,
 * index vectors and batch buffer are members overwritten by each camera, so camera passes must run
 * one after another and never nest. Registered pointers are not owned, and must be removed before
 * their objects die.
 */
#include "platform/render/RenderSystem.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/host/Screen.h"
#include "platform/render/GradientBackground.h"
#include "platform/render/Light.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Font.h"

namespace vornak::engine {

// Returns the n new slots and their offset in start: with 5 instances stored and n = 3, start is 5
// and the size becomes 8. Items keep the offset because a later resize may move the storage and
// leave the pointer dangling.
InstanceData* DrawList::AllocInstances(uint32_t n, uint32_t& start) {
    start = static_cast<uint32_t>(instances.size());
    instances.resize(instances.size() + n);
    return instances.data() + start;
}

// The order is the item's own index, so the first item gets 0. The reference lasts only until the
// next AddItem, which may reallocate.
DrawItem& DrawList::AddItem() {
    items.emplace_back();
    items.back().order = static_cast<uint32_t>(items.size() - 1);
    return items.back();
}

void DrawList::Reset() {
    // Clearing keeps the capacity, so the next camera refills the same storage.
    items.clear();
    instances.clear();
}

RenderSystem::RenderSystem() {
    // Starting capacities, not limits: a larger scene grows the vectors once and they stay grown.
    renderers.reserve(1024);
    cameras.reserve(8);
    sortedCameras.reserve(8);
    lights.reserve(8);
    backgrounds.reserve(4);
    list.items.reserve(2048);
    list.instances.reserve(8192);
    opaque.reserve(2048);
    transparent.reserve(2048);
    prepass.reserve(2048);
    batch.reserve(8192);
}

namespace {
template <typename T>
void AddOnce(std::vector<T*>& v, T* x) {
    // A repeated registration is ignored; otherwise a background, for example, would be drawn
    // twice.
    if (std::find(v.begin(), v.end(), x) == v.end()) v.push_back(x);
}
template <typename T>
void RemoveKeepOrder(std::vector<T*>& v, T* x) {
    auto it = std::find(v.begin(), v.end(), x);
    if (it != v.end()) v.erase(it);
}
}  // namespace

void RenderSystem::Add(Renderer* r) {
    // A negative systemIndex means unregistered; otherwise it is the renderer's position in the
    // vector, which lets Remove find it without a search.
    if (r->systemIndex >= 0) return;
    r->systemIndex = static_cast<int>(renderers.size());
    renderers.push_back(r);
}

void RenderSystem::Remove(Renderer* r) {
    // Removal keeps the order of the others, so that draw order (and with it a frame's pixels)
    // depends only on what the scene did, not on the history of removals.
    const int i = r->systemIndex;
    // The slot must really hold this renderer, so removing one that is unregistered, or registered
    // with another system, changes nothing.
    if (i < 0 || i >= static_cast<int>(renderers.size()) || renderers[static_cast<size_t>(i)] != r) return;
    renderers.erase(renderers.begin() + i);
    // Everything behind the gap moved down one place: after removing index 2 of 5, the former 3
    // and 4 must be renumbered 2 and 3, or their own removal would fail the check above.
    for (size_t k = static_cast<size_t>(i); k < renderers.size(); ++k)
        renderers[k]->systemIndex = static_cast<int>(k);
    r->systemIndex = -1;
}

void RenderSystem::Add(Camera* c) {
    AddOnce(cameras, c);
}
void RenderSystem::Remove(Camera* c) {
    RemoveKeepOrder(cameras, c);
}
void RenderSystem::Add(Light* l) {
    AddOnce(lights, l);
}
void RenderSystem::Remove(Light* l) {
    RemoveKeepOrder(lights, l);
}
void RenderSystem::Add(GradientBackground* g) {
    AddOnce(backgrounds, g);
}
void RenderSystem::Remove(GradientBackground* g) {
    RemoveKeepOrder(backgrounds, g);
}

// A tagged camera wins over an untagged one registered earlier; within each pass the first
// registered active one is taken. Null when none is active.
Camera* RenderSystem::MainCamera() const {
    for (Camera* c : cameras)
        if (c->IsActiveAndEnabled() && c->CompareTag("MainCamera")) return c;
    for (Camera* c : cameras)
        if (c->IsActiveAndEnabled()) return c;
    return nullptr;
}

Light* RenderSystem::MainLight() const {
    Light* best = nullptr;
    // The strict comparison keeps the earliest registered light when intensities are equal.
    for (Light* l : lights)
        if (l->IsActiveAndEnabled() && (!best || l->Intensity > best->Intensity)) best = l;
    return best;
}

void RenderSystem::MakeView(const Camera& camera, CameraView& v) {
    v.camera = &camera;
    const Transform* t = camera.GetTransform();
    v.position = t->Position();
    v.rotation = t->Rotation();
    // Objects face along their local +Z, so the camera's axes are the unit axes turned by its
    // rotation.
    v.forward = v.rotation * Vector3(0, 0, 1);
    v.right = v.rotation * Vector3(1, 0, 0);
    v.up = v.rotation * Vector3(0, 1, 0);
    v.view = camera.WorldToCameraMatrix();
    v.projection = camera.ProjectionMatrix();
    // Matrices apply right to left: world to camera first, then projection.
    v.viewProjection = v.projection * v.view;
    camera.FrustumPlanes(v.frustum);
}

void RenderSystem::OnRender() {
    RenderBackend& backend = RenderBackend::Current();
    stats = {};
    Renderer::lastRenderFrame = Time::frameCount;
    // Runs once per frame however many cameras there are, and in a headless run too. PrepareFrame
    // must not register or remove renderers, since this loop walks the vector itself.
    for (Renderer* r : renderers) r->PrepareFrame();
    backend.BeginFrame(Screen::width, Screen::height);
    sortedCameras.clear();
    for (Camera* c : cameras)
        if (c->IsActiveAndEnabled()) sortedCameras.push_back(c);
    // Insertion sort: stable, and unlike std::stable_sort it needs no scratch buffer.
    for (size_t i = 1; i < sortedCameras.size(); ++i)
        for (size_t j = i; j > 0 && sortedCameras[j]->Depth < sortedCameras[j - 1]->Depth; --j)
            std::swap(sortedCameras[j], sortedCameras[j - 1]);
    // Nothing is drawn in a headless run: no draw list is worth building for it, nor the glyphs
    // that texts placed on their fonts' pages since the last frame drawn (world texts draw from
    // those pages as they stand).
    if (&backend != &RenderBackend::Headless()) {
        Font::DrawAllPending();
        for (Camera* c : sortedCameras) RenderCamera(*c, backend);
    }
    // Invoked even when no camera was drawn, and before EndFrame so that listeners still draw into
    // this frame.
    OnAfterCameras.Invoke(backend);
    backend.EndFrame();
}

// Adds to the counters without resetting them, so the figures cover all cameras since OnRender
// last cleared them.
void RenderSystem::RenderCamera(Camera& camera, RenderBackend& backend) {
    CameraView view;
    MakeView(camera, view);
    ++stats.cameras;

    CameraState st;
    st.view = view.view;
    st.projection = view.projection;
    st.viewProjection = view.viewProjection;
    st.position = view.position;
    // Rect is a fraction of the screen: x = 0.5 on a width of 1280 starts the viewport at pixel
    // 640.
    st.viewport[0] = static_cast<int>(std::lround(camera.Rect.x * static_cast<float>(Screen::width)));
    st.viewport[1] = static_cast<int>(std::lround(camera.Rect.y * static_cast<float>(Screen::height)));
    st.viewport[2] = camera.PixelWidth();
    st.viewport[3] = camera.PixelHeight();
    // Skybox clears to the background colour as well; the other modes keep the colour already in
    // the frame.
    st.clearColor =
        camera.ClearFlags == CameraClearFlags::SolidColor || camera.ClearFlags == CameraClearFlags::Skybox;
    st.clearDepth = camera.ClearFlags != CameraClearFlags::Nothing;
    st.background = camera.BackgroundColor;
    if (Light* l = MainLight()) {
        // The light shines along its own +Z, while the state wants the direction towards it, hence
        // the minus.
        st.lightDirection = -(l->GetTransform()->Rotation() * Vector3(0, 0, 1));
        st.lightColor = l->LightColor * l->Intensity;
        // Set after the multiplication so that intensity does not affect alpha. With no active
        // light the colour stays at its default, Clear.
        st.lightColor.a = 1.0f;
    }
    st.ambient = RenderSettings::ambientLight;
    st.fog = RenderSettings::fog;
    st.fogMode = RenderSettings::fogMode;
    st.fogColor = RenderSettings::fogColor;
    st.fogStart = RenderSettings::fogStartDistance;
    st.fogEnd = RenderSettings::fogEndDistance;
    st.fogDensity = RenderSettings::fogDensity;
    st.time = Time::time;
    backend.BeginCamera(st);

    const GameObject* camObject = camera.GetGameObject();
    auto drawBackgrounds = [&](bool depthTested) {
        for (GradientBackground* g : backgrounds) {
            if (!g->IsActiveAndEnabled() || !g->GetMaterial()) continue;
            const GameObject* go = g->GetGameObject();
            // A background on this camera's own object is drawn whatever the culling mask says,
            // one on another camera's object is skipped, and one on a plain object obeys the mask.
            const bool own = go == camObject;
            const bool onOtherCamera = !own && go->GetComponent<Camera>() != nullptr;
            if (onOtherCamera) continue;
            // The mask holds one bit per layer: layer 5 tests bit value 32. The & 31 keeps the
            // shift within the width of an int.
            if (!own && !(camera.CullingMask & (1 << (go->Layer & 31)))) continue;
            backend.DrawFullscreen(*g->GetMaterial(), depthTested);
            ++stats.drawCalls;
        }
    };
    // With a cleared depth buffer the backgrounds go in after the opaque scene, at the far plane,
    // and fill only what it left empty: the same picture, with the covered pixels not shaded
    // twice (a full-screen pass is a large share of a frame on a software rasteriser).
    const bool backgroundsLate = st.clearDepth;
    // When depth is kept, values left by an earlier camera could reject the background, so it is
    // drawn first and untested, and the scene goes over it.
    if (!backgroundsLate) drawBackgrounds(false);

    list.Reset();
    for (Renderer* r : renderers) {
        const GameObject* go = r->GetGameObject();
        if (!(camera.CullingMask & (1 << (go->Layer & 31)))) continue;
        // Culling works per camera, so with two cameras one renderer can be counted as culled
        // twice, or once as culled and once as visible.
        if (FrustumCulling && !BoundsInFrustum(view.frustum, r->GetBounds())) {
            ++stats.culledRenderers;
            continue;
        }
        const size_t before = list.items.size();
        r->Submit(list, view);
        // Submit may add nothing, so a renderer counts as visible only when the list grew.
        if (list.items.size() != before) {
            r->visibleFrame = Time::frameCount;
            ++stats.visibleRenderers;
        }
    }

    opaque.clear();
    transparent.clear();
    prepass.clear();
    for (uint32_t i = 0; i < list.items.size(); ++i) {
        const DrawItem& it = list.items[i];
        // The queue alone decides: 2450 is opaque, 2501 and 3000 are transparent. Indices are
        // sorted instead of the much larger items.
        const bool isTransparent = it.queue >= RenderQueue::TRANSPARENT_QUEUE_START;
        (isTransparent ? transparent : opaque).push_back(i);
        if (isTransparent && !it.vertices && it.material->UsesDepthPrepass()) prepass.push_back(i);
    }
    const std::vector<DrawItem>& items = list.items;
    // Grouped for batching: the order of opaque draws (and of depth-only ones) does not change
    // the picture beyond the depth test.
    const auto byState = [&](uint32_t ia, uint32_t ib) {
        const DrawItem& a = items[ia];
        const DrawItem& b = items[ib];
        if (a.queue != b.queue) return a.queue < b.queue;
        const int ma = a.material->GetInstanceID(), mb = b.material->GetInstanceID();
        if (ma != mb) return ma < mb;
        // Dynamic geometry may have no mesh and then sorts as 0.
        const int ea = a.mesh ? a.mesh->GetInstanceID() : 0, eb = b.mesh ? b.mesh->GetInstanceID() : 0;
        if (ea != eb) return ea < eb;
        if (a.subMesh != b.subMesh) return a.subMesh < b.subMesh;
        if (a.depth != b.depth) return a.depth < b.depth;
        return a.order < b.order;
    };
    std::sort(opaque.begin(), opaque.end(), byState);
    std::sort(prepass.begin(), prepass.end(), byState);
    // Sorting layer and order outrank distance: an item with sortingOrder 1 at depth 10 is drawn
    // after one with 0 at depth 2. Only when both match does the farther one go first, as blending
    // needs.
    std::sort(transparent.begin(), transparent.end(), [&](uint32_t ia, uint32_t ib) {
        const DrawItem& a = items[ia];
        const DrawItem& b = items[ib];
        if (a.queue != b.queue) return a.queue < b.queue;
        if (a.sortingLayer != b.sortingLayer) return a.sortingLayer < b.sortingLayer;
        if (a.sortingOrder != b.sortingOrder) return a.sortingOrder < b.sortingOrder;
        if (a.depth != b.depth) return a.depth > b.depth;
        return a.order < b.order;
    });
    Flush(backend, opaque);
    if (backgroundsLate) drawBackgrounds(true);
    // These items are drawn twice: depth alone here, then colour in the transparent pass.
    // Depth-only must be off again before that pass, or it would leave no colour.
    if (!prepass.empty()) {
        backend.SetDepthOnly(true);
        Flush(backend, prepass);
        backend.SetDepthOnly(false);
    }
    Flush(backend, transparent);
}

// Walks the sorted indices once and never reorders them, so transparent items merge only where
// back-to-front order already made them neighbours.
void RenderSystem::Flush(RenderBackend& backend, const std::vector<uint32_t>& o) {
    const std::vector<DrawItem>& items = list.items;
    // Items with overrides never merge, even when they share one sheet. Mirrored and unmirrored
    // items stay apart because the flag applies to a whole draw call.
    auto batchable = [](const DrawItem& a, const DrawItem& b) {
        return !a.vertices && !b.vertices && !a.overrides && !b.overrides && a.mesh == b.mesh &&
               a.subMesh == b.subMesh && a.material == b.material && a.mainTexture == b.mainTexture &&
               a.mirrored == b.mirrored;
    };
    {
        size_t i = 0;
        while (i < o.size()) {
            const DrawItem& first = items[o[i]];
            if (first.vertices) {
                backend.DrawDynamic(first.vertices, first.vertexCount, first.indices, first.indexCount,
                                    *first.material, first.overrides);
                ++stats.drawCalls;
                ++i;
                continue;
            }
            // Comparing with the first item is enough, as the test is plain equality. Three
            // matching items followed by a different one give j = i + 3 and one call.
            size_t j = i + 1;
            while (j < o.size() && batchable(first, items[o[j]])) ++j;
            batch.clear();
            for (size_t k = i; k < j; ++k) {
                const DrawItem& it = items[o[k]];
                // Sorting may have brought together items whose instances lie apart in the list,
                // so they are copied into one contiguous array for the backend.
                batch.insert(batch.end(), list.instances.begin() + it.instanceStart,
                             list.instances.begin() + it.instanceStart + it.instanceCount);
            }
            // Items that reserved no instances cost no draw call.
            if (!batch.empty()) {
                backend.DrawInstances(*first.mesh, first.subMesh, *first.material, first.overrides,
                                      first.mainTexture, batch.data(), static_cast<int>(batch.size()),
                                      first.mirrored);
                ++stats.drawCalls;
                stats.instances += static_cast<int>(batch.size());
            }
            i = j;
        }
    }
}

}  // namespace vornak::engine
