#include "platform/meshcut/MeshCutter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "platform/core/AllocCounter.h"
#include "platform/core/Engine.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "scene/TowerTemplates.h"
#include "support/SceneHarness.h"

namespace vornak::engine {
namespace {

using vornak::scene::ClassicRingShapes;
using vornak::scene::ManualRingShapes;
using vornak::scene::NewRingShapes;
using vornak::scene::RingShape;

// Vertices that sit at the same place are one point of the surface: meshes with hard edges give
// every face vertices of its own, and a closed surface is closed through its positions (up to
// the rounding of the builders' seams).
struct Topology {
    int triangles = 0;
    int openEdges = 0;      // edges with fewer than two triangles, or unmatched in direction
    int overusedEdges = 0;  // edges shared by more than two triangles
    int degenerate = 0;     // triangles with two corners at the same place
};

std::vector<int> WeldIds(const std::vector<Vector3>& positions, float tolerance = 2e-5f) {
    std::vector<int> order(positions.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = static_cast<int>(i);
    std::sort(order.begin(), order.end(), [&](int a, int b) { return positions[a].x < positions[b].x; });
    std::vector<int> id(positions.size(), -1);
    int next = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        const Vector3& p = positions[order[i]];
        for (size_t j = i; j-- > 0 && p.x - positions[order[j]].x <= tolerance;)
            if (glm::distance(p, positions[order[j]]) <= tolerance) {
                id[order[i]] = id[order[j]];
                break;
            }
        if (id[order[i]] < 0) id[order[i]] = next++;
    }
    return id;
}

Topology Inspect(const Mesh& mesh, int subMesh = -1) {
    const std::vector<int> ids = WeldIds(mesh.Positions());
    auto id = [&](uint32_t v) { return ids[v]; };
    std::map<std::pair<int, int>, int> directed;
    Topology t;
    const auto& idx = mesh.Indices();
    const int first = subMesh < 0 ? 0 : subMesh, last = subMesh < 0 ? mesh.SubMeshCount() - 1 : subMesh;
    for (int s = first; s <= last; ++s) {
        const SubMesh sm = mesh.GetSubMesh(s);
        for (uint32_t i = sm.indexStart; i + 2 < sm.indexStart + sm.indexCount; i += 3) {
            const int a = id(idx[i]), b = id(idx[i + 1]), c = id(idx[i + 2]);
            ++t.triangles;
            if (a == b || b == c || c == a) {
                ++t.degenerate;
                continue;
            }
            ++directed[{a, b}];
            ++directed[{b, c}];
            ++directed[{c, a}];
        }
    }
    for (const auto& [edge, count] : directed) {
        const auto back = directed.find({edge.second, edge.first});
        const int reverse = back == directed.end() ? 0 : back->second;
        if (count != 1 || reverse != 1) {
            if (count + reverse > 2)
                ++t.overusedEdges;
            else
                ++t.openEdges;
        }
    }
    return t;
}

// Signed volume; positive for a closed surface whose faces wind the engine's way.
double Volume(const Mesh& mesh) {
    double v = 0.0;
    const auto& p = mesh.Positions();
    const auto& idx = mesh.Indices();
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const glm::dvec3 a(p[idx[i]]), b(p[idx[i + 1]]), c(p[idx[i + 2]]);
        v += glm::dot(a, glm::cross(b, c)) / 6.0;
    }
    return v;
}

std::shared_ptr<Mesh> SliceMesh(const RingShape& shape) {
    const float pitch = 360.0f / static_cast<float>(std::max(1, shape.Slices));
    const float span = std::max(1.0f, pitch - shape.GapDegrees);
    return Mesh::AnnularSector(shape.InnerRadius, shape.OuterRadius, -span / 2.0f, span, shape.Thickness,
                               std::max(1, shape.ArcSegments));
}

std::vector<RingShape> GameRingShapes() {
    std::vector<RingShape> all = ClassicRingShapes();
    for (auto& s : NewRingShapes()) all.push_back(s);
    for (auto& s : ManualRingShapes()) all.push_back(s);
    return all;
}

struct CutPlane {
    const char* what;
    Vector3 point;
    Vector3 normal;
};

// The cut of one plane through one mesh: both halves closed, on their own side, the cap in the
// plane and facing out of its half, and no volume lost or made.
void ExpectCleanCut(const Mesh& mesh, const CutPlane& plane, const std::string& label) {
    SCOPED_TRACE(label + " / " + plane.what);
    MeshCutter cutter;
    MeshCutResult result;
    ASSERT_TRUE(cutter.Cut(mesh, plane.point, plane.normal, result));
    ASSERT_TRUE(result.left && result.right);
    const Vector3 n = glm::normalize(plane.normal);
    const double whole = Volume(mesh);
    ASSERT_GT(whole, 0.0);
    const Topology source = Inspect(mesh);
    ASSERT_EQ(source.openEdges, 0);

    for (int side = 0; side < 2; ++side) {
        const Mesh& half = side == 0 ? *result.left : *result.right;
        SCOPED_TRACE(side == 0 ? "left" : "right");
        EXPECT_TRUE(half.IsValid());
        ASSERT_EQ(half.SubMeshCount(), mesh.SubMeshCount() + 1);
        const Topology t = Inspect(half);
        EXPECT_GT(t.triangles, 0);
        EXPECT_EQ(t.openEdges, 0);
        EXPECT_EQ(t.overusedEdges, 0);
        EXPECT_LE(t.degenerate, source.degenerate);
        EXPECT_GT(Volume(half), 0.0);

        const float sign = side == 0 ? -1.0f : 1.0f;
        for (const Vector3& p : half.Positions()) EXPECT_GE(sign * glm::dot(n, p - plane.point), -1e-4f);

        const SubMesh cap = half.GetSubMesh(half.SubMeshCount() - 1);
        ASSERT_GT(cap.indexCount, 0u);
        const Vector3 outward = -sign * n;
        double capArea = 0.0;
        for (uint32_t i = cap.indexStart; i < cap.indexStart + cap.indexCount; i += 3) {
            const Vector3& a = half.Positions()[half.Indices()[i]];
            const Vector3& b = half.Positions()[half.Indices()[i + 1]];
            const Vector3& c = half.Positions()[half.Indices()[i + 2]];
            for (const Vector3* p : {&a, &b, &c}) EXPECT_NEAR(glm::dot(n, *p - plane.point), 0.0f, 1e-4f);
            const float facing = glm::dot(glm::cross(b - a, c - a), outward);
            EXPECT_GE(facing, -1e-6f);
            capArea += facing * 0.5;
            EXPECT_NEAR(glm::dot(half.Normals()[half.Indices()[i]], outward), 1.0f, 1e-5f);
        }
        EXPECT_GT(capArea, 0.0);
    }
    EXPECT_NEAR(Volume(*result.left) + Volume(*result.right), whole, 1e-4 * whole);
}

TEST(MeshCutterTest, GameRingSlicesCutIntoTwoClosedHalves) {
    const std::vector<CutPlane> planes = {
        // Across the slice where the ball breaks it (the cutter's right axis), through the middle:
        // with an even number of arc steps that runs exactly through a row of vertices.
        {"radial, through the middle", {0.0f, 0.0f, 2.0f}, {1.0f, 0.0f, 0.0f}},
        {"radial, off the middle", {0.13f, 0.0f, 2.0f}, {1.0f, 0.0f, 0.0f}},
        {"radial, turned with the ball", {0.05f, 0.1f, 2.0f}, {0.97f, 0.0f, -0.24f}},
        // Flat: the cross-section is the slice's plan, bent round the tower (concave).
        {"flat", {0.0f, 0.05f, 0.0f}, {0.0f, 1.0f, 0.0f}},
        {"oblique", {0.1f, 0.0f, 2.0f}, {0.6f, 0.5f, 0.3f}},
    };
    for (const RingShape& shape : GameRingShapes()) {
        const auto mesh = SliceMesh(shape);
        for (const CutPlane& plane : planes) ExpectCleanCut(*mesh, plane, shape.Name);
    }
}

TEST(MeshCutterTest, CrossSectionsWithSeveralPiecesOrHoles) {
    // A wide sector whose two arms both reach past a chord: two separate caps on each side.
    const auto horseshoe = Mesh::AnnularSector(1.0f, 3.0f, -135.0f, 270.0f, 0.5f, 18);
    ExpectCleanCut(*horseshoe, {"chord through both arms", {0.0f, 0.0f, -1.0f}, {0.0f, 0.0f, 1.0f}},
                   "horseshoe");
    // A whole ring cut flat: the cap is an annulus, its inner edge a hole bridged into the outline.
    const auto ring = Mesh::AnnularSector(1.0f, 3.0f, 0.0f, 360.0f, 0.5f, 32);
    ExpectCleanCut(*ring, {"flat", {0.0f, 0.1f, 0.0f}, {0.0f, 1.0f, 0.0f}}, "ring");
    ExpectCleanCut(*ring, {"across", {0.0f, 0.0f, 0.0f}, {1.0f, 0.0f, 0.0f}}, "ring");
    // Curved surfaces and shapes of the other builders.
    ExpectCleanCut(*Mesh::Sphere(0.5f, 24, 16), {"off centre", {0.1f, 0.2f, 0.0f}, {0.3f, 1.0f, 0.2f}},
                   "sphere");
    ExpectCleanCut(*Mesh::Cylinder(0.5f, 2.0f, 24), {"slanted", {0.0f, 0.3f, 0.0f}, {1.0f, 1.0f, 0.0f}},
                   "cylinder");
    ExpectCleanCut(*Mesh::Box({1, 1, 1}), {"diagonal through corners", {0, 0, 0}, {1.0f, 0.0f, 1.0f}}, "box");
}

TEST(MeshCutterTest, PlanesThatMissOrTouchLeaveTheMeshWhole) {
    const auto slice = SliceMesh(ClassicRingShapes().front());
    const double whole = Volume(*slice);
    const float top = slice->GetBounds().Max().y;
    struct Case {
        const char* what;
        Vector3 point, normal;
        bool wholeOnLeft;
    };
    const Case cases[] = {
        {"far above", {0, 10, 0}, {0, 1, 0}, true},
        {"far below, normal up", {0, -10, 0}, {0, 1, 0}, false},
        {"on the top face", {0, top, 0}, {0, 1, 0}, true},
        {"on the top face, normal down", {0, top, 0}, {0, -1, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MeshCutter cutter;
        MeshCutResult result;
        EXPECT_FALSE(cutter.Cut(*slice, c.point, c.normal, result));
        EXPECT_FALSE(result.cut);
        ASSERT_TRUE(result.left && result.right);
        const Mesh& full = c.wholeOnLeft ? *result.left : *result.right;
        const Mesh& empty = c.wholeOnLeft ? *result.right : *result.left;
        EXPECT_EQ(full.Indices().size(), slice->Indices().size());
        EXPECT_EQ(Inspect(full).openEdges, 0);
        EXPECT_NEAR(Volume(full), whole, 1e-6 * whole);
        EXPECT_EQ(full.GetSubMesh(full.SubMeshCount() - 1).indexCount, 0u);  // nothing to cap
        EXPECT_TRUE(empty.Indices().empty());
        EXPECT_TRUE(empty.IsValid());
    }

    MeshCutter cutter;
    MeshCutResult result;
    Log::ClearRecent();
    EXPECT_FALSE(cutter.Cut(*slice, Vector3(0), Vector3(0), result));
    EXPECT_TRUE(Log::RecentContains("no normal"));
    ASSERT_TRUE(result.left && result.right);
    EXPECT_TRUE(result.left->Indices().empty());
    EXPECT_TRUE(result.right->Indices().empty());
}

TEST(MeshCutterTest, KeepsSubMeshesAndAttributes) {
    // Two sub-meshes: the top and the rest of a box.
    auto box = Mesh::Box({2, 2, 2});
    std::vector<uint32_t> top, rest;
    for (size_t i = 0; i < box->Indices().size(); i += 3) {
        const bool up = box->Normals()[box->Indices()[i]].y > 0.5f;
        for (int k = 0; k < 3; ++k) (up ? top : rest).push_back(box->Indices()[i + k]);
    }
    std::vector<uint32_t> indices = top;
    indices.insert(indices.end(), rest.begin(), rest.end());
    box->SetIndices(indices);
    box->SetSubMeshes({{0, static_cast<uint32_t>(top.size())},
                       {static_cast<uint32_t>(top.size()), static_cast<uint32_t>(rest.size())}});
    std::vector<Color> colors(box->Positions().size(), Color(0.2f, 0.4f, 0.6f, 1.0f));
    box->SetColors(colors);

    MeshCutter cutter;
    MeshCutResult result;
    ASSERT_TRUE(cutter.Cut(*box, Vector3(0.25f, 0, 0), Vector3(1, 0, 0), result));
    for (const Mesh* half : {result.left.get(), result.right.get()}) {
        ASSERT_EQ(half->SubMeshCount(), 3);
        EXPECT_EQ(half->Colors().size(), half->Positions().size());
        EXPECT_EQ(half->Uvs().size(), half->Positions().size());
        // The top stays the top: all of its faces still look up.
        const SubMesh sm = half->GetSubMesh(0);
        EXPECT_GT(sm.indexCount, 0u);
        for (uint32_t i = sm.indexStart; i < sm.indexStart + sm.indexCount; ++i)
            EXPECT_GT(half->Normals()[half->Indices()[i]].y, 0.5f);
        EXPECT_EQ(Inspect(*half).openEdges, 0);
    }
    // The same cutter on a mesh of one sub-mesh: one sub-mesh and the cap, and no colours.
    MeshCutResult plain;
    ASSERT_TRUE(cutter.Cut(*Mesh::Box({1, 1, 1}), Vector3(0.1f, 0, 0), Vector3(1, 0, 0), plain));
    EXPECT_EQ(plain.left->SubMeshCount(), 2);
    EXPECT_TRUE(plain.left->Colors().empty());

    // Cut points carry the colour of the edge they lie on; the cap is white.
    const Mesh& left = *result.left;
    const SubMesh cap = left.GetSubMesh(2);
    for (uint32_t i = 0; i < cap.indexStart; ++i)
        EXPECT_NEAR(left.Colors()[left.Indices()[i]].g, 0.4f, 1e-5f);
    for (uint32_t i = cap.indexStart; i < cap.indexStart + cap.indexCount; ++i)
        EXPECT_EQ(left.Colors()[left.Indices()[i]].g, 1.0f);
}

TEST(MeshCutterTest, SeededRandomPlanesThroughTheGameSlices) {
    // Wherever the ball meets a slice and however the slice is turned: a broad sweep of planes
    // through points inside each slice.
    Rng rng(2024);
    const std::vector<RingShape> shapes = GameRingShapes();
    for (int i = 0; i < 150; ++i) {
        const RingShape& shape = shapes[static_cast<size_t>(i) % shapes.size()];
        const auto mesh = SliceMesh(shape);
        const float r = rng.Range(shape.InnerRadius + 0.01f, shape.OuterRadius - 0.01f);
        const float span = 360.0f / static_cast<float>(shape.Slices) - shape.GapDegrees;
        const float angle = glm::radians(rng.Range(-span * 0.45f, span * 0.45f));
        const Vector3 point(r * std::sin(angle), rng.Range(-0.4f, 0.4f) * shape.Thickness,
                            r * std::cos(angle));
        const Vector3 normal = rng.OnUnitSphere();
        ExpectCleanCut(*mesh, {"random", point, normal}, shape.Name + " #" + std::to_string(i));
    }
}

TEST(MeshCutterTest, HalvesStillHeldAreKeptAndLetGoHalvesAreRefilledWithoutAllocating) {
    const auto slice = SliceMesh(ClassicRingShapes().front());
    MeshCutter cutter;
    MeshCutResult result;
    ASSERT_TRUE(cutter.Cut(*slice, {0.0f, 0.0f, 2.0f}, {1.0f, 0.0f, 0.0f}, result));
    // Pieces still flying hold these; later cuts must leave them as they are.
    const std::shared_ptr<Mesh> heldLeft = result.left, heldRight = result.right;
    const size_t heldCount = heldLeft->Indices().size();
    const double heldVolume = Volume(*heldLeft);

    // Cutting a half again: the source is never refilled under the cutter's feet.
    const std::shared_ptr<Mesh> quarterSource = result.right;
    ASSERT_TRUE(cutter.Cut(*quarterSource, {0.3f, 0.0f, 2.0f}, {1.0f, 0.0f, 0.0f}, result));
    EXPECT_NE(result.left, quarterSource);
    EXPECT_NE(result.right, quarterSource);
    EXPECT_EQ(Inspect(*result.left).openEdges, 0);
    EXPECT_EQ(Inspect(*result.right).openEdges, 0);

    // Warm: once the halves are let go, cut after cut reuses them and their memory.
    auto cuts = [&] {
        for (int i = 0; i < 20; ++i)
            cutter.Cut(*slice, {0.01f * static_cast<float>(i % 5), 0.0f, 2.0f}, {1.0f, 0.0f, 0.1f}, result);
    };
    cuts();
    const AllocScope scope;
    cuts();
    EXPECT_EQ(scope.Allocations(), 0u);

    EXPECT_EQ(heldLeft->Indices().size(), heldCount);
    EXPECT_EQ(Volume(*heldLeft), heldVolume);
    EXPECT_NE(result.left, heldLeft);
    EXPECT_NE(result.right, heldRight);
}

class MeshCutterObjectTest : public test::SceneHarness {};

TEST_F(MeshCutterObjectTest, CutsAnObjectByAWorldPlaneAndHandsOutItsMaterials) {
    const auto slice = SliceMesh(ClassicRingShapes().front());
    GameObject* ring = Make("Ring");
    ring->GetTransform()->SetPosition(Vector3(0, -4, 0));
    ring->GetTransform()->SetRotation(Quat::Euler(0, 50, 0));
    GameObject* go = Make("Slice", ring->GetTransform());
    go->GetTransform()->SetLocalRotation(Quat::Euler(0, 36, 0));
    go->GetTransform()->SetLocalScale(Vector3(1.0f, 1.5f, 1.0f));
    go->AddComponent<MeshFilter>()->SetSharedMesh(slice);
    auto material = Material::Create(Shader::LIT, "Slice");
    go->AddComponent<MeshRenderer>()->SetSharedMaterial(material);
    auto capMaterial = Material::Create(Shader::LIT, "Cap");

    // Straight down through the middle of the slice, as the ball's cutter sees it.
    Transform* t = go->GetTransform();
    const Vector3 anchor = t->TransformPoint(Vector3(0.0f, 0.0f, 2.0f));
    const Vector3 normal = t->Right();
    MeshCutter cutter;
    MeshCutResult result;
    std::vector<std::shared_ptr<Material>> materials;
    ASSERT_TRUE(cutter.Cut(go, anchor, normal, capMaterial, result, &materials));
    ASSERT_EQ(materials.size(), 2u);
    EXPECT_EQ(materials[0], material);
    EXPECT_EQ(materials[1], capMaterial);

    // In world space each half lies on its side of the world plane, and the caps lie in it.
    for (int side = 0; side < 2; ++side) {
        const Mesh& half = side == 0 ? *result.left : *result.right;
        const float sign = side == 0 ? -1.0f : 1.0f;
        for (const Vector3& p : half.Positions())
            EXPECT_GE(sign * glm::dot(normal, t->TransformPoint(p) - anchor), -1e-4f);
        const SubMesh cap = half.GetSubMesh(1);
        ASSERT_GT(cap.indexCount, 0u);
        for (uint32_t i = cap.indexStart; i < cap.indexStart + cap.indexCount; ++i)
            EXPECT_NEAR(glm::dot(normal, t->TransformPoint(half.Positions()[half.Indices()[i]]) - anchor),
                        0.0f, 1e-4f);
    }

    GameObject* bare = Make("Bare");
    EXPECT_FALSE(cutter.Cut(bare, Vector3(0), Vector3(1, 0, 0), capMaterial, result, &materials));
    ASSERT_TRUE(result.left && result.right);
    EXPECT_TRUE(result.left->Indices().empty() && result.right->Indices().empty());
}

}  // namespace
}  // namespace vornak::engine
