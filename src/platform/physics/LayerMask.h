#pragma once
// Layer names and masks. A game object's Layer is a number 0..31; names are kept here for the
// whole program, as project settings would be. Built in: 0 "Default", 1 "TransparentFX",
// 2 "Ignore Raycast", 4 "Water", 5 "UI". The game registers its own ("Jump Platform") with AddLayer.

#include <initializer_list>
#include <string>
#include <string_view>

namespace vornak::engine {

struct LayerMask {
    int value = 0;

    static constexpr int LAYER_COUNT = 32;
    static constexpr int ALL_LAYERS = ~0;
    static constexpr int IGNORE_RAYCAST_LAYER = 2;
    // Every layer except "Ignore Raycast": what queries use when no mask is given.
    static constexpr int DEFAULT_RAYCAST_LAYERS = ~(1 << IGNORE_RAYCAST_LAYER);

    // The layer number of a name, or -1 when no layer has that name.
    static int NameToLayer(std::string_view name);
    // The name of a layer, or "" when it has none (or the number is out of range).
    static std::string LayerToName(int layer);
    // Bits of the named layers. Unknown names add nothing (with a warning).
    static int GetMask(std::initializer_list<std::string_view> names);
    template <typename... Names>
    static int GetMask(const Names&... names) {
        return GetMask({std::string_view(names)...});
    }
    // Gives a name to the first free user layer (8..31) and returns its number; a name that is
    // already registered returns its layer. -1 (with a warning) when every user layer is taken.
    static int AddLayer(std::string_view name);
    // Names a given layer; false (with a warning) for a bad number or a name used by another layer.
    static bool SetLayerName(int layer, std::string_view name);
    // Back to the built-in layers only (a fresh engine context's).
    static void ResetNames();
};

}  // namespace vornak::engine
