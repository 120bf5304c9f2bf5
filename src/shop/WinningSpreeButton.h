#pragma once
// The start screen's spree button: every second it shows what is left of the spree's 30 hours,
// lights its glow from the first tier on, colours its splat and shows the badge of the tier.
// It is also where a spree that ran out (or whose last win lies in the future of the clock)
// lapses while the player looks at it.

#include <array>
#include <cstdint>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Routine.h"

namespace vornak::engine {
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace vornak::engine

namespace vornak {

class WinningSpreeButton : public engine::Behaviour {
public:
    static constexpr int UpgradeDuration = 30;
    static constexpr float PUNCH = 0.4f;
    static constexpr float PUNCH_DURATION = 0.9f;

    engine::Ref<engine::Text> TimeLeftText;
    engine::Ref<engine::Image> Glow;
    engine::Ref<engine::Image> Splat;
    // Index: spree level / 3.
    std::vector<engine::Color> LevelColors;
    engine::Ref<engine::GameObject> LevelOne;
    engine::Ref<engine::GameObject> LevelTwo;
    engine::Ref<engine::GameObject> LevelThree;

    void Awake() override;
    void OnEnable() override;

    // One pass of the countdown, as the button makes every second.
    void Refresh();
    static int64_t GetCurrentUnixSecondsTimestamp();

private:
    engine::Routine Tick();
    engine::Transform* thisTransform = nullptr;
    std::array<char, 32> line{};
};

}  // namespace vornak
