// The event system: raycast order, delivery up the chain, clicks and drags, controls.

#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Text.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UITestSupport.h"

namespace vornak::engine::enginetest {
namespace {

std::vector<std::string>* journal = nullptr;

// Records every notification it gets, under its object's name.
class Recorder : public Behaviour,
                 public IPointerDownHandler,
                 public IPointerUpHandler,
                 public IPointerClickHandler,
                 public IInitializePotentialDragHandler,
                 public IBeginDragHandler,
                 public IDragHandler,
                 public IEndDragHandler {
public:
    void OnPointerDown(PointerEventData&) override { Log("down"); }
    void OnPointerUp(PointerEventData&) override { Log("up"); }
    void OnPointerClick(PointerEventData&) override { Log("click"); }
    void OnInitializePotentialDrag(PointerEventData&) override { Log("init"); }
    void OnBeginDrag(PointerEventData&) override { Log("begin"); }
    void OnDrag(PointerEventData&) override { Log("drag"); }
    void OnEndDrag(PointerEventData&) override { Log("end"); }

private:
    void Log(const char* what) {
        if (journal) journal->push_back(GetGameObject()->Name + ":" + what);
    }
};

// Takes only some notifications.
class ClickOnly : public Behaviour, public IPointerClickHandler {
public:
    void OnPointerClick(PointerEventData&) override {
        if (journal) journal->push_back(GetGameObject()->Name + ":click");
    }
};
class DragOnly : public Behaviour, public IBeginDragHandler, public IDragHandler, public IEndDragHandler {
public:
    void OnBeginDrag(PointerEventData& e) override { Log("begin", e); }
    void OnDrag(PointerEventData& e) override { Log("drag", e); }
    void OnEndDrag(PointerEventData& e) override { Log("end", e); }
    Vector2 lastDelta{0.0f};

private:
    void Log(const char* what, PointerEventData& e) {
        lastDelta = e.delta;
        if (journal) journal->push_back(GetGameObject()->Name + ":" + what);
    }
};

// The game's full-screen panel: takes whatever the interface does not.
class Underneath : public IPointerReceiver {
public:
    void OnPointerDown(PointerEventData&) override { ++downs; }
    void OnPointerUp(PointerEventData&) override { ++ups; }
    int downs = 0, ups = 0;
};

class UIEvents : public UIHarness {
protected:
    void SetUp() override {
        UIHarness::SetUp();
        journal = &log;
        PointerInput::Of(*scene).AddReceiver(&underneath, 0);
    }
    void TearDown() override {
        if (auto* p = scene->FindSystem<PointerInput>()) p->RemoveReceiver(&underneath);
        journal = nullptr;
        UIHarness::TearDown();
    }
    // Canvas units from the centre to screen pixels (the canvas is at half scale).
    static Vector2 At(float x, float y) { return {270 + x * 0.5f, 480 + y * 0.5f}; }
    int Press(const Vector2& p) {
        const int id = Input::InjectTouchDown(p);
        StepFrames(1);
        return id;
    }
    void Move(int id, const Vector2& p) {
        Input::InjectTouchMove(id, p);
        StepFrames(1);
    }
    void Release(int id) {
        Input::InjectTouchUp(id);
        StepFrames(1);
    }
    void Tap(const Vector2& p) { Release(Press(p)); }

    std::vector<std::string> log;
    Underneath underneath;
};

using Strings = std::vector<std::string>;

TEST_F(UIEvents, TopMostTargetTakesThePressAndTheRestGoesToTheGame) {
    Image* back = MakeImage("Back", nullptr, {0.5f, 0.5f}, {400, 400});
    Image* front = MakeImage("Front", nullptr, {0.5f, 0.5f}, {200, 200});
    back->GetGameObject()->AddComponent<Recorder>();
    front->GetGameObject()->AddComponent<Recorder>();
    EventSystem& es = EventSystem::Of(*scene);

    auto top = [&](const Vector2& p) {
        GameObject* g = es.RaycastTop(p);
        return g ? g->Name : std::string("-");
    };
    EXPECT_EQ(top(At(0, 0)), "Front");  // later sibling on top
    EXPECT_EQ(top(At(150, 0)), "Back");
    EXPECT_EQ(top(At(300, 0)), "-");
    std::vector<RaycastResult> all;
    es.RaycastAll(At(0, 0), all);
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[1].gameObject->Name, "Back");

