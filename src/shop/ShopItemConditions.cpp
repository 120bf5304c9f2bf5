/*
 * Decides whether a shop item looks open or locked by comparing a progress value with a target.
 * The shared CheckSkin and InfoButtonClick call virtual methods, so a condition supplies just its
 * numbers and wording. Progress is read afresh from the store or the level manager, except for the
 * unlock count, which CheckSkin has to refresh first.
 */
#include "shop/ShopItemConditions.h"

#include <vector>

#include "core/LevelManager.h"
#include "core/ScoreManager.h"
#include "platform/core/GameObject.h"
#include "platform/store/Store.h"
#include "shop/PlayStats.h"
#include "ui/LocalizationManager.h"

namespace vornak {

std::string ShopConditionText(std::string_view key, std::string_view english, int target) {
    std::string text;
    if (LocalizationManager* loc = LocalizationManager::Instance()) text = loc->GetText(key);
    if (text.empty()) text = english;
    const std::string n = std::to_string(target);
    // The search resumes after the inserted digits, so a wording may hold {N} more than once;
    // "Pass {N} lvls" with 15 becomes "Pass 15 lvls".
    for (size_t at = text.find("{N}"); at != std::string::npos; at = text.find("{N}", at + n.size()))
        text.replace(at, 3, n);
    return text;
}

namespace {
int CurrentLevel() {
    LevelManager* lm = LevelManager::Instance();
    return lm ? lm->Level() : 1;
}
}  // namespace

// ---- always open ----

void ShopItemOpen::Start() {
    ShowOpen();
}

void ShopItemOpen::CheckSkin() {
    ShowOpen();
}

// ---- conditions ----

void ShopItemWithConditionBehaviour::CheckSkin() {
    // IsOpen keeps an item unlocked when its progress later drops, as the days in a row do after a
    // gap.
    if (Holds() || IsOpen)
        ShowOpen();
    else
        ShowLocked(Progress(), Target());
}

void ShopItemWithConditionBehaviour::InfoButtonClick() {
    ShowInfo(InfoText(), CounterValue(), Target());
}

int ShopItemOpenWithPassLevelsBehaviour::Progress() const {
    return CurrentLevel() - 1;
}

bool ShopItemOpenWithPassLevelsBehaviour::Holds() const {
    // Compares the level itself: at level 15 Progress() is 14, so the inherited test against a
    // target of 15 would still fail.
    return CurrentLevel() >= Level;
}

std::string ShopItemOpenWithPassLevelsBehaviour::InfoText() const {
    return ShopConditionText("shop_pass_levels", "Pass {N} lvls", Level);
}

int ShopItemOpenWithPlayDaysBehaviour::Progress() const {
    return engine::Store::GetInt(PlayStats::PLAY_DAYS_KEY, 0);
}

std::string ShopItemOpenWithPlayDaysBehaviour::InfoText() const {
    return ShopConditionText("shop_play_days", "Play Vornak {N} days a row", PlayDays);
}

int ShopItemOpenWithPlayGamesBehaviour::Progress() const {
    return engine::Store::GetInt(PlayStats::PLAY_GAMES_KEY, 0);
}

std::string ShopItemOpenWithPlayGamesBehaviour::InfoText() const {
    return ShopConditionText("shop_play_games", "Play {N} games", PlayGames);
}

int ShopItemOpenWithScoreBehaviour::Progress() const {
    return engine::Store::GetInt(ScoreManager::BEST_SCORE_KEY, 0);
}

std::string ShopItemOpenWithScoreBehaviour::InfoText() const {
    return ShopConditionText("shop_score", "Get {N} points in one game", Score);
}

void ShopItemOpenWithUnlockSkinsBehaviour::CheckSkin() {
    // Counts the items already marked open, so the result depends on which of them were checked
    // before this one; without a parent it stays 0.
    count = 0;
    if (engine::Transform* parent = GetTransform()->Parent()) {
        std::vector<ShopItemsBehaviour*> items;
        parent->GetGameObject()->GetComponentsInChildren<ShopItemsBehaviour>(items);
        for (ShopItemsBehaviour* item : items)
            if (item->IsOpen) ++count;
    }
    // Runs last because Progress() returns the count just made.
    ShopItemWithConditionBehaviour::CheckSkin();
}

std::string ShopItemOpenWithUnlockSkinsBehaviour::InfoText() const {
    return ShopConditionText("shop_unlock_skins", "Unlock {N} skins", UnlockSkins);
}

}  // namespace vornak
