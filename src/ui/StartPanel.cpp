#include "ui/StartPanel.h"

#include "experiments/AdsManager.h"

namespace vornak {

void StartPanel::OnOpen() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowCrossPromo();
}

void StartPanel::OnClose() {
    if (AdsManager* ads = AdsManager::Instance()) ads->HideCrossPromo();
}

}  // namespace vornak
