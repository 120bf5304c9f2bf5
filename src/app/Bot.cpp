#include "app/Bot.h"

#include <cmath>

#include "core/LevelManager.h"
#include "core/VornakManager.h"
#include "platform/core/Engine.h"
#include "platform/host/Screen.h"
#include "platform/input/Input.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LayerMask.h"
#include "platform/physics/PhysicsWorld.h"
#include "tower/SegmentBehaviour.h"
#include "ui/DiePanel.h"
#include "ui/LevelPassedPanel.h"

namespace vornak::app {

using namespace vornak::engine;

namespace {
// How far below the ball the bot looks.
constexpr float LOOK_DEPTH = 40.0f;
// Reaction time of the least skilled bot, in seconds (skill 1 reacts at once).
constexpr float REACTION_AT_ZERO_SKILL = 0.15f;
// Sideways samples around the ball's contact point (the ball is not a point).
constexpr float SPREAD = 0.25f;

float YawOf(const Transform* t) {
    Vector3 f = t->Forward();
    return std::atan2(f.x, f.z) * Mathf::Rad2Deg;
}
}  // namespace

void Bot::Start() {
    rng.Seed(Seed ^ 0xB07B07ull);
    platformMask = LayerMask::GetMask("Jump Platform");
    if (Ball) lastBallY = Ball->Position().y;
}

void Bot::OnDisable() {
    Release();
}

void Bot::Press() {
    if (fingerId >= 0) return;
    fingerId = Input::InjectTouchDown({Screen::width * 0.5f, Screen::height * 0.4f});
    ++presses;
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

void Bot::AnswerPanels() {
    auto* vm = VornakManager::Instance();
    auto* lm = LevelManager::Instance();
    if (lm && lm->Level() != lastLevel) {
        lastLevel = lm->Level();
        revivalsThisLevel = 0;
    }
    if (auto* die = UIPanel::Find<DiePanel>(); die && die->IsOpened() && vm && vm->IsDead) {
        const bool offered = die->ReviveButton && die->ReviveButton->ActiveInHierarchy();
        if (dieSeenSince < 0.0f) dieSeenSince = Time::unscaledTime;
        if (offered && revivalsThisLevel < RevivalsPerLevel) {
            // Take the offered video, after a moment's thought, as players do.
            if (die->TimerFill() < 0.8f) {
                ++revivalsThisLevel;
                dieSeenSince = -1.0f;
                die->OnReviceButtonClick();
            }
        } else if (Time::unscaledTime - dieSeenSince > 1.0f) {
            // No revival this time: tap the panel away and start the level again.
            dieSeenSince = -1.0f;
            die->Close();
        }
    } else {
        dieSeenSince = -1.0f;
    }
    if (auto* passed = UIPanel::Find<LevelPassedPanel>(); passed && passed->IsOpened()) {
        if (passedPanelSince < 0.0f) passedPanelSince = Time::unscaledTime;
        if (Time::unscaledTime - passedPanelSince > 1.2f) {
            passedPanelSince = -1.0f;
            passed->OnCloseClick();
        }
    } else {
        passedPanelSince = -1.0f;
    }
}

void Bot::Update() {
    AnswerPanels();
    TrackTowerTurn();
    if (!Ball) return;

    const float y = Ball->Position().y;
    bool rising = false;
    if (Time::deltaTime > 0.0f) {
        float v = (lastBallY - y) / Time::deltaTime;
        if (Holding() && v > 1.0f) fallSpeed = Mathf::Lerp(fallSpeed, v, 0.3f);
        rising = v < -0.5f;
    }
    lastBallY = y;

    auto* vm = VornakManager::Instance();
    bool playing = vm && !vm->IsDead && !vm->IsCompletingLevel;
    bool hold = false;
    if (playing) {
        const float reaction = (1.0f - Skill) * REACTION_AT_ZERO_SKILL;
        float dNow = INFINITY, dSoon = INFINITY, dLater = INFINITY;
        Seen now = LookDown(0.0f, dNow);
        float reach = std::isfinite(dNow) ? dNow / std::max(fallSpeed, 1.0f) : 0.0f;
        Seen soon = LookDown(reaction + 0.05f, dSoon);
        Seen later = LookDown(reaction + reach + 0.08f, dLater);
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
        if (danger && Holding()) waitForBounce = true;
        if (waitForBounce) {
            if (rising)
                waitForBounce = false;
            else
                hold = false;
        }
    }

    // The decision reaches the finger after the reaction time.
    const long delayFrames = static_cast<long>(std::lround((1.0f - Skill) * REACTION_AT_ZERO_SKILL * 60.0f));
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
    if (!playing) Release();
}

}  // namespace vornak::app
