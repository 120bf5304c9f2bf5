// Procedural meshes: valid, wound to face out, the sizes asked for.

#include <functional>

#include "platform/render/Mesh.h"
#include "platform/render/RenderTestSupport.h"

namespace vornak::engine::enginetest {
namespace {

// Every triangle's front (clockwise seen from the front: cross(b-a, c-a) in our convention)
// agrees with the normals of its corners.
void ExpectFacesOutward(const Mesh& m, const char* name) {
    const auto& p = m.Positions();
    const auto& n = m.Normals();
    const auto& idx = m.Indices();
    for (size_t i = 0; i + 2 < idx.size(); i += 3) {
        const Vector3 f = glm::cross(p[idx[i + 1]] - p[idx[i]], p[idx[i + 2]] - p[idx[i]]);
        const Vector3 avg = n[idx[i]] + n[idx[i + 1]] + n[idx[i + 2]];
        ASSERT_GT(glm::dot(f, avg), 0.0f) << name << " triangle " << i / 3;
    }
}

TEST(RenderMesh, BuildersAreValidFaceOutAndHaveTheirSize) {
    struct Case {
        const char* name;
        std::function<std::shared_ptr<Mesh>()> make;
        Vector3 size;
    };
    const Case cases[] = {
        {"box",
         [] {
             return Mesh::Box({1, 2, 3});
         },
         {1, 2, 3}},
        {"sphere", [] { return Mesh::Sphere(0.5f, 16, 12); }, {1, 1, 1}},
        {"cylinder", [] { return Mesh::Cylinder(0.5f, 2.0f, 16); }, {1, 2, 1}},
        {"capsule", [] { return Mesh::Capsule(0.5f, 3.0f, 16, 4); }, {1, 3, 1}},
        {"quad", [] { return Mesh::Quad(2, 1); }, {2, 1, 0}},
        {"full ring", [] { return Mesh::AnnularSector(1.0f, 2.0f, 0, 360, 0.5f, 32); }, {4, 0.5f, 4}},
        {"wedge", [] { return Mesh::AnnularSector(0.0f, 1.0f, 0, 90, 0.2f, 8); }, {1, 0.2f, 1}},
    };
    for (const Case& c : cases) {
        auto m = c.make();
        ASSERT_TRUE(m->IsValid()) << c.name;
        ASSERT_FALSE(m->Indices().empty()) << c.name;
        ExpectFacesOutward(*m, c.name);
        const Vector3 s = m->GetBounds().Size();
        for (int k = 0; k < 3; ++k) EXPECT_NEAR(s[k], c.size[k], 0.02f) << c.name << " axis " << k;
    }
    // The quad faces a camera looking along +Z.
    auto q = Mesh::Quad();
    for (const Vector3& n : q->Normals()) EXPECT_EQ(n, Vector3(0, 0, -1));
}

TEST(RenderMesh, SectorAnglesRunFromPlusZTowardsPlusX) {
    // A quarter from 0 degrees lies between +Z and +X; one from 90 between +X and -Z.
    auto first = Mesh::AnnularSector(1.0f, 2.0f, 0, 90, 0.5f, 8);
    for (const Vector3& p : first->Positions()) {
        EXPECT_GE(p.x, -1e-4f);
        EXPECT_GE(p.z, -1e-4f);
        const float r = std::hypot(p.x, p.z);
        EXPECT_TRUE(r > 0.999f && r < 2.001f);
        EXPECT_LE(std::fabs(p.y), 0.25f + 1e-5f);
    }
    auto second = Mesh::AnnularSector(1.0f, 2.0f, 90, 90, 0.5f, 8);
    for (const Vector3& p : second->Positions()) {
        EXPECT_GE(p.x, -1e-4f);
        EXPECT_LE(p.z, 1e-4f);
    }
    // Turning the first by +90 about +Y lands it on the second, as the tower turns its slices.
    const Quaternion turn = Quat::Euler(0, 90, 0);
    Bounds b = second->GetBounds();
    b.Expand(1e-3f);
    for (const Vector3& p : first->Positions()) EXPECT_TRUE(b.Contains(turn * p));
}

TEST(RenderMesh, EditsRecomputeAndCopiesAreIndependent) {
    Mesh m("tri");
    m.SetPositions({{0, 0, 0}, {0, 1, 0}, {1, 0, 0}});
    m.SetIndices({0, 1, 2});
    m.RecalculateNormals();
    EXPECT_NEAR(m.Normals()[0].z, -1.0f, 1e-5f);  // clockwise seen from -Z
    EXPECT_EQ(m.GetBounds().Max(), Vector3(1, 1, 0));
    const uint64_t v = m.Version();
    Mesh copy(m);
    EXPECT_NE(copy.GetInstanceID(), m.GetInstanceID());
    copy.SetPositions({{0, 0, 0}, {0, 2, 0}, {2, 0, 0}});
    EXPECT_EQ(m.GetBounds().Max(), Vector3(1, 1, 0));
    EXPECT_EQ(m.Version(), v);
    m.SetIndices({0, 1, 7});
    EXPECT_FALSE(m.IsValid());
    m.SetSubMeshes({{0, 3}, {3, 3}});
    EXPECT_EQ(m.SubMeshCount(), 2);
    EXPECT_EQ(m.GetSubMesh(5).indexCount, 0u);
}

}  // namespace
}  // namespace vornak::engine::enginetest
