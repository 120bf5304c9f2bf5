#pragma once
// The newer layout's crystal reward: banks the level's crystals when it opens and offers to
// double them for a rewarded video. Its way on is the info panel's.

#include "platform/core/GameObject.h"
#include "platform/core/Object.h"
#include "ui/UIPanel.h"

namespace vornak::engine {
class Text;
}

namespace vornak {

class DiamondsPanel : public UIPanel {
public:
    // Scene references.
    engine::Ref<engine::Text> DiamondsAmountText;
    // The rewarded-video (doubling) button.
    engine::Ref<engine::GameObject> RVButton;

    void OnOpen() override;
    void OnClose() override;

    void OnRVClick();
    void OnRewardComplete(bool complete);
    void OnNextClick();
};

}  // namespace vornak
