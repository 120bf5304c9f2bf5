// Segments: templates by level, good and bad parts with their tunnel, manual patterns, pickups,
// the breathing scale and the segment list of the run controller.

#include <algorithm>
#include <set>

#include "tower/TowerFixture.h"
#include "tower/TowerPartBehaviour.h"

namespace vornak::towertest {
namespace {

class SegmentBehaviourTest : public TowerFixture {
protected:
    // Every ring would be closed by chance: the second model's stretch of 50 rings starts at 0.
    void ForceClosedRings() {
        difficulty->UseNewProgressionCurve = true;
        difficulty->UseUpdatedProgressionCurve = false;
        difficulty->NumberOfPlatformsInBetweenObstacles = 1000;  // the tunnel never moves
        difficulty->MinimumGapBetweenLaneChange = 0;
        difficulty->NumberOfPlatformsSinceIndexChanged = 5;
        // No level is a reward level with -1, and reward rings would be open. Tests that want
        // rewards or powerups set those fields again after calling this helper.
        difficulty->RewardLevelPeriod = -1;
        difficulty->PowerupEnabled = false;
    }
};

TEST_F(SegmentBehaviourTest, TemplatesCycleLevelByLevelAmongTheEligibleOnes) {
    BuildWithoutTower();
    scene::RingShape a{"T A", 8}, b{"T B", 9}, c{"T C", 10};
    // The second list holds the start levels, so T C joins the cycle late while T A and T B are
    // eligible from the beginning.
    segments->Segments = scene::SettingsFor({a, b, c}, {0, 0, 5}, {0.1f, 0.2f, 0.3f});
    segments->Segments[2].DecalSizeY = 0.7f;
    struct Case {
        int level;
        const char* name;
    };
    // The template index is (level - 1) modulo the number of eligible templates. Level 3 gives 2 %
    // 2 = 0, T A; by level 6 all three are eligible and 5 % 3 = 2 gives T C; level 7 gives 6 % 3 =
    // 0, T A again.
    for (const Case& k : {Case{1, "T A"}, Case{2, "T B"}, Case{3, "T A"}, Case{6, "T C"}, Case{7, "T A"}}) {
        lm->GoToLevel(k.level);
        EXPECT_EQ(segments->GetActiveSegment(0).Segment.Name, k.name) << "level " << k.level;
    }
    lm->GoToLevel(6);
    // Called for its side effect: asking for the current level's template also copies that
    // template's DecalSizeY to the manager.
    segments->GetActiveSegment(0);
    EXPECT_FLOAT_EQ(segments->DecalSizeY, 0.7f);
    // The argument is an offset from the current level: 6 - 5 = 1, and level 1 uses T A.
    EXPECT_EQ(segments->GetActiveSegment(-5).Segment.Name, "T A");
    EXPECT_FLOAT_EQ(segments->DecalSizeY, 0.7f);  // another level's template leaves it alone

    // The switches choose the list: manual first, then the new templates.
    segments->ManualSegments = scene::SettingsFor({scene::RingShape{"M", 8}}, {0}, {0.0f});
    segments->NewSegments = scene::SettingsFor({scene::RingShape{"N", 8}}, {0}, {0.0f});
    segments->UseNewSegments = true;
    EXPECT_EQ(segments->GetActiveSegment(0).Segment.Name, "N");
    // UseNewSegments is still on at this point, so the result shows that the manual list wins over
    // it.
    vm->UseManualGeneration = true;
    EXPECT_EQ(segments->GetActiveSegment(0).Segment.Name, "M");
}

TEST_F(SegmentBehaviourTest, ManagerPreloadsTheActiveTemplateAndSetsTheWholeTowerDistance) {
    Build();
    StepFrames(2);  // the session awake picked the active template
    ASSERT_TRUE(segments->ActiveSegment().Segment);
    segments->CreateSegmentsPool();
    // A lower bound rather than an exact count, because building the tower may already have added
    // copies of the same template.
    EXPECT_GE(ObjectPool::Of(*scene).TotalCount(segments->ActiveSegment().Segment),
              SegmentsManager::SEGMENTS_POOL_SIZE);
    segments->SetWholeTowerAtOnce(true);
    EXPECT_FLOAT_EQ(tower.generation->spawnDistance, 500.0f);
    segments->SetWholeTowerAtOnce(false);
    EXPECT_FLOAT_EQ(tower.generation->spawnDistance, 24.0f);
}

TEST_F(SegmentBehaviourTest, NewTemplatesFollowTheClassicOnesAfterCreation) {
    Build();
    std::vector<std::string> names;
    for (const SegmentsSettings& s : segments->NewSegments) names.push_back(s.Segment.Name);
    // Three classic templates come first and three new ones after them, which makes index 3 the
    // first new one.
    ASSERT_EQ(names.size(), 6u);
    EXPECT_EQ(names[0], "Ring Classic 8");
    EXPECT_EQ(names[3], "Ring New 9 Gapped");
}

TEST_F(SegmentBehaviourTest, RingBelowTheFinishTakesTheNextLevelsTemplateAndScaleCurve) {
    BuildWithoutTower();
    scene::RingShape a{"T A", 8}, b{"T B", 12};
    segments->Segments = scene::SettingsFor({a, b}, {0, 0}, {0.0f, 0.0f});
    // The list is indexed by the level number itself: entry 1 serves level 1 and entry 2 serves
    // level 2.
    segments->ScaleCurvces = {AnimationCurve::Constant(0, 1, 0.0f), AnimationCurve::Constant(0, 1, 0.0f),
                              AnimationCurve::Constant(0, 1, 1.0f)};
    SegmentBehaviour* inLevel = SpawnRing(-50.0f);
    SegmentBehaviour* below = SpawnRing(-100.0f);  // level 1 is 90 high: this ring is level 2's
    EXPECT_EQ(inLevel->segmentPrefab->Segment.Name, "T A");
    EXPECT_EQ(inLevel->ChildPercussions.size(), 8u);
    EXPECT_EQ(below->segmentPrefab->Segment.Name, "T B");
    EXPECT_EQ(below->ChildPercussions.size(), 12u);
    EXPECT_FLOAT_EQ(inLevel->GetTransform()->LocalScale().x, 1.0f);  // curve of level 1: 0
    // The horizontal scale is 1 + 0.5 * curve, so a curve value of 1 gives 1.5.
    EXPECT_FLOAT_EQ(below->GetTransform()->LocalScale().x, 1.5f);    // curve of level 2: 1
}

TEST_F(SegmentBehaviourTest, ClosedRingKeepsItsTunnelParts) {
    struct Case {
        bool updated;
        int slices, tunnel, secondary;
        const char* parts;
    };
    // In the strings G is a good part and X a bad one, counted from 0. Classic with tunnel 2 opens
    // parts 2 and 2 + 3 = 5; with tunnel 6 the second would be 9, past part 7, and is dropped.
    // Updated with tunnel 2 and secondary 4 opens 2 and 2 + 4 % 3 + 1 = 4.
    const Case cases[] = {
        {false, 8, 2, 0, "XXGXXGXX"},  // classic: the tunnel and three further on
        {false, 8, 6, 0, "XXXXXXGX"},  // ...unless that passes the last part
        {true, 8, 2, 4, "XXGXGXXX"},   // updated: the tunnel and tunnel + secondary mod 3 + 1
        {true, 3, 1, 0, "XGX"},        // updated with three parts: the tunnel only
    };
    for (const Case& c : cases) {
        // Each case needs a fresh scene, since the counters and curve settings of the previous one
        // would carry over. The old scene goes before SetUp builds the next.
        scene.reset();
        SetUp();
        BuildWithoutTower();
        OnlyTemplate(c.slices);
        ForceClosedRings();
        if (c.updated) {
            // Has to come after ForceClosedRings, which switches the updated curve off.
            difficulty->UseUpdatedProgressionCurve = true;
            difficulty->BlackCurves = {AnimationCurve::Constant(0, 1, 1.0f)};
        }
        difficulty->CurrentTunnelIndex = c.tunnel;
        difficulty->SecondaryTunnelIndex = c.secondary;
        // Past the first two rings of a session, which stay open whatever the curves say.
        difficulty->TotalNumberOfPlatformsSinceStart = 5;
        SegmentBehaviour* s = SpawnRing(-20.0f);
        EXPECT_EQ(Parts(s), c.parts) << "updated " << c.updated << " tunnel " << c.tunnel;
        // Spawning a ring counts it: 5 becomes 6.
        EXPECT_EQ(difficulty->TotalNumberOfPlatformsSinceStart, 6);
    }
}

TEST_F(SegmentBehaviourTest, FirstTwoRingsOfASessionAreNeverClosedAndNoPowerupBeforeTheEleventh) {
    BuildWithoutTower();
    OnlyTemplate(8);
    ForceClosedRings();
    // ForceClosedRings turned powerups off. With them on and the chance at 1, only the number of
    // rings spawned so far decides whether one shows.
    difficulty->PowerupEnabled = true;
    difficulty->PowerupChance = 1.0f;
    for (int i = 0; i < 14; ++i) {
        SegmentBehaviour* s = SpawnRing(-3.6f * static_cast<float>(i + 1));
        const std::string parts = Parts(s);
        // Both sides are booleans: a ring without any X is expected exactly for i 0 and 1. The
        // lowest ring sits at -3.6 * 14 = -50.4, still inside level 1.
        EXPECT_EQ(parts.find('X') == std::string::npos, i < 2) << "ring " << i << " " << parts;
        // Index 10 is the eleventh ring.
        EXPECT_EQ(Shown(s->Powerup), i >= 10) << "ring " << i;
    }
}

TEST_F(SegmentBehaviourTest, EasierFirstLevelClosesOnlyRings17To25) {
    BuildWithoutTower();
    OnlyTemplate(10);
    difficulty->UseEasierFirstLevel = true;
    difficulty->NumberOfPlatformsInBetweenObstacles = 1000;
    difficulty->RewardLevelPeriod = -1;
    for (int i = 0; i < 24; ++i) {  // 24 rings fit in level 1
        SegmentBehaviour* s = SpawnRing(-1.0f - 3.6f * static_cast<float>(i));
        const bool closed = Parts(s).find('X') != std::string::npos;
        // The index starts at 0, so ring 17 is i = 16. The last ring spawned is i = 23 at y = -1 -
        // 3.6 * 23 = -83.8, above the end of level 1 at -90.
        EXPECT_EQ(closed, i >= 16 && i <= 24) << "ring " << i + 1;
    }
}

TEST_F(SegmentBehaviourTest, RewardLevelRingIsOpenWithBothDiamondsAndNoPowerup) {
    BuildWithoutTower();
    OnlyTemplate(8);
    ForceClosedRings();
    // A period of 1 makes the current level a reward level, overriding the -1 set by
    // ForceClosedRings.
    difficulty->RewardLevelPeriod = 1;
    difficulty->PowerupEnabled = true;
    difficulty->PowerupChance = 1.0f;
    // High enough that neither the two open starting rings nor the ten rings without a powerup can
    // explain the result; only the reward level does.
    difficulty->TotalNumberOfPlatformsSinceStart = 20;
    SegmentBehaviour* s = SpawnRing(-30.0f);
    EXPECT_EQ(Parts(s), "GGGGGGGG");
    EXPECT_FALSE(Shown(s->Powerup));
    EXPECT_FALSE(Shown(s->Diamond));  // the diamonds come at the end of the frame
    StepFrames(1);
    ASSERT_TRUE(Shown(s->Diamond));
    ASSERT_TRUE(Shown(s->DiamondSecond));
    for (Transform* d : {s->Diamond.Get(), s->DiamondSecond.Get()}) {
        // Pulled onto the top of the slices, within the ring, at its own size.
        const Vector3 p = d->Position();
        // Horizontal distance from the tower's axis, which runs through x = z = 0.
        const float radius = std::hypot(p.x, p.z);
        EXPECT_GT(p.y, -30.0f + scene::TowerGeometry::RING_THICKNESS / 2) << "above the ring's top";
        EXPECT_LT(p.y, -30.0f + 1.0f);
        EXPECT_GT(radius, scene::TowerGeometry::RING_INNER_RADIUS);
        EXPECT_LT(radius, scene::TowerGeometry::RING_OUTER_RADIUS * 1.5f);
        // LossyScale is the world scale, so a scale inherited from a parent would show here as
        // well.
        EXPECT_NEAR(d->LossyScale().x, 1.0f, 1e-4f);
    }
    // The two diamonds are spread apart around the ring.
    EXPECT_GT(Vec::Distance(s->Diamond->Position(), s->DiamondSecond->Position()), 0.5f);

    // On a level without rewards both stay hidden.
    difficulty->RewardLevelPeriod = -1;
    SegmentBehaviour* plain = SpawnRing(-40.0f);
    StepFrames(1);
    EXPECT_FALSE(Shown(plain->Diamond));
    EXPECT_FALSE(Shown(plain->DiamondSecond));
    // The chance is still 1, so it was the reward level that held the powerup back on the first
    // ring.
    EXPECT_TRUE(Shown(plain->Powerup));
}

TEST_F(SegmentBehaviourTest, ScaleCurveRunsForwardAndBackInBandsOf150) {
    BuildWithoutTower();
    OnlyTemplate(8);
    segments->ScaleCurvces = {AnimationCurve::Linear(0.0f, 0.0f, 1.0f, 1.0f)};
    struct Case {
        float y, curve;
    };
    // Depth is split into bands of 150: even bands read the curve forward, odd ones backward. At
    // -75 the position is 75 / 150 = 0.5; at -225 it is halfway back, again 0.5; -300.5 starts a
    // forward band near 0 and -450.5 a backward one near 1.
    for (const Case& c :
         {Case{-0.5f, 0.0f}, Case{-75.0f, 0.5f}, Case{-149.5f, 1.0f}, Case{-150.5f, 1.0f},
          Case{-225.0f, 0.5f}, Case{-299.5f, 0.0f}, Case{-300.5f, 0.0f}, Case{-450.5f, 1.0f}}) {
        SegmentBehaviour* s = SpawnRing(c.y);
        // The tolerance covers the half unit kept from each band edge: at -0.5 the curve gives
        // about 0.0033 and the scale about 1.0017.
        EXPECT_NEAR(s->GetTransform()->LocalScale().x, 1.0f + 0.5f * c.curve, 0.01f) << "y " << c.y;
        EXPECT_NEAR(s->GetTransform()->LocalScale().y, 1.0f, 1e-5f);
    }
    vm->UseManualGeneration = true;
    // Manual generation uses a fixed 1.2 and ignores the curve, which would give 1.25 at this
    // height.
    EXPECT_NEAR(SpawnRing(-75.0f)->GetTransform()->LocalScale().x, 1.2f, 1e-5f);
}

TEST_F(SegmentBehaviourTest, ManualPatternsAlwaysLeaveAnOpeningAndRepeatForALevel) {
    BuildWithoutTower();
    vm->UseManualGeneration = true;
    OnlyTemplate(8);
    difficulty->RewardLevelPeriod = -1;
    auto run = [&] {
        // Both runs must start from the same count and heights, or the second would go on from
        // where the first stopped and could not be compared ring by ring.
        difficulty->TotalNumberOfPlatformsSinceStart = 0;
        std::vector<std::string> rings;
        for (int i = 0; i < 24; ++i) {
            SegmentBehaviour* s = SpawnRing(-1.0f - 3.6f * static_cast<float>(i));
            rings.push_back(Parts(s));
            // Returned at once, so every ring is spawned with no other ring of the run still out.
            DespawnRing(s);
        }
        return rings;
    };
    const std::vector<std::string> first = run();
    std::set<std::string> kinds(first.begin(), first.end());
    for (const std::string& r : first) EXPECT_NE(r.find('G'), std::string::npos) << r;
    EXPECT_GT(kinds.size(), 2u) << "the pattern should mix open and closed rings";
    EXPECT_TRUE(
        std::any_of(first.begin(), first.end(), [](const std::string& r) { return r.find('X') != r.npos; }));
    // Ring by ring equality: the patterns are mixed but repeatable, not drawn anew on each run.
    EXPECT_EQ(run(), first);

    difficulty->RewardLevelPeriod = 1;
    difficulty->TotalNumberOfPlatformsSinceStart = 30;
    // Reward levels open the whole ring in manual generation too.
    EXPECT_EQ(Parts(SpawnRing(-20.0f)), "GGGGGGGG");
}

TEST_F(SegmentBehaviourTest, SegmentsRegisterWithTheRunControllerAndReturnTheirRingToThePool) {
    BuildWithoutTower();
    OnlyTemplate(8);
    SegmentBehaviour* a = SpawnRing(-10.0f);
    SegmentBehaviour* b = SpawnRing(-14.0f);
    ASSERT_EQ(vm->Segments.size(), 2u);
    // The list keeps spawn order.
    EXPECT_EQ(vm->Segments[0].Get(), a);
    EXPECT_EQ(vm->Segments[1].Get(), b);
    // Taken before the despawn, because the segment clears currentTowerPart then and the ring
    // could no longer be reached through it.
    GameObject* ring = a->currentTowerPart.Get();
    ASSERT_NE(ring, nullptr);
    EXPECT_EQ(ring->GetTransform()->Parent(), a->GetTransform());
    // The link runs both ways: the segment holds its ring, and the ring's part points back to the
    // segment.
    EXPECT_EQ(ring->GetComponent<TowerPartBehaviour>()->Segment.Get(), a);

    DespawnRing(a);
    ASSERT_EQ(vm->Segments.size(), 1u);
    // Only the despawned segment leaves the list, and b moves up to index 0.
    EXPECT_EQ(vm->Segments[0].Get(), b);
    EXPECT_FALSE(a->currentTowerPart);
    // The ring is a pooled object of its own, so returning the segment must return the ring as
    // well.
    EXPECT_FALSE(ObjectPool::Of(*scene).IsSpawned(ring));
}

}  // namespace
}  // namespace vornak::towertest
