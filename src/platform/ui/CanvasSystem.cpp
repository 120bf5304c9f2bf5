/*
 * Turns the enabled canvases of a scene into laid-out rectangles, draw calls and raycast hits.
 * Adding a canvas hooks Draw to the render system once; late update runs LayoutAll, and Draw runs
 * it again to pick up later changes. For each canvas in DrawOrder, Draw collects the graphics,
 * hashes what they would show, calls Rebuild if the hash differs, and submits the batches. Raycast
 * follows the same order but keeps zero-alpha subtrees and reverses the result. Both refill the
 * shared `order` list, so neither can run inside the other's loop.
 */
#include "platform/ui/CanvasSystem.h"

#include <algorithm>
#include <cstring>

#include "platform/host/Screen.h"
#include "platform/render/RenderSystem.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/EventSystem.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutPass.h"

namespace vornak::engine {

namespace {
const int MAIN_TEX = Shader::PropertyToID("_MainTex");

uint64_t Mix(uint64_t h, uint64_t v) {
    h ^= v + 0x9E3779B97F4A7C15ull + (h << 6) + (h >> 2);
    return h;
}
// Copies the exact bits, widened to 64 so that callers can shift one channel above another.
uint64_t Bits(float f) {
    uint32_t u;
    std::memcpy(&u, &f, sizeof u);
    return u;
}

// `skipHidden`: drawing leaves out whole subtrees under a group at zero alpha (closed panels),
// groups below that ignore their parents included; raycasts still see them, since a
// see-through group that blocks raycasts still takes presses.
void Collect(Transform* t, float alpha, bool isRoot, bool skipHidden, std::vector<CanvasSystem::Entry>& out) {
    GameObject* go = t->GetGameObject();
    if (!go->ActiveSelf()) return;
    // One cast per component: only the toolkit's components matter here.
    const auto& comps = go->Components();
    // A pass of its own, because a group may come after a graphic in the component list and must
    // still set its alpha.
    for (const auto& c : comps) {
        auto* ui = ComponentCast<UIBehaviour>(c.get());
        if (!ui || !ui->Enabled()) continue;
        // DrawOrder lists an overriding canvas itself, so its subtree is left out here to avoid
        // drawing it twice. `isRoot` exempts the canvas being collected; a disabled canvas does
        // not get this far, and its graphics stay with the canvas above.
        if (auto* canvas = ComponentCast<Canvas>(c.get()); canvas && !isRoot && canvas->OverrideSorting)
            return;
        if (auto* g = ComponentCast<CanvasGroup>(c.get())) {
            // Under an inherited 0.5, a group of 0.5 passes on 0.25, or 0.5 if it ignores its
            // parents. `alpha` is a copy, so siblings are unaffected.
            alpha = g->IgnoreParentGroups ? g->Alpha : alpha * g->Alpha;
            if (skipHidden && g->Alpha <= 0.0f) return;
        }
    }
    // The object's own graphics go in before its children's, which puts parents underneath.
    for (const auto& c : comps)
        if (auto* g = ComponentCast<Graphic>(c.get()); g && g->Enabled()) out.push_back({g, alpha});
    for (Transform* child : t->Children()) Collect(child, alpha, false, skipHidden, out);
}
}  // namespace

CanvasSystem& CanvasSystem::Of(Scene& scene) {
    return scene.GetSystem<CanvasSystem>();
}

void CanvasSystem::Hook() {
    if (hooked || !scene) return;
    afterCameras =
        scene->GetSystem<RenderSystem>().OnAfterCameras.Subscribe([this](RenderBackend& b) { Draw(b); });
    hooked = true;
}

void CanvasSystem::Add(Canvas* c) {
    if (std::find(canvases.begin(), canvases.end(), c) == canvases.end()) canvases.push_back(c);
    Hook();
}

// The canvas is held by raw pointer in three lists; one left behind would dangle once the
// component is destroyed.
void CanvasSystem::Remove(Canvas* c) {
    std::erase(canvases, c);
    std::erase(order, c);
    std::erase_if(buffers, [&](const Buffers& b) { return b.canvas == c; });
}

void CanvasSystem::OnLateUpdate() {
    // Zeroed here and carried over by Draw, so the frame's count covers both layout runs.
    stats.layouts = 0;
    LayoutAll();
}

void CanvasSystem::LayoutAll() {
    // Indexed because a size callback may enable another canvas and grow the vector, which would
    // break iterators.
    for (size_t i = 0; i < canvases.size(); ++i) {
        Canvas* c = canvases[i];
        if (!c->IsActiveAndEnabled() || !c->IsRootCanvas()) continue;
        const bool screenChanged = c->laidWidth != Screen::width || c->laidHeight != Screen::height;
        if (!c->layoutDirty && !screenChanged) {
            // Hashing the hierarchy walks all of it; its version tells first whether anything moved.
            const uint64_t version = c->GetTransform()->HierarchyVersion();
            bool sameStructure = true;
            if (version != c->laidHierarchyVersion) {
                // Stored whatever the hash says, so a move that leaves the hash alone, such as one
                // deep in a hidden panel, is hashed once and not every frame.
                c->laidHierarchyVersion = version;
                const uint64_t hash = LayoutPass::StructureHash(c);
                sameStructure = hash == c->structureHash;
                // A pop-up shown or a panel hidden changes a corner of the canvas: lay out there.
                if (!sameStructure && LayoutPass::RunChanged(c)) {
                    // Run records the hash itself; the partial path has to do it here. When
                    // RunChanged refuses, control falls through to Run.
                    c->structureHash = hash;
                    ++stats.layouts;
                    continue;
                }
            }
            if (sameStructure) {
                if (!c->dirtyRects.empty()) {
                    LayoutPass::RunDirty(c);
                    ++stats.layouts;
                }
                continue;
            }
        }
        LayoutPass::Run(c);
        ++stats.layouts;
    }
}

// Lower orders come first and ties go to the older serial: orders 5, 0, 5 with serials 1, 2, 3
// come out as serials 2, 1, 3.
void CanvasSystem::DrawOrder(std::vector<Canvas*>& out) const {
    out.clear();
    for (Canvas* c : canvases)
        if (c->IsActiveAndEnabled() && c->DrawsOnItsOwn()) out.push_back(c);
    // Insertion sort: stable and without a scratch buffer.
    for (size_t i = 1; i < out.size(); ++i)
        for (size_t j = i; j > 0; --j) {
            Canvas* a = out[j - 1];
            Canvas* b = out[j];
            const bool before = b->SortingOrder < a->SortingOrder ||
                                (b->SortingOrder == a->SortingOrder && b->Serial() < a->Serial());
            if (!before) break;
            std::swap(out[j], out[j - 1]);
        }
}

void CanvasSystem::CollectGraphics(Canvas* canvas, std::vector<Entry>& out, bool skipHidden) {
    out.clear();
    if (!canvas || !canvas->IsActiveAndEnabled()) return;
    Collect(canvas->GetTransform(), 1.0f, true, skipHidden, out);
}

void CanvasSystem::Raycast(const Vector2& screen, std::vector<RaycastResult>& out) {
    out.clear();
    DrawOrder(order);
    int depth = 0;
    for (Canvas* c : order) {
        CollectGraphics(c, scratch, false);
        for (const Entry& e : scratch) {
            // Counted before the tests, so depth is the position in the whole drawing order: hits
            // at 2, 5 and 9 are returned as 9, 5, 2.
            ++depth;
            Graphic* g = e.graphic;
            if (!g->RaycastTarget || !g->IsActiveAndEnabled()) continue;
            if (!g->Raycast(screen)) continue;
            if (!CanvasGroup::BlocksRaycastsAt(g->GetGameObject())) continue;
            RaycastResult r;
            r.graphic = g;
            r.gameObject = g->GetGameObject();
            r.sortingOrder = c->SortingOrder;
            r.depth = depth;
            out.push_back(r);
        }
    }
    std::reverse(out.begin(), out.end());
}

CanvasSystem::Buffers& CanvasSystem::BuffersOf(Canvas* c) {
    for (Buffers& b : buffers)
        if (b.canvas == c) return b;
    buffers.emplace_back();
    buffers.back().canvas = c;
    return buffers.back();
}

// Clearing keeps the vectors' capacity, and old batches stay in place beyond batchCount for reuse,
// so only the first batchCount entries are current.
void CanvasSystem::Rebuild(Buffers& b) {
    b.vertices.clear();
    b.indices.clear();
    b.batchCount = 0;
    Batch* batch = nullptr;
    for (const Entry& e : b.entries) {
        Graphic* g = e.graphic;
        const Color tint = g->GetColor() * g->Tint();
        const Color c(tint.r, tint.g, tint.b, tint.a * e.alpha);
        if (c.a <= 0.0f) continue;
        const UIMesh& mesh = g->GetMesh();
        if (mesh.indices.empty()) continue;
        const Material* material = g->GetMaterial().get();
        const Matrix4& m = g->GetTransform()->LocalToWorldMatrix();
        for (const UIMesh::Section& s : mesh.sections) {
            if (s.indexCount == 0) continue;
            uint32_t lo = 0xFFFFFFFFu, hi = 0;
            for (uint32_t k = s.indexStart; k < s.indexStart + s.indexCount; ++k) {
                lo = std::min<uint32_t>(lo, mesh.indices[k]);
                hi = std::max<uint32_t>(hi, mesh.indices[k]);
            }
            const uint32_t count = hi - lo + 1;
            const Texture2D* tex = s.texture ? s.texture.get() : Texture2D::White().get();
            const PropertySheet::Value* bound = batch ? batch->sheet.Find(MAIN_TEX) : nullptr;
            // Only the latest batch is a candidate: joining an earlier one would draw this section
            // beneath whatever came between. The vertex limit is there because indices count from
            // the batch's start and are stored in 16 bits.
            const bool same = batch && batch->material == material && bound && bound->texture.get() == tex &&
                              batch->vertexCount + count <= 65535;
            if (!same) {
                if (static_cast<size_t>(b.batchCount) == b.batches.size()) b.batches.emplace_back();
                batch = &b.batches[static_cast<size_t>(b.batchCount++)];
                batch->material = material;
                batch->vertexStart = static_cast<uint32_t>(b.vertices.size());
                batch->vertexCount = 0;
                batch->indexStart = static_cast<uint32_t>(b.indices.size());
                batch->indexCount = 0;
                batch->sheet.Put(MAIN_TEX, PropertyType::Texture).texture =
                    s.texture ? s.texture : Texture2D::White();
            }
            const uint32_t base = batch->vertexCount;
            for (uint32_t v = lo; v <= hi; ++v) {
                const DynamicVertex& src = mesh.vertices[v];
                DynamicVertex out;
                // World space is screen pixels here, since LayoutPass::Run scales and places the
                // root canvas.
                const Vector4 p = m * Vector4(src.position.x, src.position.y, 0.0f, 1.0f);
                out.position = {p.x, p.y, 0.0f};
                out.uv = src.uv;
                out.color = src.color * c;
                b.vertices.push_back(out);
            }
            // Rebases onto the batch: with lo 4 and 8 vertices already in it, mesh index 5 becomes
            // 9.
            for (uint32_t k = s.indexStart; k < s.indexStart + s.indexCount; ++k)
                b.indices.push_back(static_cast<uint16_t>(mesh.indices[k] - lo + base));
            batch->vertexCount += count;
            batch->indexCount += s.indexCount;
        }
    }
}

void CanvasSystem::Draw(RenderBackend& backend) {
    const int layouts = stats.layouts;
    stats = {};
    stats.layouts = layouts;
    if (backend.IsNull()) return;
    LayoutAll();
    DrawOrder(order);
    bool began = false;
    for (Canvas* c : order) {
        Buffers& b = BuffersOf(c);
        CollectGraphics(c, b.entries);
        ++stats.canvases;
        stats.graphics += static_cast<int>(b.entries.size());
        // What would be drawn, hashed: unchanged means the buffers of the last frame still hold.
        uint64_t h = 1469598103934665603ull;
        for (const Entry& e : b.entries) {
            Graphic* g = e.graphic;
            // Asked for ahead of MeshVersion, so a mesh built on demand is counted at its new
            // version.
            g->GetMesh();
            const Color c2 = g->GetColor() * g->Tint();
            h = Mix(h, (static_cast<uint64_t>(g->Id().index) << 32) | g->Id().generation);
            h = Mix(h, g->MeshVersion());
            h = Mix(h, g->GetTransform()->PoseVersion());
            // By address only: batches keep the pointer, so edits to the material's own properties
            // reach the draw without a rebuild.
            h = Mix(h, reinterpret_cast<uintptr_t>(g->GetMaterial().get()));
            h = Mix(h, Bits(c2.r) ^ (Bits(c2.g) << 32));
            h = Mix(h, Bits(c2.b) ^ (Bits(c2.a * e.alpha) << 32));
        }
        if (h != b.hash || b.batchCount == 0) {
            Rebuild(b);
            b.hash = h;
            ++stats.rebuilds;
        }
        if (b.batchCount == 0) continue;
        // Opened at the first canvas with something to draw, so an empty interface sets up no
        // camera.
        if (!began) {
            backend.BeginCamera(CameraState::ScreenSpace(Screen::width, Screen::height));
            began = true;
        }
        for (int i = 0; i < b.batchCount; ++i) {
            const Batch& batch = b.batches[static_cast<size_t>(i)];
            if (batch.indexCount == 0 || !batch.material) continue;
            // Indices count from the batch's first vertex, so both pointers are moved to the
            // batch's slice.
            backend.DrawDynamic(b.vertices.data() + batch.vertexStart, static_cast<int>(batch.vertexCount),
                                b.indices.data() + batch.indexStart, static_cast<int>(batch.indexCount),
                                *batch.material, &batch.sheet);
            ++stats.batches;
        }
        stats.vertices += static_cast<int>(b.vertices.size());
    }
}

}  // namespace vornak::engine
