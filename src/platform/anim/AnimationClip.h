#pragma once
// Animation data: clips of curves that drive transforms and material values, and the state
// machine (layers, states, transitions, parameters) an Animator runs. Both can be authored in
// code with the builder calls below or read from JSON assets (AnimatorController::FromJson):
//
//   {
//     "parameters": [{"name": "IsSelected", "type": "bool", "default": false},
//                    {"name": "Fall", "type": "trigger"}],
//     "clips": [{"name": "Grow", "length": 0.3, "loop": false,
//                "tracks": [{"path": "Icon", "property": "scale.x",
//                            "keys": [[0, 1], [0.3, 1.2]]}]}],
//     "layers": [{"name": "Base", "default": "Idle",
//                 "states": [{"name": "Idle", "clip": "Grow", "speed": 1}],
//                 "transitions": [{"from": "Idle", "to": "Fall", "conditions": ["Fall"],
//                                  "exitTime": -1}]}]
//   }
//
// Track properties: "position.x|y|z", "rotation.x|y|z" (local Euler degrees), "scale.x|y|z",
// "color.r|g|b|a" (the colour of a UI graphic on the object), "material.NAME" (a float of the
// renderer's property block) and "material.NAME.r|g|b|a" (one channel of a colour there). A key
// is [time, value] or [time, value, inTangent, outTangent]. A condition is a parameter name
// (a trigger, or a bool that must be true) or "!" + a bool's name (must be false).

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "platform/core/AnimationCurve.h"

namespace vornak::engine {

enum class AnimProperty {
    LocalPosition,
    LocalEuler,
    LocalScale,
    GraphicColor,
    MaterialFloat,
    MaterialColor,
};

struct AnimationTrack {
    // Child transform below the animator's object ("a/b" walks down; empty = the object itself).
    std::string Path;
    AnimProperty Property = AnimProperty::LocalPosition;
    // Axis (x y z = 0 1 2) or colour channel (r g b a = 0 1 2 3).
    int Channel = 0;
    // Material property name for the two material kinds.
    std::string MaterialName;
    AnimationCurve Curve;
};

struct AnimationClip {
    std::string Name;
    // Seconds; normalised time 1 is the end of the clip.
    float Length = 1.0f;
    // A looping clip wraps; a clip that does not loop holds its last pose after its end.
    bool Loop = false;
    std::vector<AnimationTrack> Tracks;

    AnimationClip() = default;
    AnimationClip(std::string name, float length, bool loop = false)
        : Name(std::move(name)), Length(length), Loop(loop) {}

    // Builders for clips authored in code; each returns the clip for chaining.
    AnimationClip& Add(std::string path, AnimProperty property, int channel, AnimationCurve curve,
                       std::string materialName = {});
    AnimationClip& Position(std::string path, int axis, AnimationCurve c) {
        return Add(std::move(path), AnimProperty::LocalPosition, axis, std::move(c));
    }
    AnimationClip& Euler(std::string path, int axis, AnimationCurve c) {
        return Add(std::move(path), AnimProperty::LocalEuler, axis, std::move(c));
    }
    AnimationClip& Scale(std::string path, int axis, AnimationCurve c) {
        return Add(std::move(path), AnimProperty::LocalScale, axis, std::move(c));
    }
    // All three scale axes follow one curve.
    AnimationClip& UniformScale(std::string path, const AnimationCurve& c);
    AnimationClip& GraphicColor(std::string path, int channel, AnimationCurve c) {
        return Add(std::move(path), AnimProperty::GraphicColor, channel, std::move(c));
    }
    AnimationClip& MaterialFloat(std::string path, std::string name, AnimationCurve c) {
        return Add(std::move(path), AnimProperty::MaterialFloat, 0, std::move(c), std::move(name));
    }
    AnimationClip& MaterialColor(std::string path, std::string name, int channel, AnimationCurve c) {
        return Add(std::move(path), AnimProperty::MaterialColor, channel, std::move(c), std::move(name));
    }
};

enum class AnimParameterType { Bool, Trigger };

struct AnimatorParameter {
    std::string Name;
    AnimParameterType Type = AnimParameterType::Bool;
    bool Default = false;
};

struct AnimatorCondition {
    std::string Parameter;
    // For a bool: the value it must have. A trigger must be set (and is used up by the transition).
    bool Value = true;
};

struct AnimatorTransition {
    // Source state name; "*" is any state (checked before the state's own transitions).
    std::string From;
    std::string To;
    std::vector<AnimatorCondition> Conditions;
    // When 0 or more, the transition also waits until the source state's normalised time reaches
    // it (1 = the end of the clip). A transition without conditions needs an exit time.
    float ExitTime = -1.0f;
    // Normalised time the target state starts from.
    float Offset = 0.0f;
};

struct AnimatorState {
    std::string Name;
    // Index into the controller's clips; -1 = a state that animates nothing.
    int Clip = -1;
    float Speed = 1.0f;
};

struct AnimatorLayer {
    std::string Name;
    std::vector<AnimatorState> States;
    std::vector<AnimatorTransition> Transitions;
    // Entered when the animator starts; the first state when empty.
    std::string DefaultState;

    int FindState(std::string_view name) const;
};

// A whole state machine. Immutable once an animator uses it (animators share it by pointer).
struct AnimatorController {
    std::vector<AnimatorParameter> Parameters;
    std::vector<AnimationClip> Clips;
    std::vector<AnimatorLayer> Layers;

    int FindClip(std::string_view name) const;
    int FindParameter(std::string_view name) const;
    int FindLayer(std::string_view name) const;

    // Builders for controllers authored in code.
    int AddClip(AnimationClip clip);
    AnimatorController& AddBool(std::string name, bool defaultValue = false);
    AnimatorController& AddTrigger(std::string name);
    // Adds a layer and returns its index.
    int AddLayer(std::string name);
    // Adds a state to a layer, playing the named clip ("" = none).
    AnimatorController& AddState(int layer, std::string name, std::string_view clip = {}, float speed = 1.0f);
    AnimatorController& AddTransition(int layer, AnimatorTransition t);

    // Reads the JSON form described at the top of this file. Mistakes (unknown clip, parameter
    // or property) are skipped with a warning on the engine log; the rest is kept.
    static std::shared_ptr<AnimatorController> FromJson(const nlohmann::json& j);
    // Reads a JSON asset file; null (with a warning) when it cannot be read or parsed.
    static std::shared_ptr<AnimatorController> Load(const std::string& path);

private:
    static void ReadInto(AnimatorController& out, const nlohmann::json& j);
};

// Parses "position.x", "material._Color.a" and the like into a property kind, channel and material
// name. False when the text names no property.
bool ParseAnimProperty(std::string_view text, AnimProperty& property, int& channel,
                       std::string& materialName);

}  // namespace vornak::engine
