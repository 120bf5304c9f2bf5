#pragma once
// The newer layout's screen after a level that earned no crystals: the score and the best
// score, and the way on to the next level. Between the fifth levels it brings up the forced
// shop offer.

#include <string>

#include "platform/core/Object.h"
#include "ui/UIPanel.h"

namespace vornak::engine {
class Text;
}

namespace vornak {

class LocalizationManager;

class LevelPassedScorePanel : public UIPanel {
public:
    // Scene references.
    engine::Ref<engine::Text> ScoreText;
    engine::Ref<engine::Text> BestScoreText;

    std::string bestText = "Best";
    std::string TextFieldBest;

    // Every level but the multiples of 5 shows the forced shop offer.
    static bool OffersShopAt(int level) { return level % 5 != 0; }

    void Awake() override;
    void OnDestroy() override;

    void OnOpen() override;

    void LoadText();
    void OnNextClick();

private:
    engine::Ref<LocalizationManager> localization;
};

}  // namespace vornak
