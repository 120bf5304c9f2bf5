#include "ui/ScorePanel.h"

#include <fmt/format.h>

#include <vector>

#include "core/ScoreManager.h"
#include "core/VornakManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/Camera.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"
#include "ui/LocalizationManager.h"
#include "ui/TextPopUp.h"

namespace vornak {

namespace {

bool UseNewScoreSystem() {
    VornakManager* vm = VornakManager::Instance();
    return vm && vm->UseNewScoreSystem;
}

// Writes a number into a text without a temporary string: the counters change every frame
// while they count.
void WriteNumber(engine::Text* text, int value) {
    if (!text) return;
    char buffer[16];
    const auto end = fmt::format_to_n(buffer, sizeof(buffer), "{}", value);
    text->SetText(std::string_view(buffer, end.size));
}

}  // namespace

void ScorePanel::Awake() {
    UIPanel::Awake();
    shownPopUps.reserve(POPUP_PRELOAD_COUNT + PERFECT_POPUP_PRELOAD_COUNT);
    SubscribeLocalization();
    // A scene without pop-up templates (a test's bare panel) has nothing to preload.
    engine::ObjectPool& pool = engine::ObjectPool::Of(*GetGameObject()->GetScene());
    // Both scorings' pop-ups: which one plays is settled after the panel wakes (the run's
    // experiments apply themselves last), and the other's first pop-up would build one in play.
    if (ScorePopupTextPrefab) pool.Preload(ScorePopupTextPrefab, POPUP_PRELOAD_COUNT, Content.Get());
    if (NewScorePopupTextPrefab) pool.Preload(NewScorePopupTextPrefab, POPUP_PRELOAD_COUNT, Content.Get());
    // The fever's pop-up too, so the first fever of a level builds nothing: an automatic fever
    // restarts every few tenths of a second, so a few can be in the air at once.
    if (PerfectPopupTextPrefab)
        pool.Preload(PerfectPopupTextPrefab, PERFECT_POPUP_PRELOAD_COUNT, Content.Get());
    if (!mainCamera) mainCamera = engine::Camera::Main();
}

void ScorePanel::SubscribeLocalization() {
    if (subscribedLocalization) return;
    // Only a manager the scene has: a panel without languages should not make one.
    if (!GetGameObject()->GetScene()->FindObjectOfType<LocalizationManager>(true)) return;
    if (LocalizationManager* loc = LocalizationManager::Instance()) {
        loc->OnLoadLanguage.Add<&ScorePanel::LoadText>(this);
        subscribedLocalization = true;
    }
}

void ScorePanel::OnDestroy() {
    if (subscribedLocalization)
        if (LocalizationManager* loc = LocalizationManager::Instance())
            loc->OnLoadLanguage.Remove<&ScorePanel::LoadText>(this);
    subscribedLocalization = false;
    UIPanel::OnDestroy();
}

void ScorePanel::OnEnable() {
    UIPanel::OnEnable();
    if (ScoreManager* sm = ScoreManager::Instance()) {
        sm->OnScoreChange().Add<&ScorePanel::OnScoreChange>(this);
        sm->OnBestScoreChange().Add<&ScorePanel::OnBestScoreChange>(this);
        subscribedScore = true;
    }
}

void ScorePanel::OnDisable() {
    UIPanel::OnDisable();
    if (subscribedScore)
        if (ScoreManager* sm = ScoreManager::Instance()) {
            sm->OnScoreChange().Remove<&ScorePanel::OnScoreChange>(this);
            sm->OnBestScoreChange().Remove<&ScorePanel::OnBestScoreChange>(this);
        }
    subscribedScore = false;
}

void ScorePanel::OnOpen() {
    UpdateLayout();
}

void ScorePanel::OnScoreChange(int) {
    UpdateLayout();
}

void ScorePanel::OnBestScoreChange(int) {
    UpdateLayout();
}

void ScorePanel::SetScore(int value) {
    score = value;
    WriteNumber(ScoreText.Get(), value);
}

void ScorePanel::SetBestScore(int value) {
    bestScore = value;
    WriteBestScore();
}

void ScorePanel::WriteBestScore() {
    engine::Text* text = BestScoreText.Get();
    if (!text) return;
    char buffer[160];
    const auto end = fmt::format_to_n(buffer, sizeof(buffer), "{}: {}", bestText, bestScore);
    text->SetText(std::string_view(buffer, std::min(end.size, sizeof(buffer))));
}

void ScorePanel::UpdateLayout() {
    ScoreManager* sm = ScoreManager::Instance();
    if (!sm) return;
    const int targetScore = sm->Score();
    const int targetBest = sm->BestScore();
    if (!TweenScore) {
        SetScore(targetScore);
        SetBestScore(targetBest);
        return;
    }
    // Both counters keep one tween for the panel's life, restarted from what is shown now.
    if (scoreTweener.IsActive()) {
        scoreTweener.ChangeValues(score, targetScore, ScoreTweenDuration);
        scoreTweener.Restart();
    } else {
        scoreTweener = engine::Tweens::To([this] { return score; }, [this](int v) { SetScore(v); },
                                          targetScore, ScoreTweenDuration)
                           .SetAutoKill(false)
                           .SetTarget(this);
    }
    if (bestScoreTweener.IsActive()) {
        bestScoreTweener.ChangeValues(bestScore, targetBest, ScoreTweenDuration);
        bestScoreTweener.Restart();
    } else {
        bestScoreTweener =
            engine::Tweens::To([this] { return bestScore; }, [this](int v) { SetBestScore(v); }, targetBest,
                               ScoreTweenDuration)
                .SetAutoKill(false)
                .SetTarget(this);
    }
}

void ScorePanel::LoadText() {
    LocalizationManager* loc = LocalizationManager::Instance();
    if (!loc) return;
    // The best-score caption follows the same rule in every panel: a table without the key
    // gives an empty caption. The fever pop-up keeps its text, as a blank pop-up says nothing.
    bestText = loc->GetText(TextFieldBest);
    if (std::string t = loc->GetText(TextFieldPerfect); !t.empty()) perfectText = std::move(t);
    if (ScoreManager* sm = ScoreManager::Instance()) bestScore = sm->BestScore();
    WriteBestScore();
}

const engine::Prefab& ScorePanel::TemplateOf(TextPopUpType textPopUpType) const {
    if (textPopUpType == TextPopUpType::Perfect) return PerfectPopupTextPrefab;
    return UseNewScoreSystem() ? NewScorePopupTextPrefab : ScorePopupTextPrefab;
}

TextPopUp* ScorePanel::SpawnPopUp(TextPopUpType textPopUpType, std::string_view text) {
    // assign keeps the buffer, so pop-ups during play do not allocate.
    lastPopUpText.assign(text);
    lastPopUpType = textPopUpType;
    ++popUpCount;

    const engine::Prefab& prefab = TemplateOf(textPopUpType);
    if (!prefab) {
        if (!warnedNoTemplate)
            engine::Log::Warning("ScorePanel: no pop-up template for this kind of pop-up; nothing is shown");
        warnedNoTemplate = true;
        return nullptr;
    }
    engine::GameObject* go =
        engine::ObjectPool::Of(*GetGameObject()->GetScene()).Spawn(prefab, Content.Get());
    TextPopUp* popUp = go ? go->GetComponent<TextPopUp>() : nullptr;
    if (!popUp) engine::Log::Warning("ScorePanel: the pop-up template has no TextPopUp");
    return popUp;
}

void ScorePanel::ClearPopUps() {
    engine::Transform* content = Content.Get();
    if (!content) return;
    // Despawning parks a copy elsewhere, which changes the list being read: collect first.
    shownPopUps.clear();
    for (engine::Transform* child : content->Children()) {
        engine::GameObject* go = child->GetGameObject();
        if (go->ActiveSelf() && go->GetComponent<TextPopUp>()) shownPopUps.push_back(go);
    }
    engine::ObjectPool& pool = engine::ObjectPool::Of(*GetGameObject()->GetScene());
    for (engine::GameObject* go : shownPopUps) pool.Despawn(go);
    shownPopUps.clear();
}

int ScorePanel::VisiblePopUps() const {
    const engine::Transform* content = Content.Get();
    if (!content) return 0;
    int n = 0;
    for (const engine::Transform* child : content->Children()) {
        const engine::GameObject* go = child->GetGameObject();
        n += go->ActiveSelf() && go->GetComponent<TextPopUp>() ? 1 : 0;
    }
    return n;
}

void ScorePanel::PlaceAtWorldPosition(TextPopUp* popUp, const engine::Vector3& worldPosition) {
    if (!mainCamera) mainCamera = engine::Camera::Main();
    // A screen canvas's world space is the screen's pixels; the pop-up rises from there.
    if (engine::Camera* cam = mainCamera.Get())
        popUp->GetTransform()->SetPosition(cam->WorldToScreenPoint(worldPosition));
}

TextPopUp* ScorePanel::ShowTextPopUp(TextPopUpType textPopUpType, std::string_view text) {
    TextPopUp* popUp = SpawnPopUp(textPopUpType, text);
    if (popUp) popUp->ShowPopup(text);
    return popUp;
}

TextPopUp* ScorePanel::ShowTextPopUpAtWorldPosition(const engine::Vector3& worldPosition,
                                                    TextPopUpType textPopUpType, std::string_view text) {
    TextPopUp* popUp = SpawnPopUp(textPopUpType, text);
    if (!popUp) return nullptr;
    PlaceAtWorldPosition(popUp, worldPosition);
    popUp->ShowPopup(text);
    return popUp;
}

TextPopUp* ScorePanel::ShowTextPopUpAtWorldPosition(const engine::Vector3& worldPosition,
                                                    TextPopUpType textPopUpType, std::string_view text,
                                                    const engine::Color& color) {
    TextPopUp* popUp = SpawnPopUp(textPopUpType, text);
    if (!popUp) return nullptr;
    PlaceAtWorldPosition(popUp, worldPosition);
    popUp->ShowPopup(text, color);
    return popUp;
}

}  // namespace vornak
