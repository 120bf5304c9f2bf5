#pragma once
// The named animations of the level map's objects (a platform breaking, a label opening, the
// big cylinder rising, the ball's bounce), played by trigger as an animator's states would be,
// and made of tweens. A clip may also play for as long as the component is enabled.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Behaviour.h"

namespace vornak {

class MapTweenAnimator : public engine::Behaviour {
public:
    struct Clip {
        std::string Name;
        std::function<void()> Play;
    };
    std::vector<Clip> Clips;
    // Played when the component is enabled, and the one played when it is disabled.
    std::string EnableClip;
    std::string DisableClip;

    void OnEnable() override;
    void OnDisable() override;

    // Plays the clip of that name; an unknown name does nothing.
    void SetTrigger(std::string_view name);
    const std::string& LastTrigger() const { return lastTrigger; }
    int TriggerCount() const { return triggerCount; }

private:
    void Play(std::string_view name);
    std::string lastTrigger;
    int triggerCount = 0;
};

}  // namespace vornak
