// Every screen of `vornak shot --screen all`, in three languages of different shapes (English,
// long Russian words, Japanese without spaces) at five window shapes, with the classic and the
// new interface: the laid-out rectangles show no text or panel over another element, no text
// out of its rectangle and nothing off the screen (the rules are LayoutAudit's). On the start
// screen and in play, the ball at the top of its bounce stays on the screen and clear of the
// texts.
//
// The screens run without drawing: the check reads rectangles, not pixels.

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "app/LayoutAudit.h"
#include "app/ShotScreens.h"
#include "ball/SphereBehaviour.h"
#include "core/VornakManager.h"
#include "platform/core/Engine.h"
#include "platform/host/Language.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"
#include "scene/GameScene.h"
#include "support/SceneHarness.h"
#include "ui/ScorePanel.h"
#include "ui/StartPanel.h"

namespace vornak {
namespace {

using namespace vornak::engine;

struct Shape {
    const char* name;
    int w, h;
};

const Shape SHAPES[] = {
    {"Phone540x960", 540, 960}, {"Phone1080x1920", 1080, 1920},   {"Tall20by9", 1080, 2400},
    {"Tablet3by4", 1536, 2048}, {"Landscape1280x720", 1280, 720},
};
const char* const LANGUAGES[] = {"English", "Russian", "Japanese"};

struct Case {
    Shape shape;
    const char* language;
    bool newUI;
};

void PrintTo(const Case& c, std::ostream* os) {
    *os << c.shape.name << " " << c.language << (c.newUI ? " new interface" : " classic interface");
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    return std::string(info.param.shape.name) + "_" + info.param.language +
           (info.param.newUI ? "_NewUI" : "_ClassicUI");
}

std::vector<Case> AllCases() {
    std::vector<Case> cases;
    for (const Shape& s : SHAPES)
        for (const char* l : LANGUAGES)
            for (bool newUI : {false, true}) cases.push_back({s, l, newUI});
    return cases;
}

// The ball's bounds on the screen (pixels, origin bottom left); false when it is not drawn.
bool BallOnScreen(const scene::GameSceneObjects& o, Rect& out) {
    const Camera* camera = Camera::Main();
    Transform* model = o.ballLook.sphere ? o.ballLook.sphere->GetTransform() : nullptr;
    const auto* mesh = model ? model->GetGameObject()->GetComponent<MeshRenderer>() : nullptr;
    if (!camera || !mesh || !mesh->Enabled()) return false;
    const Bounds b = mesh->GetBounds();
    const Vector3 c = camera->WorldToScreenPoint(b.center);
    if (c.z <= 0.0f) return false;
    const Vector3 up = camera->GetTransform()->Up();
    const Vector3 top = camera->WorldToScreenPoint(b.center + up * b.extents.y);
    const float r = std::abs(top.y - c.y);
    out = Rect(c.x - r, c.y - r, 2 * r, 2 * r);
    return true;
}

class ScreenLayout : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override {
        vornak::test::ResetEngine();
        ASSERT_TRUE(Language::SetOverride(GetParam().language));
    }
    void TearDown() override {
        Language::ClearOverride();
        vornak::test::ResetEngine();
    }
};

TEST_P(ScreenLayout, NothingOverlapsRunsOutOrLeavesTheScreen) {
    const Case& c = GetParam();
    app::ScreenShotSettings s;
    s.screen = "all";
    s.draw = false;
    s.width = c.shape.w;
    s.height = c.shape.h;
    s.seed = 3;
    // Players see the baseline's interface, or the classic one in the cohort that keeps it; the
    // cohort's switches land in the first frame, over anything set before it.
    if (!c.newUI) s.cohort = "OldUI";
    // The highest the ball is drawn while the start screen shows (it bounces there) and in play.
    Rect highestBall;
    bool ballSeen = false;
    s.onFrame = [&](const std::string& screen, scene::GameSceneObjects& o) {
        Rect ball;
        const bool watched = screen == "play" || (screen == "start" && o.startPanel->IsOpened());
        if (!watched || o.vornak->IsDead || !BallOnScreen(o, ball)) return;
        if (!ballSeen || ball.YMax() > highestBall.YMax()) highestBall = ball;
        ballSeen = true;
    };
    std::vector<std::string> screens;
    s.onPicture = [&](const std::string& screen, const std::string&, scene::GameSceneObjects& o) {
        screens.push_back(screen);
        for (const app::LayoutFault& f : app::AuditScreen(*Scene::Current(), c.shape.w, c.shape.h))
            ADD_FAILURE() << screen << ": " << f.what;
        if (screen != "play" && screen != "start") return;
        ASSERT_TRUE(ballSeen) << "the ball was not seen on the " << screen << " screen";
        ballSeen = false;
        EXPECT_LE(highestBall.YMax(), static_cast<float>(c.shape.h))
            << "the ball at the top of its bounce leaves the " << screen << " screen at the top";
        // Every text in view but the pop-ups, which rise from the ball on purpose.
        const Transform* popUps = o.scorePanel->Content.Get();
        for (const app::LayoutElement& e : app::CollectLayout(*Scene::Current(), c.shape.w, c.shape.h)) {
            if (!e.text || (popUps && e.object->GetTransform()->IsChildOf(popUps))) continue;
            EXPECT_FALSE(app::RectsOverlap(e.ink, highestBall, 0.0f))
                << screen << ": the ball at the top of its bounce " << highestBall.x << "," << highestBall.y
                << " " << highestBall.width << "x" << highestBall.height << " goes behind " << e.name << " \""
                << e.object->GetComponent<Text>()->GetText() << "\" " << e.ink.x << "," << e.ink.y << " "
                << e.ink.width << "x" << e.ink.height;
        }
    };
    const app::ShotResult r = app::RunScreenShots(s);
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_GE(screens.size(), 18u);
}

INSTANTIATE_TEST_SUITE_P(AllScreens, ScreenLayout, ::testing::ValuesIn(AllCases()), CaseName);

}  // namespace
}  // namespace vornak
