/*
 * The level numbers are rewritten on start, on enabling and at each level change, the right-hand
 * one being the current level plus 1: level 7 shows 7 and 8.
 */
#include "ui/ProgressSlider.h"

#include <string>

#include "core/LevelManager.h"
#include "platform/ui/Text.h"

namespace vornak {

void ProgressSlider::Initialize() {
    LevelManager* lm = LevelManager::Instance();
    if (!lm) return;
    const int level = lm->Level();
    // Level changes are rare; the two short strings fit the small-string buffer.
    if (engine::Text* t = currentLevelIndicator.Get()) t->SetText(std::to_string(level));
    if (engine::Text* t = nextLevelIndicator.Get()) t->SetText(std::to_string(level + 1));
}

void ProgressSlider::Start() {
    Initialize();
}

void ProgressSlider::OnEnable() {
    if (LevelManager* lm = LevelManager::Instance()) {
        // Initialize is virtual, so a derived bar's override also runs when the level changes.
        lm->OnLevelChange().Add<&ProgressSlider::Initialize>(this);
        subscribed = true;
    }
    Initialize();
}

void ProgressSlider::OnDisable() {
    // Removes only what OnEnable added.
    if (subscribed)
        if (LevelManager* lm = LevelManager::Instance())
            lm->OnLevelChange().Remove<&ProgressSlider::Initialize>(this);
    subscribed = false;
}

}  // namespace vornak
