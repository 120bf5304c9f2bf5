#include "skins/SkinsManager.h"

#include "core/LevelManager.h"
#include "platform/core/Random.h"
#include "platform/core/Time.h"
#include "platform/render/Material.h"
#include "skins/SkinColorSetterBehaviour.h"
#include "skins/SkinSpriteResolver.h"

namespace vornak {

void SkinsManager::SetSkins(std::vector<SkinPtr> list) {
    skins = std::move(list);
    LoadSkinPictures();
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

namespace {
// Room for the longest material keys (base, shader and colour role names).
constexpr size_t KEY_ROOM = 96;
constexpr size_t NAME_ROOM = 192;
}  // namespace

void SkinsManager::ClearSharedMaterials() {
    while (!SharedMaterialsDictionary.empty()) {
        auto node = SharedMaterialsDictionary.extract(SharedMaterialsDictionary.begin());
        if (node.mapped()) keptMaterials.push_back(std::move(node.mapped()));
        node.mapped() = nullptr;
        spareEntries.push_back(std::move(node));
    }
    // The spares made beside this session's fresh copies serve from the next session on.
    for (std::shared_ptr<engine::Material>& m : spareMaterials) keptMaterials.push_back(std::move(m));
    spareMaterials.clear();
}

std::shared_ptr<engine::Material> SkinsManager::NewSharedCopy(const engine::Material& base) {
    // A free copy of the same shader first: its values have the same room.
    size_t pick = keptMaterials.size();
    for (size_t i = 0; i < keptMaterials.size(); ++i) {
        if (keptMaterials[i].use_count() != 1) continue;
        if (pick == keptMaterials.size()) pick = i;
        if (keptMaterials[i]->GetShader() == base.GetShader()) {
            pick = i;
            break;
        }
    }
    if (pick < keptMaterials.size()) {
        std::shared_ptr<engine::Material> m = std::move(keptMaterials[pick]);
        // Out of the kept list while it is in use; back at the next session end.
        if (pick + 1 != keptMaterials.size()) keptMaterials[pick] = std::move(keptMaterials.back());
        keptMaterials.pop_back();
        m->CopyFrom(base);
        return m;
    }
    // A fresh copy allocates anyway; the lists get room now for all that may pass through them
    // (this session's copies and spares and the last session's, kept), so that a session end
    // does not grow them.
    ++freshCopies;
    keptMaterials.reserve(3 * freshCopies);
    spareMaterials.reserve(freshCopies);
    spareEntries.reserve(2 * freshCopies);
    // Room for the names of every key, so that a refilled copy renamed never grows its name.
    std::shared_ptr<engine::Material> fresh = engine::Material::Copy(base);
    fresh->Name.reserve(NAME_ROOM);
    spareMaterials.push_back(engine::Material::Copy(base));
    spareMaterials.back()->Name.reserve(NAME_ROOM);
    // And an entry to hold it: a key new to a later session then finds one.
    MaterialCache maker;
    maker.emplace(std::string(), nullptr);
    auto node = maker.extract(maker.begin());
    node.key().reserve(KEY_ROOM);
    spareEntries.push_back(std::move(node));
    return fresh;
}

void SkinsManager::PutSharedMaterial(const std::string& key, std::shared_ptr<engine::Material> material) {
    if (auto it = SharedMaterialsDictionary.find(key); it != SharedMaterialsDictionary.end()) {
        it->second = std::move(material);
        return;
    }
    if (spareEntries.empty()) {
        SharedMaterialsDictionary.emplace(key, std::move(material));
        return;
    }
    auto node = std::move(spareEntries.back());
    spareEntries.pop_back();
    node.key().assign(key);
    node.mapped() = std::move(material);
    SharedMaterialsDictionary.insert(std::move(node));
}

void SkinsManager::Start() {
    LoadSkinPictures();
    ApplySkinBasedOnCurrentLevel();
}

void SkinsManager::LoadSkinPictures() const {
    // The loader keeps what it made: a level start that changes the skin then finds its
    // pictures made, instead of drawing them in that frame.
    for (const SkinPtr& skin : skins)
        if (skin)
            for (const SkinSprite& s : skin->Sprites) ResolveSkinSprite(s.Sprite);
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
