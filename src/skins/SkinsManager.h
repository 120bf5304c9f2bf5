#pragma once
// Owns the ordered skin list, knows the active skin, picks it from the player's level and
// changes it either at once or as a blend from the previous one. Colour setters listen to
// OnSkinChange (once per change) and OnSkinChangeGlobal (every step of a blend).

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Singleton.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"
#include "skins/Skin.h"

namespace vornak::engine {
class Material;
}

namespace vornak {

class SkinColorSetterBehaviour;

using SkinEvent = engine::Event<const SkinPtr&>;

enum class SkinChangeProcessType : int32_t { Incremental = 0, Random = 1, Decremental = 2 };

class SkinsManager : public Singleton<SkinsManager> {
public:
    static constexpr const char* TypeName = "SkinsManager";

    SkinEvent OnSkinChange;
    engine::Event<> OnSkinChangeGlobal;
    // Duration of the blend used by the changes that take no duration (scene data).
    float _lerpTime = 15.0f;
    int selectedSkinIndex = 0;
    // Material copies shared by the colour setters, by key; emptied at the end of every session.
    using MaterialCache = std::unordered_map<std::string, std::shared_ptr<engine::Material>>;
    MaterialCache SharedMaterialsDictionary;

    // Empties the shared materials at a session end. What the next session's setters copy anew
    // is then made in the entries and copies kept from earlier sessions: a copy is refilled once
    // nothing but this manager holds it any more (the renderers moved on to newer ones), so that
    // a session start after the first two allocates nothing for them.
    void ClearSharedMaterials();
    // A new copy of `base` for the dictionary (a spare refilled, or a fresh one). Each fresh copy
    // is made with a spare beside it, so that the next session has one to refill while this
    // session's copies are still in use.
    std::shared_ptr<engine::Material> NewSharedCopy(const engine::Material& base);
    // Puts a copy under a key, in a kept entry when there is one.
    void PutSharedMaterial(const std::string& key, std::shared_ptr<engine::Material> material);

    const SkinPtr& ActiveSkin() const { return activeSkin; }
    const SkinPtr& LerpingSkin() const { return lerpingSkin; }
    const std::vector<SkinPtr>& Skins() const { return skins; }
    std::vector<SkinPtr>& MutableSkins() { return skins; }
    // Replaces the list, then changes to its first skin.
    void SetSkins(std::vector<SkinPtr> list);

    void ChangeSkin(const SkinPtr& skin, float lerpTime);
    void ChangeSkin(const SkinPtr& skin) { ChangeSkin(skin, _lerpTime); }
    // Position index modulo the count; nothing with an empty list.
    void ChangeSkin(int index);
    void ChangeSkin(SkinChangeProcessType type);

    // The skin of a level number (level 1 is position 0, wrapping); null with an empty list.
    SkinPtr GetSkin(int level) const;
    SkinPtr GetNextSkin() const;
    void ApplySkinBasedOnCurrentLevel();
    // Paints the setter with the active skin at once.
    void Register(SkinColorSetterBehaviour* skinColorSetterBehaviour);

    void Start() override;

private:
    engine::Routine SkinLerpProcess(SkinPtr previousSkin, float lerpTime);
    void LoadSkinPictures() const;

    std::vector<MaterialCache::node_type> spareEntries;
    std::vector<std::shared_ptr<engine::Material>> keptMaterials;
    std::vector<std::shared_ptr<engine::Material>> spareMaterials;
    size_t freshCopies = 0;
    std::vector<SkinPtr> skins;
    SkinPtr activeSkin;
    SkinPtr lerpingSkin;
    engine::RoutineHandle skinLerpProcess;
};

}  // namespace vornak
