// A whole tower as the game generates it, level after level and model after model: every ring
// leaves a way through, and the picture of the tower is the same for the same seed.

#include <cstdio>

#include "tower/TowerDump.h"
#include "tower/TowerFixture.h"

namespace vornak::towertest {
namespace {

class TowerGenerationTest : public TowerFixture {
protected:
    // Takes the ball down through the current level so that every ring of it is generated.
    void BuildWholeLevel() {
        // The descent always starts from the top, because the previous call left the ball at 0.5 -
        // 20 * 4 = -79.5. That end point is still above the bottom of level 1 at -90, so the
        // lowest rings depend on the generator building ahead of the ball.
        ball->SetPosition(Vector3(0.0f, 0.5f, -scene::TowerGeometry::BALL_LANE_RADIUS));
        StepFrames(1);
        // The ball goes down in steps with a frame after each, as the generator follows its target
        // from frame to frame.
        for (int i = 0; i < 20; ++i) {
            ball->SetPosition(ball->Position() + Vector3(0.0f, -4.0f, 0.0f));
            StepFrames(1);
        }
    }
    std::string Dump(uint64_t seed) {
        scene.reset();
        SetUp();
        // This must come after SetUp, which seeds with 7 and would overwrite the wanted seed, and
        // before Build, so that all of the building draws from it.
        Random::InitState(seed);
        Build([] {}, true);
        StepFrames(3);
        return DumpTower(*scene);
    }
};

TEST_F(TowerGenerationTest, EveryRingLeavesAWayThroughInEveryModel) {
    struct Model {
        const char* name;
        bool newCurve, updated, manual;
    };
    for (const Model& m : {Model{"first", false, false, false}, Model{"second", true, false, false},
                           Model{"third", true, true, false}, Model{"manual", false, false, true}}) {
        // Each model gets a new scene and starts again from seed 7, so nothing left by one model
        // can affect the next.
        scene.reset();
        SetUp();
        Build(
            [&] {
                difficulty->UseNewProgressionCurve = m.newCurve;
                difficulty->UseUpdatedProgressionCurve = m.updated;
                vm->UseManualGeneration = m.manual;
            },
            true);
        StepFrames(2);
        // "closed" counts rings with at least one obstacle, not blocked ones: "GXGG" counts
        // although it has a way through. Both totals run over all three levels, so a single level
        // may be free of obstacles.
        int closed = 0, rings = 0;
        for (int level : {1, 12, 30}) {
            lm->GoToLevel(level);
            // Rings are kept in the level's sessions from the first ring on.
            BuildWholeLevel();
            for (SegmentBehaviour* s : Rings()) {
                const std::string parts = Parts(s);
                ASSERT_FALSE(parts.empty());
                EXPECT_NE(parts.find('G'), std::string::npos)
                    << m.name << " level " << level << ": " << parts;
                closed += parts.find('X') != std::string::npos ? 1 : 0;
                ++rings;
            }
        }
        // The two strict bounds also fail for a tower with no rings, where both counts are 0.
        EXPECT_GT(closed, 0) << m.name << ": obstacles appear";
        EXPECT_LT(closed, rings) << m.name << ": open rings appear";
    }
}

TEST_F(TowerGenerationTest, HarderLevelsCloseMoreRings) {
    Build([] {}, true);
    StepFrames(2);
    // Six sessions are pooled to even out the chance in a single tower. With no rings at all the
    // division gives NaN, which fails the comparisons below.
    auto closedShare = [&](int level) {
        int closed = 0, rings = 0;
        for (int session = 0; session < 6; ++session) {
            lm->GoToLevel(level);
            BuildWholeLevel();
            for (SegmentBehaviour* s : Rings()) {
                closed += Parts(s).find('X') != std::string::npos ? 1 : 0;
                ++rings;
            }
            // Moving on one level means that every later pass enters the measured level from
            // another one.
            lm->GoToLevel(level + 1);
        }
        return static_cast<float>(closed) / static_cast<float>(rings);
    };
    const float early = closedShare(1);
    const float late = closedShare(33);
    EXPECT_LT(early, 0.25f);
    EXPECT_GT(late, early + 0.1f);
}

TEST_F(TowerGenerationTest, DumpListsTheRingsOfTheLevelAndIsTheSameForTheSameSeed) {
    const std::string a = Dump(11);
    EXPECT_EQ(Dump(11), a);
    EXPECT_NE(a.find("tower: level 1 height 90.0"), std::string::npos) << a;
    EXPECT_NE(a.find("start  y="), std::string::npos);
    int count = 0;
    size_t at = 0;
    // The search stops at ring lines only: the summary's "rings" has an "s" where the pattern
    // wants a space.
    while ((at = a.find("ring ", at)) != std::string::npos) {
        const size_t eol = a.find('\n', at);
        const std::string line = a.substr(at, eol - at);
        at = eol;
        int index = -1, slices = -1, diamonds = -1;
        float y = 0.0f;
        char parts[64] = {}, powerup[8] = {};
        // The line is read in two pieces, so whatever stands between the height and " slices=" is
        // skipped and may contain spaces.
        const size_t t = line.find(" slices=");
        ASSERT_NE(t, std::string::npos) << line;
        ASSERT_EQ(std::sscanf(line.c_str(), "ring %d y=%f", &index, &y), 2) << line;
        ASSERT_EQ(std::sscanf(line.c_str() + t, " slices=%d parts=%63s diamonds=%d powerup=%7s", &slices,
                              parts, &diamonds, powerup),
                  4)
            << line;
        EXPECT_EQ(index, count);
        EXPECT_LT(y, 0.0f);
        EXPECT_EQ(static_cast<int>(std::string(parts).size()), slices) << line;
        EXPECT_EQ(std::string(parts).find_first_not_of("GX"), std::string::npos) << line;
        EXPECT_TRUE(std::string(powerup) == "yes" || std::string(powerup) == "no") << line;
        ++count;
    }
    EXPECT_GT(count, 5);
    // The summary's own total must match the lines parsed, so a ring line that the loop missed
    // would show up here.
    EXPECT_NE(a.find("tower: " + std::to_string(count) + " rings"), std::string::npos);
}

}  // namespace
}  // namespace vornak::towertest
