// The ball's motion on screen through a dash: the bot's game, drawn frame by frame at the
// display's rate, must keep the ball's screen speed in one direction and free of jumps; and the
// check itself tells a glide from a jolt.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/Bot.h"
#include "app/MotionCheck.h"
#include "app/ShotTrace.h"
#include "core/LevelManager.h"
#include "core/VornakManager.h"
#include "platform/core/Engine.h"
#include "platform/host/Screen.h"
#include "platform/sdk/PlaceholderAds.h"
#include "platform/sdk/PublisherSdk.h"
#include "scene/GameScene.h"
#include "support/GameSceneHarness.h"

namespace vornak::app {
namespace {

using namespace vornak::engine;

// Samples of a dash from screen heights, 1/60 s apart, the ball falling throughout.
std::vector<MotionSample> Dash(const std::vector<float>& screenY) {
    std::vector<MotionSample> s;
    for (size_t i = 0; i < screenY.size(); ++i) {
        MotionSample m;
        m.dt = 1.0 / 60.0;
        m.driven = true;
        m.ballY = -static_cast<float>(i);
        m.screenY = screenY[i];
        s.push_back(m);
    }
    return s;
}

TEST(MotionCheckTest, TellsAGlideFromAJolt) {
    struct Case {
        const char* what;
        std::vector<float> screenY;
        int turns, jumps;
    } cases[] = {
        {"a steady glide down", {500, 490, 481, 473, 466, 460, 455}, 0, 0},
        {"a jolt of speed", {500, 490, 480, 460, 440, 420}, 0, 1},
        {"a bounce back up the screen", {500, 490, 480, 485, 490}, 1, 0},
        {"twitches below a pixel a frame", {500, 500.5f, 500.2f, 500.9f, 500.1f}, 0, 0},
    };
    for (const Case& c : cases) {
        const MotionReport r = MotionCheck::Judge(Dash(c.screenY));
        EXPECT_EQ(r.dashes, 1) << c.what;
        EXPECT_EQ(r.signChanges, c.turns) << c.what;
        EXPECT_EQ(r.bigChanges, c.jumps) << c.what;
    }
}

TEST(MotionCheckTest, ADashEndsWhereTheBallTurnsUpOrTheRunEnds) {
    // Down, up (the bounce: the end of the first dash), down again, then finishing.
    std::vector<MotionSample> s = Dash({500, 490, 480, 470, 500, 530, 520, 510, 500, 300});
    s[4].ballY = s[5].ballY = 10.0f;  // the ball rises: not a dash
    s[9].over = true;                 // the finish: whatever the view does then is not judged
    const MotionReport r = MotionCheck::Judge(s);
    EXPECT_EQ(r.dashes, 2);
    EXPECT_TRUE(r.Smooth()) << r.Summary();
    // A press landing on a falling ball counts from the speed the ball had.
    std::vector<MotionSample> press = Dash({500, 499, 498, 480, 462});
    press[0].driven = press[1].driven = press[2].driven = false;
    EXPECT_EQ(MotionCheck::Judge(press).bigChanges, 1);
}

TEST(MotionCheckTest, CountsTheFramesOfPlayWithTheBallOffTheTopOfTheScreen) {
    std::vector<MotionSample> s = Dash({500, 490, 480, 470, 460});
    for (MotionSample& m : s) {
        m.screenHeight = 960.0f;
        m.screenTop = m.screenY + 40.0f;
    }
    s[1].screenTop = 965.0f;
    s[2].screenTop = 960.0f;  // touching the edge is still on the screen
    s[3].screenTop = 961.0f;
    s[4].screenTop = 2000.0f;  // the finish: its view is not play's
    s[4].over = true;
    const MotionReport r = MotionCheck::Judge(s);
    EXPECT_EQ(r.offScreen, 2);
    EXPECT_EQ(r.firstOffScreen, 2);
    EXPECT_FLOAT_EQ(r.highestTop, 965.0f);
    EXPECT_FALSE(r.OnScreen());
    EXPECT_TRUE(r.Smooth()) << "leaving the screen is not a fault of the dash's motion";
}

// The bot's game at a level and display rate, sampled as the trace samples it.
class MotionRunTest : public test::GameSceneHarness {
public:
    // Without acceleration (as the acceleration experiments leave the game when they are switched
    // off) a level plays at a time scale below 1: 0.9 at level 15.
    MotionReport Run(int level, int rate, long frames, bool acceleration, int seed = 1,
                     const std::string& cohort = "") {
        Screen::width = 540;
        Screen::height = 960;
        // A player who has answered the consent question: the bot's first seconds are play.
        PublisherSdk::SetPersonalisedAdsConsent(false);
        scene::GameSceneOptions options;
        options.seed = seed;
        options.cohort = cohort;
        scene::GameSceneObjects o = scene::BuildGameScene(*scene, options);
        {
            Scene::BuildScope build(*scene);
            PlaceholderAds::Install(*scene);
            Bot* bot = scene->CreateGameObject("Bot")->AddComponent<Bot>();
            bot->Seed = seed;
            bot->Ball = o.ball->GetTransform();
        }
        o.vornak->UseAcceleration = acceleration;
        if (level > 1) o.levels->GoToLevel(level);
        std::vector<MotionSample> samples;
        samples.reserve(static_cast<size_t>(frames));
        const float dt = 1.0f / static_cast<float>(rate);
        for (long i = 0; i < frames; ++i) {
            StepFrames(1, dt);
            samples.push_back(SampleMotion(*scene, o.ball->GetTransform(), dt));
        }
        return MotionCheck::Judge(samples);
    }
};

struct MotionCase {
    int level, rate;
    bool acceleration = true;
    int seed = 1;
    const char* cohort = "";
};

void ExpectSmoothDashes(MotionRunTest& t, const MotionCase& c) {
    const MotionReport r = t.Run(c.level, c.rate, 60L * c.rate, c.acceleration, c.seed, c.cohort);
    // Something was judged: the bot dashed, the view moved.
    EXPECT_GE(r.dashes, 3);
    EXPECT_GE(r.pairs, 100);
    EXPECT_TRUE(r.Smooth()) << r.Summary() << (r.faults.empty() ? "" : "\n" + r.faults.front());
    // Bouncing or dashing, the whole ball stays on the screen in play.
    EXPECT_TRUE(r.OnScreen()) << r.Summary();
}

TEST_F(MotionRunTest, TheBallGlidesThroughEveryDash) {
    // Level 15 has drops onto the ring below in the frame before a press (the ball bounced on
    // the edge of a gap), which must be drawn as a glide; at 120 Hz without acceleration a glide
    // is still closing when the finger lifts for a frame and comes down again.
    // Just before the finish the ball is put onto the tower's axis in one step, which the view
    // does not follow (seed 2 at 120 Hz, and the cohorts below reach it within the minute): it
    // must be drawn as a glide, not a jump up the screen.
    const MotionCase cases[] = {{1, 60},
                                {1, 120},
                                {15, 60},
                                {15, 120, false},
                                {15, 120, true, 2},
                                {15, 60, true, 1, "FasterDifficulty"},
                                {15, 60, true, 1, "ShorterLevels"},
                                {15, 60, true, 1, "NewDestruction"}};
    for (const MotionCase& c : cases) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " at " + std::to_string(c.rate) + " Hz" +
                     (c.acceleration ? "" : " without acceleration") + ", seed " + std::to_string(c.seed) +
                     (*c.cohort ? std::string(", cohort ") + c.cohort : std::string()));
        TearDown();
        SetUp();
        ExpectSmoothDashes(*this, c);
    }
}

}  // namespace
}  // namespace vornak::app
