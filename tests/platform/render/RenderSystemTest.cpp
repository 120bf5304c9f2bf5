// What the render system asks of its backend: order, batches, culling. No GL needed.

#include "platform/render/Camera.h"
#include "platform/render/GradientBackground.h"
#include "platform/render/RenderSystem.h"
#include "platform/render/RenderTestSupport.h"
#include "platform/render/Renderer.h"
#include "platform/render/SpriteRenderer.h"

namespace vornak::engine::enginetest {
namespace {

// Steps a scene against a backend that records its draw calls, then checks their order, how
// renderers are merged into batches and what is left out. SetUp resets the globals before it
// installs the recorder, because the reset itself sets the current backend to null, and then adds
// a camera at the origin looking along +Z. A test adds renderers, calls Frame() and reads
// rec.calls, which the recorder empties at the start of a frame, so the list describes the latest
// one.
class RenderSystemOrder : public ::testing::Test {
protected:
    void SetUp() override {
        ResetRenderGlobals();
        RenderBackend::SetCurrent(&rec);
        MakeCamera(scene);
    }
    // The recorder is a member of the fixture, so the global pointer to it has to be dropped
    // before the fixture is destroyed.
    void TearDown() override { RenderBackend::SetCurrent(nullptr); }

    // Without a mesh argument the object gets the fixture's one cube, so objects added with the
    // same material can share a draw.
    MeshRenderer* Add(const Vector3& pos, std::shared_ptr<Material> m, std::shared_ptr<Mesh> mesh = nullptr) {
        GameObject* go = scene.CreateGameObject("R");
        go->GetTransform()->SetPosition(pos);
        go->AddComponent<MeshFilter>()->SetSharedMesh(mesh ? mesh : cube);
        MeshRenderer* r = go->AddComponent<MeshRenderer>();
        r->SetSharedMaterial(std::move(m));
        return r;
    }
    // Every call makes a new material, and draws are grouped by material: a test that wants
    // batching must reuse one result.
    static std::shared_ptr<Material> Lit(bool transparent = false) {
        auto m = Material::Create(Shader::LIT);
        if (transparent) m->SetTransparent(true);
        return m;
    }
    void Frame() { scene.Step(1.0f / 60.0f); }

