#pragma once
// A small animator for the procedural models: named states, each a looping pose of the model's
// transform (a tilt, a bob, a shake) played from the moment the state is entered. Playing the
// state that already plays keeps its time.

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/Behaviour.h"
#include "platform/core/Math.h"

namespace vornak {

struct ModelAnimatorState {
    std::string Name;
    // Held while the state plays, eased in over BlendTime.
    engine::Vector3 Tilt{0.0f};
    engine::Vector3 Offset{0.0f};
    float BlendTime = 0.1f;
    // A vertical shake: amplitude (units) and frequency (per second).
    float ShakeAmplitude = 0.0f;
    float ShakeFrequency = 0.0f;
};

class ModelAnimator : public engine::Behaviour {
public:
    std::vector<ModelAnimatorState> States;

    // Unknown names leave the current state playing.
    bool Play(std::string_view state);
    const std::string& CurrentState() const;
    float StateTime() const { return stateTime; }

    void Awake() override;
    void Update() override;

private:
    int current = -1;
    float stateTime = 0.0f;
    engine::Vector3 restPosition{0.0f};
    engine::Vector3 restEuler{0.0f};
    engine::Vector3 tilt{0.0f}, offset{0.0f};
    engine::Vector3 tiltFrom{0.0f}, offsetFrom{0.0f};
};

}  // namespace vornak
