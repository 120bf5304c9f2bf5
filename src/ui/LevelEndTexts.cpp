/*
 * Shared helpers for the end-of-level panels: they turn manager state into caption strings, write
 * to texts and images, and front the rewarded video. Each looks its manager up at the time of the
 * call and falls back to zero, the current text or no action when it is missing, so panels can
 * call them without checks of their own.
 */
#include "ui/LevelEndTexts.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "core/DiamondsManager.h"
#include "core/LevelManager.h"
#include "core/ScoreManager.h"
#include "experiments/AdsManager.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "ui/LocalizationManager.h"

namespace vornak::levelend {

std::string BestScoreText(std::string_view caption) {
    ScoreManager* sm = ScoreManager::Instance();
    std::string out(caption);
    out += ": ";
    out += std::to_string(sm ? sm->BestScore() : 0);
    return out;
}

std::string ScoreText() {
    ScoreManager* sm = ScoreManager::Instance();
    return std::to_string(sm ? sm->Score() : 0);
}

// Whole percent of the required progress, cut rather than rounded and held to 0..99: 2 of 3 gives
// 66, and 3 of 3 gives 99.
int CompletedPercent() {
    LevelManager* lm = LevelManager::Instance();
    if (!lm) return 0;
    const float required = lm->CurrentLevelProgressRequirement().RequiredProgress;
    // Written as a negation so that NaN is caught along with zero and negative requirements.
    if (!(required > 0.0f)) return 0;
    const float share = lm->GetCurrentProgress() / required * 100.0f;
    // std::clamp lets NaN through, and converting that to int is undefined, so it has to be
    // stopped here.
    if (!std::isfinite(share)) return 0;
    return static_cast<int>(std::clamp(share, 0.0f, 99.0f));
}

// The number comes first here, as in "66% COMPLETED", while the score and level texts begin with
// their caption.
std::string CompletedText(std::string_view caption) {
    std::string out = std::to_string(CompletedPercent());
    out += "% ";
    out += caption;
    return out;
}

int CurrentLevel() {
    LevelManager* lm = LevelManager::Instance();
    return lm ? lm->Level() : 0;
}

std::string LevelText(std::string_view caption) {
    std::string out(caption);
    out += ' ';
    out += std::to_string(CurrentLevel());
    return out;
}

int DiamondsToAdd() {
    DiamondsManager* dm = DiamondsManager::Instance();
    return dm ? dm->DiamondsToAdd : 0;
}

void Write(const engine::Ref<engine::Text>& text, std::string_view value) {
    if (engine::Text* t = text.Get()) t->SetText(value);
}

void SetFill(const engine::Ref<engine::Image>& image, float fill) {
    if (engine::Image* i = image.Get()) i->SetFillAmount(fill);
}

bool RewardedVideoAvailable() {
    return engine::PublisherSdk::IsRewardedVideoAvailable();
}

// Without an ads manager the callback still runs, at once and with false, so a caller waiting for
// the result, such as the die panel, can carry on.
void ShowRewardedVideo(std::function<void(bool)> onComplete) {
    if (AdsManager* ads = AdsManager::Instance())
        ads->ShowRewardedVideo(std::move(onComplete));
    else if (onComplete)
        onComplete(false);
}

std::string Localised(std::string_view key, std::string_view current) {
    LocalizationManager* loc = LocalizationManager::Instance();
    return loc ? loc->GetText(key) : std::string(current);
}

void UseLocalisedFont(const engine::Ref<engine::Text>& text) {
    LocalizationManager* loc = LocalizationManager::Instance();
    engine::Text* t = text.Get();
    // A manager without a font leaves the text's own in place.
    if (loc && t && loc->Font) t->SetFont(loc->Font);
}

}  // namespace vornak::levelend
