/*
 * Runs a clip's stored function by name, on a trigger or when the component is enabled or
 * disabled.
 */
#include "shop/MapTweenAnimator.h"

namespace vornak {

void MapTweenAnimator::OnEnable() {
    if (!EnableClip.empty()) Play(EnableClip);
}

void MapTweenAnimator::OnDisable() {
    if (!DisableClip.empty()) Play(DisableClip);
}

void MapTweenAnimator::SetTrigger(std::string_view name) {
    lastTrigger.assign(name);
    ++triggerCount;
    Play(name);
}

void MapTweenAnimator::Play(std::string_view name) {
    // The first clip with that name and a callable function wins.
    for (const Clip& c : Clips)
        if (c.Name == name && c.Play) {
            c.Play();
            return;
        }
}

}  // namespace vornak
