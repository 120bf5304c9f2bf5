#pragma once
// Keeps the controls' shown state (normal, pressed, disabled) in step with the canvas groups
// above them, on change rather than by asking every control every frame. A control's own flag,
// its presses and its enabling update it at once; the groups' flags are plain fields that game
// code sets directly, so once a frame the few groups are read, and only when one of them (or the
// shape of the interface, or the set of groups) changed are the controls looked at.

#include <cstdint>
#include <vector>

#include "platform/core/Scene.h"

namespace vornak::engine {

class CanvasGroup;
class Selectable;

class SelectableStates final : public SceneSystem {
public:
    static SelectableStates& Of(Scene& scene);

    // After the components' late updates, before the layout and drawing.
    int Order() const override { return 800; }
    void OnLateUpdate() override;

    void Add(Selectable* s);
    void Remove(Selectable* s);
    void AddGroup(CanvasGroup* g);
    void RemoveGroup(CanvasGroup* g);

    // Controls looked at in the last frame (0 when nothing changed).
    int Followed() const { return followed; }

private:
    uint64_t Signature() const;

    std::vector<Selectable*> selectables;
    std::vector<CanvasGroup*> groups;
    uint64_t seen = 0;
    bool changed = true;
    int followed = 0;
};

}  // namespace vornak::engine