    RecordingBackend rec;
    Scene scene;
    std::shared_ptr<Mesh> cube = Mesh::Box();
};

TEST_F(RenderSystemOrder, OpaqueByMaterialFrontToBackThenTransparentBackToFront) {
    auto glass = Lit(true);
    auto a = Lit(), b = Lit();
    // The near glass is added before the far one, so the far-first order expected below cannot
    // come from the order of adding.
    Add({0, 0, 3}, glass);
    Add({0.5f, 0, 9}, glass, Mesh::Sphere());  // a different mesh: its own draw
    Add({0, 0, 9}, a);
    Add({0, 0, 4}, b);
    Add({1, 0, 2}, a, Mesh::Sphere());
    Frame();
    // Three opaque draws (a with the cube, a with the sphere, b with the cube), then two
    // depth-only and two colour draws for the glass cube and sphere.
    ASSERT_EQ(rec.calls.size(), 7u);
    // Opaque first, grouped by material (in creation order) then by mesh.
    EXPECT_EQ(rec.calls[0].material, a.get());
    EXPECT_EQ(rec.calls[1].material, a.get());
    EXPECT_EQ(rec.calls[2].material, b.get());
    EXPECT_NE(rec.calls[0].mesh, rec.calls[1].mesh);
    EXPECT_FALSE(rec.calls[2].depthOnly);
    // Then the depth of the see-through ones (the lit shader asks for the pre-pass), and the
    // see-through ones themselves, the far one first.
    EXPECT_TRUE(rec.calls[3].depthOnly);
    EXPECT_TRUE(rec.calls[4].depthOnly);
    EXPECT_EQ(rec.calls[3].material, glass.get());
    EXPECT_EQ(rec.calls[5].material, glass.get());
    EXPECT_EQ(rec.calls[6].material, glass.get());
    EXPECT_FALSE(rec.calls[5].depthOnly);
    EXPECT_FALSE(rec.calls[6].depthOnly);
    EXPECT_FLOAT_EQ(rec.calls[5].instances[0].model[3].z, 9.0f);
    EXPECT_FLOAT_EQ(rec.calls[6].instances[0].model[3].z, 3.0f);
}

TEST_F(RenderSystemOrder, InstancesOfOneMeshAndMaterialShareADrawInDepthOrder) {
    auto m = Lit();
    // Added at z 10, 9, 8, 7, 6; the single draw must hold them as 6 to 10, nearest first.
    for (int i = 0; i < 5; ++i) Add({0, 0, 10.0f - static_cast<float>(i)}, m);
    Frame();
    ASSERT_EQ(rec.calls.size(), 1u);
    ASSERT_EQ(rec.calls[0].count, 5);
    for (int i = 1; i < 5; ++i)
        EXPECT_LT(rec.calls[0].instances[static_cast<size_t>(i - 1)].model[3].z,
                  rec.calls[0].instances[static_cast<size_t>(i)].model[3].z);
}

TEST_F(RenderSystemOrder, PerInstanceOverridesBatchOthersDoNot) {
    auto m = Lit();
    MeshRenderer* plain = Add({0, 0, 5}, m);
    MeshRenderer* tinted = Add({1, 0, 5}, m);
    MeshRenderer* rimmed = Add({-1, 0, 5}, m);
    MaterialPropertyBlock colours;
    colours.SetColor("_BaseColor", Color::Red());
    colours.SetColor("_EmissionColor", Color(0.25f, 0, 0, 0.25f));
    tinted->SetPropertyBlock(colours);
    MaterialPropertyBlock rim;
    // The two colours above fit in the per-instance data, so tinted still batches with plain;
    // _RimStrength does not, so rimmed needs a draw of its own with overrides.
    rim.SetFloat("_RimStrength", 1.0f);
    rimmed->SetPropertyBlock(rim);
    (void)plain;
    Frame();
    ASSERT_EQ(rec.calls.size(), 2u);
    const auto& batched = rec.calls[0].count == 2 ? rec.calls[0] : rec.calls[1];
    const auto& alone = rec.calls[0].count == 2 ? rec.calls[1] : rec.calls[0];
    EXPECT_FALSE(batched.overrides);
    EXPECT_TRUE(alone.overrides);
    // The block's colours travel with the instance; the shared material is untouched.
    bool sawRed = false;
    for (const InstanceData& d : batched.instances)
        if (d.color0 == Vector4(1, 0, 0, 1)) {
            sawRed = true;
            EXPECT_EQ(d.color1, Vector4(0.25f, 0, 0, 0.25f));
        }
    EXPECT_TRUE(sawRed);
    EXPECT_EQ(m->GetColor("_BaseColor"), Color::White());
}

TEST_F(RenderSystemOrder, OnlyWhatTheCameraSeesIsDrawn) {
    auto m = Lit();
    Add({0, 0, 5}, m);
    Add({0, 0, -5}, m);    // behind
    Add({0, 0, 5000}, m);  // past the far plane
    Add({200, 0, 5}, m);   // far to the side
    MeshRenderer* hidden = Add({0, 1, 5}, m);
    hidden->SetEnabled(false);
    GameObject* off = Add({0, -1, 5}, m)->GetGameObject();
    off->SetActive(false);
    GameObject* otherLayer = Add({0.5f, 0, 5}, m)->GetGameObject();
    otherLayer->Layer = 5;
    Camera::Main()->CullingMask = ~(1 << 5);
    Frame();
    ASSERT_EQ(rec.calls.size(), 1u);
    EXPECT_EQ(rec.calls[0].count, 1);
    const auto& st = scene.GetSystem<RenderSystem>().LastFrame();
    // The three cubes outside the view count as culled; the disabled, inactive and masked-out ones
    // are not part of this number.
    EXPECT_EQ(st.culledRenderers, 3);
    EXPECT_EQ(st.visibleRenderers, 1);
    // The objects made by Add() are all named R and just the first is drawn, so this relies on
    // Find() returning that one.
    EXPECT_TRUE(scene.Find("R")->GetComponent<MeshRenderer>()->IsVisible());
}

TEST_F(RenderSystemOrder, BackgroundFillsWhatTheOpaqueSceneLeftAndCamerasInDepthOrder) {
    Camera* main = Camera::Main();
    GradientBackground* bg = main->GetGameObject()->AddComponent<GradientBackground>();
    bg->UpdateMaterial();
    Add({0, 0, 5}, Lit());
    GameObject* second = scene.CreateGameObject("Overlay camera");
    Camera* overlay = second->AddComponent<Camera>();
    // The higher Depth draws later, so the overlay's cube is the last call in the list.
    overlay->Depth = 1;
    overlay->ClearFlags = CameraClearFlags::Depth;
    main->Depth = 0;
    Frame();
    // Main: cube, then the background behind it (the depth was cleared); overlay (no background
    // of its own): cube.
    ASSERT_EQ(rec.calls.size(), 3u);
    EXPECT_EQ(rec.calls[0].kind, RecordingBackend::Call::Instances);
    EXPECT_EQ(rec.calls[1].kind, RecordingBackend::Call::Fullscreen);
    EXPECT_EQ(rec.calls[2].kind, RecordingBackend::Call::Instances);
    // A camera that keeps the depth it finds draws its background first, under everything.
    main->ClearFlags = CameraClearFlags::Nothing;
    Frame();
    ASSERT_EQ(rec.calls.size(), 3u);
    EXPECT_EQ(rec.calls[0].kind, RecordingBackend::Call::Fullscreen);
    EXPECT_EQ(scene.GetSystem<RenderSystem>().LastFrame().cameras, 2);
    EXPECT_EQ(Camera::Main(), main);
}

TEST_F(RenderSystemOrder, TowerOfFourHundredSlicesStaysUnderFiftyDraws) {
    auto slice = Mesh::AnnularSector(0.5f, 2.0f, 0, 36, 0.3f, 4);
    auto good = Lit(true), bad = Lit(), other = Lit();
    Camera::Main()->GetTransform()->SetPosition({0, -8, -40});
    for (int r = 0; r < 40; ++r)
        for (int s = 0; s < 10; ++s) {
            // In a ring of ten, slices 0, 3, 6 and 9 are bad, 1 is other and the remaining five
            // are good; slice 6 matches both tests and the first wins. Over 40 rings that is 200
            // see-through slices and 200 opaque ones.
            MeshRenderer* mr = Add({0, -0.4f * static_cast<float>(r), 0},
                                   (s % 3 == 0) ? bad : (s % 5 == 1 ? other : good), slice);
            mr->GetTransform()->SetRotation(Quat::Euler(0, 36.0f * static_cast<float>(s), 0));
            MaterialPropertyBlock b;
            b.SetColor("_BaseColor", Color(static_cast<float>(r) / 40.0f, 0.5f, 0.5f, 0.2f));
            mr->SetPropertyBlock(b);
        }
    Frame();
    const auto& st = scene.GetSystem<RenderSystem>().LastFrame();
    // 400 slices, and the 200 see-through ones once more for their depth.
    EXPECT_EQ(st.instances, 600);
    // One draw per instance would be 600; the per-slice colours must therefore travel as instance
    // data and not split the batches.
    EXPECT_LE(st.drawCalls, 50);
}

}  // namespace
}  // namespace vornak::engine::enginetest
