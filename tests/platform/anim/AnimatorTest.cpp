// The animator: states and their clips, triggers and bools, exit times, layers, playing from a
// normalised time, and controllers read from JSON.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "platform/anim/Animator.h"
#include "platform/render/Renderer.h"
#include "platform/ui/Image.h"
#include "support/SceneHarness.h"

using namespace vornak::engine;

namespace {

// Gives each test a new ball with one child and a controller of two layers. The layers drive
// different values, the ball's height and the child's scale, so a test can tell them apart by the
// pose alone.
class AnimatorTest : public vornak::test::SceneHarness {
protected:
    // "Idle" holds y at 0; "Fall" moves y from 0 to -10 over one second; "Fall" fires on the
    // trigger and goes back to "Idle" at its end; "Grow" on a second layer scales the child while
    // "Big" is true.
    std::shared_ptr<AnimatorController> Controller() {
        auto c = std::make_shared<AnimatorController>();
        c->AddTrigger("Fall").AddBool("Big");
        // The path is relative to the animator's own object: empty means the ball itself, "Child"
        // the object below it. The 1 after it picks the y axis.
        c->AddClip(AnimationClip("Idle", 1.0f, true).Position("", 1, AnimationCurve::Constant(0, 1, 0)));
        c->AddClip(AnimationClip("Fall", 1.0f).Position("", 1, AnimationCurve::Linear(0, 0, 1, -10)));
        // "Grow" and "Shrink" mirror each other. At normalised time t the scale is 1 + t in one
        // and 2 - t in the other, so a switch at t carries on smoothly from 1 - t.
        c->AddClip(AnimationClip("Grow", 0.5f).UniformScale("Child", AnimationCurve::Linear(0, 1, 0.5f, 2)));
        c->AddClip(
            AnimationClip("Shrink", 0.5f).UniformScale("Child", AnimationCurve::Linear(0, 2, 0.5f, 1)));
        int base = c->AddLayer("Base");
        c->AddState(base, "Idle", "Idle").AddState(base, "Fall", "Fall");
        // "*" matches whichever state is current. State, clip and trigger are all called "Fall",
        // but each name is looked up among its own kind.
        c->AddTransition(base, {"*", "Fall", {{"Fall"}}});
        // No condition, just an exit time in normalised units: 1.0 is the end of the clip,
        // whatever its length.
        c->AddTransition(base, {"Fall", "Idle", {}, 1.0f});
        int size = c->AddLayer("Size");
        // Names the default outright. "Base" names none and starts in "Idle", the state added to
        // it first.
        c->Layers[static_cast<size_t>(size)].DefaultState = "Small";
        c->AddState(size, "Small", "Shrink").AddState(size, "Large", "Grow");
        c->AddTransition(size, {"Small", "Large", {{"Big", true}}});
        c->AddTransition(size, {"Large", "Small", {{"Big", false}}});
        return c;
    }

    // The base SetUp has to run first, since Make needs the scene it creates.
    void SetUp() override {
        SceneHarness::SetUp();
        ball = Make("Ball");
        child = Make("Child", ball->GetTransform());
        anim = ball->AddComponent<Animator>();
        anim->SetController(Controller());
    }

    GameObject* ball = nullptr;
    GameObject* child = nullptr;
    Animator* anim = nullptr;
};

TEST_F(AnimatorTest, TriggerPlaysStateWhichReturnsAtItsExitTime) {
    // The default state is current as soon as the controller is set, before a frame has run.
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    StepFrames(30);
    EXPECT_FLOAT_EQ(ball->GetTransform()->LocalPosition().y, 0.0f);

    anim->SetTrigger("Fall");
    EXPECT_TRUE(anim->IsTriggerSet("Fall"));
    // This frame takes the transition and enters "Fall" at time 0. The 30 frames after it are half
    // a second, which gives a normalised time of 0.5 and a height of -10 * 0.5 = -5.
    StepFrames(1);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Fall"));
    EXPECT_FALSE(anim->IsTriggerSet("Fall")) << "the transition uses the trigger up";
    StepFrames(30);
    AnimatorStateInfo info = anim->GetCurrentAnimatorStateInfo(0);
    EXPECT_NEAR(info.NormalizedTime, 0.5f, 1e-4f);
    EXPECT_FLOAT_EQ(info.Length, 1.0f);
    EXPECT_NEAR(ball->GetTransform()->LocalPosition().y, -5.0f, 1e-3f);
    // 30 + 31 frames come to 61/60 of the clip, just past the exit time, and "Idle" then writes y
    // back to 0.
    StepFrames(31);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
    EXPECT_FLOAT_EQ(ball->GetTransform()->LocalPosition().y, 0.0f);
}

TEST_F(AnimatorTest, PlayFromNormalisedTimePosesAtOnceAndLayersRunApart) {
    // Layer -1 leaves it to the animator to find the layer that has the state. The pose is written
    // within the call, with no frame stepped: -10 * 0.25 = -2.5.
    anim->Play("Fall", -1, 0.25f);
    EXPECT_EQ(anim->GetCurrentAnimatorStateInfo(0).Name, "Fall");
    EXPECT_NEAR(ball->GetTransform()->LocalPosition().y, -2.5f, 1e-4f);

    int size = anim->GetLayerIndex("Size");
    ASSERT_EQ(size, 1);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(size).IsName("Small"));
    anim->SetBool("Big", true);
    EXPECT_TRUE(anim->GetBool("Big"));
    // One second is twice the length of "Grow", and it also takes "Fall" from 0.25 past its exit
    // time on the base layer.
    StepFrames(60);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(size).IsName("Large"));
    EXPECT_FLOAT_EQ(child->GetTransform()->LocalScale().x, 2.0f);
    // A non-looping clip holds its end pose and its normalised time keeps counting.
    EXPECT_GT(anim->GetCurrentAnimatorStateInfo(size).NormalizedTime, 1.0f);
    // The base layer went on by itself meanwhile.
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Idle"));

    // Reversing half way: play the other clip from the mirrored time.
    anim->SetBool("Big", false);
    // "Big" has to be false by now, or the next step would go straight back to "Large". The pose
    // jumps from the held 2 to 2 - 0.5 = 1.5 at once.
    anim->Play("Small", size, 0.5f);
    EXPECT_NEAR(child->GetTransform()->LocalScale().x, 1.5f, 1e-4f);
}

