#pragma once
// The score counters and the floating texts over the play field ("+3", "PERFECT!"). The pop-up
// texts are recorded here (the latest, and how many were shown); drawing them and counting the
// numbers up joins with the interface toolkit.

#include <cstdint>
#include <string>
#include <string_view>

#include "ui/UIPanel.h"

namespace vornak {

enum class TextPopUpType : int32_t { Score = 0, Perfect = 1 };

class ScorePanel : public UIPanel {
public:
    std::string perfectText = "PERFECT!";

    void ShowTextPopUp(TextPopUpType textPopUpType, std::string_view text);
    void ShowTextPopUpScore(std::string_view text) { ShowTextPopUp(TextPopUpType::Score, text); }
    void ShowTextPopUpScore() { ShowTextPopUp(TextPopUpType::Score, "+1"); }
    void ShowTextPopUpPerfect(std::string_view text) { ShowTextPopUp(TextPopUpType::Perfect, text); }
    void ShowTextPopUpPerfect() { ShowTextPopUp(TextPopUpType::Perfect, perfectText); }

    const std::string& LastPopUpText() const { return lastPopUpText; }
    TextPopUpType LastPopUpType() const { return lastPopUpType; }
    int PopUpCount() const { return popUpCount; }

private:
    std::string lastPopUpText;
    TextPopUpType lastPopUpType = TextPopUpType::Score;
    int popUpCount = 0;
};

}  // namespace vornak
