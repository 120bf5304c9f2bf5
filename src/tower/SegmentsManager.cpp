/*
 * Picks the ring template and scale curve for a level and advances the clock from which the rings
 * compute their angle. Awake merges the template lists and subscribes to the game's awake event;
 * OnGameAwake then records the current level's template and fills the pool. Segments ask for
 * templates by their distance in levels from the current one and receive references into the
 * lists, so the lists must stay unchanged while rings hold them. Lookups that find nothing return
 * a shared empty template or curve instead of failing.
 */
#include "tower/SegmentsManager.h"

#include "core/GameManager.h"
#include "core/LevelManager.h"
#include "core/VornakManager.h"
#include "platform/core/Time.h"
#include "platform/pool/ObjectPool.h"
#include "tower/generation/GenerationManager.h"

namespace vornak {

namespace {

int CurrentLevelNumber() {
    const LevelManager* lm = LevelManager::Instance();
    return lm ? lm->Level() : 1;
}

// Brings negative values into range too: -1 with a count of 4 gives 3. The count must not be zero.
int Wrap(int value, int count) {
    return ((value % count) + count) % count;
}

}  // namespace

void SegmentsManager::Awake() {
    // The extra templates come after the classic ones, so the new list cycles through both.
    std::vector<SegmentsSettings> combined;
    combined.reserve(Segments.size() + NewSegments.size());
    combined.insert(combined.end(), Segments.begin(), Segments.end());
    combined.insert(combined.end(), NewSegments.begin(), NewSegments.end());
    // The merged list replaces its own source, so running this twice would put the classic entries
    // in again.
    NewSegments = std::move(combined);

    if (GameManager* gm = GameManager::Instance()) {
        gm->OnGameAwake.Add<&SegmentsManager::OnGameAwake>(this);
        subscribed = true;
    }
}

void SegmentsManager::OnDestroy() {
    // Removes the handler only if it was added, and only while the game manager still exists.
    if (subscribed)
        if (GameManager* gm = GameManager::Instance())
            gm->OnGameAwake.Remove<&SegmentsManager::OnGameAwake>(this);
    subscribed = false;
    Singleton<SegmentsManager>::OnDestroy();
}

void SegmentsManager::OnGameAwake() {
    const SegmentsSettings& active = GetActiveSegment(0);
    // The template is recognised by its address. The empty fallback lies in none of the lists, so
    // activeList then stays null and ActiveSegment returns its own empty template.
    activeList = nullptr;
    for (const std::vector<SegmentsSettings>* l : {&Segments, &NewSegments, &ManualSegments})
        if (!l->empty() && &active >= l->data() && &active < l->data() + l->size()) {
            activeList = l;
            activeIndex = static_cast<size_t>(&active - l->data());
        }
    // Every ring template of the list in play, and the platforms, starts and finishes, are built
    // now: a level start then only takes copies from the pool.
    const VornakManager* vm = VornakManager::Instance();
    const std::vector<SegmentsSettings>& list = (vm && vm->UseManualGeneration) ? ManualSegments
                                                : UseNewSegments                ? NewSegments
                                                                                : Segments;
    engine::ObjectPool& pool = engine::ObjectPool::Of(*GetScene());
    for (const SegmentsSettings& s : list)
        if (s.Segment) pool.Preload(s.Segment, SEGMENTS_POOL_SIZE, nullptr, engine::PreloadWake::Now);
    if (vornak::GenerationManager* gen = GenerationManager.Get()) gen->PreloadTemplates();
}

// Counts the templates open to level n, then takes the one at (n - 1) modulo that count. With
// start levels 0, 0, 5 and 10, level 7 has three candidates and gets the first, level 8 the
// second. Entries not yet open are skipped in both passes, so the list need not be sorted.
const SegmentsSettings& SegmentsManager::GetActiveSegment(int shift) {
    static const SegmentsSettings none;
    const int n = CurrentLevelNumber() + shift;
    const VornakManager* vm = VornakManager::Instance();
    const std::vector<SegmentsSettings>& list = (vm && vm->UseManualGeneration) ? ManualSegments
                                                : UseNewSegments                ? NewSegments
                                                                                : Segments;
    int count = 0;
    for (const SegmentsSettings& s : list)
        if (s.StartLevel < n) ++count;
    if (count == 0) return none;

    int wanted = Wrap(n - 1, count);
    for (const SegmentsSettings& s : list) {
        if (s.StartLevel >= n) continue;
        if (wanted-- == 0) {
            // Only a lookup for the current level may change the decal size; rings of other levels
            // ask with another shift.
            if (shift == 0) DecalSizeY = s.DecalSizeY;
            return s;
        }
    }
    return none;
}

// Wraps by the level itself, not the level minus one: with three curves, level 1 uses index 1 and
// level 3 uses index 0.
const engine::AnimationCurve& SegmentsManager::GetActiveScaleCurve(int shift) const {
    static const engine::AnimationCurve flat;
    if (ScaleCurvces.empty()) return flat;
    const int i = Wrap(CurrentLevelNumber() + shift, static_cast<int>(ScaleCurvces.size()));
    return ScaleCurvces[static_cast<size_t>(i)];
}

// Empty until the first OnGameAwake, and also if the recorded index no longer fits the list.
const SegmentsSettings& SegmentsManager::ActiveSegment() const {
    static const SegmentsSettings none;
    return activeList && activeIndex < activeList->size() ? (*activeList)[activeIndex] : none;
}

void SegmentsManager::CreateSegmentsPool() {
    if (!ActiveSegment().Segment) return;
    engine::ObjectPool::Of(*GetScene())
        .Preload(ActiveSegment().Segment, SEGMENTS_POOL_SIZE, nullptr, engine::PreloadWake::Now);
}

void SegmentsManager::SetWholeTowerAtOnce(bool isEnabled) {
    if (vornak::GenerationManager* gen = GenerationManager.Get())
        gen->spawnDistance = isEnabled ? 500.0f : 24.0f;
}

void SegmentsManager::Update() {
    const GameManager* gm = GameManager::Instance();
    if (!gm || gm->State != GameState::Playing) return;
    const VornakManager* vm = VornakManager::Instance();
    const bool useModifier = vm ? vm->UseRotationModifier : true;
    // Summing scaled time steps means a new modifier changes only the speed from now on.
    // Multiplying the total instead would make the rings jump, since their angle comes straight
    // from this clock.
    RotationAnimationTime += engine::Time::deltaTime * (useModifier ? RotationModifier : 1.0f);
}

}  // namespace vornak
