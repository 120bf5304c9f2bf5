/*
 * Checks the life of a pooled paint splat: it turns to face the surface below it, takes the ball
 * colour of the current skin and a random sprite, shows in full for four seconds, fades for one
 * and goes back to the pool. The fixture sets up the layer, skin and sprites first, since the
 * splats depend on them. Tests then spawn through the pool and step frames at 60 a second. Copies
 * are reused, so much of the checking concerns what one life may leave behind for the next.
 */
#include "tower/SimpleDecal.h"

#include <gtest/gtest.h>

#include <set>

#include "platform/core/Engine.h"
#include "platform/physics/Physics.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/tween/Tweens.h"
#include "skins/SkinsManager.h"
#include "support/SceneHarness.h"
#include "util/PoolExtensions.h"

namespace vornak {
namespace {

using namespace vornak::engine;

const Color BALL{0.9f, 0.2f, 0.4f, 1.0f};

class SimpleDecalTest : public test::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        // A fixed seed makes the sprite draws the same on every run.
        Random::InitState(3);
        layer = LayerMask::NameToLayer("Jump Platform");
        // NameToLayer gives a negative number for an unknown name, so the layer is added only when
        // it is not there yet.
        if (layer < 0) layer = LayerMask::AddLayer("Jump Platform");
        auto skin = std::make_shared<Skin>("Test");
        skin->Colors.push_back({SkinColorType::Ball, BALL});
        SkinsManager::Instance()->ChangeSkin(skin, 0.0f);

        auto texture = std::make_shared<Texture2D>(4, 4);
        for (int i = 0; i < 3; ++i) sprites.push_back(Sprite::Create(texture));
        // The prefab's builder captures this copy by value, so it keeps the sprites alive itself
        // and does not refer back to the fixture.
        const auto list = sprites;
        decal = Prefab{"Decal", [list](Scene& s, Transform* parent) {
                           GameObject* go = s.CreateGameObject("Decal", parent);
                           go->Tag = "Decal";
                           go->AddComponent<SpriteRenderer>();
                           go->AddComponent<SimpleDecal>()->Sprites = list;
                           return go;
                       }};
    }

    GameObject* Ground(const Quaternion& rotation) {
        GameObject* g = Make("Ground");
        g->Layer = layer;
        g->GetTransform()->SetRotation(rotation);
        // Half of the 0.4 thickness puts the top face 0.2 above the centre, and the splats start
        // just over it at 0.25.
        g->AddComponent<BoxCollider>()->SetSize(Vector3(4.0f, 0.4f, 4.0f));
        return g;
    }
    GameObject* Spawn(const Vector3& at) { return ObjectPool::Of(*scene).Spawn(decal, at, Quat::Identity()); }
    bool IsOut(GameObject* go) const { return ObjectPool::Of(*scene).IsSpawned(go); }
    static SpriteRenderer* SpriteOf(GameObject* go) { return go->GetComponent<SpriteRenderer>(); }
    static Vector3 Facing(GameObject* go) { return go->GetTransform()->Forward(); }

    int layer = -1;
    std::vector<std::shared_ptr<Sprite>> sprites;
    Prefab decal;
};

TEST_F(SimpleDecalTest, LiesOnTheSurfaceInTheBallColourAndFadesBackIntoThePool) {
    Ground(Quat::Identity());
    GameObject* d = Spawn(Vector3(0.0f, 0.25f, 0.0f));
    // Forward points into the surface, against its normal, so on level ground it points straight
    // down.
    EXPECT_NEAR(glm::distance(Facing(d), Vector3(0, -1, 0)), 0.0f, 1e-4f);
    EXPECT_EQ(SpriteOf(d)->Color, BALL);
    EXPECT_NE(std::find(sprites.begin(), sprites.end(), SpriteOf(d)->Sprite), sprites.end());

    StepFrames(239);  // 3.98 s: shown in full for 4 s
    EXPECT_FLOAT_EQ(SpriteOf(d)->Color.a, 1.0f);
    StepFrames(31);  // 4.5 s: fading
    EXPECT_GT(SpriteOf(d)->Color.a, 0.0f);
    EXPECT_LT(SpriteOf(d)->Color.a, 1.0f);
    EXPECT_EQ(SpriteOf(d)->Color.r, BALL.r);
    EXPECT_TRUE(IsOut(d));
    StepFrames(33);  // 5.05 s
    EXPECT_FALSE(IsOut(d));
    // The pooled copy keeps the zero alpha it faded to; the next spawn has to restore the colour.
    EXPECT_FLOAT_EQ(SpriteOf(d)->Color.a, 0.0f);

    // The same copy comes out again in full colour, with a sprite drawn again.
    std::set<Sprite*> seen;
    // Twelve draws among three sprites, enough for each to turn up with the fixed seed.
    for (int i = 0; i < 12; ++i) {
        GameObject* again = Spawn(Vector3(0.0f, 0.25f, 0.0f));
        EXPECT_EQ(again, d);
        EXPECT_EQ(SpriteOf(again)->Color, BALL);
        seen.insert(SpriteOf(again)->Sprite.get());
        // Without this return the next Spawn could not hand out the same copy.
        PoolExtensions::Despawn(again);
    }
    EXPECT_EQ(seen.size(), sprites.size());
}

TEST_F(SimpleDecalTest, FacesAlongTheFaceItLandsOn) {
    // A slope of 30 degrees: the splat turns with it.
    const Quaternion slope = Quat::Euler(0, 0, 30);
    Ground(slope);
    const Vector3 normal = slope * Vector3(0, 1, 0);
    // Both offsets run along the slope's normal: 0.2 to the top face and 0.02 above it.
    GameObject* d = Spawn(slope * Vector3(0.0f, 0.2f, 0.0f) + normal * 0.02f);
    EXPECT_NEAR(glm::distance(Facing(d), -normal), 0.0f, 1e-3f);

    // Over nothing it lies flat.
    GameObject* loose = Spawn(Vector3(30.0f, 0.0f, 0.0f));
    EXPECT_NEAR(glm::distance(Facing(loose), Vector3(0, -1, 0)), 0.0f, 1e-4f);
}

TEST_F(SimpleDecalTest, AnEarlyReturnStopsItsFade) {
    Ground(Quat::Identity());
    GameObject* d = Spawn(Vector3(0.0f, 0.25f, 0.0f));
    StepFrames(60);
    PoolExtensions::Despawn(d);
    // The tween is tied to the component, and returning the copy early must kill it.
    EXPECT_EQ(Tweens::CountTweensOf(d->GetComponent<SimpleDecal>()), 0);
    StepFrames(60);
    // Out again at 2 s: the first life's fade (due back at 5 s) must not take this one away.
    ASSERT_EQ(Spawn(Vector3(0.0f, 0.25f, 0.0f)), d);
    // 320 frames in all, but the second life is only 200 frames or 3.33 s old, still within its
    // four full seconds.
    StepFrames(200);  // 5.33 s
    EXPECT_TRUE(IsOut(d));
    EXPECT_FLOAT_EQ(SpriteOf(d)->Color.a, 1.0f);
    // The second life has now lasted 310 frames, 5.17 s, so its own fade has ended.
    StepFrames(110);  // 7.17 s
    EXPECT_FALSE(IsOut(d));
}

}  // namespace
}  // namespace vornak
