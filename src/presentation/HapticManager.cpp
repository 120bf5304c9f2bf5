/*
 * Turns the game's feedback names into patterns of the haptics package and plays them unless
 * muted, and holds the package between enabling and disabling. The holdsPackage flag pairs each
 * Initialise with one Release, so a repeated call of either handler changes nothing.
 */
#include "presentation/HapticManager.h"

namespace vornak {

using engine::HapticPattern;
using engine::Haptics;

std::optional<HapticPattern> HapticManager::PatternFor(FeedbackType feedbackType) {
    switch (feedbackType) {
        case FeedbackType::None:
            return HapticPattern::None;
        case FeedbackType::Failure:
            return HapticPattern::Failure;
        case FeedbackType::Success:
            return HapticPattern::Success;
        case FeedbackType::Warning:
            return HapticPattern::Warning;
        case FeedbackType::SelectionChange:
            return HapticPattern::Selection;
        case FeedbackType::ImpactLight:
            return HapticPattern::LightImpact;
        case FeedbackType::ImpactMedium:
            return HapticPattern::MediumImpact;
        case FeedbackType::ImpactHeavy:
            return HapticPattern::HeavyImpact;
    }
    // Reached by a number cast to the enumeration that matches no case, such as 8. Vibrate then
    // plays nothing, whereas None still sends the package its own None pattern.
    return std::nullopt;
}

void HapticManager::Vibrate(FeedbackType feedbackType) {
    if (Muted) return;
    if (auto pattern = PatternFor(feedbackType)) Haptics::Play(*pattern);
}

void HapticManager::TriggerDefault() {
    Haptics::PlayDefault();
}

// Held while enabled rather than from creation to the first disable, so a manager that is
// switched off and on again still vibrates.
void HapticManager::OnEnable() {
    if (holdsPackage) return;
    Haptics::Initialise();
    holdsPackage = true;
}

void HapticManager::OnDisable() {
    if (!holdsPackage) return;
    Haptics::Release();
    holdsPackage = false;
}

}  // namespace vornak
