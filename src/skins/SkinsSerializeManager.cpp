/*
 * Stores the skin list as one JSON text per position plus a count, in two parallel sets of keys,
 * default and custom. A set exists when its count is not zero, and loads read only the positions
 * below that count. At start the scene's skins become the default set if none is stored; then the
 * stored sets replace the skins manager's list. Loads and resets change that list only: the active
 * skin stays as it was until the manager is told to change it.
 */
#include "skins/SkinsSerializeManager.h"

#include "platform/core/Log.h"
#include "platform/panels/Panel.h"
#include "platform/store/Store.h"
#include "skins/SkinsManager.h"

namespace vornak {

using engine::Store;

// Position 2 gives "Skin 2" in the custom set and "DefaultSkin 2" in the default one. Changing
// this format would orphan skins already stored.
std::string SkinsSerializeManager::GetSkinKey(int index, bool isDefault) {
    std::string key = isDefault ? DEFAULT_KEY : "";
    key += SKINS_PREFIX_KEY;
    key += ' ';
    key += std::to_string(index);
    return key;
}

std::string SkinsSerializeManager::GetSerializedSkinsCountKey(bool isDefault) {
    return std::string(isDefault ? DEFAULT_KEY : "") + SKINS_COUNT_KEY;
}

int SkinsSerializeManager::GetSerializedSkinsCount(bool isDefault) const {
    return Store::GetInt(GetSerializedSkinsCountKey(isDefault), 0);
}

void SkinsSerializeManager::SetSerializedSkinsCount(int count, bool isDefault) {
    Store::SetInt(GetSerializedSkinsCountKey(isDefault), count);
}

void SkinsSerializeManager::SaveSkin(int index, const Skin& skin, bool isDefault) {
    Store::SetString(GetSkinKey(index, isDefault), skin.ToJsonText());
}

void SkinsSerializeManager::SerializeSkins(bool isDefault) {
    SkinsManager* skins = SkinsManager::Instance();
    if (!skins) return;
    const std::vector<SkinPtr>& list = skins->Skins();
    int stored = 0;
    for (size_t i = 0; i < list.size(); ++i) {
        // Null entries are skipped and the rest numbered without gaps: A, null, B is stored at 0
        // and 1 with count 2, so B comes back one position earlier.
        if (!list[i]) continue;
        SaveSkin(stored++, *list[i], isDefault);
    }
    SetSerializedSkinsCount(stored, isDefault);
    Store::Save();
}

bool SkinsSerializeManager::ReadSkin(int index, bool isDefault, Skin& into) const {
    const std::string key = GetSkinKey(index, isDefault);
    if (!Store::HasKey(key)) return false;
    return into.OverwriteFromJson(Store::GetString(key, ""));
}

SkinPtr SkinsSerializeManager::LoadSkin(int index, bool isDefault) {
    auto skin = std::make_shared<Skin>("Skin " + std::to_string(index));
    if (ReadSkin(index, isDefault, *skin)) return skin;
    // A custom skin that cannot be read gives way to the stored default at its place, so a
    // damaged save never leaves a level without colours while a sound copy exists.
    if (!isDefault) {
        auto fallback = std::make_shared<Skin>(skin->Name);
        if (ReadSkin(index, true, *fallback)) {
            engine::Log::Warningf("Stored skin '{}' could not be read; the default '{}' is used instead",
                                  GetSkinKey(index, false), GetSkinKey(index, true));
            return fallback;
        }
    }
    engine::Log::Warningf("Stored skin '{}' is missing or could not be read; it is loaded empty",
                          GetSkinKey(index, isDefault));
    // A fresh object, so that nothing a failed read may have written to the first one is carried
    // over.
    return std::make_shared<Skin>(skin->Name);
}

void SkinsSerializeManager::LoadSkins(bool isDefault) {
    SkinsManager* skins = SkinsManager::Instance();
    if (!skins) return;
    const int count = GetSerializedSkinsCount(isDefault);
    std::vector<SkinPtr>& list = skins->MutableSkins();
    list.clear();
    engine::Log::Debugf("Trying to load {} skins", count);
    // LoadSkin returns an object even when nothing can be read, so each later skin keeps its
    // position.
    for (int i = 0; i < count; ++i) list.push_back(LoadSkin(i, isDefault));
}

void SkinsSerializeManager::TryToLoadSkins(bool isDefault) {
    if (AreSkinsSet(isDefault)) LoadSkins(isDefault);
}

void SkinsSerializeManager::TryToSerializeDefaultSkins() {
    // Once a default set is stored, it is not overwritten here, even if the scene's skins differ
    // from it.
    if (!AreSkinsSet(true)) SerializeSkins(true);
}

bool SkinsSerializeManager::ResetSkins() {
    // Loading an empty default set would leave the game without skins.
    if (!AreSkinsSet(true)) {
        engine::Log::Warning("No default skins are stored; the skins were not reset");
        return false;
    }
    LoadSkins(true);
    // A zero count is enough to make the custom set absent at the next load; its texts stay in the
    // store, unread.
    SetSerializedSkinsCount(0, false);
    return true;
}

bool SkinsSerializeManager::ResetSkin(int index) {
    SkinsManager* skins = SkinsManager::Instance();
    if (!skins || index < 0) return false;
    std::vector<SkinPtr>& list = skins->MutableSkins();
    if (static_cast<size_t>(index) >= list.size()) return false;
    Skin stored("Skin " + std::to_string(index));
    // The count is checked as well as the key, because texts of an earlier, longer set can remain
    // beyond it.
    if (index >= GetSerializedSkinsCount(true) || !ReadSkin(index, true, stored)) {
        engine::Log::Warningf("No default is stored for skin {}; it was not reset", index);
        return false;
    }
    // The entry gets a new object, so whoever still holds the old skin keeps its old values.
    list[static_cast<size_t>(index)] = std::make_shared<Skin>(std::move(stored));
    return true;
}

bool SkinsSerializeManager::IsPersistenceEnabled() const {
    const engine::Panel* panel = CreatorPanel.Get();
    return panel && panel->OpenAtStart;
}

void SkinsSerializeManager::Awake() {
    if (!IsPersistenceEnabled()) return;
    // The scene's skins must be stored before a load replaces the list, and the custom set comes
    // last so that it wins.
    TryToSerializeDefaultSkins();
    TryToLoadSkins(true);
    TryToLoadSkins(false);
}

}  // namespace vornak
