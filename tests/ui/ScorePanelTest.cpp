// The score panel: counters that count up to the score manager's values, the best-score caption,
// pop-up templates chosen per call, pop-ups that rise, fade and go back to the pool as they came.

#include "ui/ScorePanel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "../platform/ui/UITestSupport.h"
#include "core/ScoreManager.h"
#include "core/VornakManager.h"
#include "platform/core/AllocCounter.h"
#include "platform/core/Engine.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/Camera.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"
#include "platform/ui/UIFactory.h"
#include "ui/LocalizationManager.h"
#include "ui/TextPopUp.h"

namespace vornak::uitest {
namespace {

using namespace vornak::engine;

// Drives the score panel frame by frame and reads back its texts, its pop-ups and the counts of
// the object pool. This function describes a pop-up template as a name and a builder that creates
// the object on demand. A test calls Build first: it assembles the panel in one build scope, lets
// the test's own callable change the set-up before anything wakes, then runs a frame. After that,
// scores flow from the score manager to the two counters, while pop-ups are taken from the pool,
// animated by the stepped frames and handed back.
Prefab PopUpTemplate(const std::string& name, float upDistance) {
    // Name and distance are captured by value because the builder runs later, whenever a copy is
    // needed, and the string behind the reference parameter may be gone by then.
    return {name, [name, upDistance](Scene& s, Transform* parent) {
                GameObject* go = s.CreateGameObject(name, parent);
                RectTransform::Get(go)->Place({0.5f, 0.5f}, {400, 120}, {0, 200});
                go->AddComponent<Text>()->SetFontSize(60);
                TextPopUp* p = go->AddComponent<TextPopUp>();
                p->settings.UpDistance = upDistance;
                return go;
            }};
}

class ScorePanelTest : public engine::enginetest::UIHarness {
protected:
    // No panel is made here; that is left to Build, so that each test can alter the set-up before
    // the panel wakes.
    void SetUp() override { UIHarness::SetUp(); }
    void TearDown() override { UIHarness::TearDown(); }

    // The callable runs after the defaults are set, so it can override them (TweenScore, the
    // prefabs), and before the scope closes, so the panel wakes with the changed values.
    template <typename F>
    void Build(F configure) {
        {
            Scene::BuildScope build(*scene);
            sm = ScoreManager::Instance();
            vm = Make("Vornak Manager")->AddComponent<VornakManager>();
            panel = Make("Score Panel", Root())->AddComponent<ScorePanel>();
            panel->Content = Make("Content", panel->GetTransform())->GetTransform();
            panel->ScoreText = Make("Score", panel->GetTransform())->AddComponent<Text>();
            panel->BestScoreText = Make("Best", panel->GetTransform())->AddComponent<Text>();
            panel->ScorePopupTextPrefab = PopUpTemplate("Score PopUp", 150.0f);
            panel->NewScorePopupTextPrefab = PopUpTemplate("New Score PopUp", 150.0f);
            panel->PerfectPopupTextPrefab = PopUpTemplate("Perfect PopUp", 150.0f);
            panel->OpenAtStart = true;
            configure();
        }
        // The inner block has closed the scope, so everything is awake when this frame runs. The
        // time scale is set only afterwards, because start-up may still write it.
        StepFrames(1);
        // The run controller slows the first levels down; the timings below are in seconds.
        Time::timeScale = 1.0f;
    }
    void Build() {
        Build([] {});
    }

    std::string Shown() const { return panel->ScoreText->GetText(); }

