#pragma once
// Keeps the skin list in the persistent store as JSON texts: the scene's skins once as the
// default set, and the designer's edited skins as the custom set, which wins at the next start.
// It only works while the skin creator panel opens with the scene; otherwise nothing is read
// or written.

#include <string>

#include "core/Singleton.h"
#include "platform/core/Object.h"
#include "skins/Skin.h"

namespace vornak::engine {
class Panel;
}

namespace vornak {

class SkinsSerializeManager : public Singleton<SkinsSerializeManager> {
public:
    static constexpr const char* TypeName = "SkinsSerializeManager";
    static constexpr const char* SKINS_PREFIX_KEY = "Skin";
    static constexpr const char* SKINS_COUNT_KEY = "SkinCount";
    static constexpr const char* DEFAULT_KEY = "Default";

    // The skin creator panel (scene data): persistence runs only when it opens at start.
    engine::Ref<engine::Panel> CreatorPanel;

    void SaveCurrentSkins() { SerializeSkins(false); }
    void SerializeSkins(bool isDefault);
    void LoadSkins(bool isDefault);
    SkinPtr LoadSkin(int index, bool isDefault);
    void SaveSkin(int index, const Skin& skin, bool isDefault);
    void TryToLoadSkins(bool isDefault);
    void TryToLoadDefaultSkins() { TryToLoadSkins(true); }
    void TryToLoadCustomSkins() { TryToLoadSkins(false); }
    void TryToSerializeDefaultSkins();
    // Both put skins back to the stored default set. With no stored default for what is asked
    // they change nothing, say so on the log and return false.
    bool ResetSkins();
    bool ResetSkin(int index);

    bool AreSkinsSet(bool isDefault) const { return GetSerializedSkinsCount(isDefault) != 0; }
    int GetSerializedSkinsCount(bool isDefault) const;
    void SetSerializedSkinsCount(int count, bool isDefault);
    static std::string GetSkinKey(int index, bool isDefault);
    static std::string GetSerializedSkinsCountKey(bool isDefault);

    // True when the creator panel is set and opens with the scene.
    bool IsPersistenceEnabled() const;

    void Awake() override;

private:
    // False when the key is missing or its text cannot be read.
    bool ReadSkin(int index, bool isDefault, Skin& into) const;
};

}  // namespace vornak