    // Sibling order changes the answer; a later canvas with a higher order beats both.
    front->GetTransform()->SetAsFirstSibling();
    EXPECT_EQ(top(At(0, 0)), "Back");
    Canvas* overlay = Make("Overlay")->AddComponent<Canvas>();
    overlay->SortingOrder = 5;
    MakeImage("Popup", overlay->GetTransform(), {0.5f, 0.5f}, {50, 50});
    canvas->SortingOrder = 10;
    EXPECT_EQ(top(At(0, 0)), "Back");
    overlay->SortingOrder = 20;
    EXPECT_EQ(top(At(0, 0)), "Popup");
    overlay->GetGameObject()->SetActive(false);

    // Texts are not targets by default; an image can opt out; a group can let presses through.
    back->RaycastTarget = false;
    EXPECT_EQ(top(At(0, 0)), "Front");
    auto* group = front->GetGameObject()->AddComponent<CanvasGroup>();
    group->BlocksRaycasts = false;
    EXPECT_EQ(top(At(0, 0)), "-");
    EXPECT_FALSE(es.IsPointerOverUI(0));

    // A press outside the interface reaches the game's panel; one on it does not.
    group->BlocksRaycasts = true;
    Tap(At(0, 0));
    Tap(At(400, 700));
    EXPECT_EQ(underneath.downs, 1);
    EXPECT_EQ(underneath.ups, 1);
    EXPECT_EQ(log, (Strings{"Front:down", "Front:init", "Front:up", "Front:click"}));
}

TEST_F(UIEvents, EachNotificationGoesToTheNearestObjectThatHandlesIt) {
    // Root has everything, Middle only clicks and drags, the leaf image nothing.
    RectTransform* root = MakeRect("Root", nullptr, {0.5f, 0.5f}, {300, 300});
    root->GetGameObject()->AddComponent<Recorder>();
    RectTransform* middle = MakeRect("Middle", root->GetTransform(), {0.5f, 0.5f}, {300, 300});
    middle->GetGameObject()->AddComponent<ClickOnly>();
    middle->GetGameObject()->AddComponent<DragOnly>();
    MakeImage("Leaf", middle->GetTransform(), {0.5f, 0.5f}, {300, 300});

    const int id = Press(At(0, 0));
    EXPECT_EQ(log, (Strings{"Root:down"}));  // the drag handler needs no init: Middle has none
    log.clear();
    Move(id, At(40, 0));  // 20 pixels: past the threshold
    Move(id, At(60, 0));
    Release(id);
    // The drag took the press over from Root (up, no click); Middle drags.
    EXPECT_EQ(log, (Strings{"Middle:begin", "Root:up", "Middle:drag", "Middle:drag", "Middle:end"}));

    // Both handlers on one object are called.
    log.clear();
    middle->GetGameObject()->AddComponent<Recorder>();
    Tap(At(0, 0));
    EXPECT_EQ(log, (Strings{"Middle:down", "Middle:init", "Middle:up", "Middle:click", "Middle:click"}));

    // A disabled handler is skipped and the walk goes on up.
    log.clear();
    for (auto* c : std::vector<Component*>{middle->GetGameObject()->GetComponent<Recorder>(),
                                           middle->GetGameObject()->GetComponent<ClickOnly>(),
                                           middle->GetGameObject()->GetComponent<DragOnly>()})
        c->SetEnabled(false);
    Tap(At(0, 0));
    EXPECT_EQ(log, (Strings{"Root:down", "Root:init", "Root:up", "Root:click"}));
}

TEST_F(UIEvents, ClickNeedsTheReleaseOnTheSameHandlerAndNoDrag) {
    Image* a = MakeImage("A", nullptr, {0.5f, 0.5f}, {200, 200}, {-200, 0});
    Image* b = MakeImage("B", nullptr, {0.5f, 0.5f}, {200, 200}, {200, 0});
    a->GetGameObject()->AddComponent<ClickOnly>();
    b->GetGameObject()->AddComponent<ClickOnly>();
    RectTransform* list = MakeRect("List", nullptr, {0.5f, 0.5f}, {600, 200}, {0, -400});
    auto* drag = list->GetGameObject()->AddComponent<DragOnly>();
    Image* item = MakeImage("Item", list->GetTransform(), {0.5f, 0.5f}, {200, 200});
    item->GetGameObject()->AddComponent<ClickOnly>();

    // Within the threshold a small wobble still clicks.
    int id = Press(At(-200, 0));
    Move(id, At(-190, 6));
    Release(id);
    EXPECT_EQ(log, (Strings{"A:click"}));
    // Released over another button: no click anywhere.
    log.clear();
    id = Press(At(-200, 0));
    Move(id, At(200, 0));
    Release(id);
    EXPECT_TRUE(log.empty());
    // On a draggable list: a short press clicks the item, a long move drags the list instead.
    id = Press(At(0, -400));
    Release(id);
    EXPECT_EQ(log, (Strings{"Item:click"}));
    log.clear();
    id = Press(At(0, -400));
    Move(id, At(10, -400));  // 5 px
    EXPECT_TRUE(log.empty());
    Move(id, At(30, -400));  // 15 px from the press
    EXPECT_EQ(drag->lastDelta.x, 10.0f);
    Release(id);
    EXPECT_EQ(log, (Strings{"List:begin", "List:drag", "List:end"}));
    // A cancel (focus lost) ends the press without a click.
    log.clear();
    id = Press(At(0, -400));
    Input::CancelAll();
    StepFrames(1);
    EXPECT_TRUE(log.empty());
}

TEST_F(UIEvents, MouseDrivesTheSameWay) {
    Image* img = MakeImage("Target", nullptr, {0.5f, 0.5f}, {200, 200});
    img->GetGameObject()->AddComponent<Recorder>();
    Input::InjectMouseMove(At(0, 0));
    StepFrames(1);
    EXPECT_TRUE(EventSystem::Of(*scene).IsPointerOverUI(Input::MOUSE_POINTER_ID));
    Input::InjectMouseDown(0);
    StepFrames(1);
    Input::InjectMouseMove(At(100, 0));
    StepFrames(1);
    Input::InjectMouseUp(0);
    StepFrames(1);
    // One object that drags and clicks still clicks when the release is over it.
    EXPECT_EQ(log, (Strings{"Target:down", "Target:init", "Target:begin", "Target:drag", "Target:up",
                            "Target:click", "Target:end"}));
    // The right button is not a press on the interface.
    log.clear();
    Input::InjectMouseDown(1);
    StepFrames(1);
    Input::InjectMouseUp(1);
    StepFrames(1);
    EXPECT_TRUE(log.empty());
}

TEST_F(UIEvents, ButtonShowsItsStatesAndClicksOnlyWhileInteractable) {
    Image* img = MakeImage("Button", nullptr, {0.5f, 0.5f}, {300, 120});
    img->SetColor(Color(0.2f, 0.6f, 1.0f, 1.0f));
    auto* button = img->GetGameObject()->AddComponent<Button>();
    button->Colors.PressedColor = Color(0.5f, 0.5f, 0.5f, 1);
    button->Colors.DisabledColor = Color(1, 1, 1, 0.4f);
    int clicks = 0;
    button->OnClick.Add([&] { ++clicks; });
    StepFrames(1);
    EXPECT_EQ(img->Tint(), Color::White());

    const int id = Press(At(0, 0));
    EXPECT_TRUE(button->IsPressed());
    EXPECT_EQ(img->Tint(), Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_EQ(img->GetColor(), Color(0.2f, 0.6f, 1.0f, 1.0f));  // the colour itself is kept
    Release(id);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(img->Tint(), Color::White());

    button->SetInteractable(false);
    EXPECT_EQ(img->Tint(), Color(1, 1, 1, 0.4f));
    Tap(At(0, 0));
    button->Press();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(underneath.downs, 0);  // a disabled button still covers the game

    // A group above that forbids interaction disables it too, and allowing again restores it.
    button->SetInteractable(true);
    auto* group = Root()->GetGameObject()->AddComponent<CanvasGroup>();
    group->Interactable = false;
    StepFrames(1);
    EXPECT_FALSE(button->IsInteractable());
    EXPECT_EQ(img->Tint(), Color(1, 1, 1, 0.4f));
    Tap(At(0, 0));
    EXPECT_EQ(clicks, 1);
    group->Interactable = true;
    StepFrames(1);
    Tap(At(0, 0));
    EXPECT_EQ(clicks, 2);

    // A gesture that takes the press over clears the pressed look at once.
    Press(At(0, 0));
    ASSERT_TRUE(button->IsPressed());
    button->InstantClearState();
    EXPECT_FALSE(button->IsPressed());
    EXPECT_EQ(img->Tint(), Color::White());
}

TEST_F(UIEvents, ToggleFlipsOnClickAndShowsItsMark) {
    Image* box = MakeImage("Toggle", nullptr, {0.5f, 0.5f}, {100, 100});
    Image* mark = MakeImage("Mark", box->GetTransform(), {0.5f, 0.5f}, {60, 60});
    mark->RaycastTarget = false;
    auto* toggle = box->GetGameObject()->AddComponent<Toggle>();
    toggle->SetGraphic(mark);
    std::vector<bool> changes;
    toggle->OnValueChanged.Add([&](bool on) { changes.push_back(on); });
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(mark->Tint().a, 1.0f);
    Tap(At(0, 0));
    EXPECT_FALSE(toggle->IsOn());
    EXPECT_EQ(mark->Tint().a, 0.0f);
    toggle->SetIsOn(false);  // no change, no event
    toggle->SetIsOnWithoutNotify(true);
    EXPECT_EQ(mark->Tint().a, 1.0f);
    toggle->SetInteractable(false);
    Tap(At(0, 0));
    EXPECT_TRUE(toggle->IsOn());
    EXPECT_EQ(changes, (std::vector<bool>{false}));
}

TEST_F(UIEvents, SliderValueFollowsThePointerAlongItsLength) {
    RectTransform* bar = MakeRect("Slider", nullptr, {0.5f, 0.5f}, {400, 40});
    bar->GetGameObject()->AddComponent<Image>();
    RectTransform* area = MakeRect("Fill Area", bar->GetTransform());
    area->Stretch();
    RectTransform* fill = MakeRect("Fill", area->GetTransform());
    fill->Stretch();
    auto* slider = bar->GetGameObject()->AddComponent<Slider>();
    slider->SetFillRect(fill);
    std::vector<float> values;
    slider->OnValueChanged.Add([&](float v) { values.push_back(v); });

    slider->SetValue(0.25f);
    Layout();
    EXPECT_NEAR(fill->Size().x, 100, 1e-3f);
    slider->SetValue(3);
    EXPECT_EQ(slider->Value(), 1.0f);

    // Pressing sets the value at once; dragging (no threshold for sliders) follows the finger.
    const int id = Press(At(-100, 0));
    EXPECT_NEAR(slider->Value(), 0.25f, 1e-4f);
    Move(id, At(-96, 0));
    EXPECT_NEAR(slider->Value(), 0.26f, 1e-4f);
    Move(id, At(1000, 0));
    EXPECT_EQ(slider->Value(), 1.0f);
    Release(id);
    Layout();
    EXPECT_NEAR(fill->Size().x, 400, 1e-3f);

    // A range and whole numbers; the reversed direction measures from the other end.
    slider->SetRange(0, 10);
    slider->SetWholeNumbers(true);
    slider->SetDirection(Slider::Direction::RightToLeft);
    Tap(At(100, 0));
    EXPECT_EQ(slider->Value(), 3.0f);  // 0.25 of the length from the right end, rounded
    EXPECT_NEAR(values.front(), 0.25f, 1e-4f);
}

}  // namespace
}  // namespace vornak::engine::enginetest
