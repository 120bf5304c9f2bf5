#pragma once
// The panel package of a scene: knows every panel, finds them by type, opens the ones set to open
// at start, and runs PanelUpdate on the open ones once per frame (after the scripts' Update).
//
// Panels are found by looking at the scene itself, not by a list they join when they wake, so
// a panel whose own Awake never called the base is found, opened and updated all the same.
// Lookups by type do not allocate once the panel has been seen.
//
//   PanelManager::Open<StartPanel>();
//   if (auto* p = PanelManager::Get<DiePanel>()) p->Close();

#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/panels/Panel.h"

namespace vornak::engine {

class PanelManager final : public SceneSystem {
public:
    static PanelManager& Of(Scene& scene) { return scene.GetSystem<PanelManager>(); }
    // The package of the current scene; null when no scene is alive.
    static PanelManager* Current();

    // The first panel of type T in the scene (inactive objects included), initialised; null if
    // the scene has none.
    template <typename T>
    T* Find() {
        for (int pass = 0; pass < 2; ++pass) {
            for (const Ref<Panel>& r : known)
                if (T* t = ComponentCast<T>(r.Get())) {
                    t->Initialize();
                    return t;
                }
            if (pass == 0 && !Rescan()) break;
        }
        return nullptr;
    }

    // Shorthands on the current scene's package.
    template <typename T>
    static T* Get() {
        PanelManager* m = Current();
        return m ? m->Find<T>() : nullptr;
    }
    template <typename T>
    static T* Open(Panel* openedFrom = nullptr) {
        T* p = Get<T>();
        if (p) p->Open(openedFrom);
        return p;
    }
    template <typename T>
    static T* Close() {
        T* p = Get<T>();
        if (p) p->Close();
        return p;
    }
    template <typename T>
    static T* Toggle() {
        T* p = Get<T>();
        if (p) p->Toggle();
        return p;
    }

    // Initialises every panel in the scene not yet initialised and opens those set to open at
    // start. Runs by itself before the first frame's updates; safe to call again.
    void InitializePanels();

    // Every panel known so far, in scene order.
    const std::vector<Ref<Panel>>& Panels() const { return known; }

    // A panel just made: it is hidden as closed at the next phase even when nothing looks it
    // up and its subclass skips the base's Awake (the panel's constructor calls it).
    void Adopt(Panel* panel) { adopted.emplace_back(panel); }

    void OnPreUpdate() override;
    void OnUpdate() override;
    void OnLateUpdate() override;
    // After the scripts' own Update systems (tweens run later).
    int Order() const override { return -100; }

private:
    // Looks at the scene again; true when it found panels not seen before.
    bool Rescan();
    // Applies the state of the panels adopted since the last call to their groups.
    void ShowAdopted();

    std::vector<Ref<Panel>> known;
    std::vector<Panel*> scratch;
    std::vector<Ref<Panel>> updating;
    std::vector<Ref<Panel>> adopted;
    bool startDone = false;
};

}  // namespace vornak::engine
