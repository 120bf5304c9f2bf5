#pragma once
// What the experiments and the baseline reach in other Parts of the game, in one place: the
// scene objects they show and hide, the panels they configure, and the fixed values most
// experiments write (the same code for every one of them, from a table per experiment).

#include <span>
#include <variant>

#include "platform/core/Object.h"

namespace vornak::engine {
class GameObject;
}

namespace vornak {

class VornakManager;
class DifficultyManager;
class SegmentsManager;
class PerfectManager;
class LevelPassedPanel;

void SetActive(const engine::Ref<engine::GameObject>& object, bool active);
LevelPassedPanel* FindLevelPassedPanel();
// The shop back on the first ball, shown and stored.
void ResetShopToFirstModel();

// One value an experiment writes: `on` when it applies, `off` when it is switched off.
struct FixedWrite {
    using Field = std::variant<bool VornakManager::*, bool DifficultyManager::*, int DifficultyManager::*,
                               bool SegmentsManager::*, bool PerfectManager::*, bool LevelPassedPanel::*>;
    Field field;
    int on;
    int off;
};

// Writes every entry's `on` (or `off`) value on its owner; owners missing from the scene are
// skipped.
void WriteFixed(std::span<const FixedWrite> writes, bool on);

}  // namespace vornak
