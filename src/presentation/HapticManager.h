#pragma once
// The game's one entry point for vibration: game code names a kind of feedback, the manager
// sends the matching pattern of the haptics package unless haptics are muted. The mute is not
// stored; a settings control that wants it kept stores its own choice.
//
//   HapticManager::Instance()->Vibrate(HapticManager::FeedbackType::ImpactLight);

#include <cstdint>
#include <optional>

#include "core/Singleton.h"
#include "platform/haptics/Haptics.h"

namespace vornak {

class HapticManager : public Singleton<HapticManager> {
public:
    static constexpr const char* TypeName = "HapticManager";

    enum class FeedbackType : int32_t {
        None = 0,
        Failure = 1,
        Success = 2,
        Warning = 3,
        SelectionChange = 4,
        ImpactLight = 5,
        ImpactMedium = 6,
        ImpactHeavy = 7,
    };

    bool Muted = false;

    // Nothing while muted or for a value outside the enumeration.
    void Vibrate(FeedbackType feedbackType);
    void Mute() { Muted = true; }
    void UnMute() { Muted = false; }
    void ToggleMute() { Muted = !Muted; }
    // The plain handheld vibration, muted or not.
    void TriggerDefault();
    // Patterns are short and cannot be cut off.
    void Cancel() {}

    // The package's pattern for a feedback type; none for a value outside the enumeration.
    static std::optional<engine::HapticPattern> PatternFor(FeedbackType feedbackType);

    void OnEnable() override;
    void OnDisable() override;

private:
    bool holdsPackage = false;
};

}  // namespace vornak
