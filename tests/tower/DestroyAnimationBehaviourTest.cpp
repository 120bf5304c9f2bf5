// The ring ghost that fever leaves: a copy of the active ring that swells, fades and goes, with
// nothing of a real ring left on it; and the camera shake's three strengths.

#include <gtest/gtest.h>

#include <vector>

#include "core/LevelManager.h"
#include "core/VornakManager.h"
#include "platform/core/Engine.h"
#include "platform/physics/Collider.h"
#include "platform/render/Camera.h"
#include "platform/render/Material.h"
#include "platform/render/Renderer.h"
#include "platform/render/Shader.h"
#include "platform/tween/TweenHandle.h"
#include "presentation/CameraManager.h"
#include "presentation/EffectsManager.h"
#include "scene/SceneLook.h"
#include "scene/TowerTemplates.h"
#include "skins/SkinColorSetterBehaviour.h"
#include "skins/SkinsManager.h"
#include "support/SceneHarness.h"
#include "tower/DestroyAnimationBehaviour.h"
#include "tower/PercussionBehaviour.h"
#include "tower/SegmentsManager.h"

namespace vornak {
namespace {

using namespace vornak::engine;

// One level, one skin and one ring, so that the ghost's shape and colour can be worked out by
// hand. Begin has to run before Ghost.
class DestroyAnimationTest : public test::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        Scene::BuildScope build(*scene);
        // Level 1 is 20 high, so a ghost at y = -5 sits at 5 / 20 = 0.25 of the tower gradient.
        LevelManager::Instance()->LevelProgressRequirements = {{1, 20.0f}};
        VornakManager::Instance();
        auto skin = std::make_shared<Skin>("Test");
        // A plain red to blue ramp, so a colour tells where on the gradient it was read: 0.25
        // gives (0.75, 0, 0.25).
        skin->Gradients = {{SkinColorType::Tower, Gradient::TwoColor(Color(1, 0, 0, 1), Color(0, 0, 1, 1))}};
        SkinsManager::Instance()->MutableSkins() = {skin};
        scene::RingShape shape;
        shape.Name = "Ghost Test Ring";
        shape.Slices = 6;
        segments = SegmentsManager::Instance();
        ring = scene::RingTemplate(shape);
    }
    // The first frame starts the session (which picks the segments of the level and sets its
    // pace); then full speed.
    void Begin() {
        // The ring the session picks for the level, and so the one the ghost copies.
        SegmentsSettings only;
        only.Segment = ring;
        segments->Segments = {only};
        StepFrames(1);
        ASSERT_EQ(segments->ActiveSegment().Segment.Name, ring.Name);
        Time::timeScale = 1.0f;
    }
    // The fields are set only after Instantiate has returned. That is early enough because the
    // colour is expected after the first stepped frame, while the copied ring is there at once.
    GameObject* Ghost(bool gradient, float white, float y) {
        GameObject* g =
            scene->Instantiate(scene::DestroyAnimationTemplate(), Vector3(0, y, 0), Quat::Identity());
        auto* a = g->GetComponent<DestroyAnimationBehaviour>();
        a->ShouldUseGradient = gradient;
        a->WhiteAmount = white;
        return g;
    }
    SegmentsManager* segments = nullptr;
    Prefab ring;
};

TEST_F(DestroyAnimationTest, TheGhostSwellsFadesAndGoesWithNothingOfARingLeft) {
    Begin();
    Ref<GameObject> ghost = Ghost(true, 0.5f, -5.0f);
    auto* animation = ghost->GetComponent<DestroyAnimationBehaviour>();
    ASSERT_TRUE(animation->Ring());
    EXPECT_EQ(animation->Ring()->GetTransform()->Parent(), ghost->GetTransform());
    StepFrames(1);

    std::vector<MeshRenderer*> slices;
    animation->Ring()->GetComponentsInChildren<MeshRenderer>(slices);
    ASSERT_EQ(slices.size(), 6u);
    // Kept in a local because its alpha is read once more at the end, when the ghost and its
    // component are gone.
    const auto material = animation->GhostMaterial();
    ASSERT_TRUE(material);
    EXPECT_NE(material, animation->DestroyMaterial) << "its own copy";
    for (MeshRenderer* r : slices) {
        GameObject* s = r->GetGameObject();
        EXPECT_EQ(s->GetComponent<Collider>(), nullptr);
        EXPECT_EQ(s->GetComponent<PercussionBehaviour>(), nullptr);
        EXPECT_EQ(s->GetComponent<SkinColorSetterBehaviour>(), nullptr);
        EXPECT_EQ(r->SharedMaterial(), material);
        // A property block left over from painting the tower would override the shared material's
        // colour and hide the fade.
        EXPECT_FALSE(r->HasPropertyBlock());
    }
    // The tower gradient at |y / level height| = 0.25, half way to white, at alpha 0.3.
    const Color c = material->GetColor("_Color");
    // Half way from (0.75, 0, 0.25) to white: 0.75 + 0.125, 0 + 0.5 and 0.25 + 0.375.
    EXPECT_NEAR(c.r, 0.875f, 1e-3f);
    EXPECT_NEAR(c.g, 0.5f, 1e-3f);
    EXPECT_NEAR(c.b, 0.625f, 1e-3f);
    EXPECT_NEAR(c.a, 0.3f, 0.02f);

    StepFrames(12);  // 0.2 s
    const Vector3 s = ghost->GetTransform()->LocalScale();
    // Half way through the 0.4 s the bounds are loose and leave the easing open. The ghost widens
    // in x and z alike and keeps its height.
    EXPECT_GT(s.x, 1.2f);
    EXPECT_LT(s.x, 2.0f);
    EXPECT_FLOAT_EQ(s.x, s.z);
    EXPECT_FLOAT_EQ(s.y, 1.0f);
    EXPECT_GT(material->GetColor("_Color").a, 0.0f);
    EXPECT_LT(material->GetColor("_Color").a, 0.3f);
    // This makes 26 frames since the spawn: one before the tweens move, 24 for their 0.4 s and one
    // to spare.
    StepFrames(13);  // the tweens began moving the frame after the first update
    EXPECT_EQ(ghost.Get(), nullptr) << "gone once the 0.4 s are over";
    EXPECT_FLOAT_EQ(material->GetColor("_Color").a, 0.0f);
}

