/*
 * Keeps a table of 32 layer names in the current engine context and translates between names,
 * numbers and bit masks. An empty entry means that the layer has no name, which is also how
 * AddLayer finds a free one. Lookups scan the table from layer 0, and both ways of naming a layer
 * check through NameToLayer that the name is not already used elsewhere.
 */
#include "platform/physics/LayerMask.h"

#include <array>

#include "platform/core/EngineContext.h"
#include "platform/core/Log.h"

namespace vornak::engine {
namespace {

// Layers 3, 6 and 7 start unnamed. AddLayer begins at FIRST_USER_LAYER and so never hands them
// out; SetLayerName can still name them.
struct LayerNames {
    std::array<std::string, LayerMask::LAYER_COUNT> names;
    LayerNames() {
        names[0] = "Default";
        names[1] = "TransparentFX";
        names[2] = "Ignore Raycast";
        names[4] = "Water";
        names[5] = "UI";
    }
};

LayerNames& Names();

constexpr int FIRST_USER_LAYER = 8;

}  // namespace

namespace detail {
// Deriving from LayerNames lets the context's pointer serve directly as the table that Names()
// returns.
struct LayerState : engine::LayerNames {};
LayerState* NewLayerState() {
    return new LayerState();
}
void Free(LayerState* s) {
    delete s;
}
}  // namespace detail

namespace {
LayerNames& Names() {
    return *EngineContext::Current().layers;
}
}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Without this test an empty name would match the first unnamed layer.
    if (name.empty()) return -1;
    auto& n = Names().names;
    for (int i = 0; i < LAYER_COUNT; ++i)
        if (n[static_cast<size_t>(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= LAYER_COUNT) return {};
    return Names().names[static_cast<size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (std::string_view name : names) {
        int layer = NameToLayer(name);
        if (layer < 0) {
            Log::Warningf("LayerMask::GetMask: no layer is named '{}'; it adds nothing to the mask", name);
            continue;
        }
        // "Default" and "Water" give 1 | 16 = 17. Layer 31 sets the sign bit, so a mask may be
        // negative and should be tested by its bits.
        mask |= 1 << layer;
    }
    return mask;
}

int LayerMask::AddLayer(std::string_view name) {
    if (name.empty()) {
        Log::Warning("LayerMask::AddLayer: a layer needs a name; nothing was registered");
        return -1;
    }
    // Makes registration repeatable, and covers the built-in names too: adding "Water" returns 4.
    int existing = NameToLayer(name);
    if (existing >= 0) return existing;
    auto& n = Names().names;
    for (int i = FIRST_USER_LAYER; i < LAYER_COUNT; ++i) {
        if (n[static_cast<size_t>(i)].empty()) {
            n[static_cast<size_t>(i)] = std::string(name);
            return i;
        }
    }
    Log::Warningf("LayerMask::AddLayer: every user layer is taken; '{}' was not registered", name);
    return -1;
}

bool LayerMask::SetLayerName(int layer, std::string_view name) {
    if (layer < 0 || layer >= LAYER_COUNT) {
        Log::Warningf("LayerMask::SetLayerName: layer {} is outside 0..31; nothing was named", layer);
        return false;
    }
    // An empty name is never found, so it passes this check and clears the layer's name; a cleared
    // user layer is free for AddLayer again. Giving a layer the name it already has also succeeds.
    int existing = NameToLayer(name);
    if (existing >= 0 && existing != layer) {
        Log::Warningf("LayerMask::SetLayerName: '{}' already names layer {}; layer {} keeps its name", name,
                      existing, layer);
        return false;
    }
    Names().names[static_cast<size_t>(layer)] = std::string(name);
    return true;
}

void LayerMask::ResetNames() {
    // Replaces the whole table, so names added earlier are gone, while masks and layer numbers
    // already computed keep their values.
    Names() = LayerNames{};
}

}  // namespace vornak::engine
