// The frame-rate read-out: its figure, text and colour.

#include "presentation/FrameRateLogBehaviour.h"

#include <gtest/gtest.h>

#include "platform/core/AllocCounter.h"
#include "platform/host/Screen.h"
#include "platform/store/Store.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scene/GameScene.h"
#include "support/SceneHarness.h"

namespace vornak {
namespace {

using namespace engine;

class FrameRateTest : public test::SceneHarness {
protected:
    FrameRateLogBehaviour* Readout(int decimals = 1) {
        GameObject* go = Make("FPS");
        text = go->AddComponent<Text>();
        Scene::BuildScope build(*scene);
        FrameRateLogBehaviour* f = go->AddComponent<FrameRateLogBehaviour>();
        f->targetTextComponent = text;
        f->decimalNumber = decimals;
        return f;
    }
    Text* text = nullptr;
};

TEST(FrameRateFormat, ColourBands) {
    const std::pair<float, Color> table[] = {
        {60.0f, Color::Green()},
        {30.0f, Color::Green()},
        {29.9f, FrameRateLogBehaviour::YELLOW},
        {10.01f, FrameRateLogBehaviour::YELLOW},
        {10.0f, Color::Red()},
        {0.0f, Color::Red()},
    };
    for (const auto& [fps, colour] : table) EXPECT_EQ(FrameRateLogBehaviour::ColorFor(fps), colour) << fps;
}

TEST(FrameRateFormat, DecimalsAreClampedToZeroToTen) {
    const std::tuple<float, int, const char*> table[] = {
        {59.94f, 1, "59.9"}, {59.96f, 1, "60.0"}, {59.6f, 0, "60"},
        {29.5f, -3, "30"},   {30.0f, 2, "30.00"}, {1.0f, 12, "1.0000000000"},
    };
    for (const auto& [fps, decimals, expected] : table)
        EXPECT_EQ(FrameRateLogBehaviour::Format(fps, decimals), expected) << fps << " f" << decimals;
}

TEST_F(FrameRateTest, CountsRealFramesAndRefreshesEveryUpdateFrequency) {
    FrameRateLogBehaviour* f = Readout();
    // Nothing measured when it is switched on: nothing is shown rather than a 0/0.
    EXPECT_EQ(f->FrameRate(), "");
    EXPECT_EQ(text->GetText(), "");

    StepFrames(24, 1.0f / 50.0f);
    EXPECT_EQ(text->GetText(), "");
    StepFrames(1, 1.0f / 50.0f);  // half a second: the first refresh
    EXPECT_EQ(text->GetText(), "50.0");
    EXPECT_EQ(text->GetColor(), Color::Green());
    EXPECT_EQ(f->Frames(), 0);

    StepFrames(25, 1.0f / 25.0f);  // one second at 25 fps, refreshed after each half
    EXPECT_EQ(text->GetText(), "25.0");
    EXPECT_EQ(text->GetColor(), FrameRateLogBehaviour::YELLOW);
    EXPECT_EQ(f->TextColor(), FrameRateLogBehaviour::YELLOW);

    StepFrames(5, 1.0f / 8.0f);
    EXPECT_EQ(text->GetText(), "8.0");
    EXPECT_EQ(text->GetColor(), Color::Red());
}

TEST_F(FrameRateTest, WaitsRunOnGameTimeWhileTheRateIsInRealTime) {
    Readout(2);
    StepFrames(30, 1.0f / 60.0f);
    EXPECT_EQ(text->GetText(), "60.00");

    // Paused by a zero time scale: no refresh, and nothing is divided by zero.
    Time::timeScale = 0.0f;
    StepFrames(100, 1.0f / 20.0f);
    EXPECT_EQ(text->GetText(), "60.00");

    // Half speed: a refresh every second of real time, still counting real frames per second.
    Time::timeScale = 0.5f;
    StepFrames(40, 1.0f / 40.0f);
    const std::string afterOneSecond = text->GetText();
    // The first pass after the pause spans the paused frames too: 140 frames in 6 s.
    EXPECT_EQ(afterOneSecond, "23.33");
    StepFrames(40, 1.0f / 40.0f);
    EXPECT_EQ(text->GetText(), "40.00");
}

TEST_F(FrameRateTest, SwitchedOffItStopsRefreshing) {
    FrameRateLogBehaviour* f = Readout();
    StepFrames(30);
    EXPECT_EQ(text->GetText(), "60.0");
    f->SetEnabled(false);
    StepFrames(60, 1.0f / 20.0f);
    EXPECT_EQ(text->GetText(), "60.0");
    f->SetEnabled(true);
    StepFrames(10, 1.0f / 20.0f);
    EXPECT_EQ(text->GetText(), "20.0");
}

TEST_F(FrameRateTest, AnUnchangedFigureIsNotLaidOutAgainAndARefreshAllocatesNothing) {
    Readout();
    StepFrames(31);
    ASSERT_EQ(text->GetText(), "60.0");
    text->Lines();
    const uint64_t layouts = text->LayoutCount();
    uint64_t allocations = 0;
    {
        const AllocScope scope;
        StepFrames(120);  // four refreshes showing the same figure
        allocations = scope.Allocations();
    }
    text->Lines();
    EXPECT_EQ(text->LayoutCount(), layouts);
#if !defined(__SANITIZE_ADDRESS__)
    EXPECT_EQ(allocations, 0u);
#else
    (void)allocations;  // the sanitizer's allocator is not counted
#endif
    // A new figure is laid out once when it is drawn.
    StepFrames(40, 1.0f / 40.0f);
    text->Lines();
    EXPECT_EQ(text->GetText(), "40.0");
    EXPECT_EQ(text->LayoutCount(), layouts + 1);
}

bool f2Down = false;
bool FakeF2() {
    return f2Down;
}

TEST_F(FrameRateTest, TheKeyShowsAndHidesTheReadoutOnePressAtATime) {
    FrameRateLogBehaviour* f = Readout();
    GameObject* readout = f->GetGameObject();
    readout->SetActive(false);
    f2Down = false;
    auto* key = Make("Keys")->AddComponent<FrameRateKeyBehaviour>();
    key->KeyHeld = &FakeF2;
    key->Readout = readout;

    StepFrames(40);
    EXPECT_FALSE(readout->ActiveSelf());
    EXPECT_EQ(f->Frames(), 0);  // hidden: not counting either

    f2Down = true;
    StepFrames(10);  // held for several frames: one toggle
    EXPECT_TRUE(readout->ActiveSelf());
    f2Down = false;
    StepFrames(30);
    EXPECT_EQ(text->GetText(), "60.0");

    f2Down = true;
    StepFrames(1);
    EXPECT_FALSE(readout->ActiveSelf());
    f2Down = false;
}

class FrameRateInTheGame : public test::SceneHarness {
protected:
    void SetUp() override {
        SceneHarness::SetUp();
        Screen::width = 540;
        Screen::height = 960;
    }
    void TearDown() override { SceneHarness::TearDown(); }
};

TEST_F(FrameRateInTheGame, TheReadoutSitsHiddenInTheTopLeftCornerUntilItsKey) {
    scene::GameSceneObjects o = scene::BuildGameScene(*scene);
    ASSERT_NE(o.frameRateLog, nullptr);
    GameObject* readout = o.frameRateLog->GetGameObject();
    EXPECT_FALSE(readout->ActiveSelf());
    Text* text = o.frameRateLog->targetTextComponent.Get();
    ASSERT_NE(text, nullptr);
    std::vector<FrameRateKeyBehaviour*> keys;
    scene->FindObjectsOfType<FrameRateKeyBehaviour>(keys);
    ASSERT_EQ(keys.size(), 1u);
    f2Down = false;
    keys[0]->KeyHeld = &FakeF2;
    StepFrames(1);
    f2Down = true;
    StepFrames(1);
    f2Down = false;
    ASSERT_TRUE(readout->ActiveInHierarchy());
    StepFrames(40);
    EXPECT_EQ(text->GetText(), "60.0");
    Canvas::ForceUpdateCanvases();
    // Its rectangle lies in the top-left corner of the screen.
    Vector3 corners[4];
    RectTransform::Get(text->GetGameObject())->GetWorldCorners(corners);
    EXPECT_LT(corners[0].x, Screen::width * 0.25f);
    EXPECT_GT(corners[1].y, Screen::height * 0.9f);
    EXPECT_GE(corners[0].x, 0.0f);
    EXPECT_LE(corners[1].y, static_cast<float>(Screen::height));
}

}  // namespace
}  // namespace vornak
