/*
 * Turns a bare pooled segment into a finished ring at each spawn and releases its tower part on
 * despawn. OnSpawn picks the template for the level at the ring's height, attaches a tower part,
 * gathers its slices into ChildPercussions and then marks them good or bad. The marking reads and
 * advances counters and tunnel indices held by DifficultyManager, so a ring's layout depends on
 * how many rings were spawned before it. Scaling follows, and a coroutine places the powerup and
 * then the diamonds. Awake has to run first, because each spawn starts again from the poses and
 * scale it saved.
 */
#include "tower/SegmentBehaviour.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "core/DifficultyManager.h"
#include "core/LevelManager.h"
#include "core/VornakManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/pool/ObjectPool.h"
#include "tower/PercussionBehaviour.h"
#include "tower/SegmentsManager.h"
#include "tower/TowerPartBehaviour.h"

namespace vornak {

using engine::Quaternion;
using engine::Transform;
using engine::Vector3;

namespace {

constexpr float SCALE_BAND = 150.0f;
constexpr float PICKUP_CAST_RADIUS = 0.5f;
constexpr float PICKUP_SURFACE_OFFSET = 0.75f;

// The four hand-made block patterns of manual generation: lengths, in rings, of the stretches
// that alternate between open, striped and closed rings.
constexpr int MANUAL_PATTERNS[4][6] = {
    {10, 10, 13, 15, 8, 20},
    {10, 13, 7, 20, 10, 8},
    {10, 8, 20, 10, 7, 13},
    {10, 7, 14, 10, 15, 20},
};

int CurrentLevelNumber() {
    const LevelManager* lm = LevelManager::Instance();
    return lm ? lm->Level() : 1;
}

// Zero when there is no level manager; code that divides by this value has to guard against it.
float CurrentRequiredProgress() {
    const LevelManager* lm = LevelManager::Instance();
    return lm ? lm->CurrentLevelProgressRequirement().RequiredProgress : 0.0f;
}

// Clears the top bit, so the result is never negative and its remainder can serve directly as an
// index.
int Draw(engine::Rng& rng) {
    return static_cast<int>(rng.NextU32() & 0x7fffffffu);
}

// Equal seeds give equal sequences, which lets rings of one level or band agree on a layout
// without storing it. A seed can be negative, as for a ring above height zero, and is then
// sign-extended.
engine::Rng Seeded(int seed) {
    return engine::Rng(static_cast<uint64_t>(static_cast<int64_t>(seed)));
}

// Switches the pickup's parent, not the pickup itself; a pickup without a parent is left as it is.
void SetPivotActive(Transform* pickup, bool active) {
    if (!pickup) return;
    if (Transform* pivot = pickup->Parent()) pivot->GetGameObject()->SetActive(active);
}

}  // namespace

// Spawning moves the pickups and rescales the ring, so the values saved here are the fixed base
// for every reuse; working from the current ones would add up from spawn to spawn. A diamond's
// position is its own, while its rotation is that of its pivot.
void SegmentBehaviour::Awake() {
    ChildPercussions.reserve(16);
    if (Transform* d = Diamond.Get()) {
        startingDiamondPosition = d->LocalPosition();
        if (Transform* pivot = d->Parent()) startingDiamondRotation = pivot->LocalRotation();
    }
    if (Transform* d = DiamondSecond.Get()) {
        startingSecondDiamondPosition = d->LocalPosition();
        if (Transform* pivot = d->Parent()) startingSecondDiamondRotation = pivot->LocalRotation();
    }
    if (Transform* p = Powerup.Get()) startingPowerupPosition = p->LocalPosition();
    startingLocalScale = GetTransform()->LocalScale();
}

// Spawning twice without a despawn in between still leaves a single entry in the list.
void SegmentBehaviour::Register() {
    VornakManager* vm = VornakManager::Instance();
    if (!vm) return;
    for (const auto& s : vm->Segments)
        if (s.Get() == this) return;
    vm->Segments.push_back(this);
}

void SegmentBehaviour::Unregister() {
    VornakManager* vm = VornakManager::Instance();
    if (!vm) return;
    auto& list = vm->Segments;
    list.erase(std::remove_if(list.begin(), list.end(),
                              [this](const engine::Ref<SegmentBehaviour>& s) { return s.Get() == this; }),
               list.end());
}

void SegmentBehaviour::OnSpawn() {
    Register();

    VornakManager* vm = VornakManager::Instance();
    SegmentsManager* sm = SegmentsManager::Instance();
    Transform* t = GetTransform();
    const int current = CurrentLevelNumber();
    // The level is taken from the ring's height, not from the player's progress: with level 7
    // current, a ring lying in level 8 gets shift 1 and so the template and scale curve of level
    // 8.
    const int n = vm ? vm->GetLevelOnPosition(t->Position()) : current;
    const int shift = n - current;

    if (sm) segmentPrefab = &sm->GetActiveSegment(shift);
    if (!currentTowerPart) {
        if (segmentPrefab && segmentPrefab->Segment) {
            engine::GameObject* part =
                engine::ObjectPool::Of(*GetScene())
                    .Spawn(segmentPrefab->Segment, t->Position(), engine::Quat::Identity(), t);
            currentTowerPart = part;
            if (part)
                if (TowerPartBehaviour* tp = part->GetComponent<TowerPartBehaviour>()) tp->Segment = this;
        }
    } else if (TowerPartBehaviour* tp = currentTowerPart->GetComponent<TowerPartBehaviour>()) {
        tp->OnSpawn();
    }

    // The slices belong to the tower part, so they can be gathered only once it is attached, and
    // MakeGoodOrBad needs the list filled.
    ChildPercussions.clear();
    GetComponentsInChildren<PercussionBehaviour>(ChildPercussions, true);

    MakeGoodOrBad();

    const float y = t->Position().y;
    if (vm && vm->UseManualGeneration) {
        t->SetLocalScale(startingLocalScale + Vector3(0.2f, 0.0f, 0.2f));
    } else {
        // At y = -200, a is 50 / 150 = 0.33; the band number is -1, which is odd, so a becomes
        // 0.67. The test is against 0 rather than 1 because the remainder of a negative odd number
        // is -1.
        float a = std::fmod(std::fabs(y), SCALE_BAND) / SCALE_BAND;
        // The curve runs forward and back in alternating bands, so the scale never jumps.
        if (static_cast<int>(y / SCALE_BAND) % 2 != 0) a = 1.0f - a;
        const float c = sm ? sm->GetActiveScaleCurve(shift).Evaluate(a) : 0.0f;
        t->SetLocalScale(startingLocalScale + Vector3(0.5f, 0.0f, 0.5f) * c);
    }

    // An inactive segment starts no placement, so its pickups stay as they were.
    if (IsActiveAndEnabled()) StartCoroutine(PlacementProcess());
}

void SegmentBehaviour::OnDespawn() {
    Unregister();
    DespawnCurrentTowerPart();
}

void SegmentBehaviour::DespawnCurrentTowerPart() {
    if (engine::GameObject* part = currentTowerPart.Get()) {
        if (engine::Scene* scene = GetScene()) engine::ObjectPool::Of(*scene).Despawn(part);
    }
    // The empty reference is what makes the next OnSpawn take a new part, chosen for the ring's
    // new height.
    currentTowerPart.Reset();
}

// The index is not checked here: callers must keep it within 0 to the slice count minus one.
void SegmentBehaviour::SetPart(int index, bool good) {
    PercussionBehaviour* p = ChildPercussions[static_cast<size_t>(index)];
    if (good)
        p->MakeGood();
    else
        p->MakeBad();
}

void SegmentBehaviour::MakeGoodOrBad() {
    const int k = static_cast<int>(ChildPercussions.size());
    DifficultyManager* dm = DifficultyManager::Instance();
    if (k == 0 || !dm) {
        // A ring without slices still counts, so the rules based on the total stay in step with
        // the rings spawned.
        if (dm) ++dm->TotalNumberOfPlatformsSinceStart;
        return;
    }
    // Has to come before the slices are set, since the bad branch below reads the tunnel index it
    // saves.
    GenerateTunnelIndex(k);

    const VornakManager* vm = VornakManager::Instance();
    if (vm && vm->UseManualGeneration) {
        ManualGeneration();
    } else {
        const bool bad = CheckIfIsBad();
        for (int i = 0; i < k; ++i) SetPart(i, !bad);
        if (bad) {
            const int tunnel = dm->CurrentTunnelIndex;
            // A bad ring starts with every slice an obstacle and is then opened at the tunnel. The
            // double remainder also brings a negative index into range: -1 with 8 slices gives 7.
            SetPart(((tunnel % k) + k) % k, true);
            if (dm->UseUpdatedProgressionCurve) {
                if (k > 3) {
                    // For a secondary index of zero or more, the offset is 1 to 3, so with more
                    // than three slices the second opening never falls on the first. With 8
                    // slices, tunnel 6 and secondary index 4, it is 6 + 1 + 1 = 8, which wraps to
                    // slice 0.
                    const int second = tunnel + (dm->SecondaryTunnelIndex % 3) + 1;
                    SetPart(((second % k) + k) % k, true);
                }
            } else if (tunnel + 3 < k && tunnel + 3 >= 0) {
                // This opening does not wrap: with 8 slices, tunnel 2 also opens slice 5, but
                // tunnel 5 gets no second opening.
                SetPart(tunnel + 3, true);
            }
        }
    }
    ++dm->TotalNumberOfPlatformsSinceStart;
}

// Cuts the level's height into bands, one per tunnel, and derives the index from the band, so
// neighbouring rings agree on it.
void SegmentBehaviour::GenerateTunnelIndex(int k) {
    DifficultyManager* dm = DifficultyManager::Instance();
    if (!dm) return;
    const float y = GetTransform()->Position().y;
    const int req = static_cast<int>(CurrentRequiredProgress());
    const int t = dm->GetCurrentNumberOfTunnels(-y);
    // A level shorter than its tunnel count would make bands of zero height; one unit is the
    // thinnest band there can be.
    const int w = std::max(1, t != 0 ? req / t : req);
    // With a requirement of 100 and 4 tunnels, w is 25, and a ring at y = -60 falls in band 2. The
    // band is also the seed, so r is the same for all rings of a band with equal slice counts.
    const int s = (-static_cast<int>(y)) / w;
    engine::Rng rng = Seeded(s);
    const int r = rng.Range(0, k);

    int next;
    if (dm->UseUpdatedProgressionCurve)
        next = t % k;
    else
        next = (dm->UseNewProgressionCurve ? s : r) % 3;
    // While a change is not allowed, the previous index is saved again, which keeps the tunnel
    // straight.
    if (!dm->CanChangeTunnelIndex()) next = dm->CurrentTunnelIndex;
    dm->SaveTunnelIndex(next);
}

bool SegmentBehaviour::CheckIfIsBad() {
    DifficultyManager* dm = DifficultyManager::Instance();
    if (!dm) return false;
    const int level = CurrentLevelNumber();
    const int total = dm->TotalNumberOfPlatformsSinceStart;
    const float y = GetTransform()->Position().y;

    float p = engine::Mathf::Lerp(0.3f, 1.0f, static_cast<float>(level) / 50.0f);
    // Keeps a quarter of the chance at levels divisible by 5, rising to 62.5 percent at the fourth
    // level after. Level 24 has a base of 0.636 and ends at about 0.40; level 25 has 0.65 and
    // drops to about 0.16.
    p = p - p / (static_cast<float>(level % 5 + 1) / 3.0f + 1.0f);
    const float u = engine::Random::Value();

    // Forces the chance to 1 in alternate runs of 50 rings: totals 0 to 49, 100 to 149 and so on.
    if (dm->UseNewProgressionCurve && !dm->UseUpdatedProgressionCurve && (total / 50) % 2 == 0) p = 1.0f;
    if (dm->UseUpdatedProgressionCurve &&
        dm->BlackDifficultyCurve().Evaluate(std::fmod(-y, 100.0f) / 100.0f) > 0.2f)
        p = 1.0f;
    // Comes last so that it overrides both curves: on the first level only totals 16 to 24 can be
    // bad.
    if (level == 1 && dm->UseEasierFirstLevel) p = (total >= 16 && total <= 24) ? 1.0f : 0.0f;

    // The total is raised after this check, so the first two rings of a count from zero are always
    // good.
    return u < p && !dm->IsRewardLevel(y) && total >= 2 && dm->CanBeBad();
}

// Expects a difficulty manager and at least one slice, both ensured by MakeGoodOrBad; the
// remainders by k below would otherwise divide by zero.
void SegmentBehaviour::ManualGeneration() {
    DifficultyManager* dm = DifficultyManager::Instance();
    const int k = static_cast<int>(ChildPercussions.size());
    const float y = GetTransform()->Position().y;
    if (dm->IsRewardLevel(y)) {
        for (int i = 0; i < k; ++i) SetPart(i, true);
        return;
    }
    const int level = CurrentLevelNumber();
    const int total = dm->TotalNumberOfPlatformsSinceStart;

    // Seeded by the level alone, so all rings of a level follow the same pattern.
    engine::Rng a = Seeded(level);
    const int* pattern = MANUAL_PATTERNS[Draw(a) % 4];

    // Walks the pattern, repeating it as needed, to the block holding this ring. With lengths 10,
    // 10, 13, 15, 8, 20 and total 25, the sums run 10, 20, 33, so the block spans 20 to 33 and
    // cursor is 3, the entry after it.
    int blockStart = 0, blockEnd = 0, cursor = 0;
    if (total >= 0) {
        int sum = 0;
        for (int i = 0;; i = (i + 1) % 6) {
            blockStart = sum;
            sum += pattern[i];
            if (sum > total) {
                blockEnd = sum;
                cursor = (i + 1) % 6;
                break;
            }
        }
    }

    // The seed is constant within a block, so its rings make the same draws and their openings
    // line up. The first value is thrown away; keeping it would shift every later draw and change
    // the layouts.
    engine::Rng b = Seeded(cursor + level);
    Draw(b);
    // Mode 0 makes whole rings good, mode 2 only those with an odd total, and mode 1 only the last
    // ring of the block.
    const int mode = ((cursor + level) % 3 + 3) % 3;
    for (int i = 0; i < k; ++i) {
        bool good;
        if (mode == 0)
            good = true;
        else if (mode == 2)
            good = total % 2 != 0;
        else
            good = total + 1 == blockEnd;
        SetPart(i, good);
    }
    // The draw stands before the height test so that each ring uses up k values whatever its
    // total. Swapping the two would move the openings chosen below partway through a block.
    if (mode == 1) {
        for (int i = 0; i < k; ++i)
            if (Draw(b) % 2 == 0 &&
                0.8f * static_cast<float>(pattern[cursor]) + static_cast<float>(blockStart) >
                    static_cast<float>(total))
                SetPart(i, true);
    }

    // q sets how many openings are added from slice o. With 8 slices and o = 5, q = 1 adds the
    // opposite slice 1, q = 2 adds 7 and 1, and q = 3 adds 3 as well. When k is a multiple of 3,
    // that last step lands on o again.
    const int q = Draw(b) % 4;
    const int o = Draw(b) % k;
    SetPart(o, true);
    if (q == 1) SetPart((o + k / 2) % k, true);
    if (q >= 2) {
        const int o1 = (o + k / 3) % k;
        const int o2 = (o1 + k / 3) % k;
        SetPart(o1, true);
        SetPart(o2, true);
        if (q == 3) SetPart((o2 + k / 3) % k, true);
    }
}

engine::Routine SegmentBehaviour::PlacementProcess() {
    PlacePowerupIfNecessary();
    co_await engine::EndOfFrame();
    PlaceDiamondIfNecessary();
}

void SegmentBehaviour::PlacePowerupIfNecessary() {
    Transform* powerup = Powerup.Get();
    if (!powerup) return;
    powerup->SetLocalPosition(startingPowerupPosition);
    const DifficultyManager* dm = DifficultyManager::Instance();
    const float y = GetTransform()->Position().y;
    // MakeGoodOrBad has already counted this ring when the total is compared here.
    const bool place = dm && dm->PowerupChance > engine::Random::Value() && dm->PowerupEnabled &&
                       !dm->IsRewardLevel(y) && dm->TotalNumberOfPlatformsSinceStart > 10;
    if (!place) {
        SetPivotActive(powerup, false);
        return;
    }
    if (Transform* pivot = powerup->Parent())
        pivot->SetRotation(pivot->Rotation() * engine::Quat::AngleAxis(engine::Random::Range(-180.0f, 180.0f),
                                                                       engine::Vec::Up()));
    // The pivot is switched on before positioning because PositionDiamond may switch it off again;
    // the reverse order would undo that.
    SetPivotActive(powerup, true);
    PositionDiamond(powerup);
}

void SegmentBehaviour::PlaceDiamondIfNecessary() {
    Transform* first = Diamond.Get();
    Transform* second = DiamondSecond.Get();
    const DifficultyManager* dm = DifficultyManager::Instance();
    const float y = GetTransform()->Position().y;
    if (!dm || !dm->IsRewardLevel(y)) {
        SetPivotActive(first, false);
        SetPivotActive(second, false);
        return;
    }
    // RotateDiamonds turns the pivots from their current rotation, so without this reset a reused
    // ring would add its new angle to the old one.
    if (first) {
        first->SetLocalPosition(startingDiamondPosition);
        if (Transform* pivot = first->Parent()) pivot->SetLocalRotation(startingDiamondRotation);
    }
    if (second) {
        second->SetLocalPosition(startingSecondDiamondPosition);
        if (Transform* pivot = second->Parent()) pivot->SetLocalRotation(startingSecondDiamondRotation);
    }
    RotateDiamonds();
    SetPivotActive(first, true);
    SetPivotActive(second, true);
    if (first) PositionDiamond(first);
    if (second) PositionDiamond(second);
}

void SegmentBehaviour::RotateDiamonds() {
    Transform* first = Diamond.Get() ? Diamond->Parent() : nullptr;
    Transform* second = DiamondSecond.Get() ? DiamondSecond->Parent() : nullptr;
    const float req = CurrentRequiredProgress();
    const float y = GetTransform()->Position().y;
    const int level = CurrentLevelNumber();
    // Which third of a level height the ring is in, counted downward.
    const int c = req != 0.0f ? static_cast<int>(y / (req / -3.0f)) : 0;
    engine::Rng rng = Seeded(level * c);
    const int d = rng.Range(0, 90);
    const int e = rng.Range(45, 90);
    const float v = rng.Value();
    // With a requirement of 90, a ring at y = -70 has c = 2. Rings in the same third share the
    // seed and hence the angle, so their first diamonds line up.
    float angle = static_cast<float>(d + c * e);
    if (v <= 0.5f) angle = -angle;
    Quaternion firstRotation = first ? first->Rotation() : engine::Quat::Identity();
    firstRotation = firstRotation * engine::Quat::AngleAxis(angle, engine::Vec::Up());
    if (first) first->SetRotation(firstRotation);
    if (second) {
        // The second diamond starts 90 degrees from the first and moves 5 degrees further per unit
        // of depth within the third: at y = -70 with thirds of 30, the spread is 10 * 5 + 90 =
        // 140.
        const float third = req / 3.0f;
        const float spread = (third != 0.0f ? std::fmod(-y, third) : 0.0f) * 5.0f + 90.0f;
        second->SetRotation(firstRotation * engine::Quat::AngleAxis(spread, engine::Vec::Up()));
    }
}

// Sweeps a sphere from the pickup towards the ring's centre and sets the pickup just short of the
// surface it meets. Without a hit it keeps its position.
void SegmentBehaviour::PositionDiamond(Transform* d) {
    if (!d) return;
    const Vector3 from = d->Position();
    const Vector3 dir = GetTransform()->Position() - from;
    if (engine::PhysicsWorld* world = engine::PhysicsWorld::Current()) {
        engine::RaycastHit hit;
        // Twice the way to the ring's centre reaches its far side; an endless sweep would test
        // the whole tower below for a hit that could only land the pickup on another ring.
        const float reach = 2.0f * engine::Vec::Magnitude(dir);
        if (world->SphereCast(from, PICKUP_CAST_RADIUS, dir, hit, reach,
                              engine::LayerMask::DEFAULT_RAYCAST_LAYERS,
                              engine::QueryTriggerInteraction::Collide))
            d->SetPosition(hit.point - PICKUP_SURFACE_OFFSET * engine::Vec::Normalized(dir));
    }
    // A pickup keeps its own size on a ring that breathes.
    Transform* parent = d->Parent();
    // The scale is set while there is no parent, since the ring's own scale would otherwise
    // multiply it.
    d->SetParent(nullptr, true);
    d->SetLocalScale(Vector3(1.0f));
    d->SetParent(parent, true);
    // Pickups whose pivot lies above height zero are hidden, whatever the caller decided.
    if (parent && parent->Position().y > 0.0f) parent->GetGameObject()->SetActive(false);
}

}  // namespace vornak
