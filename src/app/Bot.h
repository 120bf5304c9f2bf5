#pragma once
// A bot that plays like a person: it looks at the ring parts under the ball (at the ball's angle
// now and where the turning tower will bring them), holds the finger while the way down is
// clear and lets go before an obstacle. It touches the screen through the same input path a
// finger uses: its dashes land where no control is, and it answers the death, revival and
// level-passed screens and the ads by tapping their real buttons, as a player would.
//
// Skill 1 reacts at once and never overlooks an obstacle; lower skill reacts later and now and
// then misses one.

#include <array>
#include <cstdint>

#include "app/ScreenTaps.h"
#include "platform/core/Behaviour.h"
#include "platform/core/Object.h"
#include "platform/core/Random.h"

namespace vornak {
class SegmentBehaviour;
class ShopPanel;
}  // namespace vornak
namespace vornak::engine {
class PlaceholderAds;
}

namespace vornak::app {

class Bot : public engine::Behaviour {
public:
    float Skill = 1.0f;
    // Seeds the bot's own mistakes (the game's draws are not touched).
    uint64_t Seed = 1;
    // The ball's transform (what the bot watches).
    engine::Transform* Ball = nullptr;
    // Revivals the bot takes per level when a video is offered.
    int RevivalsPerLevel = 1;
    // Plays to lose: it holds the finger down and never lets go, so the first obstacle the dash
    // meets kills the ball (the pictures of the death screens, tests of what follows a death).
    bool SeekDeath = false;
    // Answers the end-of-run screens and the ads (off: it leaves them as they are).
    bool AnswersScreens = true;
    // Follows the forced shop offer and buys a crystal model it can afford (off: it declines the
    // offer and keeps the model it plays).
    bool BuysInShop = true;
    // Purchases made in the shop so far.
    int Purchases() const { return purchases; }

    bool Holding() const { return fingerId >= 0; }
    long Presses() const { return presses; }
    // Taps on the interface's controls so far.
    long Taps() const { return tapper.Taps(); }

    void Start() override;
    void Update() override;
    void OnDisable() override;

private:
    enum class Seen { Nothing, Good, Obstacle };
    // What is under a point of the ball's circle, `aheadSeconds` from now.
    Seen LookDown(float aheadSeconds, float& distance) const;
    void Press();
    void Release();
    void AnswerScreens();
    // The control a player would tap on what shows now (null: nothing to answer), how long they
    // would look at it first, and whether it takes a revival.
    void ChooseAnswer(engine::GameObject*& control, float& thinkSeconds, bool& revive);
    // A tap on a control, once it has been on screen for `thinkSeconds` of real time.
    bool TapWhenReady(engine::GameObject* control, float thinkSeconds);
    void TrackTowerTurn();
    // The shop's controls a player would tap now (null: the shop is not up).
    engine::GameObject* ShopAnswer(float& thinkSeconds);
    // A crystal model not owned yet whose price the balance covers.
    engine::GameObject* AffordableItem();
    // The ball in play: the shop may have put a whole new ball in the player's one's place.
    void FollowBall();

    engine::Rng rng;
    int platformMask = 0;
    int fingerId = -1;
    long presses = 0;
    // Decisions reach the finger after the reaction time.
    struct Pending {
        long frame;
        bool hold;
    };
    // A small ring of decisions on their way (no allocation while playing).
    std::array<Pending, 32> pending{};
    int pendingHead = 0, pendingCount = 0;
    bool wantHold = false;
    long lastDecisionFrame = -1;
    float towerTurnRate = 0.0f;  // degrees per second about +Y
    float lastTowerAngle = 0.0f;
    bool haveTowerAngle = false;
    float fallSpeed = 8.0f;  // measured while dashing
    float lastBallY = 0.0f;
    int revivalsThisLevel = 0;
    int lastLevel = -1;
    Tapper tapper;
    FreeSpotFinder freeSpot;
    // The placeholder ads installed when the bot started (none: ads complete at once).
    engine::Ref<engine::PlaceholderAds> placeholderAds;
    // The control the bot is about to tap and since when it has seen it.
    engine::Ref<engine::GameObject> considering;
    float consideringSince = 0.0f;
    bool overlooking = false;
    bool waitForBounce = false;
    int stillFrames = 0;
    // When the finger last went down (a model that arms after a hold counts from there).
    float pressedAt = 0.0f;
    engine::Ref<SegmentBehaviour> trackedSegment;
    engine::Transform* defaultBall = nullptr;
    // Looked up once: the panel lookup scans every panel.
    engine::Ref<ShopPanel> shopPanel;
    bool shopWasShown = false;
    int purchases = 0;
    bool buyTapped = false;

    float overlookUntil = 0.0f;
};

}  // namespace vornak::app
