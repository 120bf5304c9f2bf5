/*
 * Plays a floating text: ShowPopup saves the pose and starts a move, a scale punch and a fade of
 * equal length, and the end of the fade calls Finish. Finish restores the pose and returns the
 * object to the pool that owns it, or else deactivates it. An early return to the pool does the
 * same clean-up in OnDespawn.
 */
#include "ui/TextPopUp.h"

#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "platform/pool/ObjectPool.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Text.h"

namespace vornak {

namespace {

constexpr int PUNCH_VIBRATO = 10;
constexpr float PUNCH_ELASTICITY = 1.0f;

}  // namespace

void TextPopUp::Awake() {
    if (!textField) textField = GetGameObject()->GetComponent<engine::Text>();
}

void TextPopUp::ShowPopup(std::string_view text, const engine::Color& color) {
    if (engine::Text* t = textField.Get()) t->SetColor(color);
    ShowPopup(text);
}

void TextPopUp::ShowPopup(std::string_view text) {
    engine::Transform* t = GetTransform();
    engine::Text* field = textField.Get();
    // Shown again before its fade ended: start from the pose it was given, not from mid-rise.
    if (showing) {
        engine::Tweens::Kill(t);
        if (field) engine::Tweens::Kill(field);
        ResetPose();
    }
    if (field) field->SetText(text);
    // The rise starts from the position read here and the reset returns to it, so a pop-up has to
    // be placed before it is shown. With the default settings a local y of 2 rises to 2.5.
    startPosition = t->LocalPosition();
    startScale = t->LocalScale();
    showing = true;

    const float duration = settings.Duration;
    engine::Tweens::LocalMove(t, startPosition + engine::Vector3(0.0f, settings.UpDistance, 0.0f), duration);
    engine::Tweens::PunchScale(t, engine::Vector3(settings.PunchScale), duration, PUNCH_VIBRATO,
                               PUNCH_ELASTICITY);
    // The fade doubles as the timer for Finish. Without a text, an empty tween of the same length
    // takes over, targeted at this object so that OnDespawn can kill it.
    if (field)
        engine::Tweens::Fade(field, 0.0f, duration).OnComplete([this] { Finish(); });
    else
        engine::Tweens::To([] { return 0.0f; }, [](float) {}, 1.0f, duration)
            .SetTarget(this)
            .OnComplete([this] { Finish(); });
}

void TextPopUp::Finish() {
    if (!showing) return;
    // The move and the punch must not write over the pose restored next.
    engine::Tweens::Kill(GetTransform());
    ResetPose();
    // Cleared before the despawn, so an OnDespawn raised by it finds nothing left to undo.
    showing = false;
    engine::GameObject* go = GetGameObject();
    engine::ObjectPool* pool = engine::ObjectPool::Current();
    if (pool && pool->Owns(go))
        pool->Despawn(go);
    else
        go->SetActive(false);
}

void TextPopUp::OnDespawn() {
    if (!showing) return;
    engine::Tweens::Kill(GetTransform());
    engine::Tweens::Kill(this);
    if (engine::Text* field = textField.Get()) engine::Tweens::Kill(field);
    ResetPose();
    showing = false;
}

void TextPopUp::ResetPose() {
    if (engine::Text* field = textField.Get()) field->SetAlpha(1.0f);
    engine::Transform* t = GetTransform();
    t->SetLocalScale(startScale);
    t->SetLocalPosition(startPosition);
}

}  // namespace vornak
