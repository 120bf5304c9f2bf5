#include "platform/panels/PanelManager.h"

#include <algorithm>

namespace vornak::engine {

PanelManager* PanelManager::Current() {
    Scene* s = Scene::Current();
    return s ? &Of(*s) : nullptr;
}

bool PanelManager::Rescan() {
    if (!scene) return false;
    scratch.clear();
    scene->FindObjectsOfType<Panel>(scratch, true);
    bool added = false;
    for (Panel* p : scratch) {
        if (p->IsDestroying()) continue;
        bool seen = false;
        for (const Ref<Panel>& r : known)
            if (r.Get() == p) {
                seen = true;
                break;
            }
        if (!seen) {
            known.emplace_back(p);
            added = true;
        }
    }
    std::erase_if(known, [](const Ref<Panel>& r) { return r.Get() == nullptr; });
    return added;
}

void PanelManager::InitializePanels() {
    Rescan();
    // Copy first: OnInit may build or find more panels.
    scratch.clear();
    for (const Ref<Panel>& r : known)
        if (Panel* p = r.Get()) scratch.push_back(p);
    std::vector<Ref<Panel>> order(scratch.begin(), scratch.end());
    for (const Ref<Panel>& r : order)
        if (Panel* p = r.Get()) p->Initialize();
    for (const Ref<Panel>& r : order)
        if (Panel* p = r.Get())
            if (p->OpenAtStart && p->IsClosed()) p->Open();
}

void PanelManager::ShowAdopted() {
    if (adopted.empty()) return;
    for (const Ref<Panel>& r : adopted)
        if (Panel* p = r.Get(); p && p->GetGameObject()) p->ApplyVisuals();
    adopted.clear();
}

void PanelManager::OnPreUpdate() {
    ShowAdopted();
    if (startDone) return;
    startDone = true;
    InitializePanels();
}

void PanelManager::OnLateUpdate() {
    // Before the canvases lay out and draw: a panel made during this frame's updates is not
    // drawn open for one frame.
    ShowAdopted();
}

void PanelManager::OnUpdate() {
    // The list of panels to update is fixed before the first hook runs: a PanelUpdate that
    // opens or closes another panel changes that panel from the next frame on.
    updating.clear();
    for (const Ref<Panel>& r : known) {
        Panel* p = r.Get();
        // A capturer destroyed mid-gesture never unblocks: it must not hold the panel for good.
        if (p) p->DropLostBlockers();
        if (!p || !p->IsInitialized() || !p->IsActiveAndEnabled()) continue;
        const PanelState s = p->State();
        if (s == PanelState::Opened || s == PanelState::Opening || s == PanelState::WaitingToClose)
            updating.emplace_back(p);
    }
    for (size_t i = 0; i < updating.size(); ++i) {
        // Destroyed or closed by an earlier hook of this frame: skip it.
        Panel* p = updating[i].Get();
        if (!p) continue;
        const PanelState s = p->State();
        if (s == PanelState::Opened || s == PanelState::Opening || s == PanelState::WaitingToClose)
            p->PanelUpdate();
    }
}

}  // namespace vornak::engine
