/*
 * Builds a row of indicators for the current level and shows the fill through their alpha.
 * Initialize replaces the row and leaves it unlit; SetFill then clamps the fraction and relights
 * it. Both write through SetIndicatorAlpha, which ignores an index out of range or an image that
 * is gone.
 */
#include "ui/StageProgressSlider.h"

#include <algorithm>

#include "core/LevelManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "platform/core/Transform.h"
#include "platform/ui/Image.h"

namespace vornak {

namespace {

// Rows up to this length fit without the list growing; longer ones still work.
constexpr size_t INDICATORS_CAPACITY = 8;

}  // namespace

StageProgressSlider::StageProgressSlider() {
    indicators.reserve(INDICATORS_CAPACITY);
}

void StageProgressSlider::SetFill(float value) {
    fill = std::clamp(value, 0.0f, 1.0f);
    LightIndicators();
}

void StageProgressSlider::SetIndicatorAlpha(int index, float alpha) {
    if (index < 0 || index >= static_cast<int>(indicators.size())) return;
    if (engine::Image* image = indicators[static_cast<size_t>(index)].Get()) image->SetAlpha(alpha);
}

void StageProgressSlider::Initialize() {
    ProgressSlider::Initialize();
    engine::Transform* container = indicatorsContainer.Get();
    if (!container) return;
    // Immediately, so the new row is the only one under the container from here on.
    for (int i = container->ChildCount() - 1; i >= 0; --i)
        engine::Scene::DestroyImmediate(container->GetChild(i)->GetGameObject());
    // The objects behind these references were just destroyed, so the list is emptied before any
    // of the early returns below.
    indicators.clear();

    LevelManager* lm = LevelManager::Instance();
    if (!lm) return;
    // The cast drops a fraction, so 7.9 would give 7 indicators; zero or less gives an empty row.
    const int n = static_cast<int>(lm->CurrentLevelProgressRequirement().RequiredProgress);
    if (n > 0 && !indicatorPrefab) {
        engine::Log::Warning("StageProgressSlider: no indicator template; the stage bar stays empty");
        return;
    }
    engine::Scene* scene = GetGameObject()->GetScene();
    for (int i = 0; i < n; ++i) {
        engine::GameObject* go = scene->Instantiate(indicatorPrefab, container);
        engine::Image* image = go ? go->GetComponent<engine::Image>() : nullptr;
        if (!image) {
            engine::Log::Warning("StageProgressSlider: the indicator template has no Image");
            // A failed copy is left out of the list, so the row can be shorter than n;
            // LightIndicators therefore counts the list.
            continue;
        }
        indicators.emplace_back(image);
    }
    const float unlit = static_cast<float>(indicatorAlhpaMin) / 255.0f;
    for (int i = 0; i < static_cast<int>(indicators.size()); ++i) SetIndicatorAlpha(i, unlit);
}

void StageProgressSlider::LightIndicators() {
    const int n = static_cast<int>(indicators.size());
    // Rounded down, so an indicator lights once its whole share is passed: with 8 of them a fill
    // of 0.7 gives 5.6, hence 5 lit, and a fill of 1 lights all 8.
    const int lit = static_cast<int>(fill * static_cast<float>(n));
    const float on = static_cast<float>(indicatorAlhpaMax) / 255.0f;
    const float off = static_cast<float>(indicatorAlhpaMin) / 255.0f;
    for (int i = 0; i < n; ++i) SetIndicatorAlpha(i, i < lit ? on : off);
}

}  // namespace vornak
