/*
 * Holds plain pointers to the enabled controls and the canvas groups, and once per late update
 * hashes what the groups decide. Only when that hash differs from the last one, or a group was
 * added or removed, does it have the controls compare their state with the one shown. It owns none
 * of these objects, so they must be removed before they are destroyed.
 */
#include "platform/ui/SelectableStates.h"

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/CanvasSystem.h"
#include "platform/ui/Selectable.h"

namespace vornak::engine {

SelectableStates& SelectableStates::Of(Scene& scene) {
    return scene.GetSystem<SelectableStates>();
}

void SelectableStates::Add(Selectable* s) {
    if (std::find(selectables.begin(), selectables.end(), s) == selectables.end()) selectables.push_back(s);
}

void SelectableStates::Remove(Selectable* s) {
    std::erase(selectables, s);
}

void SelectableStates::AddGroup(CanvasGroup* g) {
    if (std::find(groups.begin(), groups.end(), g) == groups.end()) groups.push_back(g);
    changed = true;
}

void SelectableStates::RemoveGroup(CanvasGroup* g) {
    std::erase(groups, g);
    changed = true;
}

uint64_t SelectableStates::Signature() const {
    // FNV-1a over what a group decides and where the groups sit: a group's flags, and the
    // hierarchy of every canvas (a control moved under another group, a panel shown or hidden).
    uint64_t h = 1469598103934665603ull;
    auto mix = [&h](uint64_t v) {
        h ^= v;
        h *= 1099511628211ull;
    };
    for (const CanvasGroup* g : groups) {
        // Index and generation together tell a new group apart from an old one that used the same
        // index.
        mix((static_cast<uint64_t>(g->Id().index) << 32) | g->Id().generation);
        // One bit per flag: interactable and enabled, without ignoring parents, gives 1 + 4 = 5.
        mix((g->Interactable ? 1u : 0u) | (g->IgnoreParentGroups ? 2u : 0u) | (g->Enabled() ? 4u : 0u));
    }
    if (CanvasSystem* cs = scene ? scene->FindSystem<CanvasSystem>() : nullptr)
        for (const Canvas* c : cs->Canvases()) mix(c->GetTransform()->HierarchyVersion());
    return h;
}

void SelectableStates::OnLateUpdate() {
    // Reset before the early return, so a quiet frame reports 0.
    followed = 0;
    const uint64_t s = Signature();
    if (s == seen && !changed) return;
    seen = s;
    changed = false;
    // Goes by index, which stays valid if the vector grows during the loop.
    for (size_t i = 0; i < selectables.size(); ++i) selectables[i]->FollowGroups();
    followed = static_cast<int>(selectables.size());
}

}  // namespace vornak::engine
