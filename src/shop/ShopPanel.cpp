#include "shop/ShopPanel.h"

#include <algorithm>
#include <array>
#include <string>

#include "core/DiamondsManager.h"
#include "experiments/AdsManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Scene.h"
#include "platform/pool/ObjectPool.h"
#include "platform/render/Renderer.h"
#include "platform/resources/Resources.h"
#include "platform/store/Store.h"
#include "platform/ui/Text.h"
#include "shop/ShopItemsPanels.h"
#include "skins/ModelSelectorBehaviour.h"

namespace vornak {

using engine::Store;

namespace {

// A model's resource path, put together in `room` (a choice in the shop is made in play, and
// the path is longer than a short string keeps inline); a name too long for it (only a damaged
// store holds one) takes the heap.
std::string_view ModelPath(std::string_view meshName, std::array<char, 128>& room, std::string& longer) {
    const std::string_view root = ShopPanel::MODELS_PATH;
    if (root.size() + meshName.size() > room.size()) {
        longer.assign(root);
        longer += meshName;
        return longer;
    }
    std::copy(root.begin(), root.end(), room.begin());
    std::copy(meshName.begin(), meshName.end(), room.begin() + static_cast<std::ptrdiff_t>(root.size()));
    return std::string_view(room.data(), root.size() + meshName.size());
}

}  // namespace

bool ShopPanel::SetMesh(std::string_view meshName) {
    std::array<char, 128> room;
    std::string longer;
    const std::string_view path = ModelPath(meshName, room, longer);
    const auto mesh = engine::Resources::LoadMesh(path);
    const engine::Prefab* prefab = mesh ? nullptr : engine::Resources::LoadTemplate(path);
    if (!mesh && !prefab) {
        // A model that went away (or a damaged selection) must not leave the player without a
        // ball: the caller falls back to the default.
        engine::Log::Warningf("Shop: no model '{}' under {}; the ball keeps its model", meshName,
                              MODELS_PATH);
        return false;
    }
    engine::GameObject* ball = Ball.Get();
    // Where the ball stands now: with the newer level transition that is far below the start.
    const engine::Vector3 at = LastSkin ? LastSkin->GetTransform()->Position()
                                        : (ball ? ball->GetTransform()->Position() : engine::Vector3(0.0f));
    engine::Scene* scene = GetScene();
    if (engine::GameObject* last = LastSkin.Get()) {
        engine::ObjectPool* pool = scene ? &engine::ObjectPool::Of(*scene) : nullptr;
        if (pool && pool->Owns(last))
            pool->Despawn(last);
        else
            engine::Scene::DestroyImmediate(last);
    }
    LastSkin.Reset();
    if (mesh) {
        if (ball && !ball->ActiveSelf()) {
            ball->GetTransform()->SetPosition(at);
            ball->SetActive(true);
            if (ModelSelectorBehaviour* selector = modelSelectorBehaviour.Get())
                selector->SetGenManagerAndCameraTarget(ball);
        }
        if (engine::MeshFilter* filter = ballMeshFilter.Get()) filter->SetSharedMesh(mesh);
    } else {
        Store::SetInt(meshName, 1);
        if (ball) ball->SetActive(false);
        // Built at init and waiting in the pool: a choice in the shop, made in play, builds no ball.
        engine::GameObject* made =
            engine::ObjectPool::Of(*scene).Spawn(*prefab, at, engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
        LastSkin = made;
        if (ModelSelectorBehaviour* selector = modelSelectorBehaviour.Get())
            selector->SetGenManagerAndCameraTarget(made);
    }
    ShowCrystals();
    return true;
}

void ShopPanel::ResetSelectSkin() {
    SetMesh(DEFAULT_MODEL);
    Store::SetString(SELECTED_KEY, DEFAULT_MODEL);
}

std::string ShopPanel::SelectedModel() const {
    return Store::GetString(SELECTED_KEY, DEFAULT_MODEL);
}

void ShopPanel::ShowCrystals() {
    if (engine::Text* t = CrystalText.Get())
        t->SetText(std::to_string(Store::GetInt(DiamondsManager::CRYSTALS_KEY, 0)));
}

void ShopPanel::SetButtonBackgroundImagePosition(engine::Transform* pos) {
    engine::Transform* highlight = ButtonBackgroundImage.Get();
    if (!highlight || !pos) return;
    highlight->SetParent(pos, false);
    highlight->SetLocalPosition(engine::Vector3(0.0f));
    highlight->SetAsFirstSibling();
}

void ShopPanel::OnInit() {
    if (engine::GameObject* ball = Ball.Get())
        ballMeshFilter = ball->GetComponentInChildren<engine::MeshFilter>(true);
    if (engine::Scene* scene = GetScene())
        modelSelectorBehaviour = scene->FindObjectOfType<ModelSelectorBehaviour>(true);
    // Every model's mesh is made now, and every whole-template ball built (inactive, woken when
    // first chosen): a choice in the shop then only puts it onto the ball or brings it out.
    engine::Scene* scene = GetScene();
    for (const std::string& path : engine::Resources::Paths(MODELS_PATH)) {
        engine::Resources::LoadMesh(path);
        if (const engine::Prefab* prefab = engine::Resources::LoadTemplate(path); prefab && scene)
            engine::ObjectPool::Of(*scene).Preload(*prefab, 1);
    }
    Store::SetInt(DEFAULT_MODEL, 1);
    if (!Store::HasKey(SELECTED_KEY)) {
        ResetSelectSkin();
        return;
    }
    const std::string selected = Store::GetString(SELECTED_KEY, DEFAULT_MODEL);
    if (!SetMesh(selected)) {
        engine::Log::Warningf("Shop: the stored model '{}' is unknown; playing with '{}'", selected,
                              DEFAULT_MODEL);
        ResetSelectSkin();
    }
}

void ShopPanel::OnOpen() {
    engine::PanelManager::Open<CrystalShopItemsPanel>(this);
    if (AdsManager* ads = AdsManager::Instance()) ads->HideCrossPromo();
    ShowCrystals();
}

void ShopPanel::OnClose() {
    if (AdsManager* ads = AdsManager::Instance()) ads->ShowCrossPromo();
}

}  // namespace vornak
