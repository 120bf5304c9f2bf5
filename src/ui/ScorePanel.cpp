#include "ui/ScorePanel.h"

namespace vornak {

void ScorePanel::ShowTextPopUp(TextPopUpType textPopUpType, std::string_view text) {
    // assign keeps the buffer, so pop-ups during play do not allocate.
    lastPopUpText.assign(text);
    lastPopUpType = textPopUpType;
    ++popUpCount;
}

}  // namespace vornak
