#pragma once
// The score counters (counting up to the score manager's values) and the floating texts over
// the play field ("+3", "PERFECT!"), taken from the object pool under Content.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Math.h"
#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "platform/tween/TweenHandle.h"
#include "ui/UIPanel.h"

namespace vornak::engine {
class Camera;
class Text;
class Transform;
}  // namespace vornak::engine

namespace vornak {

class TextPopUp;

enum class TextPopUpType : int32_t { Score = 0, Perfect = 1 };

class ScorePanel : public UIPanel {
public:
    static constexpr int POPUP_PRELOAD_COUNT = 22;
    static constexpr int PERFECT_POPUP_PRELOAD_COUNT = 3;

    // Scene references. The start panel swaps the two counters between its layouts.
    engine::Ref<engine::Transform> Content;
    engine::Ref<engine::Text> ScoreText;
    engine::Ref<engine::Text> BestScoreText;
    // Pop-up templates (their root carries a TextPopUp): the classic score, the score of the
    // new scoring, and the fever pop-up.
    engine::Prefab ScorePopupTextPrefab;
    engine::Prefab NewScorePopupTextPrefab;
    engine::Prefab PerfectPopupTextPrefab;

    bool TweenScore = true;
    float ScoreTweenDuration = 0.3f;
    // Captions, replaced by the localised texts of the two keys when a language loads.
    std::string bestText = "Best";
    std::string perfectText = "PERFECT!";
    std::string TextFieldBest;
    std::string TextFieldPerfect;
    // Projects world positions to the screen; the main camera at creation when not set.
    engine::Ref<engine::Camera> mainCamera;

    // The values now displayed (they lag behind the score manager while counting).
    int Score() const { return score; }
    void SetScore(int value);
    int BestScore() const { return bestScore; }
    void SetBestScore(int value);

    // Brings both counters to the score manager's values.
    void UpdateLayout();
    void LoadText();

    // Each returns the shown pop-up, or null when the type has no template.
    TextPopUp* ShowTextPopUp(TextPopUpType textPopUpType, std::string_view text);
    TextPopUp* ShowTextPopUpAtWorldPosition(const engine::Vector3& worldPosition, TextPopUpType textPopUpType,
                                            std::string_view text);
    TextPopUp* ShowTextPopUpAtWorldPosition(const engine::Vector3& worldPosition, TextPopUpType textPopUpType,
                                            std::string_view text, const engine::Color& color);
    TextPopUp* ShowTextPopUpScore(std::string_view text) { return ShowTextPopUp(TextPopUpType::Score, text); }
    TextPopUp* ShowTextPopUpScore() { return ShowTextPopUp(TextPopUpType::Score, "+1"); }
    TextPopUp* ShowTextPopUpPerfect(std::string_view text) {
        return ShowTextPopUp(TextPopUpType::Perfect, text);
    }
    TextPopUp* ShowTextPopUpPerfect() { return ShowTextPopUp(TextPopUpType::Perfect, perfectText); }
    TextPopUp* ShowTextPopUpScoreAtWorldPosition(const engine::Vector3& worldPosition,
                                                 std::string_view text) {
        return ShowTextPopUpAtWorldPosition(worldPosition, TextPopUpType::Score, text);
    }
    TextPopUp* ShowTextPopUpPerfectAtWorldPosition(const engine::Vector3& worldPosition,
                                                   std::string_view text) {
        return ShowTextPopUpAtWorldPosition(worldPosition, TextPopUpType::Perfect, text);
    }

    // The template a pop-up of the type takes now (the score's follows UseNewScoreSystem).
    const engine::Prefab& TemplateOf(TextPopUpType textPopUpType) const;

    // The last pop-up asked for, and how many were asked for (shown or not).
    // Sends every pop-up on screen back to the pool (the finish: the banner shows alone).
    void ClearPopUps();
    // Pop-ups now on screen.
    int VisiblePopUps() const;

    const std::string& LastPopUpText() const { return lastPopUpText; }
    TextPopUpType LastPopUpType() const { return lastPopUpType; }
    int PopUpCount() const { return popUpCount; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    void OnOpen() override;

private:
    void OnScoreChange(int value);
    void OnBestScoreChange(int value);
    void WriteBestScore();
    void SubscribeLocalization();
    // Takes a pop-up of the type out of the pool under Content (null without a template).
    TextPopUp* SpawnPopUp(TextPopUpType textPopUpType, std::string_view text);
    void PlaceAtWorldPosition(TextPopUp* popUp, const engine::Vector3& worldPosition);

    int score = 0;
    int bestScore = 0;
    engine::TweenHandle scoreTweener;
    engine::TweenHandle bestScoreTweener;
    bool subscribedScore = false;
    bool subscribedLocalization = false;
    bool warnedNoTemplate = false;

    std::string lastPopUpText;
    TextPopUpType lastPopUpType = TextPopUpType::Score;
    int popUpCount = 0;
    // The pop-ups to clear at the finish, collected before despawning (which reorders the list
    // being read); room for every preloaded one is made at wake so a finish allocates nothing.
    std::vector<engine::GameObject*> shownPopUps;
};

}  // namespace vornak