TEST_F(DestroyAnimationTest, OverlappingGhostsFadeTheirOwnCopies) {
    Begin();
    GameObject* first = Ghost(false, 0.0f, 0.0f);
    // At the comparison the first ghost has lived 11 frames, about 0.18 s of its 0.4 s, so it
    // still exists and must be paler than the second, which has lived one. With a shared material
    // both alphas would be equal.
    StepFrames(10);
    GameObject* second = Ghost(false, 0.0f, -3.6f);
    StepFrames(1);
    auto m1 = first->GetComponent<DestroyAnimationBehaviour>()->GhostMaterial();
    auto m2 = second->GetComponent<DestroyAnimationBehaviour>()->GhostMaterial();
    EXPECT_NE(m1, m2);
    EXPECT_LT(m1->GetColor("_Color").a, m2->GetColor("_Color").a);
    // Without the gradient the ghost keeps the material's own colour.
    EXPECT_EQ(Color(m2->GetColor("_Color").r, m2->GetColor("_Color").g, m2->GetColor("_Color").b, 1),
              Color(1, 1, 1, 1));
}

class CameraShakeTest : public test::SceneHarness {};

TEST_F(CameraShakeTest, ThreeStrengthsShakeTheActiveCameraAndEndWhereItWas) {
    Camera* camera;
    EffectsManager* effects;
    {
        Scene::BuildScope build(*scene);
        GameObject* rig = Make("Rig");
        rig->GetTransform()->SetPosition(Vector3(0, -20, -10));
        camera = Make("Camera", rig->GetTransform())->AddComponent<Camera>();
        // Neither the rig nor the camera rests at the origin, so a shake that ended by resetting a
        // position to zero, or that moved the rig, would show.
        camera->GetTransform()->SetLocalPosition(Vector3(0.5f, 0, 0));
        effects = Make("Effects")->AddComponent<EffectsManager>();
    }
    EXPECT_FALSE(effects->CameraShake()) << "no active camera: nothing to shake";
    // Set only now, so that the call above met a camera that existed but was not the active one.
    CameraManager::Instance()->ActiveCamera = camera;

    struct Case {
        CameraShakeType type;
        float duration, strength;
        int vibrato;
    };
    const Case cases[] = {{CameraShakeType::Light, 0.2f, 0.05f, 20},
                          {CameraShakeType::Medium, 0.5f, 0.1f, 35},
                          {CameraShakeType::Heavy, 0.7f, 0.3f, 50}};
    for (const Case& c : cases) {
        const auto s = EffectsManager::SettingsOf(c.type);
        EXPECT_FLOAT_EQ(s.Duration, c.duration);
        EXPECT_FLOAT_EQ(s.Strength, c.strength);
        EXPECT_EQ(s.Vibrato, c.vibrato);
        TweenHandle h = effects->CameraShake(c.type);
        ASSERT_TRUE(h);
        EXPECT_FLOAT_EQ(h.Duration(), c.duration);
        float reach = 0.0f;
        // 12, 30 and 42 frames for the three cases. The loop stops one short of the end, and the
        // two steps after it reach one frame past it.
        const int frames = static_cast<int>(std::ceil(c.duration * 60.0f));
        for (int i = 0; i < frames - 1; ++i) {
            StepFrames(1);
            const Vector3 d = camera->GetTransform()->LocalPosition() - Vector3(0.5f, 0, 0);
            // The strength bounds each axis on its own, so the distance from rest may be larger,
            // up to about 0.52 for the 0.3 of Heavy.
            for (int k = 0; k < 3; ++k) EXPECT_LE(std::fabs(d[k]), c.strength + 1e-4f);
            reach = std::max(reach, glm::length(d));
        }
        EXPECT_GT(reach, c.strength * 0.3f) << "without fade-out the shake keeps its reach";
        StepFrames(2);
        EXPECT_FALSE(h.IsActive());
        // Each case measures from the same rest offset, so a shake must bring the camera back
        // before the next begins.
        EXPECT_LT(glm::length(camera->GetTransform()->LocalPosition() - Vector3(0.5f, 0, 0)), 1e-5f);
        EXPECT_EQ(camera->GetTransform()->Parent()->Position(), Vector3(0, -20, -10));
    }
}

}  // namespace
}  // namespace vornak
