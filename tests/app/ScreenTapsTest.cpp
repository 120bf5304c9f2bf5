// Reaching the interface as a player does: a tap clicks a button through the input queue and
// the event system only when nothing covers it and it is interactable, and the spot chosen for
// the game's own presses lies under no control at all.

#include <gtest/gtest.h>

#include "app/ScreenTaps.h"
#include "platform/ui/Button.h"
#include "platform/ui/UITestSupport.h"

namespace vornak::app {
namespace {

using namespace vornak::engine;
using engine::enginetest::ExpectNear;

class ScreenTapsTest : public engine::enginetest::UIHarness {
protected:
    // Taps and lets the tap finish: down in the next frame, up in the one after.
    void StepTap() {
        for (int i = 0; i < 3; ++i) {
            tapper.Update();
            StepFrames(1);
        }
    }
    Tapper tapper;
};

TEST_F(ScreenTapsTest, ATapClicksOnlyAnInteractableButtonThatNothingCovers) {
    Image* image = MakeImage("Button", nullptr, {0.5f, 0.5f}, {300, 120});
    auto* button = image->GetGameObject()->AddComponent<Button>();
    int clicks = 0;
    button->OnClick.Add([&] { ++clicks; });
    StepFrames(1);

    Vector2 at;
    ASSERT_TRUE(IsTappable(image->GetGameObject(), &at));
    ExpectNear(at, {270, 480});
    ASSERT_TRUE(tapper.Tap(image->GetGameObject()));
    EXPECT_FALSE(tapper.Tap(image->GetGameObject())) << "one finger taps once at a time";
    StepTap();
    EXPECT_EQ(clicks, 1);
    EXPECT_FALSE(tapper.Busy());

    // A later sibling drawn over it takes the press: the tap is refused, nothing is clicked.
    Image* cover = MakeImage("Cover", nullptr, {0.5f, 0.5f}, {200, 200});
    StepFrames(1);
    EXPECT_FALSE(IsTappable(image->GetGameObject()));
    EXPECT_FALSE(tapper.Tap(image->GetGameObject()));
    cover->RaycastTarget = false;
    EXPECT_TRUE(IsTappable(image->GetGameObject())) << "a picture that catches no press covers nothing";

    struct Case {
        const char* what;
        bool interactable, active;
    };
    for (const Case c : {Case{"not interactable", false, true}, Case{"hidden", true, false}}) {
        button->SetInteractable(c.interactable);
        image->GetGameObject()->SetActive(c.active);
        StepFrames(1);
        EXPECT_FALSE(IsTappable(image->GetGameObject())) << c.what;
        EXPECT_FALSE(tapper.Tap(image->GetGameObject())) << c.what;
        button->SetInteractable(true);
        image->GetGameObject()->SetActive(true);
    }
    StepFrames(1);
    ASSERT_TRUE(tapper.Tap(image->GetGameObject()));
    StepTap();
    EXPECT_EQ(clicks, 2);
}

TEST_F(ScreenTapsTest, TheFreeSpotLiesUnderNoControl) {
    StepFrames(1);
    const Vector2 preferred(270, 384);
    Vector2 spot;
    ASSERT_TRUE(FindFreeSpot(preferred, spot));
    ExpectNear(spot, preferred);

    // A band across the preferred spot: the nearest free point above or below it.
    MakeImage("Band", nullptr, {0.5f, 0.4f}, {1080, 300});
    StepFrames(1);
    ASSERT_TRUE(FindFreeSpot(preferred, spot));
    EXPECT_EQ(EventSystem::Of(*scene).RaycastTop(spot), nullptr);
    EXPECT_GT(std::abs(spot.y - preferred.y), 75.0f);
    EXPECT_LT(std::abs(spot.y - preferred.y), 75.0f + 60.0f);

    // A screen covered from edge to edge has no spot for the game.
    MakeImage("Sheet", nullptr, {0.5f, 0.5f}, {1080, 1920});
    StepFrames(1);
    EXPECT_FALSE(FindFreeSpot(preferred, spot));
}

TEST_F(ScreenTapsTest, PressesOnACoveredScreenSearchOnlyNowAndThen) {
    // A band over the preferred spot: the spot found once is reused without a new search.
    const Vector2 preferred(270, 384);
    Image* band = MakeImage("Band", nullptr, {0.5f, 0.4f}, {1080, 300});
    StepFrames(1);
    FreeSpotFinder finder;
    Vector2 first, spot;
    ASSERT_TRUE(finder.Find(preferred, first));
    for (int i = 0; i < 10; ++i) {
        StepFrames(1);
        ASSERT_TRUE(finder.Find(preferred, spot));
        ExpectNear(spot, first);
    }
    EXPECT_EQ(finder.Searches(), 1);

    // Covered from edge to edge: a press tried every frame for ten seconds searches once per
    // retry interval, not once per frame.
    Image* sheet = MakeImage("Sheet", nullptr, {0.5f, 0.5f}, {1080, 1920});
    StepFrames(1);
    const long before = finder.Searches();
    for (int i = 0; i < 600; ++i) {
        EXPECT_FALSE(finder.Find(preferred, spot));
        StepFrames(1);
    }
    EXPECT_LE(finder.Searches() - before, 600 / FreeSpotFinder::RETRY_FRAMES + 1);

    // Once a corner clears, the next search finds it within the interval.
    sheet->GetGameObject()->SetActive(false);
    band->GetGameObject()->SetActive(false);
    MakeImage("Most", nullptr, {0.5f, 0.6f}, {1080, 1700});
    StepFrames(1);
    bool found = false;
    for (long i = 0; i <= FreeSpotFinder::RETRY_FRAMES && !found; ++i) {
        found = finder.Find(preferred, spot);
        StepFrames(1);
    }
    ASSERT_TRUE(found);
    EXPECT_EQ(EventSystem::Of(*scene).RaycastTop(spot), nullptr);
}

}  // namespace
}  // namespace vornak::app
