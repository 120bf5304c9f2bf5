#include "skins/SkinsManager.h"

#include "core/LevelManager.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "skins/SkinColorSetterBehaviour.h"

namespace vornak {

void SkinsManager::SetSkins(std::vector<SkinPtr> list) {
    skins = std::move(list);
    ChangeSkin(0);
}

void SkinsManager::ChangeSkin(const SkinPtr& skin, float lerpTime) {
    SkinPtr previous = activeSkin;
    activeSkin = skin;
    if (previous) {
        if (skinLerpProcess) StopCoroutine(skinLerpProcess);
        skinLerpProcess = {};
        // A manager on an inactive object cannot run the blend; the change itself still holds.
        if (IsActiveAndEnabled()) skinLerpProcess = StartCoroutine(SkinLerpProcess(previous, lerpTime));
    }
    OnSkinChange.Invoke(activeSkin);
}

void SkinsManager::ChangeSkin(int index) {
    if (skins.empty()) return;
    const int n = static_cast<int>(skins.size());
    selectedSkinIndex = ((index % n) + n) % n;
    ChangeSkin(skins[static_cast<size_t>(selectedSkinIndex)], _lerpTime);
}

void SkinsManager::ChangeSkin(SkinChangeProcessType type) {
    if (skins.empty()) return;
    const int n = static_cast<int>(skins.size());
    int target = 0;
    switch (type) {
        case SkinChangeProcessType::Incremental:
            ++selectedSkinIndex;
            target = (selectedSkinIndex % n + n) % n;
            break;
        case SkinChangeProcessType::Decremental:
            --selectedSkinIndex;
            target = selectedSkinIndex < 0 ? n - 1 : selectedSkinIndex;
            break;
        case SkinChangeProcessType::Random:
            target = engine::Random::Range(0, n);
            break;
    }
    ChangeSkin(target);
}

SkinPtr SkinsManager::GetSkin(int level) const {
    if (skins.empty()) return nullptr;
    const int n = static_cast<int>(skins.size());
    return skins[static_cast<size_t>((((level - 1) % n) + n) % n)];
}

SkinPtr SkinsManager::GetNextSkin() const {
    if (skins.empty()) return nullptr;
    const int n = static_cast<int>(skins.size());
    return skins[static_cast<size_t>((((selectedSkinIndex + 1) % n) + n) % n)];
}

void SkinsManager::ApplySkinBasedOnCurrentLevel() {
    if (skins.empty()) return;
    LevelManager* lm = LevelManager::Instance();
    const int level = lm ? lm->Level() : 1;
    const int n = static_cast<int>(skins.size());
    ChangeSkin((((level - 1) % n) + n) % n);
}

void SkinsManager::Register(SkinColorSetterBehaviour* skinColorSetterBehaviour) {
    if (skinColorSetterBehaviour) skinColorSetterBehaviour->ChangeSkin(activeSkin);
}

void SkinsManager::Start() {
    ApplySkinBasedOnCurrentLevel();
}

engine::Routine SkinsManager::SkinLerpProcess(SkinPtr previousSkin, float lerpTime) {
    float progress = lerpTime <= 0.0f ? 1.0f : 0.0f;
    for (;;) {
        if (activeSkin && previousSkin) {
            // The blend is rewritten in place unless someone kept the last one.
            if (!lerpingSkin || lerpingSkin.use_count() > 1) lerpingSkin = std::make_shared<Skin>();
            Skin::LerpInto(*lerpingSkin, *previousSkin, *activeSkin, progress);
        }
        OnSkinChangeGlobal.Invoke();
        if (progress >= 1.0f) break;
        co_await engine::NextFrame();
        progress += engine::Time::deltaTime / lerpTime;
    }
}

}  // namespace vornak
