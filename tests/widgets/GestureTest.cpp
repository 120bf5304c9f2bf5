// Gesture capture, propagation and blocking, driven by fingers through the input queue and the
// event system; tab buttons, navigation bars and the size fitter on real panels.

#include <gtest/gtest.h>

#include "platform/panels/Panel.h"
#include "platform/ui/Text.h"
#include "platform/ui/UITestSupport.h"
#include "widgets/AdvancedContentSizeFitter.h"
#include "widgets/CarouselPath.h"
#include "widgets/OrvelButton.h"
#include "widgets/OrvelEventsPropagator.h"
#include "widgets/OrvelGestureCapturer.h"
#include "widgets/OrvelNavigationBar.h"
#include "widgets/OrvelTabButton.h"

namespace vornak {
namespace {

using namespace engine;

// Records what reaches the object it sits on. Beside the area's capturer it counts that capturer's
// callbacks, and its press count shows whether a child's press was passed up.
class Counter : public Behaviour, public IPointerDownHandler, public IGestureHandler {
public:
    int downs = 0, begins = 0, fails = 0, successes = 0, starts = 0, ends = 0;
    void Clear() { downs = begins = fails = successes = starts = ends = 0; }
    void OnPointerDown(PointerEventData&) override { ++downs; }
    void OnGestureAttemptBegin() override { ++begins; }
    void OnGestureAttemptEnd(bool r) override { ++(r ? successes : fails); }
    void OnGestureStart() override { ++starts; }
    void OnGestureEnd() override { ++ends; }
};

// The button is a child of the area that has the capturer, so a press at the centre can become
// either a click or a gesture. Each outcome has its own counter.
class GestureTest : public engine::enginetest::UIHarness {
protected:
    void SetUp() override {
        UIHarness::SetUp();
        // A full-screen draggable area with a button in its middle.
        area = MakeImage("Area", Root(), {0.5f, 0.5f}, {1080, 1920});
        capturer = area->GetGameObject()->AddComponent<OrvelGestureCapturer>();
        counter = area->GetGameObject()->AddComponent<Counter>();
        button = MakeImage("Button", area->GetTransform(), {0.5f, 0.5f}, {400, 200})
                     ->GetGameObject()
                     ->AddComponent<OrvelButton>();
        button->OnClick.Add([this] { ++clicks; });
        Layout();
        StepFrames(1);
    }
    // Presses at the centre, moves by `d` (pixels) over `steps` frames and lifts.
    void Drag(Vector2 d, int steps = 4, bool lift = true) {
        const Vector2 c(270, 480);
        finger = Input::InjectTouchDown(c);
        StepFrames(1);
        for (int i = 1; i <= steps; ++i) {
            // Positions are measured from the press point, not added up: 60 px in 3 steps gives
            // 20, 40 and 60.
            Input::InjectTouchMove(finger, c + d * (static_cast<float>(i) / static_cast<float>(steps)));
            StepFrames(1);
        }
        // Without the lift the finger stays down, and the caller has to release it through the
        // finger field.
        if (lift) {
            Input::InjectTouchUp(finger, c + d);
            StepFrames(1);
        }
    }
    Image* area = nullptr;
    OrvelGestureCapturer* capturer = nullptr;
    Counter* counter = nullptr;
    OrvelButton* button = nullptr;
    int clicks = 0;
    int finger = -1;
};

TEST_F(GestureTest, DirectionBandAndDistanceDecideTheGesture) {
    // 540 x 960 is half the reference, so one canvas unit is 96 pixels: 0.1 is 9.6 px.
    EXPECT_NEAR(capturer->PixelsPerCanvasUnit(), 96.0f, 1e-3f);
    // Each row tests one limit: 40 px at 40 degrees is long enough but too steep for Horizontal, 8
    // px at 0 degrees is straight but short of 9.6 px, and 133 degrees is far from both axes yet
    // passes as Any.
    struct Case {
        GestureType type;
        float degrees, pixels;
        bool gesture;
    } cases[] = {
        {GestureType::Horizontal, 25.0f, 15.0f, true}, {GestureType::Horizontal, 40.0f, 40.0f, false},
        {GestureType::Horizontal, 0.0f, 8.0f, false},  {GestureType::Vertical, 80.0f, 30.0f, true},
        {GestureType::Vertical, 10.0f, 30.0f, false},  {GestureType::Any, 133.0f, 12.0f, true},
    };
    for (const Case& c : cases) {
        counter->Clear();
        capturer->CaptureType = c.type;
        const float r = glm::radians(c.degrees);
        // One step jumps to the full offset, so the decision rests on exactly this angle and
        // length, seen before the release.
        Drag(Vector2(std::cos(r), std::sin(r)) * c.pixels, 1, false);
        EXPECT_EQ(counter->starts, c.gesture ? 1 : 0) << c.degrees << " deg, " << c.pixels << " px";
        Input::InjectTouchUp(finger);
        StepFrames(2);
        EXPECT_EQ(counter->begins, 1);
        // One attempt has one outcome: a move too short to decide is settled by the release at the
        // latest.
        EXPECT_EQ(counter->successes + counter->fails, 1);
        EXPECT_EQ(counter->ends, c.gesture ? 1 : 0);
        EXPECT_EQ(capturer->GetGestureState(), GestureState::NotPossible);
    }
}

TEST_F(GestureTest, TapClicksAndDragBlocksUntilTheEndOfTheReleaseFrame) {
    // With zero steps the loop is skipped, and with it the division by steps; press and release
    // share one point.
    Drag(Vector2(0.0f), 0);
    EXPECT_EQ(clicks, 1) << "a tap on the button still clicks";
    EXPECT_EQ(counter->fails, 1);
    EXPECT_EQ(counter->starts, 0);

    Drag(Vector2(60.0f, 0.0f), 3, false);
    // The first 20 px step already exceeds 9.6 px, so the button is blocked while the finger is
    // still down.
    EXPECT_FALSE(button->isButtonEnabled);
    Input::InjectTouchUp(finger, Vector2(270, 480));  // back over the button
    StepFrames(1);
    EXPECT_EQ(clicks, 1) << "the release that ends a drag does not click";
    EXPECT_TRUE(button->isButtonEnabled) << "let go at the end of the release frame";
}

TEST_F(GestureTest, DisablingTheCapturerLetsGoAtOnce) {
    Drag(Vector2(60.0f, 0.0f), 3, false);
    ASSERT_FALSE(button->isButtonEnabled);
    Input::InjectTouchUp(finger);
    StepFrames(1);
    // The release was seen this frame; the capturer goes before its end-of-frame release ran.
    Drag(Vector2(60.0f, 0.0f), 3, false);
    ASSERT_FALSE(button->isButtonEnabled);
    capturer->OnPointerUp();
    // No frame is stepped before the check, so disabling itself has to give the button back.
    capturer->SetEnabled(false);
    EXPECT_TRUE(button->isButtonEnabled);
    Input::InjectTouchUp(finger);
    StepFrames(1);
}

TEST_F(GestureTest, PropagatorHoldsThePressAndForgetsItAtEveryAttemptEnd) {
    // An item with its own capturer below the area: its press reaches the area only once the
    // item's attempt failed.
    Image* item = MakeImage("Item", area->GetTransform(), {0.5f, 0.8f}, {300, 300});
    auto* own = item->GetGameObject()->AddComponent<OrvelGestureCapturer>();
    own->CaptureType = GestureType::Vertical;
    auto* prop = item->GetGameObject()->AddComponent<OrvelEventsPropagator>();
    Layout();
    StepFrames(1);
    // 0.8 of the height is y 768, the centre of the item and well clear of the button around y
    // 480.
    const Vector2 at(270, 960 * 0.8f);
    PointerEventData drag;
    drag.pointerId = 5;

    // Becomes a gesture: the kept press and begin-drag are dropped, not forwarded later.
    finger = Input::InjectTouchDown(at);
    StepFrames(1);
    EXPECT_TRUE(prop->IsBlocked());
    EXPECT_EQ(counter->downs, 0);
    // Called by hand while the attempt is undecided, so the propagator has a begin-drag to hold as
    // well as the press.
    prop->OnBeginDrag(drag);
    EXPECT_TRUE(prop->HasSavedBeginDrag());
    Input::InjectTouchMove(finger, at + Vector2(0, 40));
    StepFrames(1);
    EXPECT_FALSE(prop->HasSavedPress());
    EXPECT_FALSE(prop->HasSavedBeginDrag());
    Input::InjectTouchUp(finger);
    StepFrames(2);
    EXPECT_EQ(counter->downs, 0);

    // Fails (sideways): the press goes on now, without the earlier drag's begin.
    finger = Input::InjectTouchDown(at);
    StepFrames(1);
    Input::InjectTouchMove(finger, at + Vector2(40, 0));
    StepFrames(1);
    // Only the second press arrives: the count would be 2 if the first had been kept rather than
    // dropped.
    EXPECT_EQ(counter->downs, 1);
    EXPECT_FALSE(prop->IsBlocked());
    Input::InjectTouchUp(finger);
    StepFrames(2);
}

class TabTest : public engine::enginetest::UIHarness {};

TEST_F(TabTest, TabFollowsItsPanelUntilDestroyedAndClosesItselfWhenAsked) {
    auto* target = MakeRect("Page", Root())->GetGameObject()->AddComponent<Panel>();
    target->Title = "Colours";
    Image* tabImage = MakeImage("Tab", Root(), {0.5f, 0.2f}, {300, 150});
    auto* tab = tabImage->GetGameObject()->AddComponent<OrvelTabButton>();
    tab->Panel = target;
    tab->TargetGraphic = tabImage;
    tab->SwapColors = true;
    tab->OnColor = Color(0, 1, 0, 1);
    tab->OffColor = Color(1, 0, 0, 1);
    tab->SelfClickToClose = true;
    Layout();
    StepFrames(1);
    EXPECT_FALSE(tab->IsOn);
    // The tab listens to its panel once; the same count is used below to catch handlers added
    // twice or left behind.
    EXPECT_EQ(target->OnPanelOpen.Count(), 1u);

    auto tap = [&] {
        int f = Input::InjectTouchDown(Vector2(270, 192));
        StepFrames(1);
        Input::InjectTouchUp(f);
        StepFrames(1);
    };
    tap();
    EXPECT_TRUE(target->IsOpenOrOpening());
    EXPECT_TRUE(tab->IsOn);
    EXPECT_EQ(tabImage->GetColor(), tab->OnColor);
    tap();
    EXPECT_FALSE(target->IsOpenOrOpening());
    EXPECT_FALSE(tab->IsOn);
    EXPECT_EQ(tabImage->GetColor(), tab->OffColor);

    tab->SetEnabled(false);
    EXPECT_EQ(target->OnPanelOpen.Count(), 0u);
    tab->SetEnabled(true);
    EXPECT_EQ(target->OnPanelOpen.Count(), 1u);
    // Destruction takes effect at once, so the counts can be read without a frame. The tab pointer
    // must not be used from here on.
    Scene::DestroyImmediate(tabImage->GetGameObject());
    EXPECT_EQ(target->OnPanelOpen.Count(), 0u);
    EXPECT_EQ(target->OnPanelClose.Count(), 0u);
    target->Open();  // no dangling handler to call
    StepFrames(1);
}

TEST_F(TabTest, NavigationBarShowsTheWayBackAndFitterClamps) {
    auto* list = MakeRect("List", Root())->GetGameObject()->AddComponent<Panel>();
    list->Title = "List";
    auto* picker = MakeRect("Picker", Root())->GetGameObject()->AddComponent<Panel>();
    picker->Title = "Picker";
    // No panel is assigned to the bar anywhere in this test; sitting below the picker is what ties
    // the two together.
    GameObject* barObject = MakeRect("Bar", picker->GetTransform())->GetGameObject();
    auto* title = MakeRect("Title", barObject->GetTransform())->GetGameObject()->AddComponent<Text>();
    auto* back = MakeRect("Back", barObject->GetTransform())->GetGameObject()->AddComponent<Button>();
    auto* backTitle = MakeRect("BackTitle", barObject->GetTransform())->GetGameObject()->AddComponent<Text>();
    auto* bar = barObject->AddComponent<OrvelNavigationBar>();
    bar->PanelTitleText = title;
    bar->PreviousPanelTitleText = backTitle;
    bar->BackButton = back;
    bar->Open();
    StepFrames(1);
    // Opened without a previous panel, so there is nothing to go back to: the button is hidden and
    // its title empty.
    picker->Open();
    StepFrames(1);
    EXPECT_EQ(title->GetText(), "Picker");
    EXPECT_FALSE(back->GetGameObject()->ActiveSelf());
    EXPECT_EQ(backTitle->GetText(), "");
    picker->Close();
    StepFrames(1);
    picker->Open(list);
    StepFrames(1);
    EXPECT_TRUE(back->GetGameObject()->ActiveSelf());
    EXPECT_EQ(backTitle->GetText(), "List");
    bar->OnBackClick();
    StepFrames(1);
    EXPECT_TRUE(list->IsOpenOrOpening());
    // The bar's handler on the picker must go with it, or the panel would call into a destroyed
    // object.
    Scene::DestroyImmediate(barObject);
    EXPECT_EQ(picker->OnPanelOpen.Count(), 0u);

    RectTransform* box = MakeRect("Box", Root(), {0.5f, 0.5f}, {10, 10});
    auto* wide = MakeRect("Wide", box->GetTransform(), {0.5f, 0.5f}, {300, 100});
    wide->GetGameObject()->AddComponent<LayoutElement>()->PreferredWidth = 300;
    wide->GetGameObject()->GetComponent<LayoutElement>()->PreferredHeight = 100;
    box->GetGameObject()->AddComponent<HorizontalLayoutGroup>();
    auto* fitter = box->GetGameObject()->AddComponent<AdvancedContentSizeFitter>();
    fitter->HorizontalFit = ContentSizeFitter::FitMode::PreferredSize;
    fitter->VerticalFit = ContentSizeFitter::FitMode::PreferredSize;
    fitter->MarkLayoutDirty();
    Layout();
    // The child prefers 300 x 100. No limit is set here, so the cap at 250 comes from the fitter's
    // defaults, while the height comes through unchanged.
    EXPECT_NEAR(box->Size().x, 250.0f, 1e-3f);
    EXPECT_NEAR(box->Size().y, 100.0f, 1e-3f);
}

TEST(CarouselPathTest, EndlessAverageSpacingAndOpenEnds) {
    std::vector<Vector3> row = {{0, 0, 0}, {100, 0, 0}, {200, 0, 0}, {300, 0, 0}};
    CarouselPath endless(row, 0.5f, true, true);
    ASSERT_EQ(endless.Points.size(), 6u);
    // The values fit a path from -50 to 350, with half the 100 spacing before the first item: item
    // 0 is at 50 / 400 = 0.125 and item 1 at 150 / 400 = 0.375.
    const float expected[] = {0.125f, 0.375f, 0.625f, 0.875f};
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(endless.GetParametricPosition(row[static_cast<size_t>(i)]), expected[i], 1e-5f);
    EXPECT_NEAR(endless.Magnitude, 400.0f, 1e-3f);

    CarouselPath open(row, -1.0f, true, true);
    // The point lies 40 off the line; only its place along the row counts, 150 / 300 = 0.5.
    EXPECT_NEAR(open.GetParametricPosition({150, 40, 0}), 0.5f, 1e-5f);
    EXPECT_NEAR(open.GetParametricPosition({-150, 0, 0}), -0.5f, 1e-5f)
        << "before the first point extrapolates";
    EXPECT_NEAR(open.GetPosition(-0.5f).x, -150.0f, 1e-3f);
    EXPECT_NEAR(open.GetPosition(1.5f).x, 450.0f, 1e-3f);

    // Two equal points give a path of zero length, where a distance cannot be divided by the
    // length.
    CarouselPath none({{5, 5, 0}, {5, 5, 0}}, -1.0f, true, true);
    EXPECT_EQ(none.Magnitude, 0.0f);
}

}  // namespace
}  // namespace vornak
