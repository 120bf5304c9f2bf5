#include <gtest/gtest.h>

#include "app/SimRun.h"
#include "platform/core/Log.h"
#include "platform/store/Store.h"
#include "support/SceneHarness.h"

namespace vornak::app {
namespace {

SimSettings Quiet(uint64_t seed, float skill, int levels) {
    SimSettings s;
    s.seed = seed;
    s.skill = skill;
    s.levels = levels;
    s.print = false;
    return s;
}

class BotSimTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine::Store::Close();
        vornak::test::ResetEngine();
    }
    void TearDown() override { vornak::test::ResetEngine(); }
};

// A generated level that cannot be passed is a bug of the rules or of the tower data.
TEST_F(BotSimTest, SkilledBotCompletesTheFirstTenLevels) {
    SimStats st = RunGameSim(Quiet(1, 1.0f, 10));
    EXPECT_EQ(st.levelsCompleted, 10) << "stuck at level " << st.level << " after " << st.frames << " frames";
    EXPECT_EQ(st.level, 10);
    EXPECT_GT(st.score, 0);
}

TEST_F(BotSimTest, SameSeedSameRun) {
    SimStats a = RunGameSim(Quiet(7, 0.6f, 2));
    engine::Store::DeleteAll();
    SimStats b = RunGameSim(Quiet(7, 0.6f, 2));
    EXPECT_EQ(a.frames, b.frames);
    EXPECT_EQ(a.score, b.score);
    EXPECT_EQ(a.deaths, b.deaths);
    EXPECT_EQ(a.revivals, b.revivals);
    EXPECT_EQ(a.levelsCompleted, b.levelsCompleted);
}

TEST_F(BotSimTest, ClumsyBotDiesButStillGetsOn) {
    // Skill 0.3: the baseline's shorter grace before an obstacle kills (0.1 to 0.2 s) is beyond
    // the reaction time of a weaker bot within the run's frame budget.
    SimStats st = RunGameSim(Quiet(4, 0.3f, 2));
    EXPECT_GT(st.deaths, 0);
    EXPECT_EQ(st.levelsCompleted, 2) << "the restarts and revivals must lead on";
}

// The rolling model arms only after a hold and rests instead of bouncing. Bought from the offer
// mid-run it can keep the tower turning at the faster pace the first ball left it, and the clear
// windows on the rings are short: the bot must hold through the arming, not wait for a bounce.
TEST_F(BotSimTest, RollingModelBoughtFromTheOfferPassesTheNextLevels) {
    engine::Store::SetInt("Crystals", 60);
    for (const char* owned : {"Star", "Gem", "Jackhammer"}) engine::Store::SetInt(owned, 1);
    SimSettings s = Quiet(3, 1.0f, 3);
    s.startLevel = 14;
    SimStats st = RunGameSim(s);
    EXPECT_EQ(st.model, "Rolling");
    EXPECT_EQ(st.levelsCompleted, 3) << "stuck at level " << st.level << " after " << st.frames << " frames";
}

}  // namespace
}  // namespace vornak::app
