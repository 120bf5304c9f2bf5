// Panels on the interface: what a state shows and lets through, the built-in animations on real
// time, turning an animation around, blocking by gesture capturers, and pointer notifications.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/AllocCounter.h"
#include "platform/panels/PanelManager.h"
#include "platform/render/RenderBackend.h"
#include "platform/ui/Button.h"
#include "platform/ui/UIFactory.h"
#include "platform/ui/UITestSupport.h"

namespace vornak::engine::enginetest {
namespace {

using Strings = std::vector<std::string>;

class HookPanel : public Panel {
public:
    Strings* journal = nullptr;
    bool closeOnOpen = false;
    void OnOpen() override {
        Note("OnOpen");
        if (closeOnOpen) Close();
    }
    void OnOpenEnd() override { Note("OnOpenEnd"); }
    void OnClose() override { Note("OnClose"); }
    void OnCloseEnd() override { Note("OnCloseEnd"); }

private:
    void Note(const char* hook) {
        if (journal) journal->push_back(std::string(hook) + "@" + PanelStateName(State()));
    }
};

// Its creation handling skips the base's, as some game panels do.
class NoBasePanel : public Panel {
public:
    void Awake() override {}
};

// Stands in for a gesture capturer: any component will do.
class Capturer : public Behaviour {};

// The game's full-screen receiver below the interface.
class GameInput : public IPointerReceiver {
public:
    void OnPointerDown(PointerEventData&) override { ++downs; }
    int downs = 0;
};

// Counts what the interface would draw on a device.
class CountingBackend : public RenderBackend {
public:
    bool IsNull() const override { return false; }
    void DrawDynamic(const DynamicVertex*, int vc, const uint16_t*, int, const Material&,
                     const PropertySheet*) override {
        ++draws;
        vertices += vc;
    }
    int draws = 0, vertices = 0;
};

class PanelInterface : public UIHarness {
protected:
    void SetUp() override {
        UIHarness::SetUp();
        PointerInput::Of(*scene).AddReceiver(&game, 0);
    }
    void TearDown() override {
        if (auto* p = scene->FindSystem<PointerInput>()) p->RemoveReceiver(&game);
        UIHarness::TearDown();
    }

    // A full-screen panel with a backdrop that takes presses and a button in the middle.
    struct Page {
        HookPanel* panel;
        Image* backdrop;
        Button* button;
        int clicks = 0;
    };
    Page& MakePage(const std::string& name, Transform* parent = nullptr) {
        UIFactory ui(*scene);
        pages.push_back(std::make_unique<Page>());
        Page& s = *pages.back();
        Transform* root = ui.Rect(name, parent ? parent : Root(), UIPlace::Fill())->GetTransform();
        s.backdrop = ui.MakeImage("Backdrop", root, UIPlace::Fill(), Color(0, 0, 0, 0.5f), {}, true);
        s.button = ui.MakeButton("Button", root, UIPlace::At({0.5f, 0.5f}, {400, 200}), "OK", {},
                                 [&s] { ++s.clicks; });
        s.panel = root->GetGameObject()->AddComponent<HookPanel>();
        s.panel->journal = &journal;
        return s;
    }

    // Screen pixels of a canvas point measured from the centre (the canvas is at half scale).
    static Vector2 At(float x, float y) { return {270 + x * 0.5f, 480 + y * 0.5f}; }
    int Press(const Vector2& p) {
        const int id = Input::InjectTouchDown(p);
        StepFrames(1);
        return id;
    }
    void Release(int id) {
        Input::InjectTouchUp(id);
        StepFrames(1);
    }
    void Tap(const Vector2& p) { Release(Press(p)); }

    GameInput game;
    Strings journal;
    std::vector<std::unique_ptr<Page>> pages;
};

TEST_F(PanelInterface, PressesGoToTheTopMostOpenPanelAndPassClosedOnes) {
    Page& bottom = MakePage("Bottom");
    Page& top = MakePage("Top");  // later sibling: lies above
    StepFrames(1);
    CanvasGroup* g = top.panel->Group();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->GetGameObject(), top.panel->GetGameObject());
    EXPECT_EQ(g->Alpha, 0.0f);
    EXPECT_FALSE(g->BlocksRaycasts);
    EXPECT_FALSE(g->Interactable);
    EXPECT_FALSE(top.button->IsInteractable());
    top.button->Press();
    EXPECT_EQ(top.clicks, 0);

