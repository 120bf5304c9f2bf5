/*
 * Keeps a ring buffer of timed positions and turns it into a ribbon that faces the camera.
 * LateUpdate drops expired points from the old end and pushes new ones at the other; Submit then
 * walks from the newest point to the oldest and writes two vertices for each. Push, At and the
 * expiry loop share head (the slot of the oldest point) and count, so the two have to change
 * together. SetCapacity sizes points, vertices and indices as a set, and Submit writes into them
 * relying on those sizes.
 */
#include "platform/render/TrailRenderer.h"

#include "platform/core/DrawPose.h"
#include "platform/core/GameObject.h"
#include "platform/core/Time.h"
#include "platform/render/RenderSystem.h"

namespace vornak::engine {

const std::shared_ptr<engine::Material>& TrailRenderer::DefaultMaterial() {
    static const std::shared_ptr<engine::Material> m = [] {
        auto mat = engine::Material::Create(Shader::PARTICLES, "Trail-Default");
        mat->SetFloat("_Softness", 0.0f);
        return mat;
    }();
    return m;
}

TrailRenderer::TrailRenderer() {
    // A material of its own, for the same reason as particle effects: recolouring one trail's
    // shared material must not repaint the others.
    SetSharedMaterial(Material::Copy(*DefaultMaterial()));
    WidthCurve = AnimationCurve::Constant(0.0f, 1.0f, 1.0f);
    SetCapacity(256);
}

void TrailRenderer::SetCapacity(int n) {
    n = std::clamp(n, 2, 16000);  // 16-bit indices
    // Keep the newest points.
    std::vector<Point> kept;
    const int keep = std::min(count, n);
    // At reads through the old head and capacity, so the points are copied out, oldest first,
    // before the buffer is reassigned and head returns to 0.
    for (int i = count - keep; i < count; ++i) kept.push_back(At(i));
    points.assign(static_cast<size_t>(n), Point{});
    for (int i = 0; i < keep; ++i) points[static_cast<size_t>(i)] = kept[static_cast<size_t>(i)];
    head = 0;
    count = keep;
    // One vertex pair per point plus one for the extra head Submit may add; n + 1 pairs are joined
    // by n quads of six indices. A capacity of 256 gives 514 vertices and 1536 indices.
    vertices.assign(static_cast<size_t>(n + 1) * 2, DynamicVertex{});
    indices.assign(static_cast<size_t>(n) * 6, 0);
}

Color TrailRenderer::StartColor() const {
    return ColorGradient.Evaluate(0.0f);
}
Color TrailRenderer::EndColor() const {
    return ColorGradient.Evaluate(1.0f);
}

void TrailRenderer::SetStartColor(const Color& c) {
    // Read before SetKeys changes the gradient. Just the two end keys are passed on, so colours
    // between them are not carried over.
    const Color end = EndColor();
    ColorGradient.SetKeys({{c, 0.0f}, {end, 1.0f}}, {{c.a, 0.0f}, {end.a, 1.0f}});
}

void TrailRenderer::SetEndColor(const Color& c) {
    const Color start = StartColor();
    ColorGradient.SetKeys({{start, 0.0f}, {c, 1.0f}}, {{start.a, 0.0f}, {c.a, 1.0f}});
}

Vector3 TrailRenderer::GetPosition(int i) const {
    if (i < 0 || i >= count) return Vector3(0.0f);
    return At(i).position;
}

void TrailRenderer::Clear() {
    head = 0;
    count = 0;
    haveLast = false;
}

void TrailRenderer::OnEnable() {
    Renderer::OnEnable();
    haveLast = false;
}

void TrailRenderer::Push(const Vector3& p, float t) {
    const int cap = Capacity();
    // When full, the oldest slot is given up and reused. With cap 4, head 1 and count 4, head
    // becomes 2, count 3, and the new point lands in slot (2 + 3) % 4 = 1.
    if (count == cap) {
        head = (head + 1) % cap;
        --count;
    }
    points[static_cast<size_t>((head + count) % cap)] = {p, t};
    ++count;
}

void TrailRenderer::LateUpdate() {
    const float now = engine::Time::time;
    // Points are pushed in time order, so the loop can stop at the first one still young enough.
    while (count > 0 && now - At(0).time >= Time) {
        head = (head + 1) % Capacity();
        --count;
    }
    if (!Emitting) return;
    // Sampled where the object is drawn, or the ribbon would zig-zag behind a blended ball.
    const DrawPoseSystem* drawn = GetScene()->FindSystem<DrawPoseSystem>();
    const Vector3 p = drawn ? drawn->DrawnPosition(GetTransform()) : GetTransform()->Position();
    // The empty case is tested first because At(count - 1) needs a point to read. After OnEnable
    // or Clear haveLast is false, which forces a point however short the distance.
    if (count == 0 || !haveLast || Vec::Distance(p, At(count - 1).position) >= MinVertexDistance) {
        Push(p, now);
        haveLast = true;
    }
}

Bounds TrailRenderer::GetBounds() const {
    Bounds b;
    const Vector3 headPos = GetTransform()->Position();
    b.center = headPos;
    for (int i = 0; i < count; ++i) b.Encapsulate(At(i).position);
    b.Expand(WidthMultiplier);
    return b;
}

void TrailRenderer::Submit(DrawList& list, const CameraView& view) {
    if (materials.empty() || !materials[0] || !materials[0]->GetShader() ||
        !materials[0]->GetShader()->IsValid())
        return;
    // The ribbon runs from the object (the head) back through the points, newest first.
    const Vector3 headPos = GetTransform()->Position();
    // The newest point can lag behind the object, so the object's position closes the gap as an
    // extra head. With count 3, k = 0 is then the object, k = 1 is At(2) and k = 3 is At(0);
    // without the extra head k = 0 is At(2).
    const bool extraHead = Emitting && (count == 0 || Vec::Distance(headPos, At(count - 1).position) > 1e-5f);
    const int n = count + (extraHead ? 1 : 0);
    if (n < 2) return;
    auto pointAt = [&](int k) {  // k = 0 is the head
        if (extraHead) return k == 0 ? headPos : At(count - k).position;
        return At(count - 1 - k).position;
    };
    float total = 0.0f;
    for (int k = 1; k < n; ++k) total += Vec::Distance(pointAt(k - 1), pointAt(k));
    // total divides run below, so a trail whose points coincide is left undrawn.
    if (total <= 1e-6f) return;
    float run = 0.0f;
    for (int k = 0; k < n; ++k) {
        const Vector3 p = pointAt(k);
        if (k > 0) run += Vec::Distance(pointAt(k - 1), p);
        // Share of the length covered so far: segments of 1 and 3 units give u = 0, 0.25 and 1.
        const float u = run / total;
        const Vector3 prev = pointAt(k > 0 ? k - 1 : k), next = pointAt(k < n - 1 ? k + 1 : k);
        Vector3 tangent = Vec::Normalized(prev - next);
        // The direction comes from both neighbours, or from one at the ends. Its cross product
        // with the line to the camera turns the ribbon's width towards the viewer; where the trail
        // runs straight at the camera that product vanishes and view.right takes over.
        Vector3 side = glm::cross(tangent, view.position - p);
        const float sl = glm::length(side);
        side = sl > 1e-6f ? side / sl : view.right;
        const float halfWidth =
            0.5f * WidthMultiplier * (WidthCurve.Length() ? WidthCurve.Evaluate(u) : 1.0f);
        const Color c = ColorGradient.Evaluate(u);
        vertices[static_cast<size_t>(k) * 2] = {p - side * halfWidth, {u, 0.0f}, c};
        vertices[static_cast<size_t>(k) * 2 + 1] = {p + side * halfWidth, {u, 1.0f}, c};
    }
    int ic = 0;
    for (int k = 0; k + 1 < n; ++k) {
        const uint16_t a = static_cast<uint16_t>(k * 2);
        // Two triangles between pair k and pair k + 1: k = 0 gives 0, 1, 3 and 0, 3, 2; k = 1
        // gives 2, 3, 5 and 2, 5, 4.
        const uint16_t q[6] = {a, static_cast<uint16_t>(a + 1), static_cast<uint16_t>(a + 3),
                               a, static_cast<uint16_t>(a + 3), static_cast<uint16_t>(a + 2)};
        for (uint16_t v : q) indices[static_cast<size_t>(ic++)] = v;
    }
    const engine::Material* mat = materials[0].get();
    DrawItem& item = list.AddItem();
    item.depth = glm::dot(GetBounds().center - view.position, view.forward);
    item.queue = mat->RenderQueueValue();
    item.sortingLayer = SortingLayerID;
    item.sortingOrder = SortingOrder;
    item.material = mat;
    item.overrides = block.IsEmpty() ? nullptr : &block.Sheet();
    // The item points into this renderer's own buffers, so it has to be used before the next
    // Submit or SetCapacity rewrites them.
    item.vertices = vertices.data();
    item.vertexCount = n * 2;
    item.indices = indices.data();
    item.indexCount = ic;
}

}  // namespace vornak::engine
