/*
 * Tests a skin as plain data: looking up colours, gradients and sprites by role, changing entries
 * in place, blending two skins, and saving to and loading from JSON. Lookups go by role and take
 * the first match, while blending pairs entries by position, and many of the cases turn on that
 * difference. The loading tests also read the shared engine log, so the engine is reset around
 * each test.
 */
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/core/AllocCounter.h"
#include "platform/core/Log.h"
#include "skins/Skin.h"
#include "support/SceneHarness.h"

namespace vornak {
namespace {

using engine::Color;
using engine::Gradient;
using engine::GradientMode;
using T = SkinColorType;

const Color RED(1, 0, 0, 1), GREEN(0, 1, 0, 1), BLUE(0, 0, 1, 1), GREY(0.5f, 0.5f, 0.5f, 0.5f);

// Puts the colours at 0, 0.5 and 1 and holds alpha constant over the whole gradient.
Gradient ThreeKeys(const Color& a, const Color& b, const Color& c, float alpha) {
    return Gradient({{a, 0}, {b, 0.5f}, {c, 1}}, {{alpha, 0}, {alpha, 1}});
}

class SkinTest : public ::testing::Test {
protected:
    // Reset before as well as after, because some tests require an empty log and must not see
    // lines left by whatever ran earlier.
    void SetUp() override { vornak::test::ResetEngine(); }
    void TearDown() override { vornak::test::ResetEngine(); }
};

TEST_F(SkinTest, MissingRolesFallBack) {
    Skin a, b;
    a.Colors.push_back({T::Ball, RED});
    EXPECT_EQ(a.GetColor(T::Obstacle), Color(0, 0, 0, 0));
    EXPECT_FALSE(a.GetSprite(T::BackgroundSprite));
    EXPECT_TRUE(a.GetColors(T::Obstacle).empty());
    // One shared default gradient, whatever the skin; an entry without a gradient uses it too.
    b.Gradients.push_back({T::Tower, Gradient::TwoColor(RED, BLUE)});
    // A gradient entry with a role but no gradient in it. The lookup finds the role and must still
    // fall back, unlike NewTower below, which has no entry at all.
    b.Gradients.push_back(SkinGradient{});
    b.Gradients.back().SkinColorType = T::Background;
    // Compares addresses, not values: GetGradient returns a reference, and for a missing role it
    // must refer to the one shared default and not to a copy.
    EXPECT_EQ(&a.GetGradient(T::Tower), &Skin::DefaultGradient());
    EXPECT_EQ(&b.GetGradient(T::NewTower), &Skin::DefaultGradient());
    EXPECT_EQ(&b.GetGradient(T::Background), &Skin::DefaultGradient());
    EXPECT_EQ(b.GetGradient(T::Tower), Gradient::TwoColor(RED, BLUE));
}

TEST_F(SkinTest, RepeatedRolesUseTheFirstEntryAndListAllInOrder) {
    Skin s;
    s.Colors = {{T::Ball, RED}, {T::Tower, GREY}, {T::Ball, GREEN}};
    s.Gradients = {{T::Tower, Gradient::TwoColor(RED, RED)}, {T::Tower, Gradient::TwoColor(BLUE, BLUE)}};
    s.Sprites = {{T::Background, SpriteRef("bg/a")}, {T::Background, SpriteRef("bg/b")}};

    EXPECT_EQ(s.GetColor(T::Ball), RED);
    EXPECT_EQ(s.GetColors(T::Ball), (std::vector<Color>{RED, GREEN}));
    EXPECT_EQ(s.GetSprite(T::Background).Path, "bg/a");
    EXPECT_EQ(s.GetSprites(T::Background).size(), 2u);
    EXPECT_EQ(s.GetGradients(T::Tower).at(1), Gradient::TwoColor(BLUE, BLUE));

    // Each setter changes only the first entry of its role. Ball held red and green, and
    // afterwards holds blue and green.
    s.SetColor(T::Ball, BLUE);
    s.SetGradient(T::Tower, Gradient::TwoColor(GREEN, GREEN));
    s.SetSprite(T::Background, SpriteRef("bg/c"));
    EXPECT_EQ(s.GetColors(T::Ball), (std::vector<Color>{BLUE, GREEN}));
    EXPECT_EQ(s.Colors[0].SkinColorType, T::Ball);  // role and place kept
    EXPECT_EQ(s.Gradients[0].Gradient, Gradient::TwoColor(GREEN, GREEN));
    EXPECT_EQ(s.Gradients[1].Gradient, Gradient::TwoColor(BLUE, BLUE));
    EXPECT_EQ(s.Sprites[0].Sprite.Path, "bg/c");
    EXPECT_EQ(s.Sprites[1].Sprite.Path, "bg/b");
}

TEST_F(SkinTest, SettersNeverAddEntries) {
    Skin s;
    s.Colors = {{T::Ball, RED}};
    // A copy to compare with, since a setter that appended an entry for the missing role would
    // otherwise go unnoticed.
    const Skin before = s;
    s.SetColor(T::Obstacle, GREEN);
    s.SetGradient(T::Tower, Gradient::TwoColor(RED, BLUE));
    s.SetSprite(T::Background, SpriteRef("x"));
    EXPECT_EQ(s.Colors, before.Colors);
    EXPECT_TRUE(s.Gradients.empty());
    EXPECT_TRUE(s.Sprites.empty());
}

TEST_F(SkinTest, LerpBlendsColoursByPositionWithClampedT) {
    Skin left, right;
    left.Colors = {{T::Ball, RED}, {T::Obstacle, Color(0, 0, 0, 0)}};
    right.Colors = {{T::Ball, BLUE}, {T::Obstacle, Color(1, 1, 1, 1)}};
    struct Case {
        float t;
        Color ball, obstacle;
    };
    // t is held to 0..1, so 1.7 gives the right skin and -0.2 the left. At 0.25 the ball keeps
    // three quarters of its red and gains a quarter of blue; the obstacle row shows that alpha is
    // blended as well.
    const Case cases[] = {
        {0.0f, RED, Color(0, 0, 0, 0)},
        {1.0f, BLUE, Color(1, 1, 1, 1)},
        {1.7f, BLUE, Color(1, 1, 1, 1)},
        {-0.2f, RED, Color(0, 0, 0, 0)},
        {0.25f, Color(0.75f, 0, 0.25f, 1), Color(0.25f, 0.25f, 0.25f, 0.25f)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.t);
        SkinPtr s = Skin::Lerp(left, right, c.t);
        ASSERT_EQ(s->Colors.size(), 2u);
        EXPECT_EQ(s->GetColor(T::Ball), c.ball);
        EXPECT_EQ(s->GetColor(T::Obstacle), c.obstacle);
    }
}

TEST_F(SkinTest, LerpPairsByPositionAndKeepsTheLeftRoles) {
    Skin left, right;
    left.Colors = {
        {T::Ball, RED}, {T::Obstacle, RED}, {T::Perfect, RED}, {T::Tower, RED}, {T::TextMain, RED}};
    right.Colors = {{T::TextScore, BLUE}, {T::Ball, BLUE}, {T::Completed, BLUE}};
    right.Sprites = {{T::Background, SpriteRef("bg")}};
    left.Sprites = right.Sprites;
    SkinPtr s = Skin::Lerp(left, right, 1.0f);
    // Five entries on the left and three on the right give three: the shorter list decides, and
    // the left's Tower and TextMain are dropped.
    ASSERT_EQ(s->Colors.size(), 3u);
    // At t = 1 the colour is wholly the right's, yet the role is still the left's; the right's
    // TextScore is ignored.
    EXPECT_EQ(s->Colors[0], SkinColor(T::Ball, BLUE));
    EXPECT_EQ(s->Colors[1], SkinColor(T::Obstacle, BLUE));
    EXPECT_EQ(s->Colors[2], SkinColor(T::Perfect, BLUE));
    EXPECT_TRUE(s->Sprites.empty());  // images are never blended
    EXPECT_FALSE(s->GetSprite(T::Background));
}

// Both sources are sampled at six fixed times and the samples blended, so the result does not
// depend on how many keys either gradient had. The inputs differ in key count, mode and alpha to
// show that none of these carries over.
TEST_F(SkinTest, LerpResamplesGradientsIntoSixOpaqueKeys) {
    Skin left, right;
    Gradient fixedTwo = Gradient::TwoColor(GREEN, GREEN);
    fixedTwo.Mode = GradientMode::Fixed;
    left.Gradients = {{T::Tower, ThreeKeys(RED, GREEN, BLUE, 0.3f)}, {T::Background, fixedTwo}};
    right.Gradients = {{T::NewTower, ThreeKeys(BLUE, BLUE, RED, 0.0f)}, {T::Background, Gradient()}};
    // The right skin's gradient of the second pair is missing: the default stands in.
    right.Gradients[1].Gradient.reset();

    SkinPtr s = Skin::Lerp(left, right, 0.5f);
    ASSERT_EQ(s->Gradients.size(), 2u);
    EXPECT_EQ(s->Gradients[0].SkinColorType, T::Tower);
    // The steps are sixths, but 1/6 is left out: the times are 0, 0.333, 0.5, 0.667, 0.833 and 1.
    // The middle key of a three-key gradient thus falls on a sample.
    const float times[6] = {0, 2 / 6.0f, 3 / 6.0f, 4 / 6.0f, 5 / 6.0f, 1};
    for (size_t j = 0; j < 2; ++j) {
        SCOPED_TRACE(j);
        const Gradient& g = *s->Gradients[j].Gradient;
        EXPECT_EQ(g.Mode, GradientMode::Blend);
        ASSERT_EQ(g.ColorKeys().size(), 6u);
        ASSERT_EQ(g.AlphaKeys().size(), 2u);
        // The sources have alphas of 0.3 and 0, but a blended gradient is always opaque.
        for (const auto& k : g.AlphaKeys()) EXPECT_EQ(k.alpha, 1.0f);
        EXPECT_EQ(g.AlphaKeys()[0].time, 0.0f);
        EXPECT_EQ(g.AlphaKeys()[1].time, 1.0f);
        const Gradient& a = left.GetGradient(left.Gradients[j].SkinColorType);
        // The second pair's right gradient was reset, so the expected values come from the shared
        // default, just as the blend has to take them.
        const Gradient& b = j == 0 ? right.Gradients[0].Gradient.value() : Skin::DefaultGradient();
        for (int k = 0; k < 6; ++k) {
            SCOPED_TRACE(k);
            EXPECT_FLOAT_EQ(g.ColorKeys()[k].time, times[k]);
            Color want = Color::Lerp(a.Evaluate(times[k]), b.Evaluate(times[k]), 0.5f);
            Color got = g.ColorKeys()[k].color;
            EXPECT_NEAR(got.r, want.r, 1e-6f);
            EXPECT_NEAR(got.g, want.g, 1e-6f);
            EXPECT_NEAR(got.b, want.b, 1e-6f);
        }
        EXPECT_EQ(g.Evaluate(0.5f).a, 1.0f);
    }
    // At t = 1 a blended gradient shows the right colours (at its sample times).
    SkinPtr end = Skin::Lerp(left, right, 1.0f);
    // Only the sample times are compared; between them the blended gradient is a straight line and
    // could differ from a source with keys elsewhere.
    for (float t : times) {
        Color got = end->Gradients[0].Gradient->Evaluate(t);
        Color want = right.Gradients[0].Gradient->Evaluate(t);
        EXPECT_NEAR(got.r, want.r, 1e-6f);
        EXPECT_NEAR(got.b, want.b, 1e-6f);
    }
}

TEST_F(SkinTest, ABlendWrittenIntoAWarmSkinMatchesLerpAndAllocatesNothing) {
    Skin left, right;
    left.Name = "Left";
    left.Colors = {{T::Ball, RED}, {T::Obstacle, GREEN}};
    right.Colors = {{T::Ball, BLUE}, {T::Obstacle, RED}};
    left.Gradients = {{T::Tower, ThreeKeys(RED, GREEN, BLUE, 0.3f)}};
    right.Gradients = {{T::Tower, ThreeKeys(BLUE, BLUE, RED, 0.0f)}};
    left.Sprites = {{T::Ball, SpriteRef{"Sprites/Ball"}}};
    Skin out;
    // The first call may allocate the lists and gradient keys. Later calls for skins of the same
    // shape reuse them, and the second call, with another t, shows that no value of the first is
    // left behind.
    Skin::LerpInto(out, left, right, 0.1f);  // warms the storage
    Skin::LerpInto(out, left, right, 0.6f);
    const SkinPtr expected = Skin::Lerp(left, right, 0.6f);
    EXPECT_EQ(out.Colors, expected->Colors);
    ASSERT_EQ(out.Gradients.size(), 1u);
    EXPECT_EQ(*out.Gradients[0].Gradient, *expected->Gradients[0].Gradient);
    EXPECT_TRUE(out.Sprites.empty());
    // The left skin's name and sprite are not carried into a blend.
    EXPECT_TRUE(out.Name.empty());
#if !defined(__SANITIZE_ADDRESS__)
    // Counts from here on, after the expected skin was built, so only the LerpInto below is
    // measured.
    const engine::AllocScope scope;
    Skin::LerpInto(out, left, right, 0.8f);
    EXPECT_EQ(scope.Allocations(), 0u);
#endif
}

// Gathers the cases a careless save would lose: a repeated role, a fixed gradient with two colour
// keys and three alpha keys, an entry without a gradient and an empty sprite reference.
Skin SampleSkin() {
    Skin s("Sample");
    s.Colors = {{T::Ball, Color(0.1f, 0.2f, 0.3f, 0.4f)}, {T::Obstacle, RED}, {T::Ball, GREEN}};
    Gradient fixed({{RED, 0.25f}, {BLUE, 0.75f}}, {{0.5f, 0}, {1, 0.6f}, {0.2f, 1}});
    fixed.Mode = GradientMode::Fixed;
    s.Gradients = {{T::Tower, fixed}, {T::Background, Gradient::TwoColor(GREY, GREEN)}, SkinGradient{}};
    s.Gradients[2].SkinColorType = T::NewTower;
    s.Sprites = {{T::Background, SpriteRef("Backgrounds/Stars")}, {T::BackgroundSprite, SpriteRef()}};
    return s;
}

TEST_F(SkinTest, SavedFormRestoresEveryList) {
    const Skin original = SampleSkin();
    nlohmann::json j = original.ToJson();
    // The members and record layout the persistence code stores.
    ASSERT_TRUE(j.contains("Colors") && j.contains("Gradients") && j.contains("Sprites"));
    // Roles are saved as numbers, 7 for Ball and 12 for Background. Renumbering the enum would
    // make existing saves load under the wrong roles.
    EXPECT_EQ(j["Colors"][0]["SkinColorType"], 7);
    EXPECT_FLOAT_EQ(j["Colors"][0]["Color"]["a"].get<float>(), 0.4f);
    EXPECT_EQ(j["Gradients"][1]["SkinColorType"], 12);
    // A missing gradient is written as null, so the entry keeps its role and place in the list.
    EXPECT_TRUE(j["Gradients"][2]["Gradient"].is_null());

    Skin loaded("Skin 0");
    ASSERT_TRUE(loaded.OverwriteFromJson(original.ToJsonText()));
    EXPECT_EQ(loaded.Name, "Skin 0");  // the name is not part of the saved form
    EXPECT_EQ(loaded.Colors, original.Colors);
    EXPECT_EQ(loaded.Gradients, original.Gradients);
    EXPECT_EQ(loaded.Sprites, original.Sprites);
    EXPECT_TRUE(engine::Log::Recent().empty());
}

TEST_F(SkinTest, DamagedSavedTextChangesNothing) {
    // Text cut short, the wrong kind of root, and lists that are not arrays. In each case the
    // whole load is refused and the filled skin must keep all its lists.
    const char* damaged[] = {"{\"Colors\": [", "[1, 2]", "{\"Colors\": 5}", "\"text\"", "{\"Sprites\": {}}"};
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        engine::Log::ClearRecent();
        Skin s = SampleSkin();
        EXPECT_FALSE(s.OverwriteFromJson(text));
        EXPECT_EQ(s.Colors, SampleSkin().Colors);
        EXPECT_EQ(s.Gradients, SampleSkin().Gradients);
        EXPECT_EQ(s.Sprites, SampleSkin().Sprites);
        EXPECT_TRUE(engine::Log::RecentContains("left unchanged"));
    }
    // The store yields an empty text for a missing key: a new skin stays empty, without noise.
    engine::Log::ClearRecent();
    Skin fresh;
    // Empty text counts as success and not as damage, so a first start logs nothing.
    EXPECT_TRUE(fresh.OverwriteFromJson(""));
    EXPECT_TRUE(fresh.Colors.empty() && fresh.Gradients.empty() && fresh.Sprites.empty());
    EXPECT_TRUE(engine::Log::Recent().empty());
}

TEST_F(SkinTest, UnreadableRecordsAreSkippedAndAbsentListsKept) {
    Skin s = SampleSkin();
    // Of the four colours only entry 0 can be read: entry 1 has a role given as text, entry 2
    // lacks two channels and entry 3 is not a record. The second gradient has no "Gradient"
    // member, which is allowed.
    const char* text = R"({"Colors": [
        {"SkinColorType": 8, "Color": {"r": 1, "g": 0.5, "b": 0, "a": 1}},
        {"SkinColorType": "Ball", "Color": {"r": 1, "g": 0, "b": 0, "a": 1}},
        {"SkinColorType": 7, "Color": {"r": 1, "g": 0}},
        3],
      "Gradients": [{"SkinColorType": 11, "Gradient": {"colorKeys": "none", "alphaKeys": []}},
                    {"SkinColorType": 12}]})";
    EXPECT_TRUE(s.OverwriteFromJson(text));
    // A list present in the text replaces the old one, so the sample's three colours give way to
    // the single readable one.
    ASSERT_EQ(s.Colors.size(), 1u);
    EXPECT_EQ(s.Colors[0], SkinColor(T::Obstacle, Color(1, 0.5f, 0, 1)));
    // The entry for role 12 is kept without a gradient, so its lookup yields the default.
    ASSERT_EQ(s.Gradients.size(), 1u);
    EXPECT_EQ(&s.GetGradient(T::Background), &Skin::DefaultGradient());
    EXPECT_EQ(s.Sprites, SampleSkin().Sprites);  // no "Sprites" in the text
    // The number in the message is the entry's position in the saved list, counted from 0 and
    // including the entries that were skipped.
    EXPECT_TRUE(engine::Log::RecentContains("skipped unreadable entry 1 of \"Colors\""));
    EXPECT_TRUE(engine::Log::RecentContains("skipped unreadable entry 0 of \"Gradients\""));
}

}  // namespace
}  // namespace vornak
