// The baseline's ad pacing over a played run: a bot of skill 0.8 plays ten levels, dying now
// and then, and every interstitial it is shown must be one the pacing allows — the first not
// before 30 s of game time, each later one only once 30 s or four games (deaths and wins) have
// passed since the one before.

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <vector>

#include "app/Bot.h"
#include "core/LevelManager.h"
#include "core/VornakManager.h"
#include "experiments/AdsManager.h"
#include "platform/core/Engine.h"
#include "platform/host/Screen.h"
#include "platform/sdk/SdkRecorder.h"
#include "scene/GameScene.h"
#include "support/GameSceneHarness.h"

namespace vornak::app {
namespace {

using namespace vornak::engine;

class AdPacingRunTest : public test::GameSceneHarness {
protected:
    void SetUp() override {
        GameSceneHarness::SetUp();
        Screen::width = 540;
        Screen::height = 960;
    }
};

TEST_F(AdPacingRunTest, TenLevelsAtSkillPointEightShowInterstitialsOnlyAsTheBaselineAllows) {
    scene::GameSceneOptions options;
    options.seed = 1;
    scene::GameSceneObjects o = scene::BuildGameScene(*scene, options);
    {
        Scene::BuildScope build(*scene);
        Bot* bot = scene->CreateGameObject("Bot")->AddComponent<Bot>();
        bot->Skill = 0.8f;
        bot->Seed = 1;
        bot->Ball = o.ball->GetTransform();
    }
    int games = 0, deaths = 0, wins = 0;
    o.vornak->OnDie.Add([&](Vector3) {
        ++games;
        ++deaths;
    });
    o.vornak->OnFinishReached.Add([&] {
        ++games;
        ++wins;
    });

    struct Shown {
        float time;
        int gamesSinceLast;
    };
    std::vector<Shown> shown;
    long lastSeq = -1;
    float lastTime = 0.0f;
    int gamesAtLast = 0;
    const long limit = 10L * 60L * 60L * 4L;
    for (long frame = 0; frame < limit && o.levels->Level() <= 10; ++frame) {
        StepFrames(1);
        const nlohmann::json* last = SdkRecorder::Last("ShowInterstitial");
        if (!last || (*last)["seq"].get<long>() == lastSeq) continue;
        lastSeq = (*last)["seq"].get<long>();
        const float t = (*last)["time"].get<float>();
        shown.push_back({t, games - gamesAtLast});
        if (shown.size() == 1) {
            EXPECT_GE(t, 30.0f) << "the first interstitial came before 30 s of game time";
        } else {
            EXPECT_TRUE(t - lastTime >= 30.0f || games - gamesAtLast >= 4)
                << "interstitial " << shown.size() << " at " << t << " s came " << (t - lastTime) << " s and "
                << (games - gamesAtLast) << " games after the one before";
        }
        lastTime = t;
        gamesAtLast = games;
    }
    EXPECT_GT(o.levels->Level(), 10) << "the run stalled";
    ASSERT_FALSE(shown.empty()) << "the run was long enough for the clock to release an ad";
    // Far fewer than one per game, as the unpaced defaults gave.
    EXPECT_LT(static_cast<int>(shown.size()) * 3, games)
        << shown.size() << " ads in " << games << " games (" << deaths << " deaths, " << wins << " wins)";
    std::printf("ad pacing run: %zu interstitials in %d games (%d deaths, %d wins), %.1f s of game time\n",
                shown.size(), games, deaths, wins, Time::time.Value());
}

}  // namespace
}  // namespace vornak::app
