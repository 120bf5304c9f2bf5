#include "app/Bot.h"

#include <algorithm>
#include <cmath>

#include "ball/RollingBehaviour.h"
#include "core/LevelManager.h"
#include "core/VornakManager.h"
#include "platform/core/Engine.h"
#include "platform/host/Screen.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/sdk/PlaceholderAds.h"
#include "platform/store/Store.h"
#include "platform/ui/Button.h"
#include "shop/CrystalShopItemBehaviour.h"
#include "shop/ForceShopPanel.h"
#include "shop/ShopInfoPanel.h"
#include "shop/ShopItemsPanels.h"
#include "shop/ShopPanel.h"
#include "shop/SpinningWheelPanel.h"
#include "shop/WinningSpreePanel.h"
#include "tower/SegmentBehaviour.h"
#include "ui/DiamondsPanel.h"
#include "ui/DiePanel.h"
#include "ui/LevelPassedPanel.h"
#include "ui/LevelPassedScorePanel.h"
#include "ui/RevivePanel.h"

namespace vornak::app {

using namespace vornak::engine;

namespace {
// How far below the ball the bot looks.
constexpr float LOOK_DEPTH = 40.0f;
// Reaction time of the least skilled bot, in seconds (skill 1 reacts at once).
constexpr float REACTION_AT_ZERO_SKILL = 0.15f;
// Sideways samples around the ball's contact point (the ball is not a point).
constexpr float SPREAD = 0.25f;
// The controls of the end-of-run screens the bot looks for by name.
constexpr const char* NO_THANKS = "No Thanks Button";
constexpr const char* NEXT = "Next Button";
// Frames without moving after which the ball counts as resting on its ring.
constexpr int STILL_FRAMES = 20;

float YawOf(const Transform* t) {
    Vector3 f = t->Forward();
    return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
}
}  // namespace

void Bot::Start() {
    rng.Seed(Seed ^ 0xB07B07ull);
    platformMask = LayerMask::GetMask("Jump Platform");
    // Looked up once: finding them scans the whole scene.
    placeholderAds = PlaceholderAds::Of(*GetScene());
    defaultBall = Ball;
    shopPanel = UIPanel::Find<ShopPanel>();
    if (Ball) lastBallY = Ball->Position().y;
}

void Bot::FollowBall() {
    ShopPanel* shop = shopPanel.Get();
    GameObject* skin = shop ? shop->LastSkin.Get() : nullptr;
    Transform* now = skin ? skin->GetTransform() : defaultBall;
    if (now == Ball) return;
    Ball = now;
    if (Ball) lastBallY = Ball->Position().y;
    // A model bought in the shop arrives with the finger up, as a player's is after tapping
    // there: a hold begun before it came would never reach it (it starts idle).
    Release();
    wantHold = false;
    pendingCount = 0;
}

GameObject* Bot::AffordableItem() {
    auto* page = UIPanel::Find<CrystalShopItemsPanel>();
    if (!page) return nullptr;
    const int balance = Store::GetInt("Crystals", 0);
    // Hierarchy order is price order: the first one within reach.
    Transform* t = page->GetTransform();
    for (int i = 0; i < t->ChildCount(); ++i) {
        auto* item = t->GetChild(i)->GetGameObject()->GetComponent<CrystalShopItemBehaviour>();
        if (item && !item->Owned() && balance >= item->Cost && item->ItemButton)
            return item->ItemButton->GetGameObject();
    }
    return nullptr;
}

GameObject* Bot::ShopAnswer(float& think) {
    if (auto* info = UIPanel::Find<ShopInfoPanel>(); info && info->IsOpened()) {
        think = 1.0f;
        return FindNamed(info->GetGameObject(), "Close Button");
    }
    auto* shop = UIPanel::Find<ShopPanel>();
    if (!shop || !shop->IsOpened()) buyTapped = false;
    if (shop && shop->IsOpened()) {
        think = 1.0f;
        GameObject* item = BuysInShop && !buyTapped ? AffordableItem() : nullptr;
        if (item && IsTappable(item)) return item;
        return FindNamed(shop->GetGameObject(), "Close Button");
    }
    auto* offer = UIPanel::Find<ForceShopPanel>();
    if (BuysInShop && offer && offer->IsOpened() && AffordableItem()) {
        think = 1.2f;
        return FindNamed(offer->GetGameObject(), "Shop Button");
    }
    return nullptr;
}

void Bot::OnDisable() {
    Release();
    tapper.Release();
}

void Bot::Press() {
    if (fingerId >= 0) return;
    // A dash is a press on the play field: where no control lies, or a button would take it.
    Vector2 spot;
    if (!freeSpot.Find({Screen::width * 0.5f, Screen::height * 0.4f}, spot)) return;
    fingerId = Input::InjectTouchDown(spot);
    if (fingerId >= 0) {
        ++presses;
        pressedAt = Time::time;
    }
}

void Bot::Release() {
    if (fingerId < 0) return;
    Input::InjectTouchUp(fingerId);
    fingerId = -1;
}

void Bot::TrackTowerTurn() {
    auto* vm = VornakManager::Instance();
    if (!vm) return;
    // Follow one ring while it lives: rings come and go, and each sits at its own angle.
    SegmentBehaviour* s = trackedSegment.Get();
    if (!s || !s->GetGameObject()->ActiveInHierarchy()) {
        s = nullptr;
        for (auto& ref : vm->Segments)
            if (SegmentBehaviour* c = ref.Get(); c && c->GetGameObject()->ActiveInHierarchy()) {
                s = c;
                break;
            }
        trackedSegment = s;
        haveTowerAngle = false;
        if (!s) return;
    }
    float yaw = YawOf(s->GetTransform());
    if (haveTowerAngle && Time::deltaTime > 0.0f) {
        float rate = Mathf::DeltaAngle(lastTowerAngle, yaw) / Time::deltaTime;
        towerTurnRate = Mathf::Lerp(towerTurnRate, rate, 0.5f);
    }
    lastTowerAngle = yaw;
    haveTowerAngle = true;
}

Bot::Seen Bot::LookDown(float ahead, float& distance) const {
    auto* vm = VornakManager::Instance();
    PhysicsWorld* world = GetScene()->FindSystem<PhysicsWorld>();
    if (!vm || !world || !Ball) return Seen::Nothing;
    Vector3 axis(0.0f);
    if (vm->Cylinder) axis = vm->Cylinder->Position();
    const Vector3 ball = Ball->Position();
    // The part under the ball `ahead` seconds from now is the one that sits, now, at the
    // ball's angle turned back by what the tower turns in that time.
    const Quaternion back = Quat::AngleAxis(-towerTurnRate * ahead, Vec::Up());
    Vector3 offset = ball - axis;
    offset.y = 0.0f;
    Seen seen = Seen::Nothing;
    distance = INFINITY;
    Vector3 side = glm::length(offset) > 1e-3f ? glm::normalize(glm::cross(Vec::Up(), offset)) : Vec::Right();
    for (float s : {-SPREAD, 0.0f, SPREAD}) {
        Vector3 origin = axis + back * (offset + side * s);
        origin.y = ball.y;
        RaycastHit hit;
        if (!world->Raycast(origin, Vec::Down(), hit, LOOK_DEPTH, platformMask,
                            QueryTriggerInteraction::Collide))
            continue;
        if (!hit.collider) continue;
        GameObject* go = hit.collider->GetGameObject();
        if (hit.distance < distance) distance = hit.distance;
        if (go->CompareTag("Obstacle"))
            seen = Seen::Obstacle;
        else if (seen == Seen::Nothing && go->CompareTag("Jump Platform"))
            seen = Seen::Good;
    }
    return seen;
}

bool Bot::TapWhenReady(GameObject* control, float thinkSeconds) {
    if (!control) return false;
    if (considering.Get() != control) {
        considering = control;
        consideringSince = Time::unscaledTime;
        return false;
    }
    if (Time::unscaledTime - consideringSince < thinkSeconds) return false;
    if (!tapper.Tap(control)) return false;
    considering = nullptr;
    return true;
}

void Bot::ChooseAnswer(GameObject*& control, float& think, bool& revive) {
    auto goOf = [](const Component* c) { return c ? c->GetGameObject() : nullptr; };
    // The ads lie over everything. A rewarded video is watched to its end: that is what pays.
    if (PlaceholderAds* ads = placeholderAds.Get()) {
        if (ads->IsRewardedShown()) return;
        if (ads->IsInterstitialShown()) {
            control = goOf(ads->InterstitialCloseButton());
            think = 0.3f;
            return;
        }
        if (ads->IsConsentBannerShown()) {
            control = goOf(ads->ConsentAcceptButton());
            think = 0.5f;
            return;
        }
        if (ads->IsPrivacySettingsShown()) {
            control = goOf(ads->PrivacyCloseButton());
            think = 0.5f;
            return;
        }
    }
    if (GameObject* shopControl = ShopAnswer(think)) {
        control = shopControl;
        return;
    }
    auto* vm = VornakManager::Instance();
    if (!vm) return;
    if (auto* die = UIPanel::Find<DiePanel>(); die && die->IsOpened() && vm->IsDead) {
        // The newer layout offers the revival on the revive panel over the death panel.
        auto* revivePanel = vm->UseNewEndLevelUI ? UIPanel::Find<RevivePanel>() : nullptr;
        GameObject* screen = revivePanel ? revivePanel->GetGameObject() : die->GetGameObject();
        GameObject* offer = revivePanel ? goOf(revivePanel->ReviveButton.Get()) : die->ReviveButton.Get();
        if (auto* button = offer ? offer->GetComponentInChildren<Button>() : nullptr)
            offer = button->GetGameObject();
        if (revivalsThisLevel < RevivalsPerLevel && IsTappable(offer)) {
            // Take the offered video, after a moment's thought, as players do.
            control = offer;
            think = 0.8f;
            revive = true;
            return;
        }
        // No revival this time: "No, thanks" closes the death panel, which restarts the level.
        control = FindNamed(screen, NO_THANKS);
        think = 1.0f;
        return;
    }
    // The spinning wheel over the level-passed screen: a spin is always worth taking (the first
    // is free, the others cost the video the bot watches). It closes itself once it has counted.
    if (auto* wheel = UIPanel::Find<SpinningWheelPanel>(); wheel && wheel->IsOpened()) {
        GameObject* spin = wheel->SpineButton.Get();
        if (!wheel->HasSpun() && !wheel->IsWaitingForVideo() && IsTappable(spin)) {
            control = spin;
            think = 0.9f;
        }
        return;
    }
    // A look at the spree's boxes is closed again.
    if (auto* spree = UIPanel::Find<WinningSpreePanel>(); spree && spree->IsOpened()) {
        control = FindNamed(spree->GetGameObject(), "Close Button");
        think = 1.5f;
        return;
    }
    // The level-passed screens go on to the next level by their "Next" button.
    for (UIPanel* passed : {static_cast<UIPanel*>(UIPanel::Find<DiamondsPanel>()),
                            static_cast<UIPanel*>(UIPanel::Find<LevelPassedScorePanel>()),
                            static_cast<UIPanel*>(UIPanel::Find<LevelPassedPanel>())}) {
        if (!passed || !passed->IsOpened()) continue;
        GameObject* next = FindNamed(passed->GetGameObject(), NEXT);
        if (!IsTappable(next)) continue;
        control = next;
        think = 1.2f;
        return;
    }
}

void Bot::AnswerScreens() {
    tapper.Update();
    auto* lm = LevelManager::Instance();
    if (lm && lm->Level() != lastLevel) {
        lastLevel = lm->Level();
        revivalsThisLevel = 0;
    }
    if (!AnswersScreens || tapper.Busy()) return;
    GameObject* control = nullptr;
    float think = 0.0f;
    bool revive = false;
    ChooseAnswer(control, think, revive);
    if (!control) {
        considering = nullptr;
        return;
    }
    if (!TapWhenReady(control, think)) return;
    if (revive) ++revivalsThisLevel;
    if (control->Name == "Item Button") {
        buyTapped = true;
        ++purchases;
    }
}

void Bot::Update() {
    FollowBall();
    AnswerScreens();
    TrackTowerTurn();
    if (!Ball) return;

    const float y = Ball->Position().y;
    bool rising = false;
    if (Time::deltaTime > 0.0f) {
        float v = (lastBallY - y) / Time::deltaTime;
        if (Holding() && v > 1.0f) fallSpeed = Mathf::Lerp(fallSpeed, v, 0.3f);
        rising = v < -0.5f;
        // A model that rests on the ring instead of bouncing (the rolling ball) never rises.
        stillFrames = std::abs(v) < 0.05f ? stillFrames + 1 : 0;
    }
    lastBallY = y;

    auto* vm = VornakManager::Instance();
    bool playing = vm && !vm->IsDead && !vm->IsCompletingLevel;
    // The shop can stand over a level that has begun (from the offer after a level): a finger
    // held then lies on the shop, not on the field, so it is lifted when the shop goes and the
    // next press lands on the field.
    const ShopPanel* shop = shopPanel.Get();
    const bool shopShown = shop && shop->IsVisible();
    if (shopWasShown && !shopShown) Release();
    shopWasShown = shopShown;
    bool hold = false;
    if (playing && SeekDeath) {
        // Never lets go: the first obstacle the dash meets ends the run (fever only delays it).
        hold = true;
    } else if (playing) {
        // A model that breaks only after the finger has been held a while breaks what lies under
        // it then: the bot looks that much further round the tower.
        // While the finger is down and the model not armed yet, what lies under it now is harmless:
        // only what the arming moment brings counts (lifting for it wasted the whole window).
        const RollingBehaviour* rolling = Ball->GetGameObject()->GetComponent<RollingBehaviour>();
        const float heldFor = Holding() ? Time::time - pressedAt : 0.0f;
        const float armDelay =
            rolling && !rolling->isDashing ? std::max(0.0f, rolling->BreakingDelay - heldFor) : 0.0f;
        const float reaction = (1.0f - Skill) * REACTION_AT_ZERO_SKILL;
        float dNow = INFINITY, dSoon = INFINITY, dLater = INFINITY;
        Seen now = LookDown(armDelay, dNow);
        float reach = std::isfinite(dNow) ? dNow / std::max(fallSpeed, 1.0f) : 0.0f;
        Seen soon = LookDown(armDelay + reaction + 0.05f, dSoon);
        Seen later = LookDown(armDelay + reaction + reach + 0.08f, dLater);
        bool danger = now == Seen::Obstacle || soon == Seen::Obstacle || later == Seen::Obstacle;
        // A careless moment: now and then a lower skill does not see the obstacle coming.
        if (danger && !overlooking && Skill < 1.0f && rng.Value() < (1.0f - Skill) * 0.02f) {
            overlooking = true;
            overlookUntil = Time::time + 0.4f;
        }
        if (overlooking && Time::time > overlookUntil) overlooking = false;
        if (overlooking) danger = false;
        // Hold while the way down is clear; let go early enough to bounce on the part below.
        hold = !danger && (now != Seen::Nothing || std::isinf(dNow));
        // Once it has let go for an obstacle it waits for the bounce before it holds again: a
        // quick touch still breaks what the ball falls into.
        // A resting model lifted before it armed broke nothing and has nothing to wait for; one
        // lifted mid-dash has landed once its controller stops the dash (it never bounces).
        if (danger && Holding() && (!rolling || rolling->isDashing || armDelay <= 0.0f)) waitForBounce = true;
        if (waitForBounce) {
            const bool landed = rolling && !rolling->IsJumping ? !rolling->isDashing : false;
            if (landed || rising || stillFrames >= STILL_FRAMES)
                waitForBounce = false;
            else
                hold = false;
        }
    }

    // The decision reaches the finger after the reaction time.
    const long delayFrames =
        SeekDeath ? 0L : static_cast<long>(std::lround((1.0f - Skill) * REACTION_AT_ZERO_SKILL * 60.0f));
    if (hold != wantHold) {
        wantHold = hold;
        if (pendingCount == static_cast<int>(pending.size())) {
            // Far too many changes of mind in flight: act on the oldest now.
            pendingHead = (pendingHead + 1) % static_cast<int>(pending.size());
            --pendingCount;
        }
        pending[static_cast<size_t>((pendingHead + pendingCount) % static_cast<int>(pending.size()))] = {
            Time::frameCount + delayFrames, hold};
        ++pendingCount;
    }
    while (pendingCount > 0 && pending[static_cast<size_t>(pendingHead)].frame <= Time::frameCount) {
        if (pending[static_cast<size_t>(pendingHead)].hold)
            Press();
        else
            Release();
        pendingHead = (pendingHead + 1) % static_cast<int>(pending.size());
        --pendingCount;
    }
    // A press that found the screen covered (an ad, the consent sheet) is tried again until it
    // lands, as a player taps again once the screen is clear (the finder keeps that cheap).
    if (playing && wantHold && !Holding() && pendingCount == 0) Press();
    if (!playing) Release();
}

}  // namespace vornak::app
