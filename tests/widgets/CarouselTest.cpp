// An open carousel on a plain canvas: no path with fewer than two items, the rubber band past
// the first item, settling on the nearest item after a release without a flick.

#include <gtest/gtest.h>

#include "platform/ui/UITestSupport.h"
#include "widgets/CarouselItemBehaviour.h"
#include "widgets/OrvelCarousel.h"

namespace vornak {
namespace {

using namespace engine;

class CarouselTest : public engine::enginetest::UIHarness {
protected:
    OrvelCarousel* Make(int items) {
        Image* area = MakeImage("Carousel", Root(), {0.5f, 0.5f}, {1080, 800});
        auto* c = area->GetGameObject()->AddComponent<OrvelCarousel>();
        RectTransform* content = MakeRect("Content", area->GetTransform(), {0.5f, 0.5f}, {10, 10});
        for (int i = 0; i < items; ++i)
            MakeImage("Item " + std::to_string(i), content->GetTransform(), {0.5f, 0.5f}, {300, 300},
                      {400.0f * static_cast<float>(i), 0.0f});
        c->Content = content->GetTransform();
        Layout();
        c->Open();
        StepFrames(2);
        return c;
    }
};

TEST_F(CarouselTest, OneItemMakesNoPath) {
    OrvelCarousel* c = Make(1);
    EXPECT_EQ(c->Path(), nullptr);
    StepFrames(5);
    EXPECT_EQ(c->state(), CarouselState::Released);
}

TEST_F(CarouselTest, OpenEndPullsBackAndAReleaseWithoutFlickSettlesOnTheNearest) {
    OrvelCarousel* c = Make(3);
    ASSERT_NE(c->Path(), nullptr);
    Transform* first = c->Content.Get()->GetChild(0);
    EXPECT_EQ(c->SelectedTransform.Get(), first);
    EXPECT_EQ(c->GetPreviousItem(), first) << "an open row has nothing before its first item";

    // Drag right, past the first item, and hold still a frame before lifting.
    const Vector2 at(270, 480);
    int f = Input::InjectTouchDown(at);
    StepFrames(1);
    for (int i = 1; i <= 8; ++i) {
        Input::InjectTouchMove(f, at + Vector2(25.0f * static_cast<float>(i), 0));
        StepFrames(1);
    }
    StepFrames(1);
    EXPECT_GT(first->Position().x, 300.0f) << "dragged beyond the end";
    Input::InjectTouchUp(f);
    StepFrames(300);
    EXPECT_EQ(c->state(), CarouselState::Idle);
    EXPECT_EQ(c->SelectedTransform.Get(), first);
    EXPECT_NEAR(first->Position().x, 270.0f, 4.0f) << "back on the selector";
}

}  // namespace
}  // namespace vornak
