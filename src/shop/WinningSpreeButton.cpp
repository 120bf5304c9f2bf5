/*
 * Enabling the button starts a coroutine that may punch its scale once and then calls Refresh at
 * once and after every second's wait. Refresh keeps no countdown of its own: it lapses an expired
 * spree first, then reads level and time from the store and derives the glow, colour, badge and
 * text from them. A late pass therefore still shows the right time.
 */
#include "shop/WinningSpreeButton.h"

#include <cstring>

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"
#include "shop/WinningSpreePanel.h"

namespace vornak {

void WinningSpreeButton::Awake() {
    thisTransform = GetTransform();
}

void WinningSpreeButton::OnEnable() {
    StartCoroutine(Tick());
}

int64_t WinningSpreeButton::GetCurrentUnixSecondsTimestamp() {
    return WinningSpreePanel::GetCurrentUnixSecondsTimestamp();
}

engine::Routine WinningSpreeButton::Tick() {
    if (WinningSpreePanel::StoredLevel() >= WinningSpreePanel::WINS_PER_TIER && thisTransform) {
        // Finishes a punch left over from an earlier enabling, so the new one does not start from
        // a half-scaled button.
        engine::Tweens::Complete(thisTransform);
        engine::Tweens::PunchScale(thisTransform, engine::Vector3(PUNCH), PUNCH_DURATION, 10, 1.0f);
    }
    for (;;) {
        Refresh();
        co_await engine::WaitSeconds(1.0f);
    }
}

void WinningSpreeButton::Refresh() {
    const int64_t now = GetCurrentUnixSecondsTimestamp();
    // Over, or stamped in the clock's future: the spree is gone, and shown as gone.
    WinningSpreePanel::LapseIfOver(now);
    const int v = WinningSpreePanel::StoredLevel();
    const int64_t t = WinningSpreePanel::StoredTime();
    // Whole division: levels 0 to 2 give tier 0, level 7 gives 2 and level 9 gives 3.
    const int tier = v / WinningSpreePanel::WINS_PER_TIER;

    if (engine::Image* glow = Glow.Get()) glow->SetEnabled(v >= WinningSpreePanel::WINS_PER_TIER);
    if (engine::Image* splat = Splat.Get(); splat && tier >= 0 && tier < static_cast<int>(LevelColors.size()))
        splat->SetColor(LevelColors[static_cast<size_t>(tier)]);
    engine::GameObject* one = LevelOne.Get();
    engine::GameObject* two = LevelTwo.Get();
    engine::GameObject* three = LevelThree.Get();
    // The badges change only as a full set; with one unassigned, the others keep their state.
    if (one && two && three) {
        one->SetActive(tier == 1);
        two->SetActive(tier == 2);
        three->SetActive(tier >= 3);
    }
    if (engine::Text* text = TimeLeftText.Get()) {
        WinningSpreePanel::FormatTimeLeft(WinningSpreePanel::SecondsLeft(v, t, now), line.data(),
                                          line.size());
        // The text is set only when it differs, which spares the label an update on passes that
        // change nothing.
        if (std::strcmp(text->GetText().c_str(), line.data()) != 0) text->SetText(line.data());
    }
}

}  // namespace vornak