    ScoreManager* sm = nullptr;
    VornakManager* vm = nullptr;
    ScorePanel* panel = nullptr;
};

TEST_F(ScorePanelTest, CountsUpInWholeNumbersOverTheDurationAndEndsOnTheScore) {
    Build();
    sm->SetScore(10);
    // Thirty frames of 1/60 s are half a second, enough for the first count to finish, so the next
    // one starts from a settled 10.
    StepFrames(30);
    ASSERT_EQ(Shown(), "10");

    sm->SetScore(25);
    std::vector<int> seen;
    // 18 frames of 1/60 s are exactly the 0.3 s of a count, so the last sample has to be the
    // target itself.
    for (int frame = 0; frame < 18; ++frame) {
        StepFrames(1);
        seen.push_back(std::stoi(Shown()));
        // The number the panel reports and the text on the screen must agree on every sampled
        // frame.
        EXPECT_EQ(panel->Score(), seen.back());
    }
    // Half way through the 0.3 s it is still on its way; at 0.3 s it is there.
    EXPECT_GT(seen[8], 10);
    EXPECT_LT(seen[8], 25);
    EXPECT_EQ(seen.back(), 25);
    for (size_t i = 1; i < seen.size(); ++i) EXPECT_GE(seen[i], seen[i - 1]);
    // Counts the samples strictly between 10 and 25. A counter that jumped straight to its target
    // would have none, and one that moved only once or twice would miss the 5 asked for.
    int between = 0;
    for (int v : seen) between += (v > 10 && v < 25) ? 1 : 0;
    EXPECT_GE(between, 5);
    // Further frames must not carry the number past its target.
    StepFrames(5);
    EXPECT_EQ(Shown(), "25");
}

TEST_F(ScorePanelTest, ASecondChangeWhileCountingGoesOnFromTheValueShown) {
    Build();
    sm->SetScore(100);
    // Six frames are 0.1 s of the 0.3 s count, which catches the number on its way. The two
    // assertions stop the test if it is not, since the rest means nothing from a settled value.
    StepFrames(6);
    const int reached = panel->Score();
    ASSERT_GT(reached, 0);
    ASSERT_LT(reached, 100);

    sm->SetScore(40);
    StepFrames(1);
    // From where it stood towards the new value, not from 0 and not from the old target.
    EXPECT_LE(panel->Score(), reached);
    // Together with the line above this needs the first count to have reached at least 40 within
    // its six frames; from there the number falls towards 40 without going below it.
    EXPECT_GE(panel->Score(), 40);
    StepFrames(20);
    EXPECT_EQ(Shown(), "40");
}

TEST_F(ScorePanelTest, WithoutCountingBothCountersJumpAndTheBestCaptionReadsBestColonNumber) {
    // With counting off the text changes inside the setter call, which is why no frame is stepped
    // before the checks.
    Build([&] { panel->TweenScore = false; });
    sm->SetScore(42);
    sm->SetBestScore(42);
    EXPECT_EQ(Shown(), "42");
    EXPECT_EQ(panel->BestScoreText->GetText(), "Best: 42");
    EXPECT_EQ(panel->BestScore(), 42);
    // Without a language manager in the scene the panel keeps its captions and makes none.
    EXPECT_EQ(scene->FindObjectOfType<LocalizationManager>(true), nullptr);
    // A lower score leaves the best as it was.
    sm->SetScore(0);
    EXPECT_EQ(Shown(), "0");
    EXPECT_EQ(panel->BestScoreText->GetText(), "Best: 42");
}

TEST_F(ScorePanelTest, OpeningCatchesUpWithScoresMadeWhileDisabled) {
    Build([&] { panel->TweenScore = false; });
    panel->Close();
    panel->GetGameObject()->SetActive(false);
    sm->SetScore(12);
    // The manager already holds 12, but the disabled panel still shows the old number. Open has to
    // read the current score itself, as no further change will announce it.
    EXPECT_EQ(Shown(), "0");
    panel->GetGameObject()->SetActive(true);
    panel->Open();
    EXPECT_EQ(Shown(), "12");
}

TEST_F(ScorePanelTest, LoadedLanguageReplacesTheCaptionsAndAMissingBestKeyEmptiesItsCaption) {
    LocalizationManager* loc = nullptr;
    Build([&] {
        loc = Make("Localization Manager")->AddComponent<LocalizationManager>();
        panel->TweenScore = false;
        // These fields hold keys into the language table, not the captions themselves.
        panel->TextFieldBest = "best";
        panel->TextFieldPerfect = "perfect";
    });
    sm->SetBestScore(7);
    // The test plays the loader's part: table first, then the flag, then the event, so that a
    // listener finds both in place when it is called.
    loc->Localization = nlohmann::json{{"best", "Record"}};
    loc->LanguageIsLoad = true;
    loc->OnLoadLanguage.Invoke();
    EXPECT_EQ(panel->BestScoreText->GetText(), "Record: 7");
    // This table has no "perfect" key, and the built-in text stays. The two captions differ here:
    // a missing "best" empties its caption, as the second table shows.
    EXPECT_EQ(panel->perfectText, "PERFECT!");
    // A table without "best": the caption is empty here as in the end panels.
    loc->Localization = nlohmann::json{{"perfect", "PARFAIT !"}};
    loc->OnLoadLanguage.Invoke();
    EXPECT_EQ(panel->BestScoreText->GetText(), ": 7");
    EXPECT_EQ(panel->perfectText, "PARFAIT !");
}

TEST_F(ScorePanelTest, PopUpsShowTheirTextsAndTheScoreTemplateIsChosenAtEachCall) {
    Build();
    ObjectPool& pool = ObjectPool::Of(*scene);
    // Both scorings' templates are preloaded under Content (which one plays is known only later).
    EXPECT_EQ(pool.TotalCount(panel->ScorePopupTextPrefab), ScorePanel::POPUP_PRELOAD_COUNT);
    EXPECT_EQ(pool.TotalCount(panel->NewScorePopupTextPrefab), ScorePanel::POPUP_PRELOAD_COUNT);
    EXPECT_EQ(pool.TotalCount(panel->PerfectPopupTextPrefab), ScorePanel::PERFECT_POPUP_PRELOAD_COUNT);

    struct Case {
        bool newScoring;
        TextPopUpType type;
        const char* text;  // null: the shorthand without a text
        const char* expectText;
        const char* expectTemplate;
    };
    // The score rows change template with the scoring switch; the perfect rows expect the same
    // template under either setting.
    const Case cases[] = {
        {false, TextPopUpType::Score, nullptr, "+1", "Score PopUp"},
        {false, TextPopUpType::Score, "+3", "+3", "Score PopUp"},
        {true, TextPopUpType::Score, "+4", "+4", "New Score PopUp"},
        {true, TextPopUpType::Perfect, nullptr, "PERFECT!", "Perfect PopUp"},
        {false, TextPopUpType::Perfect, "WOW", "WOW", "Perfect PopUp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expectText);
        // The switch is flipped on the live manager and the panel is not told, so a template
        // chosen once at start-up would fail the third row.
        vm->UseNewScoreSystem = c.newScoring;
        TextPopUp* p = nullptr;
        if (c.type == TextPopUpType::Score)
            p = c.text ? panel->ShowTextPopUpScore(c.text) : panel->ShowTextPopUpScore();
        else
            p = c.text ? panel->ShowTextPopUpPerfect(c.text) : panel->ShowTextPopUpPerfect();
        ASSERT_NE(p, nullptr);
        EXPECT_EQ(p->textField->GetText(), c.expectText);
        EXPECT_EQ(p->GetGameObject()->Name, c.expectTemplate);
        EXPECT_EQ(p->GetTransform()->Parent(), panel->Content.Get());
        EXPECT_TRUE(p->GetGameObject()->ActiveInHierarchy());
    }
    // The new scoring's pop-up came from the pool: none was built in play.
    EXPECT_EQ(pool.TotalCount(panel->NewScorePopupTextPrefab), ScorePanel::POPUP_PRELOAD_COUNT);
}

TEST_F(ScorePanelTest, APopUpRisesFadesAndPunchesThenGoesBackToThePoolAsItCame) {
    Build();
    ObjectPool& pool = ObjectPool::Of(*scene);
    const Prefab& prefab = panel->ScorePopupTextPrefab;
    TextPopUp* p = panel->ShowTextPopUpScore("+2");
    ASSERT_NE(p, nullptr);
    Transform* t = p->GetTransform();
    const Vector3 start = t->LocalPosition();
    EXPECT_EQ(pool.IdleCount(prefab), ScorePanel::POPUP_PRELOAD_COUNT - 1);

    StepFrames(30);  // half way
    // The template rises by 150, so 50 is a loose floor for the half-way point that does not tie
    // the test to one easing curve.
    EXPECT_GT(t->LocalPosition().y, start.y + 50.0f);
    EXPECT_LT(p->textField->GetColor().a, 0.9f);
    EXPECT_GT(p->textField->GetColor().a, 0.1f);
    EXPECT_TRUE(p->IsShowing());

    // 30 and 32 frames make 62, just past the 60 of a one-second pop-up, which leaves room for the
    // frame that sends it back.
    StepFrames(32);
    EXPECT_FALSE(p->IsShowing());
    EXPECT_FALSE(p->GetGameObject()->ActiveSelf());
    // Being inactive is not enough: the pool must still own the copy and count it as idle, or the
    // next call could not use it.
    EXPECT_TRUE(pool.Owns(p->GetGameObject()));
    EXPECT_FALSE(pool.IsSpawned(p->GetGameObject()));
    EXPECT_EQ(pool.IdleCount(prefab), ScorePanel::POPUP_PRELOAD_COUNT);
    // Colour, place and scale must all be restored, because the same copy is handed out again for
    // the next pop-up.
    EXPECT_FLOAT_EQ(p->textField->GetColor().a, 1.0f);
    EXPECT_NEAR(t->LocalPosition().y, start.y, 1e-4f);
    EXPECT_NEAR(t->LocalScale().x, 1.0f, 1e-5f);

    // Shown again at once, from the template's place; the pool makes no new copy.
    TextPopUp* again = panel->ShowTextPopUpScore("+5");
    // The same object is expected although other copies are idle too, so the pool has to hand out
    // the one that came back last.
    EXPECT_EQ(again, p);
    EXPECT_NEAR(t->LocalPosition().y, start.y, 1e-4f);
    EXPECT_EQ(pool.TotalCount(prefab), ScorePanel::POPUP_PRELOAD_COUNT);
}

TEST_F(ScorePanelTest, APopUpTakenBackEarlyOrShownAgainMidWayStartsFromItsOwnPlace) {
    Build();
    ObjectPool& pool = ObjectPool::Of(*scene);
    TextPopUp* p = panel->ShowTextPopUpScore("+2");
    ASSERT_NE(p, nullptr);
    Transform* t = p->GetTransform();
    const Vector3 start = t->LocalPosition();

    // Shown again half way: it rises from the template's place, not from where it had got to.
    StepFrames(30);
    // Called on the copy itself, past the panel and the pool, so no fresh spawn puts it back; the
    // pop-up has to return to its starting place on its own.
    p->ShowPopup("+4");
    EXPECT_NEAR(t->LocalPosition().y, start.y, 1e-4f);
    StepFrames(70);
    EXPECT_NEAR(t->LocalPosition().y, start.y, 1e-4f);
    EXPECT_FALSE(pool.IsSpawned(p->GetGameObject()));

    // Sent back by someone else mid-way: stopped and put back as it was.
    p = panel->ShowTextPopUpScore("+3");
    StepFrames(20);
    // The pool takes the copy away while its animation is running, so the return itself must stop
    // the animation and undo its changes.
    pool.Despawn(p->GetGameObject());
    EXPECT_FALSE(p->IsShowing());
    EXPECT_FLOAT_EQ(p->textField->GetColor().a, 1.0f);
    EXPECT_NEAR(t->LocalPosition().y, start.y, 1e-4f);
    // Sixty more frames would reveal an animation still running on the idle copy, because its
    // height would change again.
    StepFrames(60);
    EXPECT_NEAR(t->LocalPosition().y, start.y, 1e-4f);
    // A full idle count, and no more than that, shows the copy went back once and was not returned
    // again by its old animation.
    EXPECT_EQ(pool.IdleCount(panel->ScorePopupTextPrefab), ScorePanel::POPUP_PRELOAD_COUNT);
}

TEST_F(ScorePanelTest, ManyPopUpsAtOnceComeFromThePoolAndAllReturn) {
    Build();
    ObjectPool& pool = ObjectPool::Of(*scene);
    const Prefab& prefab = panel->ScorePopupTextPrefab;
    // One pop-up per frame: when the last starts, the first is only half way through its second,
    // so none has come back to be reused.
    for (int i = 0; i < 30; ++i) {
        panel->ShowTextPopUpScore("+1");
        StepFrames(1);
    }
    // 30 in flight at once: 22 waiting copies and 8 more made on demand.
    EXPECT_EQ(pool.TotalCount(prefab), 30);
    StepFrames(61);
    EXPECT_EQ(pool.IdleCount(prefab), 30);
    // The second burst takes all 30 idle copies, so the total must stay at 30: the copies made on
    // demand were kept.
    for (int i = 0; i < 30; ++i) panel->ShowTextPopUpScore("+1");
    EXPECT_EQ(pool.TotalCount(prefab), 30);
}

TEST_F(ScorePanelTest, AWarmPanelCountsAndThrowsPopUpsWithoutAllocating) {
    Build();
    auto play = [&](int score) {
        sm->SetScore(score);
        panel->ShowTextPopUpScore("+12");
        panel->ShowTextPopUpScore("+3");
        panel->ShowTextPopUpPerfect();
        // 70 frames outlast both the 0.3 s count and the one-second pop-ups, so the next round
        // starts with every copy back in the pool.
        StepFrames(70);
    };
    play(120);  // warm: the counters' tweens, the texts' buffers
    const AllocScope scope;
    // These scores have more digits than the 120 of the warm-up round, so longer texts must not
    // allocate either.
    play(1234);
    play(99999);
    // Read before Shown is called, since that returns a string by value and could allocate on its
    // own.
    EXPECT_EQ(scope.Allocations(), 0u);
    EXPECT_EQ(Shown(), "99999");
}

TEST_F(ScorePanelTest, AWorldPositionIsPlacedAtTheCamerasScreenPointEvenBehindIt) {
    Camera* cam = nullptr;
    Build([&] {
        GameObject* c = Make("Main Camera");
        c->Tag = "MainCamera";
        cam = c->AddComponent<Camera>();
        c->GetTransform()->SetPosition(Vector3(0, 0, -10));
    });
    // With the camera at z = -10, the first point at z = 0 lies in front of it and the second at z
    // = -20 behind it.
    const Vector3 points[] = {Vector3(1, 2, 0), Vector3(0.5f, -1, -20)};
    for (const Vector3& world : points) {
        TextPopUp* p = panel->ShowTextPopUpScoreAtWorldPosition(world, "+1");
        ASSERT_NE(p, nullptr);
        // The camera's own projection is the yardstick in both cases, so a point behind it is
        // neither hidden nor moved to an edge.
        const Vector3 expected = cam->WorldToScreenPoint(world);
        EXPECT_NEAR(p->GetTransform()->Position().x, expected.x, 1e-3f);
        EXPECT_NEAR(p->GetTransform()->Position().y, expected.y, 1e-3f);
    }
    // Found when first needed: the camera may wake after the panel.
    EXPECT_EQ(panel->mainCamera.Get(), cam);
    TextPopUp* coloured =
        panel->ShowTextPopUpAtWorldPosition(Vector3(0), TextPopUpType::Perfect, "!", Color(1, 0, 0, 1));
    ASSERT_NE(coloured, nullptr);
    // Green tells the colours apart: a white pop-up would read 1 here, the red one asked for reads
    // 0.
    EXPECT_EQ(coloured->textField->GetColor().g, 0.0f);
}

TEST_F(ScorePanelTest, WithoutTemplatesNothingIsShownAndTheRequestIsStillCounted) {
    // Runs after Build has set the templates, so these empty prefabs replace them before the panel
    // wakes.
    Build([&] {
        panel->ScorePopupTextPrefab = {};
        panel->NewScorePopupTextPrefab = {};
        panel->PerfectPopupTextPrefab = {};
    });
    EXPECT_EQ(panel->ShowTextPopUpScore("+3"), nullptr);
    EXPECT_EQ(panel->ShowTextPopUpPerfect(), nullptr);
    EXPECT_EQ(panel->PopUpCount(), 2);
    // The text is remembered although nothing was shown, and it is the caption the call without a
    // text stands for.
    EXPECT_EQ(panel->LastPopUpText(), "PERFECT!");
}

}  // namespace
}  // namespace vornak::uitest
