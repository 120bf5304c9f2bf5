#include "shop/SpinningWheelPanel.h"

#include <cstdint>
#include <limits>
#include <string>

#include "core/DiamondsManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Random.h"
#include "platform/core/Transform.h"
#include "platform/sdk/PublisherSdk.h"
#include "platform/store/Store.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"
#include "shop/SpineInfoBehaviour.h"
#include "ui/LevelEndTexts.h"
#include "ui/LevelPassedPanel.h"

namespace vornak {

namespace {

void AddCrystals(int amount) {
    using engine::Store;
    // Widened so that a huge balance saturates instead of wrapping into a negative one.
    const int64_t sum = static_cast<int64_t>(Store::GetInt(DiamondsManager::CRYSTALS_KEY, 0)) + amount;
    const int64_t top = std::numeric_limits<int>::max();
    Store::SetInt(DiamondsManager::CRYSTALS_KEY, static_cast<int>(sum > top ? top : (sum < 0 ? 0 : sum)));
}

void SetActive(const engine::Ref<engine::GameObject>& ref, bool active) {
    if (engine::GameObject* go = ref.Get()) go->SetActive(active);
}

}  // namespace

int SpinningWheelPanel::SpinNumber() {
    return engine::Store::GetInt(SPIN_NUMBER, 0);
}

SpineInfoBehaviour* SpinningWheelPanel::ChosenSector() const {
    return chosen.Get();
}

void SpinningWheelPanel::OnInit() {
    std::vector<SpineInfoBehaviour*> items;
    GetGameObject()->GetComponentsInChildren<SpineInfoBehaviour>(items, true);
    AllSpineItems.assign(items.begin(), items.end());
}

void SpinningWheelPanel::SetDiamondsAndOpen(int diamonds) {
    CurrentDiamonds = diamonds;
    NewDiamonds = 0;
    if (engine::Transform* arrow = ArrowImage.Get()) {
        engine::Tweens::Kill(arrow);
        arrow->SetLocalScale({1.0f, 1.0f, 0.0f});
    }
    ShowAmount(diamonds);
    SetActive(SpineButton, true);
    Open();
}

void SpinningWheelPanel::OnOpen() {
    // Over the screen that handed the crystals over.
    GetTransform()->SetAsLastSibling();
    StopAllCoroutines();
    if (engine::Transform* wheel = Wheel.Get()) {
        engine::Tweens::Kill(wheel);
        wheel->SetRotation(engine::Quat::Identity());
    }
    addOnClose = true;
    waitingForVideo = false;
    spun = false;
    banked = false;
    chosen.Reset();
    ShowClose(true);
    SetActive(MovieImage, SpinNumber() != 0);
    // Nothing to spin for: the plain amount is banked as the wheel closes.
    if (!engine::PublisherSdk::IsRewardedVideoAvailable()) Close();
}

void SpinningWheelPanel::Spine() {
    // One spin per opening: a second tap while the video is asked for, or once the wheel turns,
    // would ask for another video and bank twice.
    if (waitingForVideo || spun || !IsOpened()) return;
    if (SpinNumber() == 0) {
        MakeSpin(static_cast<float>(engine::Random::Range(6, 10) * 360));
        return;
    }
    waitingForVideo = true;
    engine::Ref<SpinningWheelPanel> self(this);
    levelend::ShowRewardedVideo([self](bool result) {
        if (SpinningWheelPanel* p = self.Get()) p->OnRVComplete(result);
    });
}

void SpinningWheelPanel::OnRVComplete(bool result) {
    if (!waitingForVideo) return;
    waitingForVideo = false;
    // An answer that comes after the wheel was closed spins nothing.
    if (IsClosed() || IsClosing()) return;
    if (result)
        MakeSpin(static_cast<float>(engine::Random::Range(2, 4) * 360));
    else
        Close();
}

void SpinningWheelPanel::MakeSpin(float angle) {
    if (spun || AllSpineItems.empty()) return;
    spun = true;
    SetActive(SpineButton, false);
    ShowClose(false);
    addOnClose = false;
    chosen =
        AllSpineItems[static_cast<size_t>(engine::Random::Range(0, static_cast<int>(AllSpineItems.size())))];
    engine::Store::SetInt(SPIN_NUMBER, SpinNumber() + 1);
    SpineInfoBehaviour* r = chosen.Get();
    engine::Transform* wheel = Wheel.Get();
    if (!r || !wheel) {
        OnSpinEnd();
        return;
    }
    // The wheel stands at no rotation now, so the sector comes to rest where the wheel's angle
    // 0 points after angle / 360 extra turns.
    const float target = -(r->GetTransform()->EulerAngles().z + angle);
    engine::Ref<SpinningWheelPanel> self(this);
    spinTween =
        engine::Tweens::Rotate(wheel, {0.0f, 0.0f, target}, SPIN_DURATION, engine::RotateMode::Beyond360)
            .SetEase(engine::Ease::OutCirc)
            .OnComplete([self] {
                if (SpinningWheelPanel* p = self.Get()) p->OnSpinEnd();
            });
}

void SpinningWheelPanel::Bank() {
    if (banked) return;
    banked = true;
    const SpineInfoBehaviour* r = chosen.Get();
    const int64_t product = static_cast<int64_t>(CurrentDiamonds) * (r ? r->Diamonds : 1);
    NewDiamonds = static_cast<int>(product > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max()
                                                                             : product);
    AddCrystals(NewDiamonds);
}

void SpinningWheelPanel::OnSpinEnd() {
    Bank();
    engine::Ref<SpinningWheelPanel> self(this);
    engine::Transform* arrow = ArrowImage.Get();
    if (!arrow) {
        StartCoroutine(CountUp());
        return;
    }
    engine::Tweens::Scale(arrow, ARROW_SCALE, ARROW_DURATION)
        .SetEase(engine::Ease::OutBounce)
        .OnComplete([self] {
            if (SpinningWheelPanel* p = self.Get(); p && p->IsActiveAndEnabled())
                p->StartCoroutine(p->CountUp());
        });
}

engine::Routine SpinningWheelPanel::CountUp() {
    float c = 1.0f;
    while (CurrentDiamonds < NewDiamonds) {
        const int step = NewDiamonds - CurrentDiamonds < 5 ? 1 : 10;
        // The last step lands on the amount banked, never above it.
        CurrentDiamonds = NewDiamonds - CurrentDiamonds < step ? NewDiamonds : CurrentDiamonds + step;
        c += 0.5f;
        ShowAmount(CurrentDiamonds);
        co_await engine::WaitSeconds(0.25f / c);
    }
    if (LevelPassedPanel* passed = engine::PanelManager::Get<LevelPassedPanel>())
        levelend::Write(passed->DiamondsText, std::to_string(CurrentDiamonds));
    co_await engine::WaitSeconds(1.0f);
    Close();
}

void SpinningWheelPanel::OnClose() {
    if (addOnClose) {
        addOnClose = false;
        AddCrystals(CurrentDiamonds);
        return;
    }
    // Closed while the wheel still turned: the spin's amount is banked now, once.
    if (spun && !banked) {
        spinTween.Kill();
        Bank();
    }
}

void SpinningWheelPanel::ShowAmount(int amount) {
    levelend::Write(CrystalText, std::to_string(amount));
}

void SpinningWheelPanel::ShowClose(bool shown) {
    SetActive(CloseButton, shown);
}

}  // namespace vornak
