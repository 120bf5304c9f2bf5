/*
 * Checks how a table of rows, each a first level and a height, turns accumulated progress into a
 * level and a level back into progress. Tests fill the table before the manager wakes, then add
 * progress or jump between levels and compare progress, level, recorded events and the "Progress"
 * and "Level" keys in the store. Progress and level are separate state: adding progress stops at
 * the end of the current level, and the level moves on through an explicit call or automatic
 * leveling. Further tests feed broken tables and impossible stored values, where the walk over the
 * levels must still end.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "core/CoreFixture.h"
#include "core/LevelManager.h"

namespace vornak {
namespace {

using engine::Log;
using engine::Scene;
using engine::Store;
using Table = std::vector<LevelProgressRequirement>;

// A row holds from its level until the next row. Levels 1 to 9 are 100 high and levels from 10 on
// are 200 high, so level 10 begins at 900 and level 11 at 1100.
const Table TWO_ROWS = {{1, 100.0f}, {10, 200.0f}};

class LevelManagerTest : public coretest::CoreFixture {
protected:
    // Sets the scene data before the manager wakes, as a loaded scene would.
    LevelManager* Make(const Table& table, bool storeLevel = false, bool automatic = false) {
        // The scope closes when Make returns, and the manager wakes with its data in place.
        // Whatever it should restore must therefore be in the store before Make is called.
        Scene::BuildScope build(*scene);
        auto* lm = scene->CreateGameObject("Level Manager")->AddComponent<LevelManager>();
        lm->LevelProgressRequirements = table;
        lm->StoreLevelInSettings = storeLevel;
        lm->automaticLeveling = automatic;
        return lm;
    }

    // Records the manager's events in order.
    void Listen(LevelManager* lm) {
        // Listeners are added after Make, so events raised while waking are not recorded.
        lm->OnProgressChange().Add([this] { events.push_back("progress"); });
        lm->OnRequiredProgressReached().Add([this] { events.push_back("reached"); });
        lm->OnLevelChange().Add([this] { events.push_back("level"); });
        lm->OnLevelChangeInt().Add([this](int v) { events.push_back("level " + std::to_string(v)); });
    }

    std::vector<std::string> events;
};

TEST_F(LevelManagerTest, LevelFromProgress) {
    LevelManager* lm = Make(TWO_ROWS);
    // The end of a level already belongs to the next one: 99.9 is level 1 and 100 is level 2. Past
    // the last row its height repeats, so 900 + 200 + 200 = 1300 is level 12. Negative progress
    // counts as level 1.
    const std::pair<float, int> cases[] = {{-5.0f, 1},   {0.0f, 1},     {99.9f, 1},    {100.0f, 2},
                                           {900.0f, 10}, {1099.0f, 10}, {1100.0f, 11}, {1300.0f, 12}};
    for (auto [progress, level] : cases) EXPECT_EQ(lm->CalculateLevel(progress), level) << progress;
    EXPECT_FALSE(Log::RecentContains("RequiredProgress"));
}

TEST_F(LevelManagerTest, RowLookupCoversLevelsBelowTheFirstRowWithTheLastRow) {
    LevelManager* lm = Make({{5, 50.0f}, {10, 200.0f}});
    const std::pair<int, int> cases[] = {{1, 1}, {4, 1}, {5, 0}, {9, 0}, {10, 1}, {1000, 1}};
    for (auto [level, index] : cases) EXPECT_EQ(lm->GetLevelProgressRequirementIndex(level), index) << level;
    // Level 3 lies below the first row and takes the last row's 200, while level 6 falls in the
    // row that starts at 5 and takes 50.
    EXPECT_EQ(lm->GetRequiredProgress(3), 200.0f);
    EXPECT_EQ(lm->GetRequiredProgress(6), 50.0f);
}

TEST_F(LevelManagerTest, ProgressInsideTheCurrentLevelAndWhatIsLeft) {
    LevelManager* lm = Make(TWO_ROWS);
    // The jump alone leaves progress at 1000, inside level 10. The reset moves it to the level's
    // start at 900, so the 50 added next is also the progress inside the level, and 200 - 50 = 150
    // is left.
    lm->GoToLevel(10);
    lm->ResetProgressByLevel();
    ASSERT_EQ(lm->Level(), 10);
    ASSERT_FLOAT_EQ(lm->Progress(), 900.0f);
    lm->AddProgress(50.0f);
    EXPECT_FLOAT_EQ(lm->Progress(), 950.0f);
    EXPECT_FLOAT_EQ(lm->GetCurrentProgress(), 50.0f);
    EXPECT_FLOAT_EQ(lm->RequiredProgressForNextLevel(), 150.0f);
}

TEST_F(LevelManagerTest, ProgressPastTheLevelIsClampedAndAnnouncedOncePerLevel) {
    LevelManager* lm = Make(TWO_ROWS);
    Listen(lm);
    // Level 1 ends at 100, so the surplus 30 is cut from the progress. "reached" comes before
    // "progress".
    lm->AddProgress(130.0f);
    EXPECT_FLOAT_EQ(lm->Progress(), 100.0f);
    EXPECT_EQ(lm->Level(), 1);  // without automatic leveling the level waits for the run controller
    EXPECT_EQ(events, (std::vector<std::string>{"reached", "progress"}));
    // The stored value is the one written, before clamping.
    EXPECT_FLOAT_EQ(Store::GetFloat("Progress"), 130.0f);
    EXPECT_EQ(Store::GetInt("Level"), 1);

    events.clear();
    // Progress already stands at the end of the level, so "reached" is not raised a second time
    // although the change event is.
    lm->AddProgress(5.0f);
    EXPECT_FLOAT_EQ(lm->Progress(), 100.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"progress"}));

    events.clear();
    // Moving on raises both level events but no progress event, and it lets "reached" fire again.
    // Level 2 ends at 200, so 100 + 150 is clamped there.
    lm->GoToNextLevel();
    EXPECT_EQ(events, (std::vector<std::string>{"level", "level 2"}));
    events.clear();
    lm->AddProgress(150.0f);
    EXPECT_EQ(events, (std::vector<std::string>{"reached", "progress"}));
    EXPECT_FLOAT_EQ(lm->Progress(), 200.0f);
}

TEST_F(LevelManagerTest, AutomaticLevelingMovesOnAtTheEndOfTheLevel) {
    LevelManager* lm = Make(TWO_ROWS, false, true);
    Listen(lm);
    lm->AddProgress(60.0f);
    EXPECT_EQ(lm->Level(), 1);
    // The sum of 120 is clamped to 100 before the level changes, so the extra 20 is lost and not
    // carried into level 2. The level events follow the progress event.
    lm->AddProgress(60.0f);
    EXPECT_FLOAT_EQ(lm->Progress(), 100.0f);
    EXPECT_EQ(lm->Level(), 2);
    EXPECT_EQ(events, (std::vector<std::string>{"progress", "reached", "progress", "level", "level 2"}));
}

TEST_F(LevelManagerTest, GoToLevelSetsProgressWithoutStoringAndAnnouncesOnlyChanges) {
    LevelManager* lm = Make(TWO_ROWS);
    Listen(lm);
    // Level 1 has nothing below it to sum, so progress is 0. The manager is already there, hence
    // no events.
    lm->GoToLevel(1);
    EXPECT_EQ(lm->Progress(), 0.0f);
    EXPECT_EQ(lm->Level(), 1);
    EXPECT_TRUE(events.empty());

    lm->GoToLevel(3);
    EXPECT_FLOAT_EQ(lm->Progress(), 200.0f);
    EXPECT_EQ(lm->Level(), 3);
    EXPECT_EQ(events, (std::vector<std::string>{"level", "level 3"}));
    EXPECT_FALSE(Store::HasKey("Progress"));

    events.clear();
    lm->GoToLevel(3);
    // Evaluating derives the level from progress again. 200 still gives level 3, so nothing is
    // announced.
    lm->EvaluateLevel();
    EXPECT_TRUE(events.empty());

    // Heights grow at level 10: the sum over levels 2..n lands part-way into level n.
    lm->GoToLevel(10);
    EXPECT_FLOAT_EQ(lm->Progress(), 1000.0f);
    EXPECT_EQ(lm->Level(), 10);
    EXPECT_FLOAT_EQ(lm->GetCurrentProgress(), 100.0f);
    // Levels 2 to 9 add 800, and levels 10 and 11 add 200 each, which makes 1200. Level 11 itself
    // begins at 1100, where the reset below puts the progress.
    lm->GoToLevel(11);
    EXPECT_FLOAT_EQ(lm->Progress(), 1200.0f);
    EXPECT_EQ(lm->Level(), 11);
    lm->ResetProgressByLevel();
    EXPECT_FLOAT_EQ(lm->Progress(), 1100.0f);
}

TEST_F(LevelManagerTest, ResetAndPreviousLevelGoBackToAStartOfLevel) {
    LevelManager* lm = Make(TWO_ROWS);
    lm->GoToLevel(3);
    lm->AddProgress(50.0f);
    lm->ResetProgressByLevel();
    EXPECT_FLOAT_EQ(lm->Progress(), 200.0f);
    // Unlike GoToLevel, the reset writes the new progress to the store.
    EXPECT_FLOAT_EQ(Store::GetFloat("Progress"), 200.0f);

    lm->AddProgress(50.0f);
    // From 250 in level 3 this goes to the start of level 2 at 100, dropping the part done in
    // level 3.
    lm->GoToPreviousLevel();
    EXPECT_FLOAT_EQ(lm->Progress(), 100.0f);
    EXPECT_EQ(lm->Level(), 2);
    lm->GoToPreviousLevel();
    // The manager is at level 1 by now, so this call has nowhere lower to go and progress stays at
    // 0.
    lm->GoToPreviousLevel();
    EXPECT_FLOAT_EQ(lm->Progress(), 0.0f);
    EXPECT_EQ(lm->Level(), 1);
}

// A stored progress of 1e9 used to be taken (level two million, every frame walking the levels
// to find it); a stored level far out would do the same. Both are refused with a warning.
TEST_F(LevelManagerTest, StoredValuesNoLevelCanHaveAreRefused) {
    const float inf = std::numeric_limits<float>::infinity();
    // A stored level of 0 means the key is not written. The cases with a bad level carry a valid
    // progress of 100, which gives level 2 by itself, hence the bound of 2 below.
    struct Case {
        float storedProgress;
        int storedLevel;
    };
    for (const Case c :
         {Case{1.0e9f, 0}, Case{-5.0f, 0}, Case{inf, 0}, Case{100.0f, 2000000000}, Case{100.0f, -3}}) {
        SCOPED_TRACE(std::to_string(c.storedProgress) + " level " + std::to_string(c.storedLevel));
        // The old scene goes before the engine is reset and a new scene follows. The store is
        // filled last, just before Make wakes the manager that reads it.
        scene.reset();
        vornak::test::ResetEngine();
        scene = std::make_unique<Scene>();
        Store::SetFloat("Progress", c.storedProgress);
        if (c.storedLevel != 0) Store::SetInt("Level", c.storedLevel);
        LevelManager* lm = Make(TWO_ROWS, true);
        EXPECT_LE(lm->Level(), 2);
        EXPECT_TRUE(Log::RecentContains(c.storedLevel != 0 ? "\"Level\"" : "\"Progress\""));
        // A refused value does not stay under its key, so the next start will not meet it again.
        EXPECT_FALSE(Store::HasKey(c.storedLevel != 0 ? "Level" : "Progress")) << "moved aside";
    }
}

TEST_F(LevelManagerTest, RestoresFromTheStore) {
    struct Case {
        float storedProgress;
        int storedLevel;  // 0: key absent
        bool storeLevel;
        float progress;
        int level;
    };
    // Level 4 spans 300 to 400, so 350 restores as level 4. A stored level counts only with
    // storeLevel set; then 7 wins over the progress, which becomes 6 * 100 = 600. With the key
    // absent the progress decides again.
    const Case cases[] = {
        {0.0f, 0, false, 0.0f, 1},    {350.0f, 0, false, 350.0f, 4}, {350.0f, 7, false, 350.0f, 4},
        {350.0f, 7, true, 600.0f, 7}, {350.0f, 0, true, 350.0f, 4},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.storedProgress) + " level " + std::to_string(c.storedLevel));
        scene.reset();
        vornak::test::ResetEngine();
        scene = std::make_unique<Scene>();
        if (c.storedProgress != 0.0f) Store::SetFloat("Progress", c.storedProgress);
        if (c.storedLevel != 0) Store::SetInt("Level", c.storedLevel);
        LevelManager* lm = Make(TWO_ROWS, c.storeLevel);
        Listen(lm);
        EXPECT_FLOAT_EQ(lm->Progress(), c.progress);
        EXPECT_EQ(lm->Level(), c.level);
        // Setting the same level again raises nothing: the restored level counts as announced.
        events.clear();
        lm->EvaluateLevel();
        EXPECT_TRUE(events.empty());
    }
}

TEST_F(LevelManagerTest, RowProperties) {
    LevelManager* lm = Make({{1, 100.0f}, {10, 200.0f}, {20, 300.0f}});
    lm->GoToLevel(5);
    EXPECT_EQ(lm->CurrentLevelProgressRequirement(), (LevelProgressRequirement{1, 100.0f}));
    EXPECT_EQ(lm->NextLevelProgressRequirement(), (LevelProgressRequirement{10, 200.0f}));
    // The rows start at levels 1 and 10, so the difference is 9 and level 5 is 4 levels into it.
    // Past the last row the next row is the current one, which makes the difference 0.
    EXPECT_EQ(lm->LevelDifferenceInProgressRequirement(), 9);
    EXPECT_FLOAT_EQ(lm->ProgressionToNextProgressRequirementsRatio(), 4.0f / 9.0f);
    lm->GoToLevel(25);
    EXPECT_EQ(lm->CurrentLevelProgressRequirement(), (LevelProgressRequirement{20, 300.0f}));
    EXPECT_EQ(lm->NextLevelProgressRequirement(), (LevelProgressRequirement{20, 300.0f}));
    EXPECT_EQ(lm->LevelDifferenceInProgressRequirement(), 0);
}

TEST_F(LevelManagerTest, ALevelWithoutHeightStopsTheWalkInsteadOfHanging) {
    for (float bad : {0.0f, -5.0f}) {
        SCOPED_TRACE(bad);
        // The first pass logs "not positive", so the reset has to empty the recent log before the
        // second pass can expect it absent.
        vornak::test::ResetEngine();
        LevelManager* lm = Make({{1, 100.0f}, {3, bad}, {5, 100.0f}});
        // Levels 1 and 2 take 100 each, so 150 is found in level 2 before the bad row matters. A
        // progress of 1000 walks on to level 3 and stops there.
        EXPECT_EQ(lm->CalculateLevel(150.0f), 2);  // the valid part of the table is walked as usual
        EXPECT_FALSE(Log::RecentContains("not positive"));
        EXPECT_EQ(lm->CalculateLevel(1000.0f), 3);
        EXPECT_TRUE(Log::RecentContains("not positive"));
        lm->AddProgress(1000.0f);
        lm->EvaluateLevel();
        EXPECT_EQ(lm->Level(), 2);  // clamped to the end of level 1, so level 2 is as far as it goes
    }
}

TEST_F(LevelManagerTest, TableEdgesThatMustNotHang) {
    // A first row without height leaves the level as it is.
    LevelManager* flat = Make({{1, 0.0f}, {2, 100.0f}});
    flat->GoToLevel(1);
    EXPECT_EQ(flat->CalculateLevel(500.0f), 1);
    // Progress beyond what a float can walk stops rather than spinning.
    LevelManager* lm = Make(TWO_ROWS);
    // The exact level is left open; what counts is that the call returns. Once the running sum is
    // large enough, adding 200 no longer changes a float, so a plain walk would never arrive.
    EXPECT_GE(lm->CalculateLevel(std::numeric_limits<float>::infinity()), 1);
    EXPECT_GE(lm->CalculateLevel(1e30f), 1);
    // An empty table is reported and treated as levels without height.
    Log::ClearRecent();
    LevelManager* empty = Make({});
    EXPECT_EQ(empty->CalculateLevel(50.0f), 1);
    EXPECT_EQ(empty->GetRequiredProgress(1), 0.0f);
    EXPECT_TRUE(Log::RecentContains("no level progress requirements"));
}

}  // namespace
}  // namespace vornak
