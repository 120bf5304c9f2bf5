// Pictures of the placeholder ads at the game's window size, drawn offscreen with the GL backend
// over a stand-in of the game's frame: each view covers what it should and leaves the rest.
// The pictures are kept in shots/placeholder_ads/ beside the program in the build directory.

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/Engine.h"
#include "platform/host/Screen.h"
#include "platform/host/SdlHost.h"
#include "platform/input/Input.h"
#include "platform/render/Camera.h"
#include "platform/render/RenderBackend.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/Screenshot.h"
#include "platform/sdk/PlaceholderAds.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/Toggle.h"
#include "platform/ui/UIFactory.h"
#include "support/SceneHarness.h"

namespace vornak::engine {
namespace {

bool Near(const Color& a, const Color& b, float tol = 0.03f) {
    return std::fabs(a.r - b.r) <= tol && std::fabs(a.g - b.g) <= tol && std::fabs(a.b - b.b) <= tol;
}

TEST(PlaceholderAdsPicture, EachViewDrawsCleanlyOverTheGame) {
    vornak::test::FreshEngine fresh;
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    SdlHost host;
    HostConfig config;
    config.Width = 540;
    config.Height = 960;
    config.Hidden = true;
    config.Resizable = false;
    if (!host.Start(config) || !host.HasGraphics()) {
        host.Shutdown();
        GTEST_SKIP() << "no OpenGL ES 3.0 context can be made on this machine";
    }
    const std::string out =
        (std::filesystem::path(VORNAK_BINARY).parent_path() / "shots" / "placeholder_ads").string();
    std::filesystem::remove_all(out);
    std::filesystem::create_directories(out);

    host.MakeCurrent();
    Screen::width = host.DrawableWidth();
    Screen::height = host.DrawableHeight();
    Screen::dpi = 160.0f;
    RenderBackend::SetCurrent(&host.Backend());
    const int w = Screen::width, h = Screen::height;
    {
        Scene scene;
        // The game's frame: its background and a button of its own interface.
        const Color game{0.35f, 0.55f, 0.75f, 1};
        GameObject* camera = scene.CreateGameObject("Camera");
        camera->Tag = "MainCamera";
        camera->AddComponent<Camera>()->BackgroundColor = game;
        Canvas* gameCanvas = scene.CreateGameObject("Canvas")->AddComponent<Canvas>();
        UIFactory ui(scene);
        ui.MakeButton("Play", gameCanvas->GetTransform(), UIPlace::At({0.5f, 0.5f}, {560, 150}, {0, -300}),
                      "Play");
        PlaceholderAds* ads = PlaceholderAds::Install(scene);

        std::vector<uint8_t> px;
        auto shoot = [&](const char* name) {
            scene.Step(1.0f / 60.0f);
            const std::string path = (std::filesystem::path(out) / name).string();
            EXPECT_TRUE(Screenshot::Capture(path, w, h)) << path;
            EXPECT_TRUE(Screenshot::Read(w, h, px));
        };
        // x from the left, y from the top.
        auto at = [&](int x, int y) {
            const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 4;
            return Color{px[i] / 255.0f, px[i + 1] / 255.0f, px[i + 2] / 255.0f, 1};
        };
        const Color backdrop{0.07f, 0.08f, 0.12f, 1}, sheet{0.97f, 0.97f, 0.98f, 1};

        // Banner and cross-promotion over the game, which shows everywhere else.
        PublisherSdk::ShowBanner();
        PublisherSdk::ShowCrossPromo();
        scene.Step(1.0f / 60.0f);
        shoot("banner_and_cross_promo.png");
        EXPECT_TRUE(Near(at(w / 2, h - 10), sheet));
        EXPECT_TRUE(Near(at(w / 2, h / 3), game));
        EXPECT_TRUE(Near(at(w - 10, h - 100), game));

        // Interstitial, once it can be closed; the artwork's card at the middle.
        PublisherSdk::ShowInterstitial([] {});
        shoot("interstitial_countdown.png");
        for (int i = 0; i < 181; ++i) scene.Step(1.0f / 60.0f);
        shoot("interstitial.png");
        EXPECT_TRUE(Near(at(10, h / 2), backdrop));
        EXPECT_TRUE(Near(at(w / 2, h - 10), backdrop));
        EXPECT_TRUE(Near(at(w / 2, h / 2 - 20), Color(0.17f, 0.22f, 0.38f, 1)));
        ads->InterstitialCloseButton()->Press();

        PublisherSdk::ShowRewardedVideo([](bool) {});
        for (int i = 0; i < 120; ++i) scene.Step(1.0f / 60.0f);
        shoot("rewarded.png");
        EXPECT_TRUE(Near(at(10, h / 2), backdrop));
        EXPECT_TRUE(Near(at(w / 2, h / 2 - 40), Color(0.14f, 0.30f, 0.24f, 1)));
        ads->RewardedCloseButton()->Press();

        // Consent: the sheet at the bottom, the game shaded above it.
        PublisherSdk::ShowConsentBanner();
        shoot("consent_banner.png");
        EXPECT_TRUE(Near(at(10, h - 200), sheet));
        const Color shaded = at(w / 2, h / 4);
        EXPECT_LT(shaded.b, game.b * 0.6f);
        EXPECT_GT(shaded.b, 0.1f);

        ads->ConsentSettingsButton()->Press();
        shoot("privacy_settings.png");
        EXPECT_TRUE(Near(at(10, h / 2), sheet));
        ads->PersonalisedAdsToggle()->SetIsOn(true);
        shoot("privacy_settings_on.png");
        ads->PrivacyCloseButton()->Press();
        PublisherSdk::HideBanner();
        PublisherSdk::HideCrossPromo();
        shoot("none.png");
        EXPECT_TRUE(Near(at(w / 2, h - 10), game));
    }
    RenderBackend::SetCurrent(nullptr);
    host.Shutdown();
}

}  // namespace
}  // namespace vornak::engine
