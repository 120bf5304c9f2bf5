/*
 * Checks how a gradient reaches a material with two colours. UpdateGradient keeps the gradient,
 * takes the first and last colour keys by time and sends them out as _BottomColor and _TopColor.
 * One test receives them through the SetMaterialColor hook, the other sets no hook and reads them
 * from the shared material of the sprite on the same object.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/render/Material.h"
#include "platform/render/Shader.h"
#include "platform/render/SpriteRenderer.h"
#include "skins/SpriteGradient.h"
#include "support/SceneHarness.h"

namespace vornak {
namespace {

using engine::Color;
using engine::Gradient;

class SpriteGradientTest : public test::SceneHarness {};

TEST_F(SpriteGradientTest, FirstAndLastColourKeysGoToTheMaterial) {
    auto* sg = Make("Background")->AddComponent<SpriteGradient>();
    std::vector<std::pair<std::string, Color>> sets;
    // Records the calls in order. The name arrives as a view, so it is copied into a string that
    // outlives the call.
    sg->SetMaterialColor = [&](std::string_view name, const Color& c) { sets.emplace_back(name, c); };

    // Keys given out of order: first and last are by time. Key alphas are kept as stored.
    Gradient g({{Color(0, 0, 1, 0.25f), 1.0f}, {Color(1, 0, 0, 0.5f), 0.0f}, {Color(0, 1, 0, 1), 0.4f}},
               {{0.1f, 0}, {0.9f, 1}});
    sg->UpdateGradient(g);
    EXPECT_EQ(sg->activeGradient, g);
    ASSERT_EQ(sets.size(), 2u);
    EXPECT_EQ(sets[0].first, "_BottomColor");
    EXPECT_EQ(sets[0].second, Color(1, 0, 0, 0.5f));
    EXPECT_EQ(sets[1].first, "_TopColor");
    EXPECT_EQ(sets[1].second, Color(0, 0, 1, 0.25f));
    EXPECT_EQ(sg->BottomColor(), Color(1, 0, 0, 0.5f));

    // A gradient without colour keys has nothing to show: the material keeps its colours.
    sets.clear();
    sg->UpdateGradient(Gradient({}, {{1, 0}}));
    EXPECT_TRUE(sets.empty());
    EXPECT_EQ(sg->TopColor(), Color(0, 0, 1, 0.25f));
}

TEST_F(SpriteGradientTest, WithoutAHookItPaintsTheSharedMaterialOfItsSprite) {
    engine::GameObject* go = Make("Background");
    auto* sprite = go->AddComponent<engine::SpriteRenderer>();
    auto material = engine::Material::Create(engine::Shader::SPRITE_GRADIENT, "Background Gradient");
    // The sprite must share this very material, not a copy, because the test reads the colours
    // back through its own pointer.
    sprite->SetSharedMaterial(material);
    auto* sg = go->AddComponent<SpriteGradient>();
    sg->UpdateGradient(Gradient({{Color(1, 0, 0, 1), 0.0f}, {Color(0, 0, 1, 1), 1.0f}}, {{1, 0}, {1, 1}}));
    EXPECT_EQ(material->GetColor("_BottomColor"), Color(1, 0, 0, 1));
    EXPECT_EQ(material->GetColor("_TopColor"), Color(0, 0, 1, 1));
}

}  // namespace
}  // namespace vornak
