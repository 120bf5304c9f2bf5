// A real picture of play: the screenshot run draws the bot's game offscreen, and the ball and
// the obstacles show the active skin's colours where they stand on the screen.
// The pictures are kept in shots/skin_colours/ beside the program in the build directory.

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <vector>

#include "app/ShotRun.h"
#include "ball/SphereBehaviour.h"
#include "core/GameManager.h"
#include "platform/core/Engine.h"
#include "platform/host/Screen.h"
#include "platform/render/Camera.h"
#include "platform/render/Renderer.h"
#include "platform/render/Screenshot.h"
#include "platform/store/Store.h"
#include "scene/GameScene.h"
#include "skins/SkinsManager.h"
#include "tower/PercussionBehaviour.h"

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
    Store::DeleteAll();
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
        // The mean colour of a small square around a world point; false when it is off screen.
        auto sample = [&](const Vector3& world, Pixel& p, Vector2& at) {
            const Vector3 sp = camera->WorldToScreenPoint(world);
            if (sp.z <= 0.0f) return false;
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
    Store::DeleteAll();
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

}  // namespace
}  // namespace vornak
