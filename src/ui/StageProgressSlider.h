#pragma once
// The level bar as a row of stage indicators, one per whole unit of the level's height; the
// passed ones are lit (drawn more opaque).

#include <vector>

#include "platform/core/Object.h"
#include "platform/core/Scene.h"
#include "ui/ProgressSlider.h"

namespace vornak::engine {
class Image;
class Transform;
}  // namespace vornak::engine

namespace vornak {

class StageProgressSlider : public ProgressSlider {
public:
    // Scene references: the parent of the indicators and the template of one indicator (its
    // root carries the Image).
    engine::Ref<engine::Transform> indicatorsContainer;
    engine::Prefab indicatorPrefab;
    // The indicators made for the current level.
    std::vector<engine::Ref<engine::Image>> indicators;
    // Alphas (0..255) of an indicator not yet reached and of a reached one.
    int indicatorAlhpaMin = 128;
    int indicatorAlhpaMax = 192;

    StageProgressSlider();

    float Fill() const { return fill; }
    // Clamped to 0..1; re-lights the indicators.
    void SetFill(float value);

    // Keeps the indicator's colour and sets its alpha (0..1).
    void SetIndicatorAlpha(int index, float alpha);

    // The level numbers, then the indicators rebuilt for the current level's height, all
    // unlit until the next fill.
    void Initialize() override;

private:
    void LightIndicators();

    float fill = 0.75f;
};

}  // namespace vornak
