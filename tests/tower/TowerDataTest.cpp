// The tower's scene data: the shipped files, damaged and missing files, and the templates built
// from them.

#include <filesystem>
#include <fstream>
#include <set>

#include <unistd.h>

#include "platform/physics/Colliders.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/Rigidbody.h"
#include "platform/render/ParticleSystem.h"
#include "platform/render/Renderer.h"
#include "scene/AssetPaths.h"
#include "scene/TowerData.h"
#include "tower/FinishBehaviour.h"
#include "tower/FinishButtonBehaviour.h"
#include "tower/TowerFixture.h"
#include "tower/TowerPartBehaviour.h"

namespace vornak::towertest {
namespace {

namespace fs = std::filesystem;

class TowerDataTest : public TowerFixture {
protected:
    void TearDown() override {
        // With an error code remove_all reports failure instead of throwing, so a failed removal
        // cannot stop the base TearDown.
        std::error_code ec;
        fs::remove_all(dir, ec);
        TowerFixture::TearDown();
    }
    // Writes a data file outside the assets folder and returns its name as the readers take it.
    std::string Write(const std::string& name, const std::string& text) {
        fs::create_directories(dir);
        const fs::path p = dir / name;
        // The stream is a temporary and closes at the end of the statement, so the text is on disk
        // before a reader opens it. Writing the same name again replaces the old content.
        std::ofstream(p) << text;
        // The readers look names up from the assets folder, so the path to the temporary folder is
        // expressed relative to it.
        return fs::relative(p, scene::AssetsDir()).string();
    }
    // The process id keeps test processes running side by side out of each other's files.
    const fs::path dir = fs::temp_directory_path() / ("vornak_tower_data_" + std::to_string(::getpid()));
};

TEST_F(TowerDataTest, ShippedFilesLoadCleanlyAndHoldTheBuiltInValues) {
    Build();
    scene::ApplyDefaultDifficulty(*difficulty);
    // Drops messages from Build and the defaults, so that what is logged afterwards comes from the
    // three loads.
    Log::ClearRecent();
    ASSERT_TRUE(scene::LoadDifficultyData(*difficulty));
    ASSERT_TRUE(scene::LoadSegmentsData(*segments));
    ASSERT_TRUE(scene::LoadGenerationData(*tower.generation));
    // The message after the check is evaluated only when the check fails, and then the log has a
    // front entry.
    EXPECT_TRUE(Log::Recent().empty()) << Log::Recent().front();
    EXPECT_EQ(difficulty->RewardLevelPeriod, 5);
    EXPECT_EQ(difficulty->Curves.size(), 3u);
    EXPECT_EQ(difficulty->BlackCurves.size(), 2u);
    EXPECT_FLOAT_EQ(tower.generation->spawnDistance, 50.0f);
    EXPECT_FALSE(tower.generation->endlessGeneration);
    ASSERT_EQ(segments->Segments.size(), 3u);
    // Building the tower leaves six entries here, classic and new together; loading replaces them
    // with the three of the file.
    ASSERT_EQ(segments->NewSegments.size(), 3u);
    ASSERT_EQ(segments->ManualSegments.size(), 2u);
    // The same templates as built in: the pool knows a template by its name.
    EXPECT_EQ(segments->Segments[1].Segment.Name, scene::ClassicRingShapes()[1].Name);
    EXPECT_EQ(segments->NewSegments[2].StartLevel, 9);
}

TEST_F(TowerDataTest, MissingOrDamagedFilesWarnAndKeepTheBuiltInValues) {
    Build();
    struct Case {
        std::string file;
        const char* says;
    };
    // The three ways a whole file can fail: it does not exist, its JSON breaks off, or it parses
    // to something other than an object.
    const Case cases[] = {
        {"tower/no_such_file.json", "missing"},
        {Write("damaged.json", "{ \"RewardLevelPeriod\": 3, "), "damaged"},
        {Write("list.json", "[1, 2, 3]"), "does not hold an object"},
    };
    for (const Case& c : cases) {
        Log::ClearRecent();
        // The damaged file carries a period of 3 before it breaks off, so a partly applied load
        // would show as 3 instead of 5.
        difficulty->RewardLevelPeriod = 5;
        // False means the file as a whole was refused. A single bad field in a readable difficulty
        // file still gives true.
        EXPECT_FALSE(scene::LoadDifficultyData(*difficulty, c.file));
        EXPECT_FALSE(scene::LoadSegmentsData(*segments, c.file));
        EXPECT_EQ(difficulty->RewardLevelPeriod, 5);
        EXPECT_EQ(segments->Segments.size(), 3u);
        ASSERT_FALSE(Log::Recent().empty());
        // The warning must name the file, since the same readers serve several of them.
        EXPECT_TRUE(Log::RecentContains(fs::path(c.file).filename().string())) << Log::Recent().front();
        EXPECT_TRUE(Log::RecentContains(c.says)) << Log::Recent().front();
    }
}

TEST_F(TowerDataTest, BadFieldsAndShapesAreRefusedOneByOne) {
    Build();
    Log::ClearRecent();
    // One good field stands among the bad ones, to show that a refused field does not stop those
    // after it.
    const std::string file = Write("difficulty.json", R"({
        "RewardLevelPeriod": "often",
        "MinimumGapBetweenLaneChange": 4,
        "LevelWhenDifficultyStopsIncreasing": 0,
        "Curves": [[[0, 1], [1, 2]], [[0, 0, 1, 1], [1, 1, 1, 1]], {"keys": [{"time": 0, "value": 3}]}],
        "NewCurves": [[["a", 1]]]
    })");
    ASSERT_TRUE(scene::LoadDifficultyData(*difficulty, file));
    EXPECT_EQ(difficulty->RewardLevelPeriod, 5) << "wrong type: kept";
    EXPECT_TRUE(Log::RecentContains("RewardLevelPeriod"));
    EXPECT_EQ(difficulty->MinimumGapBetweenLaneChange, 4);
    EXPECT_EQ(difficulty->LevelWhenDifficultyStopsIncreasing, 10) << "0 would divide by zero";
    ASSERT_EQ(difficulty->Curves.size(), 3u);
    // Two numbers per key are time and value: from (0, 1) to (1, 2) the line passes 1.5 halfway.
    EXPECT_FLOAT_EQ(difficulty->Curves[0].Evaluate(0.5f), 1.5f)
        << "keys without tangents are joined by lines";
    // Four numbers per key add the two tangents; with slopes of 1 at both ends the curve is a
    // straight line and gives 0.5.
    EXPECT_FLOAT_EQ(difficulty->Curves[1].Evaluate(0.5f), 0.5f);
    // A curve with a single key holds its value at every time.
    EXPECT_FLOAT_EQ(difficulty->Curves[2].Evaluate(0.7f), 3.0f);
    EXPECT_EQ(difficulty->NewCurves.size(), 2u) << "a curve that cannot be read keeps the built-in list";
    EXPECT_TRUE(Log::RecentContains("NewCurves"));

