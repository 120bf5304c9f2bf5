/*
 * Builds blocks of weighted candidates, runs the generator on them and checks the objects that end
 * up in GeneratedObjects and where the generation edge stands. The early tests call Initialize and
 * then ask for single objects through GenerateNext, which isolates choice and placement. The later
 * ones call StartInitialGeneration, then move the ball and step frames so that the building and
 * clearing routines run as in play. Requirements must be filled before AddBlock, and Initialize
 * must come before drawing or starting. ChainProbe keeps static hooks that tests set to observe
 * placement and removal.
 */
#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "GenerationFixture.h"
#include "platform/core/AllocCounter.h"

using namespace vornak;
using namespace vornak::engine;
using vornak::test::Box;
using vornak::test::Candidate;
using vornak::test::ChainProbe;

namespace {

// Passed as the room left, so that length rules out no candidate and a draw depends only on
// weights, cooldowns and flags.
constexpr float UNLIMITED = std::numeric_limits<float>::max();

class GenerationManagerTest : public vornak::test::GenerationFixture {
protected:
    // Chooses n objects in a row and returns their names.
    std::vector<std::string> Draw(GenerationBlock& block, int n, int level = -1) {
        std::vector<std::string> names;
        for (int i = 0; i < n; ++i) {
            // A refused choice ends the draw, so the result may hold fewer than n names. Tests
            // that rely on a full run check the size, and the cooldown test relies on the early
            // stop.
            if (!gen->GenerateNext(block, UNLIMITED, level)) break;
            // GenerateNext appends on success, so the object just placed is the last one.
            names.push_back(block.GeneratedObjects.back().transform->GetGameObject()->Name);
        }
        return names;
    }
    GameObject* Named(const std::string& name) const {
        // Destroyed objects can stay in the scene's list for a while, and slots can be null. Both
        // are skipped, so a result is an object that is still in play.
        for (const auto& go : scene->Objects())
            if (go && go->Name == name && !go->IsDestroying()) return go.get();
        return nullptr;
    }
};

TEST_F(GenerationManagerTest, PlacesEachObjectWithItsStartOnTheEdge) {
    // The root starts off zero to show that placement is relative to it. A box of length 4 has its
    // pivot in the middle: the first spans 1 to 5 with its pivot at 3, the second spans 5 to 9,
    // and the edge finishes at 9.
    root->SetPosition({0, 0, 1});
    std::vector<GenerationRequirement> reqs;
    reqs.push_back(Requirement(1, {Candidate(Box("A", 4))}));
    GenerationBlock& block = AddBlock(std::move(reqs));
    gen->Initialize(block);
    // The probe reads this static pointer when its object is generated, so it has to be set before
    // the first placement.
    ChainProbe::edge = block.GenerationEdge.Get();
    GenerationObject& a = block.generationRequirements[0].generationSettings[0].Prefab();

    ASSERT_TRUE(gen->GenerateNext(block, 100.0f, a));
    ASSERT_TRUE(gen->GenerateNext(block, 4.0f, a));  // exactly its length still fits
    ASSERT_EQ(block.GeneratedObjects.size(), 2u);
    const GenerationObject& first = block.GeneratedObjects[0];
    const GenerationObject& second = block.GeneratedObjects[1];
    EXPECT_EQ(first.transform->Position(), Vector3(0, 0, 3));
    EXPECT_EQ(second.start->Position(), first.end->Position());
    EXPECT_EQ(block.GenerationEdge->Position(), Vector3(0, 0, 9));
    EXPECT_EQ(first.transform->Parent(), root);
    // Objects hang from the root while the edge has no parent, so its position is a world position
    // and does not shift with a root.
    EXPECT_EQ(block.GenerationEdge->Parent(), nullptr);
    // The object hears OnGenerate once the edge has moved past it.
    auto* probe = second.transform->GetGameObject()->GetComponent<ChainProbe>();
    EXPECT_EQ(probe->generated, 1);
    EXPECT_EQ(probe->edgeAtGenerate, Vector3(0, 0, 9));

    // A length of 4 does not fit in 3.9. The refusal must leave the list as it was, since callers
    // treat false as nothing placed.
    EXPECT_FALSE(gen->GenerateNext(block, 3.9f, a));
    EXPECT_EQ(block.GeneratedObjects.size(), 2u);
}

TEST_F(GenerationManagerTest, TemplateWithoutMarkersDoesNotAdvanceAndCannotHoldTheFrame) {
    const Prefab plain{"Plain",
                       [](Scene& s, Transform* parent) { return s.CreateGameObject("Plain", parent); }};
    std::vector<GenerationRequirement> reqs;
    reqs.push_back(Requirement(1, {Candidate(plain)}));
    GenerationBlock& block = AddBlock(std::move(reqs));
    gen->Initialize();
    // With no markers in the template, both are made at the pivot, which gives a length of zero.
    EXPECT_EQ(block.generationRequirements[0].generationSettings[0].Prefab().DistanceInBetween(), 0.0f);

    // Every placement leaves the edge at the root; the step ends instead of looping for ever.
    gen->StartInitialGeneration();
    Step(3);
    EXPECT_EQ(block.GenerationEdge->Position(), Vector3(0, 0, 0));
    // One object from the starting call and one from each of the three steps is the most allowed.
    // A zero-length object brings the edge no nearer its goal, so distance alone could not end a
    // step.
    EXPECT_LE(Count(block, "Plain"), 4);
}

TEST_F(GenerationManagerTest, CooldownKeepsSettingsFromComingBackTooSoon) {
    // Two candidates of equal weight take part. With cooldown 1 the one just used is barred, so
    // the names must alternate. With cooldown 0 either may follow itself, and 60 draws without one
    // repeat would be vanishingly unlikely.
    struct Case {
        int cooldown;
        bool repeatsAllowed;
    };
    for (const Case c : {Case{1, false}, Case{0, true}}) {
        // The block from the previous pass is dropped here, so its reference is not used beyond
        // this point. Its objects were already cleared at the end of that pass.
        gen->generationBlocks.clear();
        std::vector<GenerationRequirement> reqs;
        reqs.push_back(
            Requirement(1, {Candidate(Box("A", 1), 1, c.cooldown), Candidate(Box("B", 1), 1, c.cooldown)}));
        GenerationBlock& block = AddBlock(std::move(reqs));
        gen->Initialize(block);
        const std::vector<std::string> names = Draw(block, 60);
        ASSERT_EQ(names.size(), 60u);
        int repeats = 0;
        // Each comparison adds 0 or 1, so 60 names give 59 neighbouring pairs. Starting at 1 keeps
        // the look back inside the vector.
        for (size_t i = 1; i < names.size(); ++i) repeats += names[i] == names[i - 1];
        if (c.repeatsAllowed)
            EXPECT_GT(repeats, 0) << "cooldown " << c.cooldown;
        else
            EXPECT_EQ(repeats, 0) << "cooldown " << c.cooldown;
        gen->ClearGeneratedObjects(block);
    }
    // A cooldown that nothing can satisfy leaves no candidate: the choice fails.
    gen->generationBlocks.clear();
    std::vector<GenerationRequirement> reqs;
    reqs.push_back(Requirement(1, {Candidate(Box("Solo", 1), 1, 2)}));
    GenerationBlock& solo = AddBlock(std::move(reqs));
    gen->Initialize(solo);
    // The first draw succeeds because nothing has been used yet. The second finds its only
    // candidate cooling down, so Draw stops with one name out of the three asked for.
    EXPECT_EQ(Draw(solo, 3), (std::vector<std::string>{"Solo"}));
}

TEST_F(GenerationManagerTest, ChoosesByWeight) {
    std::vector<GenerationRequirement> reqs;
    // Weights 3, 1 and 0 make the expected split of 400 draws 300, 100 and 0.
    reqs.push_back(Requirement(
        1, {Candidate(Box("Heavy", 1), 3), Candidate(Box("Light", 1), 1), Candidate(Box("Never", 1), 0)}));
    GenerationBlock& block = AddBlock(std::move(reqs));
    gen->Initialize(block);
    const std::vector<std::string> names = Draw(block, 400);
    int heavy = 0, light = 0, never = 0;
    for (const auto& n : names) {
        heavy += n == "Heavy";
        light += n == "Light";
        never += n == "Never";
    }
    EXPECT_EQ(never, 0);
    // With 400 names in total, heavy above twice light means light is at most 133. Together with
    // the lower bound, light may lie anywhere from 51 to 133 around the expected 100, which leaves
    // ample room for chance.
    EXPECT_GT(heavy, 2 * light);
    EXPECT_GT(light, 50);

    gen->generationBlocks.clear();
    std::vector<GenerationRequirement> zero;
    // When every weight is zero there is nothing to pick from. The call must report failure and
    // place nothing, not fall back to the first or last candidate.
    zero.push_back(Requirement(1, {Candidate(Box("Z1", 1), 0), Candidate(Box("Z2", 1), 0)}));
    GenerationBlock& z = AddBlock(std::move(zero));
    gen->Initialize(z);
    EXPECT_FALSE(gen->GenerateNext(z, UNLIMITED, -1));
    EXPECT_TRUE(z.GeneratedObjects.empty());
}

TEST_F(GenerationManagerTest, SeededDrawsRepeatTheirChoices) {
    for (const bool levelBased : {true, false}) {
        SCOPED_TRACE(levelBased ? "seeded with its level" : "seeded from the engine's generator");
        gen->generationBlocks.clear();
        std::vector<GenerationRequirement> reqs;
        reqs.push_back(Requirement(
            1, {Candidate(Box("A", 1)), Candidate(Box("B", 1)), Candidate(Box("C", 1), 2)}, levelBased));
        GenerationBlock& block = AddBlock(std::move(reqs));
        // The state is set before Initialize because a requirement that is not seeded by level
        // takes its seed from this generator at that point.
        Random::InitState(99);
        gen->Initialize(block);
        const std::vector<std::string> first = Draw(block, 30);
        gen->ClearGeneratedObjects(block);
        if (levelBased) {
            // The engine's generator has moved on in between; a level-seeded requirement does not care.
            Random::Value();
        } else {
            // Otherwise the same run seed gives the same tower.
            Random::InitState(99);
        }
        // Initializing again restarts the requirement's sequence. Without it the second draw would
        // carry on from the thirtieth choice instead of repeating the first.
        gen->Initialize(block);
        EXPECT_EQ(Draw(block, 30), first);
    }
}

TEST_F(GenerationManagerTest, FirstObjectAndAlwaysAvailableCandidates) {
    // The braced lists further down copy these settings, so the flags must be set before the
    // requirement is built. Changing them afterwards would have no effect on the block.
    GenerationSettings early = Candidate(Box("Early", 1));
    early.isFirst = true;
    GenerationSettings opener = Candidate(Box("Opener", 1));
    opener.isFirst = true;  // the last flagged one is the first
    GenerationSettings keep = Candidate(Box("Keep", 1));
    keep.alwaysAvailable = true;
    GenerationSettings late = Candidate(Box("Late", 1));
    late.alwaysAvailable = true;
    std::vector<GenerationRequirement> reqs;
    reqs.push_back(Requirement(1, {early, opener, keep, Candidate(Box("Plain", 1))}));
    reqs.push_back(Requirement(3, {Candidate(Box("Deep", 1)), late}));
    GenerationBlock& block = AddBlock(std::move(reqs));
    gen->Initialize(block);
    EXPECT_EQ(block.generationRequirements[0].First->prefab.Name, "Opener");
    // Only keep counts so far. The other flagged candidate belongs to the requirement for level 3,
    // which has not been reached.
    ASSERT_EQ(block.AlwaysAvailableGenerationSettings.size(), 1u);

    const std::vector<std::string> names = Draw(block, 40);
    EXPECT_EQ(names.front(), "Opener");
    int openers = 0;
    for (const auto& n : names) openers += n == "Opener";
    // If the flag forced every choice, the count would be 40. A limit of half the draws tells that
    // apart from the opener being picked now and then by weight.
    EXPECT_LT(openers, 20);  // only the first is forced

    // A level change gathers the always-available candidates up to the new level.
    levels->GoToLevel(3);
    ASSERT_EQ(levels->Level(), 3);
    EXPECT_EQ(block.AlwaysAvailableGenerationSettings.size(), 2u);
    // At level 3 the pool is that requirement's own settings plus Keep, carried over from level 1.
    // Early, Opener and Plain are not flagged as always available, so they have to drop out.
    for (const auto& n : Draw(block, 60)) EXPECT_TRUE(n == "Keep" || n == "Deep" || n == "Late") << n;
    // With an explicit level only that requirement's own settings take part.
    for (const auto& n : Draw(block, 30, 3)) EXPECT_TRUE(n == "Deep" || n == "Late") << n;
}

TEST_F(GenerationManagerTest, RequirementLookupFollowsTheLevelTableRule) {
    std::vector<GenerationRequirement> reqs;
    reqs.push_back(Requirement(2, {}));
    reqs.push_back(Requirement(5, {}));
    GenerationBlock& block = AddBlock(std::move(reqs));
    // The requirement with the highest fromLevel not above the level is used: 4 gives 2, and 40
    // gives 5. A level below the first entry, such as 1, falls through to the last one, 5.
    const struct { int level, fromLevel; } cases[] = {{1, 5}, {2, 2}, {4, 2}, {5, 5}, {40, 5}};
    for (const auto& c : cases)
        EXPECT_EQ(GenerationManager::GetRequirement(block, c.level)->fromLevel, c.fromLevel) << c.level;
    gen->generationBlocks.clear();
    // An empty block has no last requirement to fall back on, so callers can receive null and must
    // be ready for it.
    EXPECT_EQ(GenerationManager::GetRequirement(AddBlock({}), 1), nullptr);
}

TEST_F(GenerationManagerTest, RoutineKeepsTheLevelBuiltAheadAndChainsTheNext) {
    std::vector<GenerationRequirement> reqs;
    reqs.push_back(Requirement(1, {Candidate(Box("A", 4))}));
    GenerationBlock& block = AddBlock(std::move(reqs));
    gen->ResetRootsPosition();
    gen->Initialize();
    gen->StartInitialGeneration();
    // First step: the start and just enough to push the edge spawnDistance (30) from the target.
    EXPECT_EQ(block.GeneratedObjects.front().transform->GetGameObject()->Name, "Empty Start");
    // Seven boxes end at 28, short of the spawn distance of 30, so an eighth is placed and the
    // edge stops at 32.
    EXPECT_EQ(Count(block, "A"), 8);
    EXPECT_EQ(block.GenerationEdge->Position(), Vector3(0, 0, 32));
    // While the target stands still the edge is already far enough ahead, so further frames must
    // not add anything.
    Step(5);
    EXPECT_EQ(Count(block, "A"), 8);

    // The target moves on: the level (40 long) fills up and its finish lands at its length.
    ball->SetPosition({0, 0, 10});
    // With the target at 10 the edge has to reach 40. Two more boxes take it from 32 to exactly
    // the level's length, and the finish has no length of its own, so it ends at 40 too.
    Step();
    EXPECT_EQ(Count(block, "A"), 10);
    ASSERT_EQ(Count(block, "Empty Finish"), 1);
    const GenerationObject* finish = nullptr;
    for (const auto& o : block.GeneratedObjects)
        if (o.transform->GetGameObject()->Name == "Empty Finish") finish = &o;
    EXPECT_FLOAT_EQ(EndAlong(*finish, root), 40.0f);

    // Endless: a new root at the edge, and the next level begins with its own start.
    Transform* newRoot = block.root.Get();
    ASSERT_NE(newRoot, root);
    EXPECT_EQ(newRoot->GetGameObject()->Name, "New Root");
    EXPECT_EQ(newRoot->Position(), Vector3(0, 0, 40));
    EXPECT_EQ(block.TargetLevel, 2);
    EXPECT_EQ(block.GeneratedObjects.back().transform->GetGameObject()->Name, "Empty Start");
    // The new level's objects belong to the new root, not the old one, which later lets the
    // clearing routine drop a passed level's root.
    EXPECT_EQ(block.GeneratedObjects.back().transform->Parent(), newRoot);
}

TEST_F(GenerationManagerTest, WithoutEndlessGenerationOnlyWhatFitsIsChosen) {
    gen->endlessGeneration = false;
    // Farther than the level is long, so distance never stops the building and only the room left
    // in the level decides.
    gen->spawnDistance = 1000.0f;
    std::vector<GenerationRequirement> reqs;
    // The long candidate is five times as likely, so it will often be favoured when it no longer
    // fits. The generator then has to choose the short one instead of closing the level early.
    reqs.push_back(Requirement(1, {Candidate(Box("Short", 4)), Candidate(Box("Long", 12), 5)}));
    reqs[0].finishPrefab = Box("Finish", 6);
    GenerationBlock& block = AddBlock(std::move(reqs));
    gen->Initialize();
    gen->StartInitialGeneration();
    Step(3);
    ASSERT_EQ(Count(block, "Finish"), 1);
    const GenerationObject& finish = block.GeneratedObjects.back();
    EXPECT_EQ(finish.transform->GetGameObject()->Name, "Finish");
    EXPECT_FLOAT_EQ(EndAlong(finish, root), 40.0f);
    // The finish is 6 long and must end at 40, so it starts at 34. Lengths of 4 and 12 add up to
    // multiples of 4, which means the body stops at 32 at the latest. The loop leaves out the last
    // object, the finish itself.
    for (size_t i = 0; i + 1 < block.GeneratedObjects.size(); ++i)
        EXPECT_LE(EndAlong(block.GeneratedObjects[i], root), 34.0f) << i;  // room left for the finish
    // The level ends there: no new root, only the clearing routine still runs.
    EXPECT_EQ(block.root.Get(), root);
    // Two routines run after a start, one building and one clearing. One left over means that the
    // building routine has ended.
    EXPECT_EQ(gen->RunningCoroutineCount(), 1);
}

TEST_F(GenerationManagerTest, WithEndlessGenerationATooLongChoiceEndsTheLevel) {
    // More than the level's 40, so the starting call alone builds the whole level and the test
    // needs no step.
    gen->spawnDistance = 45.0f;
    std::vector<GenerationRequirement> reqs;
    reqs.push_back(Requirement(1, {Candidate(Box("Long", 12))}));
    GenerationBlock& block = AddBlock(std::move(reqs));
    gen->Initialize();
    gen->StartInitialGeneration();
    // 0, 12, 24, 36: the next 12 does not fit in the 4 left, so the finish closes the level at
    // 40 with a gap shorter than the object.
    const std::vector<std::string> names = Names(block);
    // Generation runs on into the next level, so more objects may follow. The check also keeps the
    // iterator range below inside the vector.
    ASSERT_GE(names.size(), 5u);
    EXPECT_EQ(std::vector<std::string>(names.begin(), names.begin() + 5),
              (std::vector<std::string>{"Empty Start", "Long", "Long", "Long", "Empty Finish"}));
    EXPECT_FLOAT_EQ(EndAlong(block.GeneratedObjects[3], root), 36.0f);
    EXPECT_FLOAT_EQ(EndAlong(block.GeneratedObjects[4], root), 40.0f);
}

TEST_F(GenerationManagerTest, TargetAlreadyBeyondTheLevelGetsTheFinishAtOnce) {
    gen->endlessGeneration = false;
    // The target is moved before the start because the first step runs inside the starting call.
    // At 100 it is past the level's 40, so no body object is worth placing between start and
    // finish.
    ball->SetPosition({0, 0, 100});
    std::vector<GenerationRequirement> reqs;
    reqs.push_back(Requirement(1, {Candidate(Box("A", 4))}));
    GenerationBlock& block = AddBlock(std::move(reqs));
    gen->Initialize();
    gen->StartInitialGeneration();
    EXPECT_EQ(Names(block), (std::vector<std::string>{"Empty Start", "Empty Finish"}));
    EXPECT_FLOAT_EQ(EndAlong(block.GeneratedObjects[1], root), 40.0f);
}

TEST_F(GenerationManagerTest, FinishAskedForWhileGeneratingEndsTheRoutine) {
    for (const bool targetJumpsPastTheLevel : {false, true}) {
        SCOPED_TRACE(targetJumpsPastTheLevel ? "target jumps past the level" : "target stays");
        // Objects are cleared while their block is still registered, since this call works through
        // the manager's blocks. Swapping the two lines would leave the objects of the last pass in
        // the scene.
        gen->ClearGeneratedObjects();
        gen->generationBlocks.clear();
        ball->SetPosition({0, 0, 0});
        std::vector<GenerationRequirement> reqs;
        reqs.push_back(Requirement(1, {Candidate(Box("A", 4))}));
        GenerationBlock& block = AddBlock(std::move(reqs));
        gen->Initialize();
        gen->StartInitialGeneration();
        // The count is 2 on the second pass as well, so starting again does not pile new routines
        // on top of the one still running.
        ASSERT_EQ(gen->RunningCoroutineCount(), 2);

        // The finish is placed at once, but the routine is only flagged. It notices the flag on
        // its next step, which is why the flag is still set right after the call.
        gen->GenerateFinish(-1);
        EXPECT_TRUE(block.StopGenerationProcessAfterFinish);
        EXPECT_EQ(Count(block, "Empty Finish"), 1);
        // At 41 the target is past the level's 40, so the routine's own finish condition holds on
        // the next step and it places a finish in addition to the requested one.
        if (targetJumpsPastTheLevel) ball->SetPosition({0, 0, 41});
        Step();
        // Unless that step met the finish condition itself, no second finish is placed.
        EXPECT_EQ(Count(block, "Empty Finish"), targetJumpsPastTheLevel ? 2 : 1);
        if (!targetJumpsPastTheLevel) {
            // The routine resets the flag as it ends, so the next start is not cut short. The root
            // stays the same because a requested finish does not chain a new level.
            EXPECT_FALSE(block.StopGenerationProcessAfterFinish);
            EXPECT_EQ(gen->RunningCoroutineCount(), 1);
            EXPECT_EQ(block.root.Get(), root);
        }
    }
}

TEST_F(GenerationManagerTest, ClearingRoutineRemovesWhatTheTargetLeftBehind) {
    gen->useObjectPool = true;
    deletion->SetLocalPosition({0, 0, -5});
    // Kept in a variable because the pool's counts are looked up by prefab further down.
    const Prefab a = Box("A", 4);
    std::vector<GenerationRequirement> reqs;
    reqs.push_back(Requirement(1, {Candidate(a)}));
    GenerationBlock& block = AddBlock(std::move(reqs));
    gen->Initialize();
    gen->StartInitialGeneration();
    // Down through levels 1 (0..40) and 2 (40..80) into level 3.
    for (float z = 0; z <= 110.0f; z += 2.0f) {
        // Moving before stepping lets the routines see the new position in the same frame. Steps
        // of 2 are half a box, so boxes are passed gradually, as in play.
        ball->SetPosition({0, 0, z});
        Step();
    }
    ObjectPool& pool = ObjectPool::Of(*scene);
    // The offset was set relative to the marker's parent, so its world position has to be read
    // after the descent.
    const float deletionZ = deletion->Position().z;
    ASSERT_FALSE(block.GeneratedObjects.empty());
    for (const auto& o : block.GeneratedObjects) EXPECT_GT(o.end->Position().z, deletionZ);
    EXPECT_GT(pool.IdleCount(a), 0);

    // Level 2's root held only level 2 and is gone; the scene's own root stays, empty.
    Step();
    int newRoots = 0;
    for (const auto& go : scene->Objects()) {
        if (!go || go->Name != "New Root" || go->IsDestroying()) continue;
        ++newRoots;
        // Level 2's root stood at 40, so anything below 80 would be a root that should have been
        // removed.
        EXPECT_GE(go->GetTransform()->Position().z, 80.0f);
    }
    EXPECT_GE(newRoots, 1);
    ASSERT_NE(Named("Root"), nullptr);
    EXPECT_EQ(root->ChildCount(), 0);
    // Recycled objects come back through the pool: every A ever made is either out or idle.
    int spawned = 0;
    // Idle objects are still in the scene under the same name, so IsSpawned is what separates
    // those in use. An object lost by the pool or returned twice would upset the sum below.
    for (const auto& go : scene->Objects()) spawned += go && go->Name == "A" && pool.IsSpawned(go.get());
    EXPECT_EQ(spawned + pool.IdleCount(a), pool.TotalCount(a));
}

TEST_F(GenerationManagerTest, ClearGeneratedObjectsRemovesNewestFirst) {
    for (const bool pooled : {true, false}) {
        SCOPED_TRACE(pooled ? "pool" : "no pool");
        gen->useObjectPool = pooled;
        gen->generationBlocks.clear();
        std::vector<std::string> despawns;
        // The static pointer refers to a vector local to this pass, so it has to be reset before
        // the pass ends.
        ChainProbe::despawnLog = &despawns;
        std::vector<GenerationRequirement> reqs;
        // A cooldown of 2 with three candidates bars the last two used, so three draws give each
        // name once. The reversed order can then not be matched by accident.
        reqs.push_back(Requirement(
            1, {Candidate(Box("A", 1), 1, 2), Candidate(Box("B", 1), 1, 2), Candidate(Box("C", 1), 1, 2)}));
        GenerationBlock& block = AddBlock(std::move(reqs));
        gen->Initialize();
        const std::vector<std::string> order = Draw(block, 3);
        ASSERT_EQ(order.size(), 3u);
        // The pointers are collected before clearing, which empties the list they come from.
        std::vector<GameObject*> made;
        for (const auto& o : block.GeneratedObjects) made.push_back(o.transform->GetGameObject());

        gen->ClearGeneratedObjects();
        EXPECT_TRUE(block.GeneratedObjects.empty());
        if (pooled) {
            EXPECT_EQ(despawns, (std::vector<std::string>{order[2], order[1], order[0]}));
            for (GameObject* go : made) EXPECT_FALSE(go->ActiveSelf());
            // Rebuilt, the tower takes its objects back from the pool.
            gen->Initialize();
            // Again each name comes up once, and the pool holds one idle object of each, so a full
            // reuse is possible whatever the order.
            Draw(block, 3);
            for (const auto& o : block.GeneratedObjects)
                EXPECT_NE(std::find(made.begin(), made.end(), o.transform->GetGameObject()), made.end());
            gen->ClearGeneratedObjects();
        } else {
            // This must be checked before the frame is stepped: the objects are only marked here,
            // and the pointers may not be followed after the destruction is carried out.
            for (GameObject* go : made) EXPECT_TRUE(go->IsDestroying());
        }
        ChainProbe::despawnLog = nullptr;
        Step();
    }
}

TEST_F(GenerationManagerTest, RebuiltSessionRepeatsTheSameTower) {
    gen->useObjectPool = true;
    std::vector<GenerationRequirement> reqs;
    reqs.push_back(Requirement(1, {Candidate(Box("A", 4)), Candidate(Box("B", 2)), Candidate(Box("C", 6))}));
    GenerationBlock& block = AddBlock(std::move(reqs));
    // Each session goes through the same order: clear, put the roots back, initialize, start.
    // Leftover objects or a root still at level 2's position would shift the second tower.
    auto session = [&]() {
        gen->ClearGeneratedObjects();
        gen->ResetRootsPosition();
        gen->Initialize();
        gen->StartInitialGeneration();
        for (float z = 0; z <= 30.0f; z += 3.0f) {
            ball->SetPosition({0, 0, z});
            Step();
        }
        std::vector<std::pair<std::string, float>> tower;
        for (const auto& o : block.GeneratedObjects)
            tower.emplace_back(o.transform->GetGameObject()->Name, o.transform->Position().z);
        // The target goes back to zero because the next start already builds from its position.
        // The tower was recorded before this, so the result is not affected.
        ball->SetPosition({0, 0, 0});
        return tower;
    };
    const auto first = session();
    // The first session went past level 1's finish into a new root; the rebuild starts over at
    // the root's first position.
    ASSERT_NE(block.root.Get(), root);
    const auto second = session();
    // Positions are compared exactly. Both sessions do the same arithmetic in the same order, so
    // even a rounding difference would point to a changed sequence.
    EXPECT_EQ(first, second);
}

#if !defined(__SANITIZE_ADDRESS__)
TEST_F(GenerationManagerTest, PooledGenerationAllocatesNothingOnceWarm) {
    gen->useObjectPool = true;
    deletion->SetLocalPosition({0, 0, -5});
    // A level this long has no finish or new root within the 300 units covered here, so the
    // measurement is limited to steady placing and recycling.
    levels->LevelProgressRequirements = {{1, 100000.0f}};
    std::vector<GenerationRequirement> reqs;
    reqs.push_back(Requirement(1, {Candidate(Box("A", 4)), Candidate(Box("B", 2))}));
    GenerationBlock& block = AddBlock(std::move(reqs));
    gen->Initialize();
    gen->StartInitialGeneration();
    float z = 0;
    auto descend = [&](int frames) {
        for (int i = 0; i < frames; ++i) {
            z += 0.5f;
            ball->SetPosition({0, 0, z});
            Step();
        }
    };
    // The first 150 units fill the pool and let containers grow to their working size. Those
    // allocations are expected and must happen before counting starts.
    descend(300);
    const int placed = block.GenerationId;
    // Counting begins when this object is created, so it comes after the warm-up.
    AllocScope scope;
    descend(300);
    EXPECT_EQ(scope.Allocations(), 0u);
    // Another 150 units with pieces at most 4 long need about 37 placements, so 30 leaves some
    // margin. Without this check, a generator that had stopped would also pass with zero
    // allocations.
    EXPECT_GT(block.GenerationId, placed + 30);  // it did keep building and clearing
}
#endif

}  // namespace