TEST_F(AnimatorTest, UnknownNamesChangeNothing) {
    anim->LogWarnings = false;
    anim->Play("Nope");
    anim->SetTrigger("Nope");
    anim->SetBool("Fall", true);  // a trigger is not a bool
    EXPECT_FALSE(anim->GetBool("Nope"));
    EXPECT_EQ(anim->GetLayerIndex("Nope"), -1);
    // A layer index out of range gives an empty info and not an error.
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(7).Name.empty());
    StepFrames(2);
    // Had SetBool armed the trigger of the same name, the "*" transition would have moved the
    // layer to "Fall" within these two frames.
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo(0).IsName("Idle"));
}

TEST_F(AnimatorTest, JsonControllerDrivesUiColourAndMaterialValues) {
    GameObject* go = Make("Item");
    GameObject* icon = Make("Icon", go->GetTransform());
    Image* image = icon->AddComponent<Image>();
    image->SetColor(Color(1, 1, 1, 1));
    auto mat = std::make_shared<Material>(nullptr);
    mat->SetColor("_BaseColor", Color(0.2f, 0.4f, 0.6f, 1));
    MeshRenderer* mr = go->AddComponent<MeshRenderer>();
    mr->SetSharedMaterial(mat);

    // Keys are pairs of time and value, and "!" before a bool's name asks for false. The
    // "wobble.x" track names a property the animator doesn't know: it is dropped while the rest of
    // its clip is kept.
    auto j = nlohmann::json::parse(R"({
      "parameters": [{"name": "IsSelected", "type": "bool"}, {"name": "Blink", "type": "trigger"}],
      "clips": [
        {"name": "Fade", "length": 1, "tracks": [
          {"path": "Icon", "property": "color.a", "keys": [[0, 1], [1, 0]]},
          {"path": "", "property": "material._BaseColor.g", "keys": [[0, 0], [1, 1]]},
          {"path": "", "property": "material._Glow", "keys": [[0, 2], [1, 4]]},
          {"path": "", "property": "wobble.x", "keys": [[0, 0]]}]},
        {"name": "Rest", "length": 1, "loop": true, "tracks": []}],
      "layers": [{"name": "Carousel", "default": "Rest",
        "states": [{"name": "Rest", "clip": "Rest"}, {"name": "ItemSelected", "clip": "Fade"}],
        "transitions": [{"from": "Rest", "to": "ItemSelected", "conditions": ["IsSelected"]},
                        {"from": "ItemSelected", "to": "Rest", "conditions": ["!IsSelected"]}]}]
    })");
    auto c = AnimatorController::FromJson(j);
    ASSERT_EQ(c->Clips.size(), 2u);
    EXPECT_EQ(c->Clips[0].Tracks.size(), 3u) << "the unknown property is skipped";
    Animator* a = go->AddComponent<Animator>();
    a->SetController(c);
    a->SetBool("IsSelected", true);
    // A step of zero takes the transition without moving time on, so the next step of 0.5 lands
    // exactly half way through "Fade".
    a->Step(0.0f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(a->GetLayerIndex("Carousel")).IsName("ItemSelected"));
    a->Step(0.5f);
    EXPECT_NEAR(image->GetColor().a, 0.5f, 1e-4f);
    // Animated material values go into the renderer's property block. Green is the clip's 0.5 in
    // place of the material's 0.4, and "_Glow" is half way from 2 to 4.
    Color base = mr->PropertyBlock().GetColor("_BaseColor");
    EXPECT_NEAR(base.g, 0.5f, 1e-4f);
    EXPECT_NEAR(base.r, 0.2f, 1e-6f) << "channels the clip does not animate come from the material";
    EXPECT_NEAR(mr->PropertyBlock().GetFloat("_Glow"), 3.0f, 1e-4f);
    a->SetBool("IsSelected", false);
    a->Step(0.0f);
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Rest"));

    // JSON of the wrong shape gives a controller with the bad part empty, while a file that can't
    // be read gives null; callers of Load have to check for it.
    EXPECT_TRUE(AnimatorController::FromJson(nlohmann::json::parse("[1]"))->Layers.empty());
    EXPECT_TRUE(AnimatorController::FromJson(nlohmann::json::parse(R"({"clips": 3})"))->Clips.empty());
    EXPECT_EQ(AnimatorController::Load("/nonexistent/anim.json"), nullptr);
}

}  // namespace
