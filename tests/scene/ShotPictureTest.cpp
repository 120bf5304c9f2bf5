// Real pictures: the screenshot run draws the bot's game offscreen, and the ball and the
// obstacles show the active skin's colours where they stand on the screen; pictures of named
// screens show their panels drawn over the game where the panels put them.
// The pictures are kept in shots/skin_colours/ and shots/screens/ beside the program in the
// build directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "app/LayoutAudit.h"
#include "app/ScreenTaps.h"
#include "app/ShotRun.h"
#include "app/ShotScreens.h"
#include "ball/SphereBehaviour.h"
#include "core/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/host/Language.h"
#include "platform/host/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "scene/GameScene.h"
#include "skins/SkinsManager.h"
#include "support/SceneHarness.h"
#include "tower/PercussionBehaviour.h"
#include "ui/DiePanel.h"
#include "ui/LevelPassedInfoPanel.h"
#include "ui/LevelPassedPanel.h"
#include "ui/RevivePanel.h"

namespace vornak {
namespace {

using namespace vornak::engine;

struct Pixel {
    float r, g, b;
};

// How far one channel stands above the other two.
float Dominance(const Pixel& p, int channel) {
    const float c[3] = {p.r, p.g, p.b};
    return c[channel] - std::max(c[(channel + 1) % 3], c[(channel + 2) % 3]);
}

TEST(ShotPicture, BallAndObstaclesShowTheSkinsColoursWhereTheyAre) {
    vornak::test::FreshEngine fresh;
    const std::string out =
        (std::filesystem::path(VORNAK_BINARY).parent_path() / "shots" / "skin_colours").string();
    std::filesystem::remove_all(out);

    // Colours no built-in material has: a green ball and blue obstacles over grey.
    auto skin = std::make_shared<Skin>("Picture Test");
    skin->Colors = {{SkinColorType::Ball, Color(0.1f, 0.85f, 0.2f, 1)},
                    {SkinColorType::Obstacle, Color(0.1f, 0.2f, 0.95f, 1)},
                    {SkinColorType::Perfect, Color(1.0f, 0.9f, 0.1f, 1)},
                    {SkinColorType::DefaultTower, Color(0.85f, 0.85f, 0.85f, 1)}};
    skin->Gradients = {
        {SkinColorType::Tower, Gradient::TwoColor(Color(0.9f, 0.9f, 0.9f, 1), Color(0.7f, 0.7f, 0.7f, 1))},
        {SkinColorType::Background,
         Gradient::TwoColor(Color(0.6f, 0.6f, 0.6f, 1), Color(0.8f, 0.8f, 0.8f, 1))}};

    Ref<Transform> model;
    int ballChecks = 0, ballMatches = 0, obstacleChecks = 0, obstacleMatches = 0;
    // A player who has answered the consent question: the bot's first seconds are play.
    PublisherSdk::SetPersonalisedAdsConsent(false);
    app::ShotSettings s;
    s.frames = 300;
    s.every = 30;
    s.outDir = out;
    s.seed = 5;
    // A small picture keeps the software rasteriser quick; the layout is the same.
    s.width = 270;
    s.height = 480;
    s.onBuilt = [&](Scene&, scene::GameSceneObjects& o) {
        o.skins->MutableSkins() = {skin};
        model = o.ballLook.sphere ? o.ballLook.sphere->GetTransform() : nullptr;
    };
    s.onPicture = [&](long frame, const std::string&) {
        const int w = Screen::width, h = Screen::height;
        std::vector<uint8_t> rgba;
        ASSERT_TRUE(Screenshot::Read(w, h, rgba));
        const Camera* camera = Camera::Main();
        ASSERT_NE(camera, nullptr);
        // What the interface draws over the game (its texts and opaque pictures, not a backdrop):
        // nothing under it shows its own colour.
        std::vector<Rect> covers;
        for (const app::LayoutElement& e : app::CollectLayout(*Scene::Current(), w, h))
            if (!e.backdrop && (e.text || e.opaque)) covers.push_back(e.ink);
        // The mean colour of a small square around a world point; false when it is off screen or
        // under the interface.
        auto sample = [&](const Vector3& world, Pixel& p, Vector2& at) {
            const Vector3 sp = camera->WorldToScreenPoint(world);
            if (sp.z <= 0.0f) return false;
            for (const Rect& c : covers)
                if (sp.x >= c.x - 3 && sp.x <= c.XMax() + 3 && sp.y >= c.y - 3 && sp.y <= c.YMax() + 3)
                    return false;
            const int x = static_cast<int>(sp.x), y = h - 1 - static_cast<int>(sp.y);
            if (x < 3 || y < 3 || x >= w - 3 || y >= h - 3) return false;
            at = Vector2(static_cast<float>(x), static_cast<float>(y));
            p = {0, 0, 0};
            for (int dy = -2; dy <= 2; ++dy)
                for (int dx = -2; dx <= 2; ++dx) {
                    const uint8_t* q = &rgba[(static_cast<size_t>(y + dy) * w + (x + dx)) * 4];
                    p.r += q[0] / 255.0f / 25.0f;
                    p.g += q[1] / 255.0f / 25.0f;
                    p.b += q[2] / 255.0f / 25.0f;
                }
            return true;
        };
        Vector2 ballAt(-1000.0f);
        if (Transform* t = model.Get()) {
            const auto* mesh = t->GetGameObject()->GetComponent<MeshRenderer>();
            Pixel p;
            if (mesh && mesh->Enabled() && sample(t->Position(), p, ballAt)) {
                ++ballChecks;
                if (Dominance(p, 1) > 0.25f)
                    ++ballMatches;
                else
                    ADD_FAILURE() << "frame " << frame << ": the ball is drawn " << p.r << "," << p.g << ","
                                  << p.b;
            }
        }
        std::vector<PercussionBehaviour*> slices;
        Scene::Current()->FindObjectsOfType<PercussionBehaviour>(slices);
        for (PercussionBehaviour* slice : slices) {
            if (!slice->IsObstacle() || !slice->thisMeshRenderer || !slice->thisMeshRenderer->Enabled())
                continue;
            const Vector3 c = slice->thisMeshRenderer->GetBounds().center;
            // In front of the central cylinder, near enough not to be lost in the fog.
            if (c.z > -1.0f || glm::length(c - camera->GetTransform()->Position()) > 24.0f) continue;
            Pixel p;
            Vector2 at;
            if (!sample(c, p, at) || glm::length(at - ballAt) < 40.0f) continue;
            ++obstacleChecks;
            if (Dominance(p, 2) > 0.25f) ++obstacleMatches;
        }
    };
    const app::ShotResult r = app::RunShots(s);
    if (r.noGraphics) GTEST_SKIP() << "no OpenGL ES 3.0 context can be made on this machine";
    ASSERT_TRUE(r.ok) << r.error;
    EXPECT_EQ(r.frames, 300);
    EXPECT_EQ(r.files.size(), 10u);
    for (const std::string& f : r.files) EXPECT_GT(std::filesystem::file_size(f), 1000u) << f;
    EXPECT_GE(ballChecks, 8);
    EXPECT_EQ(ballMatches, ballChecks);
    EXPECT_GE(obstacleChecks, 3) << "the bot's first seconds pass obstacles in front of the cylinder";
    EXPECT_GE(obstacleMatches * 4, obstacleChecks * 3) << obstacleMatches << " of " << obstacleChecks;
}

// The frame on the surface, with means over screen rectangles (pixels, origin bottom left).
struct Frame {
    int w = 0, h = 0;
    std::vector<uint8_t> rgba;

