/*
 * Finds the scene's generation manager, walks the objects of its blocks and writes a line for each
 * start, finish and ring that belongs to the level in play. DumpTower gathers everything in one
 * string, from a header through the object lines to the ring total, and PrintTower sends that
 * string to a stream. The three manager singletons are optional, and a scene without a generator
 * yields the header and a short notice. Nothing in the scene is changed.
 */
#include "tower/TowerDump.h"

#include <fmt/format.h>

#include "core/DifficultyManager.h"
#include "core/LevelManager.h"
#include "core/VornakManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "tower/FinishBehaviour.h"
#include "tower/PercussionBehaviour.h"
#include "tower/PlatformBehaviour.h"
#include "tower/SegmentBehaviour.h"
#include "tower/SegmentsManager.h"
#include "tower/StartBehaviour.h"
#include "tower/generation/GenerationManager.h"

namespace vornak {

namespace {

// A pickup counts only when its reference is live and it is active along with its parents, so one
// that was collected and hidden is reported as absent.
bool PivotShown(const engine::Ref<engine::Transform>& pickup) {
    const engine::Transform* t = pickup.Get();
    return t && t->GetGameObject()->ActiveInHierarchy();
}

}  // namespace

std::string DumpTower(engine::Scene& scene) {
    std::string out;
    const LevelManager* lm = LevelManager::Instance();
    const VornakManager* vm = VornakManager::Instance();
    const DifficultyManager* dm = DifficultyManager::Instance();
    // Without a level manager the dump assumes level 1 and a height of 0.
    const int level = lm ? lm->Level() : 1;
    const float req = lm ? lm->CurrentLevelProgressRequirement().RequiredProgress : 0.0f;
    fmt::format_to(std::back_inserter(out), "tower: level {} height {:.1f}", level, req);
    // The updated-curve flag counts only when the new curve is on: with the updated flag alone the
    // model is still 1, with the new curve alone it is 2, and with both it is 3.
    if (dm)
        fmt::format_to(std::back_inserter(out), " model {} reward-level {}",
                       dm->UseNewProgressionCurve ? (dm->UseUpdatedProgressionCurve ? 3 : 2) : 1,
                       dm->IsRewardLevel() ? "yes" : "no");
    if (vm && vm->UseManualGeneration) out += " manual";
    out += "\n";

    GenerationManager* gen = scene.FindObjectOfType<GenerationManager>();
    if (!gen) {
        out += "tower: no generator\n";
        return out;
    }
    int index = 0;
    for (GenerationBlock& block : gen->generationBlocks) {
        for (const GenerationObject& placed : block.GeneratedObjects) {
            engine::Transform* t = placed.transform.Get();
            if (!t) continue;
            engine::GameObject* go = t->GetGameObject();
            const float y = t->Position().y;
            // Blocks can hold objects of neighbouring levels at the same time, so each object is
            // matched to a level by its position. Without a VornakManager every object passes as
            // the current level.
            const int at = vm ? vm->GetLevelOnPosition(t->Position()) : level;
            if (at != level) continue;
            if (go->GetComponent<StartBehaviour>()) {
                fmt::format_to(std::back_inserter(out), "start  y={:8.2f}\n", y);
                continue;
            }
            if (go->GetComponent<FinishBehaviour>()) {
                fmt::format_to(std::back_inserter(out), "finish y={:8.2f}\n", y);
                continue;
            }
            const PlatformBehaviour* platform = go->GetComponent<PlatformBehaviour>();
            const SegmentBehaviour* segment = platform ? platform->Segment.Get() : nullptr;
            if (!segment) continue;
            std::string slices;
            // One letter per slice in child order, so four slices with the third an obstacle read
            // GGXG.
            for (const PercussionBehaviour* p : segment->ChildPercussions)
                slices += p->IsObstacle() ? 'X' : 'G';
            const char* name = (segment->segmentPrefab && segment->segmentPrefab->Segment)
                                   ? segment->segmentPrefab->Segment.Name.c_str()
                                   : "-";
            const int diamonds =
                (PivotShown(segment->Diamond) ? 1 : 0) + (PivotShown(segment->DiamondSecond) ? 1 : 0);
            fmt::format_to(std::back_inserter(out),
                           "ring {:3d} y={:8.2f} template={} slices={:2d} parts={} diamonds={} "
                           "powerup={}\n",
                           index, y, name, static_cast<int>(segment->ChildPercussions.size()), slices,
                           diamonds, PivotShown(segment->Powerup) ? "yes" : "no");
            // Advances only for printed rings, so indices have no gaps and the final value is the
            // ring total.
            ++index;
        }
    }
    fmt::format_to(std::back_inserter(out), "tower: {} rings\n", index);
    return out;
}

void PrintTower(engine::Scene& scene, std::FILE* out) {
    const std::string text = DumpTower(scene);
    std::fwrite(text.data(), 1, text.size(), out);
    std::fflush(out);
}

}  // namespace vornak
