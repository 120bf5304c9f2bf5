/*
 * Checks that a decal takes itself out of the scene after TimeToDestroy, counted in scaled game
 * time, and that it picks among its sprites at random, each about equally often.
 */
#include "tower/DecalBehaviour.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/core/Engine.h"
#include "support/SceneHarness.h"

namespace vornak {
namespace {

using namespace vornak::engine;

class DecalBehaviourTest : public test::SceneHarness {};

TEST_F(DecalBehaviourTest, RemovesItsObjectAfterItsTimeInScaledTime) {
    // At half scale a frame adds only 1/120 s of game time, so 2 s take about 240 frames, well
    // inside the 600 the loop allows.
    for (float scale : {1.0f, 0.5f}) {
        SCOPED_TRACE(scale);
        Time::timeScale = scale;
        const float start = Time::time;
        Prefab prefab{"Splat", [](Scene& s, Transform* parent) {
                          GameObject* go = s.CreateGameObject("Splat", parent);
                          go->AddComponent<DecalBehaviour>()->TimeToDestroy = 2.0f;
                          return go;
                      }};
        Ref<GameObject> splat = scene->Instantiate(prefab);
        // Stays infinite if the splat never goes, which the upper bound then catches.
        float goneAt = INFINITY;
        for (int i = 0; i < 600 && splat; ++i) {
            StepFrames(1);
            if (!splat) goneAt = Time::time - start;
        }
        EXPECT_GE(goneAt, 2.0f);
        EXPECT_LT(goneAt, 2.0f + 1.5f / 60.0f);
    }
    Time::timeScale = 1.0f;
}

TEST_F(DecalBehaviourTest, DrawsItsSpritesEvenly) {
    GameObject* go = Make("Splat");
    auto* decal = go->AddComponent<DecalBehaviour>();
    EXPECT_EQ(decal->GetRandomSprite(), nullptr);
    EXPECT_FLOAT_EQ(decal->TimeToDestroy, 5.0f);

    auto texture = std::make_shared<Texture2D>(2, 2);
    for (int i = 0; i < 3; ++i) decal->Sprites.push_back(Sprite::Create(texture));
    // Three sprites share 3000 draws, about 1000 each; the fixed seed makes the spread repeatable.
    Random::InitState(5);
    std::map<Sprite*, int> counts;
    for (int i = 0; i < 3000; ++i) ++counts[decal->GetRandomSprite().get()];
    ASSERT_EQ(counts.size(), 3u);
    for (const auto& [sprite, n] : counts) {
        EXPECT_NE(sprite, nullptr);
        EXPECT_NEAR(n, 1000, 120);
    }
}

}  // namespace
}  // namespace vornak