    bool Read() {
        w = Screen::width;
        h = Screen::height;
        return Screenshot::Read(w, h, rgba);
    }
    Pixel At(int x, int bottomUpY) const {
        const uint8_t* q = &rgba[(static_cast<size_t>(h - 1 - bottomUpY) * w + x) * 4];
        return {q[0] / 255.0f, q[1] / 255.0f, q[2] / 255.0f};
    }
    Pixel Mean(int x0, int y0, int x1, int y1) const {
        Pixel m{0, 0, 0};
        int n = 0;
        for (int y = std::max(y0, 0); y < std::min(y1, h); ++y)
            for (int x = std::max(x0, 0); x < std::min(x1, w); ++x) {
                const Pixel p = At(x, y);
                m.r += p.r;
                m.g += p.g;
                m.b += p.b;
                ++n;
            }
        if (n > 0) m = {m.r / n, m.g / n, m.b / n};
        return m;
    }
    // The play field between the progress bar and the ads banner.
    float FieldLuminance() const {
        const Pixel m = Mean(0, h / 8, w, h * 3 / 4);
        return 0.2126f * m.r + 0.7152f * m.g + 0.0722f * m.b;
    }
    // Pixels of a rectangle within `tolerance` of a colour on every channel.
    int CountNear(const Vector2& centre, const Vector2& half, const Color& c, float tolerance) const {
        int n = 0;
        for (int y = static_cast<int>(centre.y - half.y); y < static_cast<int>(centre.y + half.y); ++y)
            for (int x = static_cast<int>(centre.x - half.x); x < static_cast<int>(centre.x + half.x); ++x) {
                if (x < 0 || y < 0 || x >= w || y >= h) continue;
                const Pixel p = At(x, y);
                if (std::abs(p.r - c.r) < tolerance && std::abs(p.g - c.g) < tolerance &&
                    std::abs(p.b - c.b) < tolerance)
                    ++n;
            }
        return n;
    }
};

TEST(ShotPicture, NamedScreensDrawTheirPanelsOverTheGame) {
    vornak::test::FreshEngine fresh;
    const std::string out =
        (std::filesystem::path(VORNAK_BINARY).parent_path() / "shots" / "screens").string();
    std::filesystem::remove_all(out);

    // The captions checked below are the English ones, whatever the machine's locale.
    struct English {
        English() { Language::SetOverride("English"); }
        ~English() { Language::ClearOverride(); }
    } english;
    float startField = -1.0f;
    int checked = 0;
    app::ShotResult r;
    for (const char* screen : {"start", "death", "passed", "interstitial", "consent"}) {
        app::ScreenShotSettings s;
        s.screen = screen;
        s.outDir = out;
        s.seed = 3;
        s.onPicture = [&](const std::string& name, const std::string&, scene::GameSceneObjects& o) {
            Frame f;
            ASSERT_TRUE(f.Read());
            ++checked;
            if (name == "start") {
                startField = f.FieldLuminance();
                EXPECT_GT(startField, 0.5f) << "the start screen shows the bright tower";
                return;
            }
            if (name == "death") {
                // The death panel's backdrop darkens the game behind it.
                EXPECT_LT(f.FieldLuminance(), startField * 0.7f);
                // The offered revival is drawn in its own colour where the button is (the revive
                // panel over the death panel: the baseline's newer end of a run).
                Button* revive = o.revivePanel ? o.revivePanel->ReviveButton.Get() : nullptr;
                ASSERT_NE(revive, nullptr);
                Vector2 at;
                ASSERT_TRUE(app::ScreenCentreOf(revive->GetGameObject(), at));
                const Vector2 half = RectTransform::Find(revive->GetGameObject())->Size() *
                                     (static_cast<float>(f.w) / 1080.0f) * 0.5f;
                const Color colour = revive->TargetGraphic()->GetColor();
                // Most of the round button's square shows its colour (its label and badge aside).
                EXPECT_GT(f.CountNear(at, half, colour, 0.1f),
                          static_cast<int>(half.x * half.y * 4.0f * 0.4f))
                    << "the revive button is not drawn where it is";
                return;
            }
            if (name == "passed") {
                EXPECT_LT(f.FieldLuminance(), startField * 0.7f);
                // The caption "COMPLETED!" in its accent colour, within its rectangle (the newer
                // level-passed screen).
                Text* level = o.levelPassedInfoPanel ? o.levelPassedInfoPanel->CompletedText.Get() : nullptr;
                ASSERT_NE(level, nullptr);
                EXPECT_EQ(level->GetText(), "COMPLETED!");
                Vector2 at;
                ASSERT_TRUE(app::ScreenCentreOf(level->GetGameObject(), at));
                const Vector2 size = RectTransform::Find(level->GetGameObject())->Size() *
                                     (static_cast<float>(f.w) / 1080.0f) * 0.5f;
                EXPECT_GT(f.CountNear(at, size, level->GetColor(), 0.12f), 150)
                    << "the caption's colour shows in its rectangle";
                return;
            }
            // Reached at all is the check here: the other screens start from an answered consent
            // question, which once kept this one from ever showing.
            if (name == "consent") return;
            // The interstitial covers everything, the game's interface included.
            EXPECT_LT(f.FieldLuminance(), 0.25f);
        };
        r = app::RunScreenShots(s);
        if (r.noGraphics) GTEST_SKIP() << "no OpenGL ES 3.0 context can be made on this machine";
        ASSERT_TRUE(r.ok) << r.error;
        ASSERT_EQ(r.files.size(), 1u);
        EXPECT_EQ(r.files[0], (std::filesystem::path(out) / (std::string(screen) + ".png")).string());
        EXPECT_GT(std::filesystem::file_size(r.files[0]), 1000u);
    }
    EXPECT_EQ(checked, 5);
}

}  // namespace
}  // namespace vornak