    // Both closed: the press goes past the interface to the game.
    Tap(At(0, 0));
    EXPECT_EQ(game.downs, 1);
    // The bottom one open: the closed one above it takes nothing.
    bottom.panel->Open();
    Tap(At(0, 0));
    EXPECT_EQ(bottom.clicks, 1);
    Tap(At(0, 600));  // on the bottom panel's backdrop: still not the game's
    EXPECT_EQ(game.downs, 1);
    // The top one open: it covers the bottom one.
    top.panel->Open();
    EXPECT_EQ(g->Alpha, 1.0f);
    EXPECT_TRUE(g->BlocksRaycasts && g->Interactable);
    // Its button shows its normal look at once, not greyed out until its next update.
    EXPECT_EQ(top.button->TargetGraphic()->Tint(), top.button->Colors.NormalColor);
    Tap(At(0, 0));
    EXPECT_EQ(top.clicks, 1);
    EXPECT_EQ(bottom.clicks, 1);
    top.panel->Close();
    Tap(At(0, 0));
    EXPECT_EQ(top.clicks, 1);
    EXPECT_EQ(bottom.clicks, 2);
}

TEST_F(PanelInterface, GroupsAreTakenOrAddedOnlyForInterfaceObjects) {
    UIFactory ui(*scene);
    CanvasGroup* own = ui.Group("Grouped", Root());
    auto* grouped = own->GetGameObject()->AddComponent<Panel>();
    auto* plain = Make("Plain")->AddComponent<Panel>();
    StepFrames(1);
    EXPECT_EQ(grouped->Group(), own);
    std::vector<CanvasGroup*> groups;
    own->GetGameObject()->GetComponents(groups);
    EXPECT_EQ(groups.size(), 1u);
    EXPECT_EQ(own->Alpha, 0.0f);
    // A plain object (as the game's full-screen input panel is) gets nothing and is left alone.
    EXPECT_EQ(plain->Group(), nullptr);
    EXPECT_EQ(plain->GetGameObject()->GetComponent<CanvasGroup>(), nullptr);
    plain->Open();
    EXPECT_TRUE(plain->IsOpened());
    // Made mid-game, skipping the base's creation handling and looked up by nobody: hidden
    // before the frame draws all the same.
    auto* late = ui.Rect("Late", Root(), UIPlace::Fill())->GetGameObject()->AddComponent<NoBasePanel>();
    EXPECT_EQ(late->Group(), nullptr);
    StepFrames(1);
    ASSERT_NE(late->Group(), nullptr);
    EXPECT_EQ(late->Group()->Alpha, 0.0f);
    EXPECT_FALSE(late->IsInitialized());
}

TEST_F(PanelInterface, ClosedPanelsAreNotDrawnAtAll) {
    CountingBackend backend;
    RenderBackend::SetCurrent(&backend);
    Page& s = MakePage("Screen");
    s.panel->Open();
    StepFrames(1);
    const int shownVertices = backend.vertices;
    EXPECT_GT(backend.draws, 0);
    EXPECT_GT(CanvasSystem::Of(*scene).LastFrame().graphics, 0);
    s.panel->Close();
    backend.draws = backend.vertices = 0;
    StepFrames(1);
    EXPECT_EQ(backend.draws, 0);
    EXPECT_EQ(backend.vertices, 0);
    EXPECT_EQ(CanvasSystem::Of(*scene).LastFrame().graphics, 0);
    s.panel->Open();
    StepFrames(1);
    EXPECT_EQ(backend.vertices, shownVertices);
    RenderBackend::SetCurrent(nullptr);
}

TEST_F(PanelInterface, AnimationsRunOnRealTimeAndEndHooksWaitForThem) {
    Time::timeScale = 0.0f;  // a paused game
    Page& s = MakePage("Screen");
    s.panel->Animation = PanelAnimation::FadeAndScale;
    s.panel->AnimationEase = Ease::Linear;
    s.panel->GetTransform()->SetLocalScale({2, 2, 1});
    CanvasGroup* g = nullptr;
    StepFrames(1);
    g = s.panel->Group();

    s.panel->Open();
    EXPECT_EQ(journal, (Strings{"OnOpen@Opening"}));
    EXPECT_TRUE(s.panel->IsAnimating());
    EXPECT_EQ(g->Alpha, 0.0f);
    EXPECT_TRUE(g->BlocksRaycasts);  // heading open: presses land on it
    StepFrames(6);                   // 0.1 s of real time, none of game time
    EXPECT_EQ(s.panel->State(), PanelState::Opening);
    EXPECT_NEAR(g->Alpha, 0.5f, 1e-3f);
    EXPECT_NEAR(s.panel->GetTransform()->LocalScale().x, 2 * 0.9f, 1e-3f);
    StepFrames(5);
    EXPECT_EQ(s.panel->State(), PanelState::Opening);
    StepFrames(1);
    EXPECT_EQ(s.panel->State(), PanelState::Opened);
    EXPECT_EQ(journal, (Strings{"OnOpen@Opening", "OnOpenEnd@Opened"}));
    EXPECT_EQ(g->Alpha, 1.0f);
    EXPECT_EQ(s.panel->GetTransform()->LocalScale(), Vector3(2, 2, 1));

    journal.clear();
    s.panel->Close();
    EXPECT_EQ(journal, (Strings{"OnClose@Closing"}));
    EXPECT_FALSE(g->BlocksRaycasts);  // heading closed: presses pass through at once
    EXPECT_FALSE(g->Interactable);
    EXPECT_EQ(g->Alpha, 1.0f);
    StepFrames(11);
    EXPECT_EQ(s.panel->State(), PanelState::Closing);
    EXPECT_GT(g->Alpha, 0.0f);
    StepFrames(1);
    EXPECT_EQ(journal, (Strings{"OnClose@Closing", "OnCloseEnd@Closed"}));
    EXPECT_EQ(g->Alpha, 0.0f);
    // Closed, the object has its own scale back.
    EXPECT_EQ(s.panel->GetTransform()->LocalScale(), Vector3(2, 2, 1));
    EXPECT_EQ(Time::time, 0.0f);
}

TEST_F(PanelInterface, TurningAroundMidAnimationGoesOnFromTheAlphaShown) {
    Page& s = MakePage("Screen");
    s.panel->Animation = PanelAnimation::Fade;
    s.panel->AnimationEase = Ease::Linear;
    StepFrames(1);
    CanvasGroup* g = s.panel->Group();
    s.panel->Open();
    StepFrames(6);
    ASSERT_NEAR(g->Alpha, 0.5f, 1e-3f);

    // Closing now: the opening ends where it is, its end hook runs, the closing starts at 0.5
    // and takes the half of the duration that it needs.
    s.panel->Close();
    EXPECT_EQ(journal, (Strings{"OnOpen@Opening", "OnOpenEnd@Opened", "OnClose@Closing"}));
    EXPECT_EQ(s.panel->State(), PanelState::Closing);
    EXPECT_NEAR(g->Alpha, 0.5f, 1e-3f);
    EXPECT_FALSE(g->BlocksRaycasts);
    StepFrames(3);
    EXPECT_NEAR(g->Alpha, 0.25f, 1e-3f);
    // And back again, from 0.25, over three quarters of the duration.
    journal.clear();
    s.panel->Open();
    EXPECT_EQ(journal, (Strings{"OnCloseEnd@Closed", "OnOpen@Opening"}));
    EXPECT_NEAR(g->Alpha, 0.25f, 1e-3f);
    EXPECT_TRUE(g->BlocksRaycasts);
    StepFrames(8);
    EXPECT_EQ(s.panel->State(), PanelState::Opening);
    StepFrames(1);
    EXPECT_EQ(s.panel->State(), PanelState::Opened);
    EXPECT_EQ(g->Alpha, 1.0f);

    // Closed from its own OnOpen, an animated panel never shows.
    journal.clear();
    s.panel->Close();
    StepFrames(20);
    s.panel->closeOnOpen = true;
    journal.clear();
    s.panel->Open();
    EXPECT_EQ(journal,
              (Strings{"OnOpen@Opening", "OnOpenEnd@Opened", "OnClose@Closing", "OnCloseEnd@Closed"}));
    EXPECT_EQ(g->Alpha, 0.0f);
    EXPECT_FALSE(s.panel->IsAnimating());
}

TEST_F(PanelInterface, AnimatingAllocatesNothingOnceWarm) {
    if (!AllocCounter::Counting()) GTEST_SKIP() << "allocations are not counted in this build";
    Page& s = MakePage("Screen");
    s.panel->journal = nullptr;
    s.panel->Animation = PanelAnimation::FadeAndScale;
    auto cycle = [&] {
        s.panel->Open();
        StepFrames(6);
        s.panel->Close();  // turned around mid-way
        StepFrames(3);
        s.panel->Open();
        StepFrames(20);
        s.panel->Close();
        StepFrames(20);
    };
    cycle();
    AllocScope scope;
    cycle();
    EXPECT_EQ(scope.Allocations(), 0u);
    EXPECT_TRUE(s.panel->IsClosed());
}

TEST_F(PanelInterface, BlockedPanelsDoNotClickUntilEveryCapturerLetsGo) {
    Page& s = MakePage("Screen");
    auto* first = Make("First")->AddComponent<Capturer>();
    auto* second = Make("Second")->AddComponent<Capturer>();
    s.panel->Open();
    CanvasGroup* g = s.panel->Group();

    // Blocked between the press and the release (a drag became a gesture): the release does
    // not click, though the panel and its button still see the pointer come up.
    int ups = 0;
    s.panel->OnPointerUpEvent.Add([&](PointerEventData&) { ++ups; });
    const int id = Press(At(0, 0));
    EXPECT_TRUE(s.button->IsPressed());
    s.panel->BlockEvents(first);
    Release(id);
    EXPECT_EQ(s.clicks, 0);
    EXPECT_FALSE(s.button->IsPressed());
    EXPECT_FALSE(g->Interactable);
    EXPECT_TRUE(g->BlocksRaycasts);
    Tap(At(0, 600));  // the backdrop: the panel's own
    EXPECT_EQ(ups, 1);

    // One capturer counts once; two need both to let go.
    s.panel->BlockEvents(first);
    s.panel->BlockEvents(second);
    s.panel->BlockEvents(nullptr);
    EXPECT_EQ(s.panel->BlockerCount(), 2);
    s.panel->UnblockEvents(first);
    EXPECT_TRUE(s.panel->IsBlocked());
    Tap(At(0, 0));
    EXPECT_EQ(s.clicks, 0);
    s.panel->UnblockEvents(second);
    EXPECT_FALSE(s.panel->IsBlocked());
    EXPECT_TRUE(g->Interactable);
    Tap(At(0, 0));
    EXPECT_EQ(s.clicks, 1);

    // Blocked while closed, it opens still blocked; a capturer destroyed mid-gesture does not
    // hold the panel for good.
    s.panel->Close();
    s.panel->BlockEvents(second);
    s.panel->Open();
    EXPECT_FALSE(g->Interactable);
    Scene::Destroy(second->GetGameObject());
    StepFrames(2);
    EXPECT_EQ(s.panel->BlockerCount(), 0);
    EXPECT_TRUE(g->Interactable);
    Tap(At(0, 0));
    EXPECT_EQ(s.clicks, 2);
    EXPECT_EQ(ups, 1);  // presses on the button are the button's
}

TEST_F(PanelInterface, PointerDownAndUpReachTheNearestPanel) {
    Page& outer = MakePage("Outer");
    Page& inner = MakePage("Inner", outer.panel->GetTransform());
    RectTransform::Find(inner.panel->GetGameObject())->SetSizeDelta({-600, -600});  // inset 300 on every side
    outer.panel->Open();
    inner.panel->Open();
    Strings seen;
    auto note = [&](const char* who, const char* what) {
        return [&seen, who, what](PointerEventData&) { seen.push_back(std::string(who) + ":" + what); };
    };
    outer.panel->OnPointerDownEvent.Add(note("outer", "down"));
    outer.panel->OnPointerUpEvent.Add(note("outer", "up"));
    inner.panel->OnPointerDownEvent.Add(note("inner", "down"));
    inner.panel->OnPointerUpEvent.Add(note("inner", "up"));

    Tap(At(0, 400));  // the inner panel's backdrop
    Tap(At(0, 800));  // outside the inner panel, on the outer one's backdrop
    Tap(At(0, 0));    // the inner button takes its own press
    EXPECT_EQ(seen, (Strings{"inner:down", "inner:up", "outer:down", "outer:up"}));
    EXPECT_EQ(inner.clicks, 1);
    // Closed, the inner one lets presses through to the outer one.
    inner.panel->Close();
    seen.clear();
    Tap(At(0, 400));
    EXPECT_EQ(seen, (Strings{"outer:down", "outer:up"}));
}

}  // namespace
}  // namespace vornak::engine::enginetest
