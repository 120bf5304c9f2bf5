/*
 * Runs one chain of objects per block, using coroutines that outlive a single frame. Initialize
 * puts a block's edge on its root, seeds the random streams and resets the cooldowns, so it has to
 * run before generation starts. GenerationProcess then places a start, adds weighted picks while
 * the edge is near the target, and closes with a finish; each placement goes through Attach, which
 * records the object and moves the edge. ClearPastDeletionProcess works from the other end of the
 * same GeneratedObjects list. In endless mode the finished chain hands over to the next level
 * under a new root.
 */
#include "tower/generation/GenerationManager.h"

#include <algorithm>
#include <string>

#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Random.h"
#include "platform/pool/ObjectPool.h"
#include "tower/generation/MathUtil.h"

namespace vornak {

using engine::GameObject;
using engine::Log;
using engine::Prefab;
using engine::Scene;
using engine::Transform;
using engine::Vector3;

namespace {

// The lambda keeps its own copy of the name, so the template does not depend on how long the
// caller's pointer lives.
Prefab MakeEmptyTemplate(const char* name) {
    return Prefab{
        name, [n = std::string(name)](Scene& s, Transform* parent) { return s.CreateGameObject(n, parent); }};
}

// Shared by all generators and filled on first request; the description functions below build them
// again whenever they are no longer valid.
GenerationObject emptyStart;
GenerationObject emptyFinish;

// Uniform in [0, 1): the weighted walk needs u × total to stay below the last running sum.
float UnitInterval(engine::Rng& rng) {
    // Dropping 8 bits leaves a 24-bit integer, which a float holds exactly. The largest result is
    // 16777215/16777216, still below 1, whereas scaling all 32 bits could round up to 1.
    return static_cast<float>(rng.NextU32() >> 8) * (1.0f / 16777216.0f);
}

// With rows starting at levels 1, 5 and 10, level 7 gives index 1 and level 12 gives 2. A level
// below the first row matches no range and also falls through to the last row. An empty table
// gives -1, which callers must check.
int RequirementIndex(const GenerationBlock& block, int level) {
    const auto& reqs = block.generationRequirements;
    const int count = static_cast<int>(reqs.size());
    for (int i = 0; i < count - 1; ++i)
        if (reqs[static_cast<size_t>(i)].fromLevel <= level &&
            level < reqs[static_cast<size_t>(i) + 1].fromLevel)
            return i;
    return count - 1;
}

// Children that are not on their way out (destruction waits for the end of the frame).
int LiveChildCount(const Transform* t) {
    int n = 0;
    for (const Transform* c : t->Children()) n += c->GetGameObject()->IsDestroying() ? 0 : 1;
    return n;
}

}  // namespace

// ---- shared empty start and finish ----

const Prefab& GenerationManager::EmptyStartTemplate() {
    static const Prefab p = MakeEmptyTemplate("Empty Start");
    return p;
}

const Prefab& GenerationManager::EmptyFinishTemplate() {
    static const Prefab p = MakeEmptyTemplate("Empty Finish");
    return p;
}

GenerationObject& GenerationManager::EmptyStartDescription() {
    if (!emptyStart.IsValid()) emptyStart = GenerationObject::FromTemplate(EmptyStartTemplate(), 1.0f);
    return emptyStart;
}

GenerationObject& GenerationManager::EmptyFinishDescription() {
    if (!emptyFinish.IsValid()) emptyFinish = GenerationObject::FromTemplate(EmptyFinishTemplate(), 1.0f);
    return emptyFinish;
}

GameObject* GenerationManager::DefaultEmptyStartPrefab() {
    // Only looks up the existing object and never creates it, so the result is null before the
    // description has been made or after its object is gone.
    Transform* t = emptyStart.transform.Get();
    return t ? t->GetGameObject() : nullptr;
}

GameObject* GenerationManager::DefaultEmptyFinishPrefab() {
    Transform* t = emptyFinish.transform.Get();
    return t ? t->GetGameObject() : nullptr;
}

// ---- lifecycle ----

void GenerationManager::Awake() {
    EmptyStartDescription();
    EmptyFinishDescription();
    candidates.reserve(64);
}

void GenerationManager::OnEnable() {
    LevelManager* lm = LevelManager::Instance();
    // Remembered so that OnDisable unsubscribes from the same manager, even if the singleton has
    // changed by then.
    levelManager = lm;
    if (lm) lm->OnLevelChange().Add<&GenerationManager::OnLevelChange>(this);
}

void GenerationManager::OnDisable() {
    if (LevelManager* lm = levelManager.Get())
        lm->OnLevelChange().Remove<&GenerationManager::OnLevelChange>(this);
    levelManager.Reset();
}

// The always-available list depends on the current level, so it is gathered again at each change;
// running chains and their cooldowns are left alone.
void GenerationManager::OnLevelChange() {
    InitializeAlwaysAvailable();
}

// ---- lookups ----

GenerationRequirement* GenerationManager::GetRequirement(GenerationBlock& block, int level) {
    const int i = RequirementIndex(block, level);
    return i < 0 ? nullptr : &block.generationRequirements[static_cast<size_t>(i)];
}

int GenerationManager::CurrentLevel() {
    LevelManager* lm = LevelManager::Instance();
    return lm ? lm->Level() : 1;
}

// Uses the same row rule as RequirementIndex: the range that holds the level, otherwise the last
// row. Missing data gives 0, and an empty distance table is logged once per generator.
float GenerationManager::GetLevelDistance(int level) const {
    if (useLevelProgressForDistance) {
        LevelManager* lm = LevelManager::Instance();
        return lm ? lm->GetRequiredProgress(level) : 0.0f;
    }
    const int count = static_cast<int>(distanceRequirements.size());
    if (count == 0) {
        if (!warnedNoDistances) {
            const_cast<GenerationManager*>(this)->warnedNoDistances = true;
            Log::Warningf("'{}' has no distance requirements; levels are generated with no length",
                          GetGameObject()->Name);
        }
        return 0.0f;
    }
    for (int i = 0; i < count - 1; ++i) {
        const auto& row = distanceRequirements[static_cast<size_t>(i)];
        if (row.FromLevel <= level && level < distanceRequirements[static_cast<size_t>(i) + 1].FromLevel)
            return row.RequiredProgress;
    }
    return distanceRequirements.back().RequiredProgress;
}

// Matches by address, not by content, so a copy or a block of another generator gives -1.
int GenerationManager::IndexOf(const GenerationBlock& block) const {
    for (size_t i = 0; i < generationBlocks.size(); ++i)
        if (&generationBlocks[i] == &block) return static_cast<int>(i);
    return -1;
}

// ---- making and removing objects ----

GameObject* GenerationManager::Produce(const Prefab& prefab) {
    if (useObjectPool) return engine::ObjectPool::Of(*GetScene()).Spawn(prefab);
    return GetScene()->Instantiate(prefab);
}

void GenerationManager::Remove(GameObject* go) {
    if (!go) return;
    if (useObjectPool)
        engine::ObjectPool::Of(*GetScene()).Despawn(go);
    else
        Scene::Destroy(go);
}

// Common last step of every placement. The object must already be at its final position, because
// the edge is taken from its end marker.
void GenerationManager::Attach(GenerationBlock& block, GameObject* go, float appearChance) {
    GenerationObject placed(go->GetTransform(), appearChance);
    go->GetTransform()->SetParent(block.root.Get(), true);
    block.GeneratedObjects.push_back(placed);
    // The edge is one marker per block, moved rather than rebuilt, so placing allocates no
    // scene object of its own.
    if (Transform* edge = block.GenerationEdge.Get(); edge && placed.end)
        edge->SetPositionAndRotation(placed.end->Position(), placed.end->Rotation());
    // Called last, so the object's own hook already sees its parent, its list entry and the moved
    // edge.
    if (auto* g = go->GetComponent<IGenerationObjectBehaviour>()) g->OnGenerate();
}

bool GenerationManager::IsCreatedRoot(const Transform* t) const {
    for (const auto& r : createdRoots)
        if (r.Get() == t) return true;
    return false;
}

// A created root goes only when it has no live children and no block uses it as its current root.
// The second test matters because a root made for the next level is empty until that level's start
// is placed.
void GenerationManager::DestroyEmptyCreatedRoots() {
    for (const auto& r : createdRoots) {
        Transform* t = r.Get();
        if (!t || t->GetGameObject()->IsDestroying() || LiveChildCount(t) > 0) continue;
        bool inUse = false;
        for (const auto& b : generationBlocks) inUse = inUse || b.root.Get() == t;
        if (!inUse) Scene::Destroy(t->GetGameObject());
    }
    // Also drops references whose object has vanished; the null test comes first so that the
    // dereference is valid.
    std::erase_if(createdRoots,
                  [](const engine::Ref<Transform>& r) { return !r || r->GetGameObject()->IsDestroying(); });
}

// ---- placing and choosing ----

bool GenerationManager::GenerateNext(GenerationBlock& block, float distanceLeftToCover,
                                     GenerationObject& prefab) {
    Transform* edge = block.GenerationEdge.Get();
    if (!edge) return false;
    // Returning false here leaves the block untouched. GenerationProcess relies on this failure to
    // learn that the level is full.
    if (distanceLeftToCover < prefab.DistanceInBetween()) return false;
    GameObject* go = Produce(prefab.Template);
    if (!go) return false;
    // Puts the start marker on the edge: with the edge at y = -10 and a start-to-pivot offset of
    // -2, the pivot goes to y = -12. The offset is added as it stands, without turning it by the
    // edge's rotation.
    go->GetTransform()->SetPosition(edge->Position() + prefab.VectorFromStartToPivot());
    Attach(block, go, prefab.appearChance);
    return true;
}

// Picks a setting and passes it to the overload above. False means that no candidate was left,
// that the weights gave no choice, or that the pick could not be placed.
bool GenerationManager::GenerateNext(GenerationBlock& block, float distanceLeftToCover, int level) {
    GenerationRequirement* req = GetRequirement(block, level < 0 ? CurrentLevel() : level);
    if (!req) return false;

    GenerationSettings* choice = nullptr;
    // The designated first object skips the cooldown test and the weighted draw, so it takes no
    // number from the requirement's random stream.
    if (!block.WasFirstGenerated && req->First) {
        choice = req->First;
    } else {
        candidates.clear();
        auto consider = [&](GenerationSettings* s) {
            // In endless mode an object that is too long stays a candidate. If it is drawn, the
            // placement refuses it, and that refusal is what ends the level's chain.
            if (!endlessGeneration && s->Prefab().DistanceInBetween() > distanceLeftToCover) return;
            // The cooldown is the number of other picks that must come in between. With cooldown 2
            // and a last placement at id 5, the setting is barred at block ids 5 and 6 and returns
            // at 7.
            if (s->GenerationIdInitialized && block.GenerationId - s->GenerationId < s->cooldown) return;
            candidates.push_back(s);
        };
        // For the current level, always-available settings of earlier rows join in. The row's own
        // are already in that list, so they are skipped below to avoid counting their weight
        // twice. An explicit level uses just its own row.
        if (level < 0) {
            for (GenerationSettings* s : block.AlwaysAvailableGenerationSettings) consider(s);
            for (GenerationSettings& s : req->generationSettings)
                if (!s.alwaysAvailable) consider(&s);
        } else {
            for (GenerationSettings& s : req->generationSettings) consider(&s);
        }
        if (candidates.empty()) return false;

        // Candidates differ from call to call, so weights are relative to their current sum. With
        // weights 1 and 3, u = 0.2 gives 0.8, below 1, and takes the first; u = 0.5 gives 2.0 and
        // takes the second.
        const float u = UnitInterval(req->Random);
        float total = 0.0f;
        for (const GenerationSettings* s : candidates) total += s->appearChance;
        float running = 0.0f;
        for (GenerationSettings* s : candidates) {
            running += s->appearChance;
            if (u * total < running) {
                choice = s;
                break;
            }
        }
        // Reached when all weights are 0, since 0 < 0 fails for each candidate.
        if (!choice) return false;
    }

    // The counters move only after a successful placement, so a refused pick starts no cooldown
    // and a designated first object stays due.
    if (!GenerateNext(block, distanceLeftToCover, choice->Prefab())) return false;
    block.GenerationId += 1;
    block.WasFirstGenerated = true;
    choice->GenerationIdInitialized = true;
    choice->GenerationId = block.GenerationId;
    return true;
}

void GenerationManager::GenerateNext(float distanceLeftToCover, int level) {
    for (GenerationBlock& b : generationBlocks) GenerateNext(b, distanceLeftToCover, level);
}

void GenerationManager::GenerateNext(int numberOfTimes, int level) {
    // Resolves to the overload with an unlimited distance, so length never rules anything out
    // here.
    for (int i = 0; i < numberOfTimes; ++i) GenerateNext(level);
}

// The start bypasses the weighted choice: it does not advance GenerationId or set
// WasFirstGenerated, so a designated first object still follows it.
void GenerationManager::GenerateStart(GenerationBlock& block, int level) {
    GenerationRequirement* req = GetRequirement(block, level < 0 ? CurrentLevel() : level);
    if (!req) return;
    GenerationObject& start = req->StartPrefab();
    // Its own length and then some, so that the start always fits.
    GenerateNext(block, start.DistanceInBetween() + 100.0f, start);
}

void GenerationManager::GenerateStart() {
    for (GenerationBlock& b : generationBlocks) GenerateStart(b, -1);
}

// Aims the finish's end marker, not its start, at distanceLeftToCover past the edge. With 20 left
// and a finish 8 long, it begins 12 past the edge. Whether it fits is not tested here.
void GenerationManager::GenerateFinish(GenerationBlock& block, GenerationRequirement& requirement,
                                       float distanceLeftToCover) {
    Transform* edge = block.GenerationEdge.Get();
    if (!edge) return;
    GenerationObject& finish = requirement.FinishPrefab();
    GameObject* go = Produce(finish.Template);
    if (!go) return;
    Transform* root = block.root.Get();
    const Vector3 forward = root ? root->Forward() : engine::Vec::Forward();
    go->GetTransform()->SetPosition(edge->Position() + forward * distanceLeftToCover -
                                    finish.VectorFromPivotToEnd());
    Attach(block, go, 1.0f);
}

void GenerationManager::GenerateFinish(int level) {
    const int l = level < 0 ? CurrentLevel() : level;
    for (GenerationBlock& b : generationBlocks) {
        // Set even for a block without a requirement, so that a running GenerationProcess does not
        // keep adding objects behind this finish.
        b.StopGenerationProcessAfterFinish = true;
        GenerationRequirement* req = GetRequirement(b, l);
        // Its own length ahead, so that the finish begins where the chain ends.
        if (req) GenerateFinish(b, *req, req->FinishPrefab().DistanceInBetween());
    }
}

// ---- clearing, resetting, initialising ----

void GenerationManager::ClearGeneratedObjects(GenerationBlock& block) {
    // Objects already being destroyed are skipped so that they are not removed twice. The edge is
    // not moved back here; Initialize does that.
    for (size_t i = block.GeneratedObjects.size(); i-- > 0;) {
        Transform* t = block.GeneratedObjects[i].transform.Get();
        if (t && !t->GetGameObject()->IsDestroying()) Remove(t->GetGameObject());
    }
    block.GeneratedObjects.clear();
    // The "New Root" objects of earlier levels hold nothing any more.
    DestroyEmptyCreatedRoots();
}

void GenerationManager::ClearGeneratedObjects() {
    for (GenerationBlock& b : generationBlocks) ClearGeneratedObjects(b);
}

// Goes back to the position that Initialize last recorded for the block. Only the position is
// restored, not the rotation.
void GenerationManager::ResetRootsPosition() {
    for (GenerationBlock& b : generationBlocks)
        if (Transform* r = b.root.Get()) r->SetPosition(b.InitialRootPosition);
}

void GenerationManager::Initialize(GenerationBlock& block) {
    // Set before the root is checked, so it says that initialisation was attempted, not that each
    // block can generate.
    IsInitialized = true;
    Transform* root = block.root.Get();
    if (!root) {
        Log::Warningf("A generation block of '{}' has no root; it generates nothing", GetGameObject()->Name);
        return;
    }
    Transform* edge = block.GenerationEdge.Get();
    if (!edge || edge->GetGameObject()->IsDestroying()) {
        edge = GetScene()->CreateGameObject("Generation Edge")->GetTransform();
        block.GenerationEdge = edge;
    }
    // Reusing the marker and moving it to the root makes the next chain begin there, whatever the
    // previous one left behind.
    edge->SetPositionAndRotation(root->Position(), root->Rotation());
    block.WasFirstGenerated = false;
    block.InitialRootPosition = root->Position();
    block.GenerationId = 0;
    // A stop asked of an earlier chain must not end the first step of this one.
    block.StopGenerationProcessAfterFinish = false;
    for (GenerationRequirement& req : block.generationRequirements) {
        // Unseeded requirements draw their seed from the engine's generator, which the program
        // seeds from the clock in play and from --seed in headless runs.
        const uint64_t seed = req.isRandomLevelBased
                                  ? static_cast<uint64_t>(static_cast<int64_t>(req.fromLevel))
                                  : engine::Random::Shared().NextU32();
        req.Random.Seed(seed);
        req.First = nullptr;
        for (GenerationSettings& s : req.generationSettings) {
            s.GenerationIdInitialized = false;
            // If several settings are marked first, the last one wins. The pointer leads into the
            // requirement's own vector, so resizing that vector afterwards would leave it
            // dangling.
            if (s.isFirst) req.First = &s;
        }
    }
    InitializeAlwaysAvailable(block);
}

void GenerationManager::Initialize() {
    for (GenerationBlock& b : generationBlocks) Initialize(b);
}

void GenerationManager::InitializeAlwaysAvailable(GenerationBlock& block) {
    block.AlwaysAvailableGenerationSettings.clear();
    const int level = CurrentLevel();
    for (GenerationRequirement& req : block.generationRequirements) {
        // Relies on ascending fromLevel. With rows at 1, 5 and 10 and level 7, rows 1 and 5
        // contribute and the scan stops at 10.
        if (req.fromLevel > level) break;
        for (GenerationSettings& s : req.generationSettings)
            if (s.alwaysAvailable) block.AlwaysAvailableGenerationSettings.push_back(&s);
    }
}

void GenerationManager::InitializeAlwaysAvailable() {
    for (GenerationBlock& b : generationBlocks) InitializeAlwaysAvailable(b);
}

// ---- routines ----

void GenerationManager::PreloadTemplates() {
    if (!useObjectPool) return;
    engine::ObjectPool& pool = engine::ObjectPool::Of(*GetScene());
    for (const GenerationBlock& block : generationBlocks)
        for (const GenerationRequirement& req : block.generationRequirements) {
            // Rows without a start or finish of their own have nothing to preload for that end.
            if (req.startPrefab)
                pool.Preload(req.startPrefab, PRELOADED_ENDS, nullptr, engine::PreloadWake::Now);
            if (req.finishPrefab)
                pool.Preload(req.finishPrefab, PRELOADED_ENDS, nullptr, engine::PreloadWake::Now);
            for (const GenerationSettings& g : req.generationSettings)
                if (g.prefab) pool.Preload(g.prefab, PRELOADED_OBJECTS, nullptr, engine::PreloadWake::Now);
        }
}

void GenerationManager::StartInitialGeneration() {
    // Ends chains from an earlier start, since two of them on one block would both move its edge.
    // This also stops the clearing process, which is why it is started again at the end.
    StopAllCoroutines();
    for (size_t i = 0; i < generationBlocks.size(); ++i) StartGenerationAt(static_cast<int>(i), -1);
    StartClearPastDeletionGeneratedObjectsProcess();
}

// The block is turned into an index because the coroutine must survive a replacement of the block
// vector, which a reference would not.
void GenerationManager::StartGeneration(GenerationBlock& block, int level) {
    const int i = IndexOf(block);
    if (i < 0) {
        Log::Warningf("StartGeneration on '{}' was given a block that is not one of its own; nothing started",
                      GetGameObject()->Name);
        return;
    }
    StartGenerationAt(i, level);
}

void GenerationManager::StartGenerationAt(int blockIndex, int level) {
    GenerationBlock& block = generationBlocks[static_cast<size_t>(blockIndex)];
    const int l = level < 0 ? CurrentLevel() : level;
    // Kept on the block so that an endless chain can go on to TargetLevel + 1 without waiting for
    // the level manager to advance.
    block.TargetLevel = l;
    const int req = RequirementIndex(block, l);
    if (req < 0) return;
    if (!target && !warnedNoTarget) {
        warnedNoTarget = true;
        Log::Warningf("'{}' has no target; nothing is generated until one is set", GetGameObject()->Name);
    }
    // Started even without a target: the routine reads the target again on each pass and so picks
    // up one that is set later. The level's length, by contrast, is fixed here for the whole run.
    StartCoroutine(GenerationProcess(blockIndex, req, GetLevelDistance(l)));
}

void GenerationManager::StartClearPastDeletionGeneratedObjectsProcess() {
    // Stopping the old one first keeps a single clearing routine per generator.
    StopClearPastDeletionGeneratedObjectsProcess();
    clearPastDeletionGenerationObjectsProcess = StartCoroutine(ClearPastDeletionProcess());
}

void GenerationManager::StopClearPastDeletionGeneratedObjectsProcess() {
    if (clearPastDeletionGenerationObjectsProcess) StopCoroutine(clearPastDeletionGenerationObjectsProcess);
    clearPastDeletionGenerationObjectsProcess = {};
}

// Each pass fills the space near the target and then waits a frame. Leaving the loop with break
// leads to the finish, while co_return ends the run without one.
engine::Routine GenerationManager::GenerationProcess(int blockIndex, int requirementIndex, float distance) {
    // The block is looked up again after every wait: the scene may have swapped the blocks.
    auto blockAt = [this, blockIndex]() -> GenerationBlock* {
        return static_cast<size_t>(blockIndex) < generationBlocks.size()
                   ? &generationBlocks[static_cast<size_t>(blockIndex)]
                   : nullptr;
    };
    GenerationBlock* block = blockAt();
    if (!block) co_return;
    GenerateStart(*block, -1);
    bool failed = false;

    for (;;) {
        block = blockAt();
        if (!block || static_cast<size_t>(requirementIndex) >= block->generationRequirements.size())
            co_return;
        Transform* root = block->root.Get();
        if (!root || !block->GenerationEdge) co_return;
        GenerationRequirement& req = block->generationRequirements[static_cast<size_t>(requirementIndex)];
        const Vector3 forward = root->Forward();
        const Vector3 rootPosition = root->Position();
        Transform* tgt = target.Get();
        // Progress is measured along the root's forward axis: with forward pointing down and the
        // root at y = 0, a target at y = -40 has covered 40. A target already past the level's
        // length goes straight to the finish.
        if (tgt && glm::dot(tgt->Position() - rootPosition, forward) >= distance) break;

        // The finish's length is reserved from the outset. With a level of 200, a finish of 10 and
        // the edge at 150, covered is 160 and the next object may be at most 40 long.
        const float finishLength = req.FinishPrefab().DistanceInBetween();
        auto coveredNow = [&]() {
            return glm::dot(block->GenerationEdge->Position() - rootPosition, forward) + finishLength;
        };
        float covered = coveredNow();
        while (tgt && block->GenerationEdge &&
               engine::Vec::Distance(block->GenerationEdge->Position(), tgt->Position()) < spawnDistance) {
            // In endless mode this test never stops the loop; a refused placement does.
            if (!(covered < distance || endlessGeneration)) break;
            const Vector3 before = block->GenerationEdge->Position();
            if (!GenerateNext(*block, distance - covered, -1)) {
                failed = true;
                break;
            }
            if (!block->GenerationEdge) break;
            covered = coveredNow();
            // A placement of length 0 leaves the edge where it was; going on would never end.
            if (block->GenerationEdge->Position() == before) break;
        }
        // Tested before the stop flag, so a chain that is full still gets its finish.
        if (failed || covered >= distance) break;
        if (block->StopGenerationProcessAfterFinish) {
            // Cleared as it is obeyed, so that one request ends one run.
            block->StopGenerationProcessAfterFinish = false;
            co_return;
        }
        co_await engine::NextFrame();
    }

    // The finish: its end lands at the level's length from the root.
    block = blockAt();
    if (!block || static_cast<size_t>(requirementIndex) >= block->generationRequirements.size()) co_return;
    Transform* root = block->root.Get();
    Transform* edge = block->GenerationEdge.Get();
    if (!root || !edge) co_return;
    if (isFinishBasedOnDistance) {
        // Measured afresh without the finish's length, because GenerateFinish positions the end
        // marker. With a distance of 200 and the edge at 185, it receives 15.
        const float along = glm::dot(edge->Position() - root->Position(), root->Forward());
        GenerateFinish(*block, block->generationRequirements[static_cast<size_t>(requirementIndex)],
                       distance - along);
    }
    if (!endlessGeneration) co_return;
    // The next level is chained below the finish, measured from a root of its own.
    edge = block->GenerationEdge.Get();
    if (!edge) co_return;
    GameObject* newRoot = GetScene()->CreateGameObject("New Root");
    // The edge now sits at the finish's end. Starting the root there makes the next level's
    // distances begin at 0, and keeping the old rotation preserves the direction of travel.
    newRoot->GetTransform()->SetPositionAndRotation(edge->Position(), root->Rotation());
    // Recorded as this generator's own, which is what later allows the root to be destroyed once
    // it is empty.
    createdRoots.emplace_back(newRoot->GetTransform());
    block->root = newRoot->GetTransform();
    StartGenerationAt(blockIndex, block->TargetLevel + 1);
}

// Once a frame, takes objects from the front of each block's list until it meets one that the
// deletion point has not passed. A block without a root, or a generator without a deletion point,
// removes nothing.
engine::Routine GenerationManager::ClearPastDeletionProcess() {
    for (;;) {
        for (size_t bi = 0; bi < generationBlocks.size(); ++bi) {
            GenerationBlock& block = generationBlocks[bi];
            Transform* root = block.root.Get();
            Transform* point = deletionPoint.Get();
            if (!root || !point) continue;
            const Vector3 forward = root->Forward();
            while (!block.GeneratedObjects.empty()) {
                GenerationObject& oldest = block.GeneratedObjects.front();
                Transform* t = oldest.transform.Get();
                if (!t || t->GetGameObject()->IsDestroying()) {
                    // Gone some other way; nothing left to remove.
                    block.GeneratedObjects.erase(block.GeneratedObjects.begin());
                    continue;
                }
                Transform* end = oldest.end.Get();
                const Vector3 endPosition = end ? end->Position() : t->Position();
                // With forward pointing down, an object ending at y = -20 and the point at y =
                // -25, the projection is 5 and the object goes. At exactly 0 it stays. The list is
                // oldest first, so the rest can wait too.
                if (MathUtil::GetProjectionValue(forward, point->Position() - endPosition) <= 0.0f) break;

                // Looked at before removal: despawning moves the object under the pool's holder.
                Transform* parent = t->Parent();
                // A parent is spent when this object is its last live child, the block has moved
                // on to another root, and this generator made it. A root that came with the scene
                // is therefore kept.
                const bool spentRoot = parent && parent != block.root.Get() && LiveChildCount(parent) == 1 &&
                                       IsCreatedRoot(parent);
                engine::Ref<Transform> ref(t);
                Remove(t->GetGameObject());
                if (spentRoot) Scene::Destroy(parent->GetGameObject());
                // An object awaiting destruction can still hang under its old parent. Detaching it
                // keeps it apart from a parent that is being destroyed; the reference is read
                // again because removal may have ended the transform.
                if (Transform* still = ref.Get(); still && parent && still->Parent() == parent)
                    still->SetParent(nullptr, true);
                // After this erase, the reference to the oldest entry must not be used; the loop
                // takes the new front afresh.
                block.GeneratedObjects.erase(block.GeneratedObjects.begin());
            }
        }
        co_await engine::NextFrame();
    }
}

}  // namespace vornak
