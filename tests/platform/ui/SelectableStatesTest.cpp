// Controls show what the canvas groups above them allow, updated when something changed and
// otherwise left alone.

#include <functional>

#include "platform/ui/Button.h"
#include "platform/ui/SelectableStates.h"
#include "platform/ui/UITestSupport.h"

namespace vornak::engine::enginetest {
namespace {

// Changes the canvas groups above one button, or its place among them, and checks that its
// disabled tint follows. Two sibling panels each carry a group and the button starts under the
// first, so a case can forbid it through its own panel, by moving that panel under the other, or
// by a group on the button itself. The tests also read the count from SelectableStates, which must
// be zero after a frame in which nothing changed.
class SelectableStatesTest : public UIHarness {
protected:
    void SetUp() override {
        UIHarness::SetUp();
        panelA = MakeRect("Panel A", nullptr, {0.5f, 0.5f}, {500, 400});
        panelB = MakeRect("Panel B", nullptr, {0.5f, 0.5f}, {500, 400});
        groupA = panelA->GetGameObject()->AddComponent<CanvasGroup>();
        groupB = panelB->GetGameObject()->AddComponent<CanvasGroup>();
        image = MakeImage("Button", panelA->GetTransform(), {0.5f, 0.5f}, {200, 80});
        button = image->GetGameObject()->AddComponent<Button>();
        button->Colors.DisabledColor = DISABLED;
        StepFrames(2);
    }
    // An exact match, so DISABLED has to differ from the tint the button shows while enabled.
    bool ShowsDisabled() const { return image->Tint() == DISABLED; }
    int Followed() { return SelectableStates::Of(*scene).Followed(); }

    static constexpr Color DISABLED{1, 1, 1, 0.25f};
    RectTransform* panelA = nullptr;
    RectTransform* panelB = nullptr;
    CanvasGroup* groupA = nullptr;
    CanvasGroup* groupB = nullptr;
    Image* image = nullptr;
    Button* button = nullptr;
};

TEST_F(SelectableStatesTest, SteadyFramesLookAtNoControl) {
    StepFrames(3);
    EXPECT_EQ(Followed(), 0);
    EXPECT_FALSE(ShowsDisabled());
}

TEST_F(SelectableStatesTest, EveryKindOfChangeAboveShowsByTheNextFrame) {
    // Each change, then the change that puts it back: the tint follows both ways.
    struct Case {
        const char* what;
        std::function<void()> setup, change, undo;
    };
    // The cases run in order on one hierarchy, and each setup builds on the state the case before
    // left.
    const Case cases[] = {
        {"a group's flag", [] {}, [&] { groupA->Interactable = false; },
         [&] { groupA->Interactable = true; }},
        {"a move under a forbidding group", [&] { groupB->Interactable = false; },
         [&] { panelA->GetTransform()->SetParent(panelB->GetTransform(), false); },
         [&] { panelA->GetTransform()->SetParent(Root(), false); }},
        {"a group that listens to its parents again",
         [&] {
             // The second group still forbids from the case before; ignoring parents is what keeps
             // the button enabled under it until the change.
             panelA->GetTransform()->SetParent(panelB->GetTransform(), false);
             groupA->IgnoreParentGroups = true;
         },
         [&] { groupA->IgnoreParentGroups = false; }, [&] { groupA->IgnoreParentGroups = true; }},
        {"a forbidding group added, then switched off",
         [&] {
             // Clears what the earlier cases left, so the group added to the button is the only
             // one that forbids.
             panelA->GetTransform()->SetParent(Root(), false);
             groupA->IgnoreParentGroups = false;
             groupB->Interactable = true;
         },
         [&] { image->GetGameObject()->AddComponent<CanvasGroup>()->Interactable = false; },
         [&] { image->GetGameObject()->GetComponent<CanvasGroup>()->SetEnabled(false); }},
    };
    for (const Case& c : cases) {
        c.setup();
        StepFrames(1);
        // Without this starting point, a button stuck in the disabled tint would pass the check
        // after the change.
        ASSERT_FALSE(ShowsDisabled()) << c.what;
        c.change();
        StepFrames(1);
        EXPECT_TRUE(ShowsDisabled()) << c.what;
        EXPECT_FALSE(button->IsInteractable()) << c.what;
        c.undo();
        StepFrames(1);
        EXPECT_FALSE(ShowsDisabled()) << c.what;
        EXPECT_TRUE(button->IsInteractable()) << c.what;
    }
    // The frame after the last undo had a change to deal with; this one has none, so the count
    // must be back to zero.
    StepFrames(1);
    EXPECT_EQ(Followed(), 0);
}

TEST_F(SelectableStatesTest, AControlShownAgainTakesTheStateOfItsGroupsAtOnce) {
    image->GetGameObject()->SetActive(false);
    groupA->Interactable = false;
    // Lets a whole frame pass while the button is hidden, so the group's change is already over
    // when it returns.
    StepFrames(1);
    image->GetGameObject()->SetActive(true);
    // No frame is stepped before this check: activation itself has to bring the tint up to date.
    EXPECT_TRUE(ShowsDisabled());
}

}  // namespace
}  // namespace vornak::engine::enginetest
