#pragma once
// The Animator component: runs an AnimatorController (AnimationClip.h) on its object. Every layer
// is in one named state at a time and plays that state's clip; layers are applied in order, so a
// later layer wins on a property both animate. Transitions fire on triggers, bool parameters and
// exit times; Play jumps straight to a state from any normalised time.
//
// Stable API (other subsystems build on it):
//   SetController(controller)              share a controller; every layer enters its default state
//   SetBool / GetBool, SetTrigger / ResetTrigger / IsTriggerSet
//   Play(state, layer, normalizedTime)    layer -1 = the first layer that has the state
//   GetLayerIndex(name), LayerCount()
//   GetCurrentAnimatorStateInfo(layer)    current state's name, normalised time, clip length
//   HasState(layer, state)
//   Step(dt)                               advance by hand (Update does it with the frame time)
//   Speed, UseUnscaledTime, LogWarnings    public settings
//
// Normalised time counts clip lengths since the state was entered: 0.5 is half way, 1 the end,
// 2.5 half way through the third loop of a looping clip. A clip that does not loop holds its last
// pose beyond 1. Names that are not in the controller do nothing, with a warning unless
// LogWarnings is off. The per-frame path allocates nothing once a controller is set.

#include <memory>
#include <string_view>
#include <vector>

#include "platform/anim/AnimationClip.h"
#include "platform/core/Behaviour.h"
#include "platform/render/Material.h"

namespace vornak::engine {

class Renderer;
class Graphic;

struct AnimatorStateInfo {
    // Empty when the layer does not exist or has no states.
    std::string_view Name;
    float NormalizedTime = 0.0f;
    // Seconds of the state's clip (0 for a state without a clip).
    float Length = 0.0f;
    bool Loop = false;
    bool IsName(std::string_view n) const { return !Name.empty() && Name == n; }
};

class Animator : public Behaviour {
public:
    // Multiplies every layer's playback speed.
    float Speed = 1.0f;
    // Advance with real time rather than scaled game time (menus that animate while paused).
    bool UseUnscaledTime = false;
    // Warn on the engine log about names that are not in the controller.
    bool LogWarnings = true;

    void SetController(std::shared_ptr<const AnimatorController> controller);
    const std::shared_ptr<const AnimatorController>& Controller() const { return controller; }
    // Finds the animated objects again (after children were added, renamed or replaced).
    void Rebind();

    void SetBool(std::string_view name, bool value);
    bool GetBool(std::string_view name) const;
    void SetTrigger(std::string_view name);
    void ResetTrigger(std::string_view name);
    bool IsTriggerSet(std::string_view name) const;

    int LayerCount() const;
    // -1 when there is no such layer.
    int GetLayerIndex(std::string_view name) const;
    bool HasState(int layer, std::string_view state) const;

    // Enters the state at once and poses the object from that normalised time.
    void Play(std::string_view state, int layer = -1, float normalizedTime = 0.0f);
    AnimatorStateInfo GetCurrentAnimatorStateInfo(int layer) const;

    // Advances every layer by dt seconds, fires the transitions that hold, and poses the object.
    void Step(float dt);

    void Update() override;

private:
    struct Binding {
        Ref<Transform> transform;
        Ref<Renderer> renderer;
        Ref<Graphic> graphic;
        int materialId = -1;
    };
    struct LayerRun {
        int state = -1;
        float normalizedTime = 0.0f;
    };

    int ParameterIndex(std::string_view name, AnimParameterType type) const;
    void Enter(int layer, int state, float normalizedTime);
    void RunTransitions(int layer);
    bool Holds(const AnimatorTransition& t, const LayerRun& run) const;
    void ApplyAll();
    void Apply(int layer);
    void Warn(std::string_view what, std::string_view name) const;

    std::shared_ptr<const AnimatorController> controller;
    std::vector<bool> values;  // one per parameter: bool value or trigger set
    std::vector<LayerRun> layers;
    std::vector<Binding> bindings;  // one per track, clip after clip
    std::vector<int> clipFirstBinding;
    // Reused for the renderer overrides so that posing does not allocate.
    MaterialPropertyBlock block;
};

}  // namespace vornak::engine
