#pragma once
// The regular shop items: open from the start, or unlocked by what the player has done (levels
// passed, days played in a row, games played, best score, other items unlocked). Each recomputes
// its state when its item panel opens; once unlocked it stays unlocked.

#include <string>
#include <string_view>

#include "shop/ShopItemsBehaviour.h"

namespace vornak {

// The info text of a condition in the player's language: the table's wording of `key` (or the
// English one) with {N} replaced by the target.
std::string ShopConditionText(std::string_view key, std::string_view english, int target);

class ShopItemOpen : public ShopItemsBehaviour {
public:
    void Start() override;
    void CheckSkin() override;
};

// What the unlock conditions share: a progress value against a target.
class ShopItemWithConditionBehaviour : public ShopItemsBehaviour {
public:
    void CheckSkin() override;
    void InfoButtonClick() override;

    virtual int Target() const = 0;
    virtual int Progress() const = 0;
    virtual bool Holds() const { return Progress() >= Target(); }
    virtual std::string InfoText() const = 0;
    // What the info panel's counter shows as done.
    virtual int CounterValue() const { return Progress(); }
};

class ShopItemOpenWithPassLevelsBehaviour : public ShopItemWithConditionBehaviour {
public:
    int Level = 15;
    int Target() const override { return Level; }
    // Levels passed: the condition holds at level N, after N - 1 passed levels.
    int Progress() const override;
    bool Holds() const override;
    std::string InfoText() const override;
};

class ShopItemOpenWithPlayDaysBehaviour : public ShopItemWithConditionBehaviour {
public:
    int PlayDays = 2;
    int Target() const override { return PlayDays; }
    int Progress() const override;
    std::string InfoText() const override;
};

class ShopItemOpenWithPlayGamesBehaviour : public ShopItemWithConditionBehaviour {
public:
    int PlayGames = 15;
    int Target() const override { return PlayGames; }
    int Progress() const override;
    std::string InfoText() const override;
};

class ShopItemOpenWithScoreBehaviour : public ShopItemWithConditionBehaviour {
public:
    int Score = 200;
    int Target() const override { return Score; }
    int Progress() const override;
    std::string InfoText() const override;
};

class ShopItemOpenWithUnlockSkinsBehaviour : public ShopItemWithConditionBehaviour {
public:
    int UnlockSkins = 5;
    int count = 0;
    // Recounts the open items beside this one first.
    void CheckSkin() override;
    int Target() const override { return UnlockSkins; }
    int Progress() const override { return count; }
    std::string InfoText() const override;
};

}  // namespace vornak