    // In order: no slices, an inner radius beyond the outer one, two templates with one name, and
    // a gap of 50 degrees where eight slices leave only 360 / 8 = 45 each.
    for (const char* text : {
             R"({"Segments": [{"Name": "A", "Slices": 0}]})",
             R"({"Segments": [{"Name": "A", "InnerRadius": 3, "OuterRadius": 2}]})",
             R"({"Segments": [{"Name": "A"}, {"Name": "A"}]})",
             R"({"Segments": [{"Name": "A", "Slices": 8, "GapDegrees": 50}]})",
         }) {
        Log::ClearRecent();
        EXPECT_FALSE(scene::LoadSegmentsData(*segments, Write("segments.json", text))) << text;
        // One bad template refuses the whole list, so the three built-in templates stay rather
        // than a partial set.
        EXPECT_EQ(segments->Segments.size(), 3u);
        EXPECT_EQ(segments->Segments[0].Segment.Name, "Ring Classic 8");
        EXPECT_FALSE(Log::Recent().empty());
    }
    // A good list replaces the old one entirely, going from three templates to one. Only the name
    // and slice count are given, so the remaining shape fields may be left out.
    ASSERT_TRUE(scene::LoadSegmentsData(
        *segments,
        Write("segments.json", R"({"IsTransparent": false, "Segments": [{"Name": "Nine", "Slices": 9}]})")));
    EXPECT_FALSE(segments->IsTransparent);
    ASSERT_EQ(segments->Segments.size(), 1u);
    EXPECT_EQ(segments->Segments[0].Segment.Name, "Nine");
}

// Values beyond the range of their field's type used to be converted anyway (float to int, double
// to float): undefined behaviour, then nonsense tuning taken without a word.
TEST_F(TowerDataTest, ValuesOutOfRangeKeepTheBuiltInValueWithAWarningNamingTheField) {
    Build();
    scene::ApplyDefaultDifficulty(*difficulty);
    scene::ApplyDefaultSegments(*segments);
    struct Case {
        const char* text;
        const char* field;
    };
    // The numbers sit just or far outside their types: -2147483649 is one below the smallest
    // 32-bit int, 1e39 is above the largest float of about 3.4e38, and -1e308 fits a double but
    // not a float. 4.5 is in range but is not a whole number.
    const Case difficultyCases[] = {
        {R"({"RewardLevelPeriod": 1e10})", "RewardLevelPeriod"},
        {R"({"StartNumberOfTunnels": 1e10})", "StartNumberOfTunnels"},
        {R"({"NumberOfPlatformsInBetweenObstacles": -2147483649})", "NumberOfPlatformsInBetweenObstacles"},
        {R"({"PowerupChance": 1e39})", "PowerupChance"},
        {R"({"MaxCoyoteTime": -1e308})", "MaxCoyoteTime"},
        {R"({"LevelWhenDifficultyStopsIncreasing": 4.5})", "LevelWhenDifficultyStopsIncreasing"},
        {R"({"Curves": [[[0, 1e39], [1, 2]]]})", "Curves"},
    };
    for (const Case& c : difficultyCases) {
        SCOPED_TRACE(c.text);
        Log::ClearRecent();
        ASSERT_TRUE(scene::LoadDifficultyData(*difficulty, Write("difficulty.json", c.text)));
        // All the checked fields are compared after each case, so a bad value that spilled into
        // another field would be noticed too.
        EXPECT_EQ(difficulty->RewardLevelPeriod, 5);
        EXPECT_EQ(difficulty->StartNumberOfTunnels, 2);
        EXPECT_EQ(difficulty->NumberOfPlatformsInBetweenObstacles, 2);
        EXPECT_FLOAT_EQ(difficulty->PowerupChance, 0.04f);
        EXPECT_EQ(difficulty->LevelWhenDifficultyStopsIncreasing, 10);
        EXPECT_EQ(difficulty->Curves.size(), 3u);
        EXPECT_TRUE(Log::RecentContains(c.field));
        EXPECT_TRUE(Log::RecentContains("difficulty.json"));
    }
    // Read before the loads because TowerLook is shared, so the check compares with whatever value
    // it holds now.
    const float speed = scene::TowerLook::Get().RotationSpeed;
    for (const char* text : {R"({"RotationSpeed": -1e308})", R"({"RotationSpeed": 1e39})"}) {
        Log::ClearRecent();
        // A bad single value is skipped and the load still succeeds, unlike a bad template below,
        // which makes it fail.
        EXPECT_TRUE(scene::LoadSegmentsData(*segments, Write("segments.json", text)));
        EXPECT_FLOAT_EQ(scene::TowerLook::Get().RotationSpeed, speed) << text;
        EXPECT_TRUE(Log::RecentContains("RotationSpeed")) << text;
    }
    Log::ClearRecent();
    // 1e30 does fit a float, so it is the check on the ring's size that refuses it, not the
    // conversion.
    EXPECT_FALSE(scene::LoadSegmentsData(
        *segments, Write("segments.json", R"({"Segments": [{"Name": "A", "OuterRadius": 1e30}]})")));
    EXPECT_EQ(segments->Segments[0].Segment.Name, "Ring Classic 8");
    Log::ClearRecent();
    // 1e400 is beyond even a double, and here the load as a whole fails with a warning that names
    // the file.
    EXPECT_FALSE(scene::LoadGenerationData(*tower.generation,
                                           Write("generation.json", R"({"spawnDistance": 1e400})")));
    EXPECT_TRUE(Log::RecentContains("generation.json"));
}

TEST_F(TowerDataTest, RingTemplatesAreSlicedRingsOnTheJumpPlatformLayer) {
    Build();
    const int layer = LayerMask::NameToLayer("Jump Platform");
    // Asserted first because the slices are compared with this number; a missing layer, which
    // gives a negative one, would make those checks meaningless.
    ASSERT_GE(layer, 8);
    std::set<std::string> names;
    std::set<int> counts;
    for (const auto* list : {&segments->Segments, &segments->ManualSegments}) {
        for (const SegmentsSettings& settings : *list) {
            // The insert reports false for a name already in the set. The set spans all the lists,
            // because two templates sharing a name would be one and the same to the pool.
            EXPECT_TRUE(names.insert(settings.Segment.Name).second) << settings.Segment.Name;
            GameObject* ring = scene->Instantiate(settings.Segment);
            ASSERT_NE(ring->GetComponent<TowerPartBehaviour>(), nullptr);
            const int slices = ring->GetTransform()->ChildCount();
            EXPECT_GE(slices, 8);
            EXPECT_LE(slices, 12);
            counts.insert(slices);
            for (Transform* t : ring->GetTransform()->Children()) {
                GameObject* slice = t->GetGameObject();
                EXPECT_EQ(slice->Layer, layer);
                EXPECT_EQ(slice->Tag, "Jump Platform");
                auto* collider = slice->GetComponent<MeshCollider>();
                ASSERT_NE(collider, nullptr);
                // Ring slices are triggers, while the finish collider checked in the next test is
                // solid.
                EXPECT_TRUE(collider->IsTrigger());
                EXPECT_TRUE(collider->Mesh()->IsValid());
                EXPECT_NE(slice->GetComponent<MeshRenderer>(), nullptr);
                EXPECT_NE(slice->GetComponent<PercussionBehaviour>(), nullptr);
                EXPECT_TRUE(slice->GetComponent<Rigidbody>()->IsKinematic());
            }
        }
    }
    // The first three entries are the classic templates, whose names are already in the set;
    // starting at 0 would report them as duplicates.
    for (size_t i = 3; i < segments->NewSegments.size(); ++i)
        EXPECT_TRUE(names.insert(segments->NewSegments[i].Segment.Name).second);
    EXPECT_GE(counts.size(), 3u) << "templates differ in slice count";
}

TEST_F(TowerDataTest, PlatformAndFinishCarryTheirParts) {
    Build();
    GameObject* platform = scene->Instantiate(scene::PlatformTemplate());
    auto* p = platform->GetComponent<PlatformBehaviour>();
    // Asserted, not just expected, since the lines below go through this pointer.
    ASSERT_NE(p, nullptr);
    SegmentBehaviour* s = p->Segment.Get();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->Diamond->GetGameObject()->Tag, "Diamond");
    EXPECT_EQ(s->DiamondSecond->GetGameObject()->Tag, "Diamond");
    EXPECT_EQ(s->Powerup->GetGameObject()->Tag, "Powerup");
    // One group holds the three pivots, each with its pickup as first child.
    Transform* group = s->Diamond->Parent()->Parent();
    // Two steps up from a pickup lead past its pivot to the common group, so the same group must
    // be reached from the powerup as from the diamond.
    EXPECT_EQ(s->Powerup->Parent()->Parent(), group);
    EXPECT_EQ(group->ChildCount(), 3);
    // The start and end markers span exactly one ring spacing, which lets platforms be joined end
    // to start at even heights.
    EXPECT_EQ(platform->GetTransform()->Find("start")->Position().y -
                  platform->GetTransform()->Find("end")->Position().y,
              scene::TowerGeometry::RING_SPACING);

    GameObject* finishObject = scene->Instantiate(scene::FinishTemplate());
    auto* f = finishObject->GetComponent<FinishBehaviour>();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->FinishCollider->Tag, "finish");
    EXPECT_EQ(f->FinishCollider->Layer, LayerMask::NameToLayer("Jump Platform"));
    EXPECT_FALSE(f->FinishCollider->GetComponent<MeshCollider>()->IsTrigger());
    // The argument true includes inactive children, so the effect is found even if it starts
    // switched off.
    EXPECT_NE(f->FinishCollider->GetComponentInChildren<ParticleSystem>(true), nullptr)
        << "the breaker plays it when the ball lands";
    EXPECT_EQ(f->Parts.size(), static_cast<size_t>(scene::TowerGeometry::FINISH_PIECES));
    EXPECT_NE(f->MainPart.Get(), nullptr);
    EXPECT_NE(f->FinishParticles->GetComponent<ParticleSystem>(), nullptr);
    EXPECT_NE(f->DecalsParent.Get(), nullptr);
    auto* button = finishObject->GetComponentInChildren<FinishButtonBehaviour>(true);
    ASSERT_NE(button, nullptr);
    // The link must lead to the finish on this same instance, not to one on another copy.
    EXPECT_EQ(button->Finish.Get(), f);
}

}  // namespace
}  // namespace vornak::towertest
